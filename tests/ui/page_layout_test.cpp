#include "ui/main/page_layout.h"

#include <gtest/gtest.h>

namespace vexil {
namespace {

struct ScrollCase {
  std::uint32_t romSize;
  int rows;
  int romRows;
  int scrollMax;
};

class ViewScrollRange : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ViewScrollRange, LastRowWithBytesEndsTheLastPage) {
  const ScrollCase c = GetParam();
  const PageLayout layout(c.romSize, c.rows);
  EXPECT_EQ(layout.RomRows(), c.romRows);
  EXPECT_EQ(layout.ScrollMax(), c.scrollMax);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewScrollRange,
                         ::testing::Values(ScrollCase{0, 16, 0, 0},         // empty image
                                           ScrollCase{1, 16, 1, 0},         // one byte
                                           ScrollCase{15 * 16, 16, 15, 0},  // shorter than a page
                                           ScrollCase{16 * 16, 16, 16, 0},  // exactly a page
                                           ScrollCase{16 * 16 + 1, 16, 17, 1},  // one byte more
                                           ScrollCase{0x100000, 16, 0x10000, 0x10000 - 16},
                                           ScrollCase{0x100008, 16, 0x10001, 0x10001 - 16},
                                           ScrollCase{0x2800000, 60, 0x280000, 0x280000 - 60},
                                           ScrollCase{48, 0, 3, 3}));

struct RowCase {
  std::uint32_t romSize;
  int top;
  int line;
  int bytes;
};

class ViewRowBytes : public ::testing::TestWithParam<RowCase> {};

TEST_P(ViewRowBytes, CountsOnlyBytesInsideTheImage) {
  const RowCase c = GetParam();
  const PageLayout layout(c.romSize, 16);
  EXPECT_EQ(layout.RowByteCount(c.top, c.line), c.bytes);
  EXPECT_EQ(layout.RowShown(c.top, c.line), c.bytes > 0);
  for (int col = 0; col < kRowBytes; ++col)
    EXPECT_EQ(layout.HasByte(c.top, c.line, col), col < c.bytes) << col;
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewRowBytes,
                         ::testing::Values(RowCase{48, 0, 0, 16}, RowCase{48, 0, 2, 16},
                                           RowCase{48, 0, 3, 0}, RowCase{40, 0, 2, 8},
                                           RowCase{40, 1, 1, 8}, RowCase{40, 2, 1, 0},
                                           RowCase{0, 0, 0, 0}, RowCase{0x100008, 0x10000, 0, 8},
                                           RowCase{0x100008, 0xFFF1, 14, 16}));

TEST(ViewPageBytes, PageIsClampedToTheImage) {
  const PageLayout layout(40, 16);
  EXPECT_EQ(layout.PageBegin(0), 0u);
  EXPECT_EQ(layout.PageEnd(0), 40u);
  EXPECT_EQ(layout.PageBegin(1), 16u);
  EXPECT_EQ(layout.PageBegin(5), 40u);
  EXPECT_EQ(layout.PageEnd(5), 40u);
  const PageLayout big(0x1000, 4);
  EXPECT_EQ(big.PageBegin(2), 32u);
  EXPECT_EQ(big.PageEnd(2), 96u);
}

struct DigitsCase {
  std::uint32_t value;
  int digits;
};

class ViewHexDigitCount : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ViewHexDigitCount, CountsSignificantDigits) {
  EXPECT_EQ(HexDigitCount(GetParam().value), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Values, ViewHexDigitCount,
                         ::testing::Values(DigitsCase{0, 0}, DigitsCase{1, 1}, DigitsCase{0xF, 1},
                                           DigitsCase{0x10, 2}, DigitsCase{0x8000, 4},
                                           DigitsCase{0xFFFFF, 5}, DigitsCase{0x100000, 6},
                                           DigitsCase{0x2800000, 7}, DigitsCase{0xFFFFFFFF, 8}));

TEST(ViewHexText, PadsToTheMinimumAndKeepsLongerValues) {
  EXPECT_EQ(HexText(0, 0), "0");
  EXPECT_EQ(HexText(0, 6), "000000");
  EXPECT_EQ(HexText(0xFFFFF, 6), "0FFFFF");
  EXPECT_EQ(HexText(0xABCDEF, 2), "ABCDEF");
  EXPECT_EQ(HexText(0x0A, 2), "0A");
  EXPECT_EQ(HexText(0xFFFFFFFFull, 0), "FFFFFFFF");
}

}  // namespace
}  // namespace vexil
