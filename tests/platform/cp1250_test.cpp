/*
 * Checks the conversion between Windows-1250 and UTF-8 in both directions. Characters the code
 * page lacks are dropped, while malformed UTF-8 refuses the whole text.
 */
#include "platform/cp1250.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexil {
namespace {

TEST(Cp1250, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1250ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1250(utf8), all);
}

TEST(Cp1250, PolishLettersAndSigns) {
  // "Zażółć gęślą jaźń €" in Windows-1250.
  const std::string bytes = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 \x80";
  EXPECT_EQ(Cp1250ToUtf8(bytes), "Zażółć gęślą jaźń €");
  EXPECT_EQ(Utf8ToCp1250("Zażółć gęślą jaźń €"), bytes);
  EXPECT_EQ(Cp1250ToUtf8("\x81"), "\xC2\x81");  // undefined in the code page: its own code point
}

TEST(Cp1250, CharactersTheCodePageLacksAreDropped) {
  EXPECT_EQ(Utf8ToCp1250("aжb中c😀d"), "abcd");
}

TEST(Cp1250, MalformedUtf8IsRefused) {
  // In order: a stray continuation byte, two broken sequences, two overlong forms, a surrogate, a
  // value past 10FFFF, and two lead bytes UTF-8 does not have.
  for (const char* text : {"\x80", "a\xC3", "\xC3(", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                           "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
    EXPECT_EQ(Utf8ToCp1250(text), std::nullopt) << text;
  }
  // Empty input is valid and gives an empty string, not a refusal.
  EXPECT_EQ(Utf8ToCp1250(""), "");
}

}  // namespace
}  // namespace vexil
