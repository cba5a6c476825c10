#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1250.h"
#include "tests/support/real_tables.h"

namespace vexil {
namespace {

// The reference: the shortest UTF-8 form of a code point, written out from the definition.
std::string Encode(char32_t c) {
  return fixtures::Utf8Of(c);
}

bool IsScalar(char32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Every two- and three-byte string is well-formed exactly when it is the encoding of code points,
// and a character's length is that of its code point's encoding.
TEST(IsWellFormedUtf8, AgreesWithTheEncoderOnEveryTwoAndThreeByteString) {
  std::vector<bool> two(1 << 16), three(1 << 24);
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (!IsScalar(c)) continue;
    const std::string s = Encode(c);
    std::uint32_t v = 0;
    for (const char b : s) v = v << 8 | static_cast<unsigned char>(b);
    if (s.size() == 2) two[v] = true;
    if (s.size() == 3) three[v] = true;
  }
  for (std::uint32_t v = 0; v < (1u << 16); ++v) {
    const char s[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
    const std::string_view text(s, 2);
    const bool ascii = (v >> 8) < 0x80;
    const bool asPair = ascii ? (v & 0xFF) < 0x80 : two[v];
    ASSERT_EQ(IsWellFormedUtf8(text), asPair) << std::hex << v;
    ASSERT_EQ(Utf8CharacterLength(text, 0), ascii ? 1u : two[v] ? 2u : 0u) << std::hex << v;
  }
  for (std::uint32_t v = 0xC00000; v < (1u << 24); ++v) {  // lead bytes that may begin three
    const char s[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    if ((v >> 16) < 0xE0) continue;
    ASSERT_EQ(Utf8CharacterLength(std::string_view(s, 3), 0), three[v] ? 3u : 0u) << std::hex << v;
  }
}

TEST(IsWellFormedUtf8, FourByteCharactersAgreeWithTheEncoder) {
  const unsigned seed = 20270101;
  std::mt19937 random(seed);
  for (int i = 0; i < 200000; ++i) {
    const char s[4] = {static_cast<char>(0xF0 + random() % 16), static_cast<char>(random()),
                       static_cast<char>(random()), static_cast<char>(random())};
    const std::string_view text(s, 4);
    // decode by the definition alone, then see whether it round-trips
    const auto b = [&](int k) { return static_cast<unsigned char>(s[k]); };
    const char32_t c =
        (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
    const bool valid = IsScalar(c) && c >= 0x10000 && Encode(c) == text;
    ASSERT_EQ(IsWellFormedUtf8(text), valid) << "seed " << seed << " i " << i;
  }
  EXPECT_TRUE(IsWellFormedUtf8(Encode(0x10FFFF)));
  EXPECT_FALSE(IsWellFormedUtf8("\xF4\x90\x80\x80"));  // 110000
}

TEST(TextEncoding, CountsAndCutsCharacters) {
  const std::string kanji = "\xE6\xBC\xA2";
  const struct {
    const char* name;
    std::string text;
    TextEncoding encoding;
    std::vector<std::size_t> lengths;  // CharacterLength at each character's start, in order
  } cases[] = {
      {"Ascii", "ab", TextEncoding::Utf8, {1, 1}},
      {"Kanji", "a" + kanji + "b", TextEncoding::Utf8, {1, 3, 1}},
      {"StrayByteIsOne", "\xB9" + kanji, TextEncoding::Utf8, {1, 3}},
      {"CutCharacterIsBytes", "\xE6\xBC", TextEncoding::Utf8, {1, 1}},
      {"Windows1250IsBytes", kanji, TextEncoding::Cp1250, {1, 1, 1}},
      {"Empty", "", TextEncoding::Utf8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> lengths;
    for (std::size_t at = 0; at < c.text.size(); at += lengths.back())
      lengths.push_back(CharacterLength(c.text, at, c.encoding));
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(CharacterLength(c.text, c.text.size(), c.encoding), 0u);
    EXPECT_EQ(CharacterCount(c.text, c.encoding), c.lengths.size());
  }
}

TEST(FirstCharacters, NeverEndsInsideACharacter) {
  const std::string kanji = "\xE6\xBC\xA2";
  std::string kanjis, mixed;
  for (int i = 0; i < 25; ++i) kanjis += kanji;
  mixed = "\xB9" + kanjis;  // not well-formed: a stray byte, then characters
  for (std::size_t max = 0; max <= 26; ++max) {
    SCOPED_TRACE(max);
    const std::size_t whole = std::min<std::size_t>(max, 25);
    EXPECT_EQ(FirstCharacters(kanjis, max), kanjis.substr(0, 3 * whole));
    EXPECT_EQ(FirstCharacters(kanjis, max, TextEncoding::Utf8), kanjis.substr(0, 3 * whole));
    EXPECT_EQ(FirstCharacters(kanjis, max, TextEncoding::Cp1250), kanjis.substr(0, max));
    // the overload without an encoding cuts a text that is not well-formed by bytes
    EXPECT_EQ(FirstCharacters(mixed, max), mixed.substr(0, max));
    const std::size_t characters = max == 0 ? 0 : 1 + std::min<std::size_t>(max - 1, 25);
    EXPECT_EQ(FirstCharacters(mixed, max, TextEncoding::Utf8),
              mixed.substr(0, characters == 0 ? 0 : 1 + 3 * (characters - 1)));
  }
}

TEST(TextEncoding, ConvertsThroughWindows1250BothWays) {
  // every byte of the code page comes back, the five undefined ones too
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = EncodedToUtf8(byte, TextEncoding::Cp1250);
    ASSERT_TRUE(IsWellFormedUtf8(utf8)) << b;
    ASSERT_TRUE(FitsCp1250(utf8)) << b;
    ASSERT_EQ(Utf8ToEncoded(utf8, TextEncoding::Cp1250), byte) << b;
    ASSERT_EQ(Utf8ToEncoded(utf8, TextEncoding::Utf8), utf8) << b;
  }
  const struct {
    const char* name;
    std::string utf8;
    bool fits;
    std::optional<std::string> cp1250, utf8Back;
  } cases[] = {
      {"Polish", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", true, "za\xBF\xF3\xB3\xE6",
       "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
      {"Kanji", "a\xE6\xBC\xA2", false, std::nullopt, "a\xE6\xBC\xA2"},
      {"Cyrillic", "\xD0\x96", false, std::nullopt, "\xD0\x96"},
      {"IllFormed", "\xB9", false, std::nullopt, std::nullopt},
      {"Empty", "", true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitsCp1250(c.utf8), c.fits);
    EXPECT_EQ(Utf8ToEncoded(c.utf8, TextEncoding::Cp1250), c.cp1250);
    EXPECT_EQ(Utf8ToEncoded(c.utf8, TextEncoding::Utf8), c.utf8Back);
  }
  // UTF-8 texts reach UTF-8 as they are, stray bytes included
  EXPECT_EQ(EncodedToUtf8("\xB9\xE6\xBC\xA2", TextEncoding::Utf8), "\xB9\xE6\xBC\xA2");
}

}  // namespace
}  // namespace vexil
