#include "ui/main/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil {
namespace {

struct ScrollCase {
  std::uint32_t romSize;
  int rows;
  // Rows holding at least one byte, so a partial last row counts.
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

// The scroll maximum is the image's rows less the page's, and not below 0. For example, 257 bytes
// make 17 rows, and 17 - 16 = 1. A page of 0 rows takes nothing off, so 48 bytes give 3.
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
  // The image row on the page's first line; `line` counts down from it.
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
  // The bytes fill a row from the left, so column `col` has one exactly when it is below the
  // count.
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
  // Row 5 would start at 80, so both ends clamp to 40 and the page is an empty range, not a
  // reversed one.
  EXPECT_EQ(layout.PageBegin(5), 40u);
  EXPECT_EQ(layout.PageEnd(5), 40u);
  const PageLayout big(0x1000, 4);
  EXPECT_EQ(big.PageBegin(2), 32u);
  EXPECT_EQ(big.PageEnd(2), 96u);
}

// ---- the copy's cells -------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  // Left column, top line, right column, bottom line, all inclusive.
  CellRect selection;
  // The run starts in this column on the top line. The opposite edge's column ends it on the
  // bottom line.
  int cursorCol;
  std::vector<CellRun> runs;
};

class ViewCopyRuns : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ViewCopyRuns, RunFromTheCursorToTheOtherEdgeInReadingOrder) {
  const CopyCase& c = GetParam();
  const std::vector<CellRun> runs = CopyRuns(c.selection, c.cursorCol);
  // Must stop the test on a mismatch, as the loop indexes both lists by the same count.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].line, c.runs[i].line) << i;
    EXPECT_EQ(runs[i].firstCol, c.runs[i].firstCol) << i;
    EXPECT_EQ(runs[i].lastCol, c.runs[i].lastCol) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ViewCopyRuns,
    ::testing::Values(
        CopyCase{"OneCell", {3, 2, 3, 2}, 3, {{2, 3, 3}}},
        CopyCase{"DraggedRightwards", {2, 0, 5, 0}, 2, {{0, 2, 5}}},
        // Pressed on column 5 and dragged to 2 (or Shift+Right from 2): the cursor is the right
        // end.
        CopyCase{"DraggedLeftwards", {2, 0, 5, 0}, 5, {}},
        CopyCase{"DownIntoTheNextLine", {1, 0, 14, 1}, 14, {{0, 14, 15}, {1, 0, 1}}},
        CopyCase{"FourLines", {3, 4, 10, 7}, 3, {{4, 3, 15}, {5, 0, 15}, {6, 0, 15}, {7, 0, 10}}},
        CopyCase{"WholePageFromColumn0", {0, 0, 15, 2}, 0, {{0, 0, 15}, {1, 0, 15}, {2, 0, 15}}},
        // The whole page with the cursor elsewhere: its other edge is column 0.
        CopyCase{"WholePageFromColumn5", {0, 0, 15, 2}, 5, {{0, 5, 15}, {1, 0, 15}, {2, 0, 0}}},
        // A run that goes on past the row's end holds only its first line's cells.
        CopyCase{"PastTheRowsEnd", {13, 0, 20, 0}, 13, {{0, 13, 15}}},
        CopyCase{"CursorOutsideTheSelection", {2, 0, 5, 0}, 9, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the cursor after text entry -------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::uint32_t romSize;
  int rows;
  // Top row of the page, then the line and column within it.
  CursorPlace before;
  int written;
  CursorPlace after;
};

class ViewCursorAfterWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ViewCursorAfterWrite, MovesOnAndStaysInView) {
  const WriteCase& c = GetParam();
  const CursorPlace after = PageLayout(c.romSize, c.rows).CursorAfterWrite(c.before, c.written);
  EXPECT_EQ(after.position, c.after.position);
  EXPECT_EQ(after.row, c.after.row);
  EXPECT_EQ(after.col, c.after.col);
}

// Long enough that the end of the image plays no part in the cases that use it.
constexpr std::uint32_t kBig = 0x10000;  // 4096 rows

INSTANTIATE_TEST_SUITE_P(
    Moves, ViewCursorAfterWrite,
    ::testing::Values(
        WriteCase{"NothingWritten", kBig, 16, {7, 3, 9}, 0, {7, 3, 9}},
        WriteCase{"OneByte", kBig, 16, {0, 0, 0}, 1, {0, 0, 1}},
        WriteCase{"IntoTheNextLine", kBig, 16, {0, 2, 14}, 5, {0, 3, 3}},
        WriteCase{"ToTheLastLine", kBig, 16, {0, 0, 0}, 255, {0, 15, 15}},
        // Below the last line: the page scrolls just far enough.
        WriteCase{"BelowByOneLine", kBig, 16, {10, 15, 14}, 5, {11, 15, 3}},
        WriteCase{"BelowByTwoLines", kBig, 16, {10, 14, 0}, 48, {12, 15, 0}},
        // The text ended at the image's last byte, which is a row's last: the cursor stays on it.
        WriteCase{"PastTheLastRow", 0x400, 16, {48, 15, 15}, 1, {48, 15, 15}},
        WriteCase{"PastTheLastRowFromHigher", 0x400, 16, {40, 15, 0}, 16 * 8 + 16, {48, 15, 15}},
        // After a partial last row's last byte the cursor may stand on the empty cell after it.
        WriteCase{"IntoThePartialRowsGap", 0x3F8, 16, {48, 15, 7}, 1, {48, 15, 8}},
        // An image shorter than the page never scrolls.
        WriteCase{"ShortImage", 64, 16, {0, 3, 15}, 1, {0, 4, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexil
