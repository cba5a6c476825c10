#include "platform/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vexil {
namespace {

struct DigitsCase {
  std::uint32_t value;
  int digits;
};

class HexDigitCountTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(HexDigitCountTest, CountsSignificantDigits) {
  EXPECT_EQ(HexDigitCount(GetParam().value), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Values, HexDigitCountTest,
                         ::testing::Values(DigitsCase{0, 0}, DigitsCase{1, 1}, DigitsCase{0xF, 1},
                                           DigitsCase{0x10, 2}, DigitsCase{0x8000, 4},
                                           DigitsCase{0xFFFFF, 5}, DigitsCase{0x100000, 6},
                                           DigitsCase{0x2800000, 7}, DigitsCase{0xFFFFFFFF, 8}));

TEST(HexTextTest, PadsToTheMinimumAndKeepsLongerValues) {
  EXPECT_EQ(HexText(0, 0), "0");
  EXPECT_EQ(HexText(0, 6), "000000");
  EXPECT_EQ(HexText(0xFFFFF, 6), "0FFFFF");
  EXPECT_EQ(HexText(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(HexText(0x0A, 2), "0A");
  EXPECT_EQ(HexText(0xFFFFFFFFull, 0), "FFFFFFFF");
  EXPECT_EQ(HexText(0x123456789ABCDEF0ull, 4), "123456789ABCDEF0");
}

// Both sides of every digit boundary: the text reads back as the value, has as many digits as
// HexDigitCount says (one for 0), and pads only where it is shorter than asked.
TEST(HexTextTest, EveryDigitBoundaryReadsBack) {
  for (int bits = 0; bits <= 32; bits += 4) {
    const std::uint64_t edge = std::uint64_t{1} << bits;
    for (const std::uint64_t value : {edge - 1, edge, edge + 1}) {
      if (value > 0xFFFFFFFFu) continue;
      SCOPED_TRACE(value);
      const std::string text = HexText(value, 0);
      EXPECT_EQ(std::stoull(text, nullptr, 16), value);
      EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      const int digits = HexDigitCount(static_cast<std::uint32_t>(value));
      EXPECT_EQ(static_cast<int>(text.size()), value == 0 ? 1 : digits);
      for (const int minDigits : {digits - 1, digits, digits + 3}) {
        const std::string padded = HexText(value, minDigits);
        EXPECT_EQ(static_cast<int>(padded.size()), std::max({minDigits, digits, 1}));
        EXPECT_EQ(std::stoull(padded, nullptr, 16), value);
      }
    }
  }
}

TEST(HexLiteral, WritesTheDigitsAfter0x) {
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {{0, "0x0"},
               {0xF, "0xF"},
               {0x8000, "0x8000"},
               {0x08000000, "0x8000000"},
               {0xFFFFFFFFFFFFFFFFull, "0xFFFFFFFFFFFFFFFF"}};
  for (const auto& c : cases) EXPECT_EQ(HexLiteral(c.value), c.text);
}

}  // namespace
}  // namespace vexil
