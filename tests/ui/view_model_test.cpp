// The view model alone: no widget, a table of page and image sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/main/page_layout.h"
#include "ui/main/view_model.h"

namespace vexil {
namespace {

// Drives a ViewModel through scrolling, resizing, keys, jumps, selection and writes, and compares
// each result with arithmetic worked out here from the image size and page height. Many tests loop
// over the size and height pairs from Shapes, while others use fixed case tables or a single
// image. OpenModel gives each model its rows and image, then empties its change flags. Flags
// gather until TakeChanges returns and clears them, so a test drains them just before the step
// whose report it checks. A failure prints the shape or the case's name, since one test covers
// many.
struct Shape {
  std::uint32_t size;
  int rows;
};

std::string Name(const Shape& s) {
  return std::to_string(s.size) + " bytes, " + std::to_string(s.rows) + " rows";
}

// Image sizes at and around whole rows and whole pages, for page heights from none to the most.
std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (const int rows : {0, 1, 2, 7, 16, 17, 60}) {
    for (const std::int64_t size :
         std::vector<std::int64_t>{0, 1, 15, 16, 17, 16 * rows - 1, 16 * rows, 16 * rows + 1,
                                   16 * (rows + 1), 16 * (3 * rows + 2) + 5, 0x100000}) {
      // With no rows, 16 * rows - 1 is -1, which the unsigned cast would turn into a huge image,
      // so it is dropped here. Some sizes come up twice, such as 15 for a one-row page, and merely
      // run again.
      if (size >= 0) shapes.push_back({static_cast<std::uint32_t>(size), rows});
    }
  }
  return shapes;
}

// A started row counts as a whole one: 17 bytes give 2 rows, 0 bytes give none. The sum is done in
// 64 bits because adding 15 to a size near the 32-bit limit would wrap to a tiny count.
int RomRows(std::uint32_t size) {
  return static_cast<int>((std::uint64_t{size} + 15) / 16);
}

ViewModel OpenModel(const Shape& s) {
  ViewModel model;
  model.SetRows(s.rows);
  model.Open(s.size);
  // Setting the rows and opening raise flags of their own; dropping them lets a caller see just
  // what its own steps report.
  model.TakeChanges();
  return model;
}

TEST(ViewModel, ScrollRangeAndClampingFollowTheImageAndThePage) {
  for (const Shape& s : Shapes()) {
    ViewModel model = OpenModel(s);
    // An image that fits the page has nothing to scroll, so the range is 0 rather than negative.
    // For 373 bytes and 7 rows it is 24 - 7 = 17.
    const int max = std::max(RomRows(s.size) - s.rows, 0);
    EXPECT_EQ(model.ScrollMax(), max) << Name(s);
    for (const int asked : {-5, -1, 0, 1, max - 1, max, max + 1, max + 1000}) {
      model.ScrollTo(asked);
      EXPECT_EQ(model.TopRow(), std::clamp(asked, 0, max)) << Name(s) << " asked " << asked;
    }
    // The same first row again changes nothing.
    model.TakeChanges();
    model.ScrollTo(model.TopRow());
    EXPECT_EQ(model.TakeChanges(), 0u) << Name(s);
  }
}

TEST(ViewModel, ScrollingReportsThePageTheMarkAndThePosition) {
  ViewModel model = OpenModel({0x1000, 16});
  model.ScrollTo(3);
  // Taken once into a variable, because a second call would find the flags already cleared.
  const unsigned changes = model.TakeChanges();
  for (const unsigned part : {kScrollChanged, kPageChanged, kMarkChanged, kPositionShown})
    EXPECT_TRUE(changes & part) << part;
  EXPECT_FALSE(changes & (kCursorChanged | kSelectionChanged | kRowsChanged));
  // Nothing shown while closed: the scroll bar is off then.
  model.Close();
  model.TakeChanges();
  // A closed model ignores the request, so the row stays at 3 and no flag is raised.
  model.ScrollTo(5);
  EXPECT_EQ(model.TopRow(), 3);
  EXPECT_EQ(model.TakeChanges(), 0u);
}

TEST(ViewModel, ShrinkingThePageKeepsTheFirstRowInRangeAndTheCursorWhereItWas) {
  for (const Shape& s : Shapes()) {
    ViewModel model = OpenModel(s);
    model.ScrollTo(model.ScrollMax());
    model.SetCursor({5, std::max(s.rows - 1, 0)});
    // The first step makes the page taller, which lowers the maximum: 65536 image rows on 16 lines
    // allow 65520, on 19 lines only 65517, so the first row must come down. The cursor is not
    // clamped, so on a shorter page it may stand below the last line.
    for (const int rows : {s.rows + 3, s.rows / 2, 1, 0, s.rows}) {
      model.SetRows(rows);
      EXPECT_EQ(model.Rows(), rows);
      EXPECT_LE(model.TopRow(), model.ScrollMax()) << Name(s) << " to " << rows;
      EXPECT_GE(model.TopRow(), 0);
      EXPECT_EQ(model.Cursor(), (PageCell{5, std::max(s.rows - 1, 0)})) << Name(s);
      // Expected even when the height does not differ from the one before, as when a page of no
      // rows is set to 0 twice running.
      EXPECT_TRUE(model.TakeChanges() & kPageChanged);
    }
  }
}

TEST(ViewModel, OpeningShowsTheFirstRowAndKeepsTheCursorClosingKeepsTheRow) {
  ViewModel model = OpenModel({0x1000, 16});
  model.ScrollTo(40);
  model.SetCursor({3, 4});
  model.Close();
  EXPECT_FALSE(model.IsOpen());
  // Closing leaves the row and the cursor alone and only hides the mark; it is the next opening
  // that returns to row 0.
  EXPECT_EQ(model.TopRow(), 40);
  EXPECT_FALSE(model.MarkCell().has_value());
  model.Open(0x2000);
  EXPECT_EQ(model.TopRow(), 0);
  EXPECT_EQ(model.Cursor(), (PageCell{3, 4}));
  EXPECT_EQ(model.MarkCell(), (PageCell{3, 4}));
}

// Holding Down walks every row of the image one by one, then stays on the last; holding Up walks
// back to the first.
TEST(ViewModel, HeldDownAndUpVisitEveryRowOnce) {
  for (const Shape& s : Shapes()) {
    // A page without lines has no place for the cursor, and the 0x100000-byte image would need
    // 65536 presses per shape.
    if (s.rows == 0 || s.size > 0x10000) continue;
    ViewModel model = OpenModel(s);
    model.SetCursor({7, 0});
    model.SetSelection({7, 0}, {7, 0});
    // The cursor may walk into lines past the image's end when the image is shorter than a page.
    const int romRows = RomRows(s.size);
    const int lastRow = std::max(romRows, s.rows) - 1;
    // Runs four presses beyond the last row, to show that the cursor stays there. At step 3 the
    // offset is 3 * 16 + 7 = 55, whether the cursor or the page moved.
    for (int step = 1; step < lastRow + 5; ++step) {
      model.KeyDown(ViewKey::Down, false, false);
      ASSERT_EQ(model.CursorOffset(), std::uint64_t(std::min(step, lastRow)) * 16 + 7)
          << Name(s) << " step " << step;
      EXPECT_EQ(model.Current(), model.Cursor()) << Name(s);
      EXPECT_LE(model.TopRow(), model.ScrollMax());
      EXPECT_LT(model.Cursor().line, s.rows);
    }
    for (int step = 0; step < lastRow + 5; ++step) model.KeyDown(ViewKey::Up, false, false);
    EXPECT_EQ(model.TopRow(), 0) << Name(s);
    EXPECT_EQ(model.Cursor(), (PageCell{7, 0})) << Name(s);
  }
}

// Page Down moves by a whole page only while a whole page is there, and takes the cursor to the
// page's last line; Page Up the other way.
TEST(ViewModel, PageKeysMoveByWholePagesOnly) {
  for (const Shape& s : Shapes()) {
    if (s.rows == 0) continue;
    ViewModel model = OpenModel(s);
    model.SetCursor({2, 0});
    model.SetSelection({2, 0}, {2, 0});
    int expectedTop = 0;
    for (int press = 0; press < 5; ++press) {
      model.KeyDown(ViewKey::PageDown, false, false);
      // With 7 lines and a maximum of 17 the top goes 7, 14 and then stays, since 21 is out of
      // range; it does not settle for 17. The cursor still goes to the last line on each press.
      if (expectedTop + s.rows <= model.ScrollMax()) expectedTop += s.rows;
      EXPECT_EQ(model.TopRow(), expectedTop) << Name(s) << " press " << press;
      EXPECT_EQ(model.Cursor(), (PageCell{2, s.rows - 1})) << Name(s);
    }
    for (int press = 0; press < 5; ++press) {
      model.KeyDown(ViewKey::PageUp, false, false);
      if (expectedTop - s.rows >= 0) expectedTop -= s.rows;
      EXPECT_EQ(model.TopRow(), expectedTop) << Name(s) << " back " << press;
      EXPECT_EQ(model.Cursor(), (PageCell{2, 0})) << Name(s);
    }
  }
}

// The key starts with cursor, anchor and current cell all on `from`. Without Shift the anchor
// follows to the new cell; with Shift it stays and the selection stretches.
struct KeyCase {
  const char* name;
  ViewKey key;
  bool shift;
  bool control;
  PageCell from;
  PageCell cursor;  // and the current cell
  PageCell anchor;
};

// On a 16-row page in the middle of a large image, so no key scrolls.
TEST(ViewModel, KeysMoveTheCurrentCellWithinThePage) {
  const KeyCase cases[] = {
      {"Left", ViewKey::Left, false, false, {5, 5}, {4, 5}, {4, 5}},
      {"Left at the edge", ViewKey::Left, false, false, {0, 5}, {0, 5}, {0, 5}},
      {"Right", ViewKey::Right, false, false, {5, 5}, {6, 5}, {6, 5}},
      {"Right at the edge", ViewKey::Right, false, false, {15, 5}, {15, 5}, {15, 5}},
      {"Shift+Right keeps the anchor", ViewKey::Right, true, false, {5, 5}, {6, 5}, {5, 5}},
      {"Home", ViewKey::Home, false, false, {9, 5}, {0, 5}, {0, 5}},
      {"End", ViewKey::End, false, false, {9, 5}, {15, 5}, {15, 5}},
      {"Ctrl+Home", ViewKey::Home, false, true, {9, 5}, {0, 0}, {0, 0}},
      {"Ctrl+End", ViewKey::End, false, true, {9, 5}, {15, 15}, {15, 15}},
      {"Shift+Ctrl+End", ViewKey::End, true, true, {9, 5}, {15, 15}, {9, 5}},
      {"a cell left outside comes back in", ViewKey::Left, false, false, {20, 5}, {15, 5}, {15, 5}},
  };
  for (const KeyCase& c : cases) {
    ViewModel model = OpenModel({0x10000, 16});
    model.ScrollTo(100);
    model.SetCursor(c.from);
    model.SetSelection(c.from, c.from);
    model.KeyDown(c.key, c.shift, c.control);
    // Ctrl+Home and Ctrl+End go to the corners of the page, not of the image, so the first row
    // holds for them too.
    EXPECT_EQ(model.TopRow(), 100) << c.name;
    EXPECT_EQ(model.Cursor(), c.cursor) << c.name;
    EXPECT_EQ(model.Current(), c.cursor) << c.name;
    EXPECT_EQ(model.Anchor(), c.anchor) << c.name;
  }
}

TEST(ViewModel, OtherKeysChangeNothing) {
  ViewModel model = OpenModel({0x1000, 16});
  model.SetCursor({3, 3});
  model.TakeChanges();
  model.KeyDown(ViewKey::Other, false, false);
  EXPECT_EQ(model.TakeChanges(), 0u);
}

TEST(ViewModel, JumpPutsTheRowFirstAsFarAsTheRangeGoes) {
  for (const Shape& s : Shapes()) {
    // An empty image has no last byte, and size - 1 would wrap around.
    if (s.size == 0) continue;
    for (const std::uint64_t offset :
         {std::uint64_t{0}, std::uint64_t{s.size / 2}, std::uint64_t{s.size - 1}}) {
      ViewModel model = OpenModel(s);
      ASSERT_TRUE(model.JumpTo(offset, 3)) << Name(s);
      const int row = static_cast<int>(offset / 16);
      EXPECT_EQ(model.TopRow(), std::min(row, model.ScrollMax())) << Name(s) << " " << offset;
      EXPECT_EQ(model.CursorOffset(), offset) << Name(s);
      EXPECT_EQ(model.Current(), model.Cursor());
      // Three bytes reach two columns past the cursor, and the anchor is not wrapped to the next
      // line: a jump to offset 15 puts it in column 17.
      EXPECT_EQ(model.Anchor(), (PageCell{model.Cursor().col + 2, model.Cursor().line}));
    }
    ViewModel model = OpenModel(s);
    model.SetCursor({1, 1});
    model.TakeChanges();
    // The offset just past the last byte is refused, and a refused jump leaves no flag behind.
    EXPECT_FALSE(model.JumpTo(s.size, 1)) << Name(s);
    EXPECT_EQ(model.TakeChanges(), 0u);
  }
}

// Bytes shown after an undo: the copy command takes exactly those bytes from the selection, as
// far as the page shows them, whatever their place in the image and the page's height.
TEST(ViewModel, ShownBytesAreSelectedAsTheCopyCommandTakesThem) {
  for (const Shape& s : Shapes()) {
    if (s.size == 0 || s.rows == 0) continue;
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{7},
                                       std::uint64_t{s.size / 2}, std::uint64_t{s.size - 1}}) {
      if (offset >= s.size) continue;
      // Length 0 is expected to select one byte, as 1 does. 16 * 61 is more than the tallest page
      // holds, and 1 << 22 more than the largest image.
      for (const std::uint64_t length : {0, 1, 2, 9, 16, 17, 40, 16 * 61, 1 << 22}) {
        ViewModel model = OpenModel(s);
        ASSERT_TRUE(model.ShowBytes(offset, length)) << Name(s);
        const std::string where =
            Name(s) + " offset " + std::to_string(offset) + " length " + std::to_string(length);
        EXPECT_EQ(model.TopRow(), std::min(static_cast<int>(offset / 16), model.ScrollMax()))
            << where;
        EXPECT_EQ(model.CursorOffset(), offset) << where;
        EXPECT_EQ(model.Current(), model.Cursor()) << where;
        std::vector<std::uint64_t> taken;
        for (const CellRun& run : CopyRuns(model.Selection(), model.Cursor().col)) {
          for (int c = run.firstCol; c <= run.lastCol; ++c) {
            const std::uint64_t at = (model.TopRow() + run.line) * 16ull + c;
            // A run may reach below the page or past the image's end; those cells hold no byte and
            // are left out before comparing.
            if (run.line < model.Rows() && at < s.size) taken.push_back(at);
          }
        }
        const std::uint64_t pageEnd = (model.TopRow() + std::uint64_t(model.Rows())) * 16;
        // The nearest of three ends wins: the bytes asked for, the image or the page. Offset 7
        // with length 976 on a 7-line page of the large image stops at 112, so 105 bytes are
        // expected.
        const std::uint64_t end =
            std::min({offset + std::max<std::uint64_t>(length, 1), std::uint64_t{s.size}, pageEnd});
        std::vector<std::uint64_t> expected;
        for (std::uint64_t at = offset; at < end; ++at) expected.push_back(at);
        EXPECT_EQ(taken, expected) << where;
      }
    }
    ViewModel model = OpenModel(s);
    EXPECT_FALSE(model.ShowBytes(s.size, 1)) << Name(s);
    EXPECT_EQ(model.TakeChanges(), 0u);
  }
}

TEST(ViewModel, SelectAllTakesThePageAndLeavesTheCursor) {
  for (const int rows : {1, 16, 60}) {
    ViewModel model = OpenModel({0x1000, rows});
    model.SetCursor({4, 0});
    // The argument is the number of columns, so the current cell lands in column 15 of the last
    // line. The cursor stays apart from it, unlike after a jump.
    model.SelectAll(16);
    EXPECT_EQ(model.Anchor(), (PageCell{0, 0}));
    EXPECT_EQ(model.Current(), (PageCell{15, rows - 1}));
    EXPECT_EQ(model.Cursor(), (PageCell{4, 0}));
  }
}

struct WriteCase {
  const char* name;
  std::uint32_t size;
  int top;
  PageCell from;
  int written;
  int top_after;
  PageCell cursor_after;
};

TEST(ViewModel, AfterWriteTheCursorStandsPastTheTextAndThePageFollows) {
  const WriteCase cases[] = {
      {"within the line", 0x1000, 10, {2, 3}, 5, 10, {7, 3}},
      {"into the next line", 0x1000, 10, {14, 3}, 5, 10, {3, 4}},
      {"past the last line scrolls just enough", 0x1000, 10, {14, 15}, 5, 11, {3, 15}},
      {"at the image's end stays on its last byte", 0x100, 0, {12, 15}, 4, 0, {15, 15}},
      {"nothing written", 0x1000, 10, {2, 3}, 0, 10, {2, 3}},
  };
  for (const WriteCase& c : cases) {
    ViewModel model = OpenModel({c.size, 16});
    model.ScrollTo(c.top);
    model.SetCursor(c.from);
    model.TakeChanges();
    model.AfterWrite(c.written);
    EXPECT_EQ(model.TopRow(), c.top_after) << c.name;
    EXPECT_EQ(model.Cursor(), c.cursor_after) << c.name;
    EXPECT_EQ(model.Anchor(), c.cursor_after) << c.name;
    EXPECT_EQ(model.Current(), c.cursor_after) << c.name;
    // Holds for the case with nothing written as well: the page is reported changed although the
    // cursor has not moved.
    EXPECT_TRUE(model.TakeChanges() & kPageChanged) << c.name;
  }
}

}  // namespace
}  // namespace vexil
