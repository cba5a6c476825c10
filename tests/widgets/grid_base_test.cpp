/*
 * Drives GridBase through a small subclass that opens up its protected geometry functions and
 * writes the hooks it receives to a log of strings. The fixture shows one 200 x 150 grid and then
 * empties the log, so a test sees only the calls its own action caused. Paint tests ask for an
 * update, let Settle run the event loop and then read the log, because update() only queues the
 * painting. Geometry and mouse tests read their results straight away.
 */
#include "widgets/grid_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/widgets/support/qt_print.h"

namespace vexil {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The second pass picks up work that handling the first one posted, such as a repaint asked for by
// a resize.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// A grid with the awkward parts switched on: lines of 2 pixels, one fixed row and rows that
// scroll under it, columns of different widths. It logs what the base asks of it.
class LoggingGrid : public GridBase {
 public:
  LoggingGrid() {
    SetGridLineWidth(2);
    SetColumnCount(3, 20);
    SetColumnWidth(1, 30);
    SetRowHeight(10);
    SetFixedRows(1);
    SetFirstScrolledRow(1);
    // Without a frame or a vertical bar the viewport is as large as the widget, so the sizes given
    // to resize are the pixels the cells get.
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // TotalRows reads this at each call, so a test can shorten the table by a plain assignment.
  int rows = 40;
  std::vector<std::string> log;

  using GridBase::CellAt;
  using GridBase::CellRect;
  using GridBase::ContentWidth;
  using GridBase::NearestCell;
  using GridBase::SetFirstScrolledRow;
  using GridBase::UpdateHorizontalBar;
  using GridBase::WholeScrolledRowsInView;

 protected:
  int TotalRows() const override { return rows; }
  void PaintCell(QPainter&, int col, int row, const QRect& rect) override {
    // A wrong rectangle adds a line to the log, so the exact log comparisons in the paint tests
    // check the rectangles as well.
    if (rect != CellRect(col, row)) Log("bad rect");
    Log("cell " + std::to_string(col) + "," + std::to_string(row));
  }
  // Comes after the row's cells. Both columns are -1 when the repainted area touches only the line
  // under the row.
  void PaintRowEnd(QPainter&, int row, int firstCol, int lastCol) override {
    Log("row " + std::to_string(row) + " " + std::to_string(firstCol) + ".." +
        std::to_string(lastCol));
  }
  // Claims the top pixel row, although it lies inside the fixed row's cells: a press taken here
  // must not go on to PressCell.
  bool PressBesideCells(const QPoint& pos) override {
    if (pos.y() != 0) return false;
    Log("beside");
    return true;
  }
  // The result decides whether moves become drags: a shift press returns false, so DragTo stays
  // silent, but the release is still reported.
  bool PressCell(QPoint cell, bool shift) override {
    Log("press " + Point(cell) + (shift ? " shift" : ""));
    return !shift;
  }
  void DragTo(const QPoint& pos) override { Log("drag " + Point(NearestCell(pos))); }
  void DoubleClickCell(QPoint cell) override { Log("double " + Point(cell)); }
  void LeftReleased() override { Log("release"); }

 private:
  static std::string Point(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
  void Log(const std::string& line) { log.push_back(line); }
};

class GridBaseTest : public ::testing::Test {
 protected:
  // A window that is not yet exposed gets no paint events, so the first painting is awaited here
  // and then dropped from the log.
  void SetUp() override {
    grid.setGeometry(0, 0, 200, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    Settle();
    grid.log.clear();
  }
  LoggingGrid grid;
};

// Columns: 0 at 0..19, line 20..21, 1 at 22..51, line 52..53, 2 at 54..73, line 74..75.
// Rows (pitch 12): the fixed row 0 at 0..9, then the first scrolled row at 12..21, and so on.
TEST_F(GridBaseTest, CellsLieBetweenTheirLinesUnderTheFixedRows) {
  // 20 + 2 + 30 + 2 + 20 + 2: the line after the last column counts too.
  EXPECT_EQ(grid.ContentWidth(), 76);
  EXPECT_EQ(grid.CellRect(0, 0), QRect(0, 0, 20, 10));
  EXPECT_EQ(grid.CellRect(1, 1), QRect(22, 12, 30, 10));
  EXPECT_EQ(grid.CellRect(2, 3), QRect(54, 36, 20, 10));
  EXPECT_EQ(grid.CellRect(3, 1), QRect()) << "no such column";
  EXPECT_EQ(grid.CellRect(0, 40), QRect()) << "no such row";

  grid.SetFirstScrolledRow(5);
  EXPECT_EQ(grid.CellRect(1, 0), QRect(22, 0, 30, 10)) << "the fixed row stays";
  EXPECT_EQ(grid.CellRect(1, 4), QRect()) << "scrolled away";
  EXPECT_EQ(grid.CellRect(1, 5), QRect(22, 12, 30, 10));
  EXPECT_EQ(grid.CellRect(1, 6), QRect(22, 24, 30, 10));
}

// Compares CellAt with CellRect by brute force. The 60 pixel rows are five pitches of 12, the
// fixed row and rows 3 to 6; a pixel in none of their rectangles must give (-1, -1).
TEST_F(GridBaseTest, EveryPixelFindsItsCellAndLinesFindNone) {
  grid.SetFirstScrolledRow(3);
  // Every pixel of the first rows and columns, against CellRect.
  for (int y = 0; y < 5 * 12; ++y) {
    for (int x = 0; x < 80; ++x) {
      QPoint expected(-1, -1);
      for (int row : {0, 3, 4, 5, 6}) {
        for (int col = 0; col < 3; ++col) {
          if (grid.CellRect(col, row).contains(x, y)) expected = QPoint(col, row);
        }
      }
      ASSERT_EQ(grid.CellAt(QPoint(x, y)), expected) << x << ", " << y;
    }
  }
  EXPECT_EQ(grid.CellAt(QPoint(-1, 5)), QPoint(-1, -1));
  EXPECT_EQ(grid.CellAt(QPoint(5, -1)), QPoint(-1, -1));
  grid.rows = 5;  // the fixed row and 1 to 4: row 5 would be at 36..45
  EXPECT_EQ(grid.CellAt(QPoint(5, 38)), QPoint(-1, -1));
}

TEST_F(GridBaseTest, NearestCellStopsAtTheEdgesOfTheScrolledRows) {
  grid.SetFirstScrolledRow(3);
  struct Case {
    QPoint pos;
    QPoint expected;
  };
  // A line belongs to the cell before it, so x = 20 still gives column 0. At y = 30 the pixel is
  // 18 below the fixed row, one whole pitch of 12, hence row 3 + 1 = 4; at y = 5 it is 7 above,
  // hence row 2.
  for (const Case& c : {Case{{5, 14}, {0, 3}}, Case{{20, 14}, {0, 3}}, Case{{22, 14}, {1, 3}},
                        Case{{500, 30}, {2, 4}}, Case{{-50, 30}, {0, 4}},
                        Case{{5, 5}, {0, 2}},    // over the fixed row: the row above the view
                        Case{{5, -30}, {0, 1}},  // clamped to the first scrolled row
                        Case{{5, 5000}, {0, 39}}}) {
    EXPECT_EQ(grid.NearestCell(c.pos), c.expected) << c.pos.x() << ", " << c.pos.y();
  }
}

TEST_F(GridBaseTest, WholeRowsCountBelowTheFixedRows) {
  // The fixed row and its line take 12 pixels; a scrolled row counts when its 10 pixels fit.
  struct Case {
    int height;
    int expected;
  };
  // The last row needs no room for its own line: 34 - 12 = 22 pixels hold 10 + 2 + 10, two rows,
  // while 33 hold only one.
  for (const Case& c : {Case{0, 0}, Case{12, 0}, Case{21, 0}, Case{22, 1}, Case{33, 1}, Case{34, 2},
                        Case{150, 11}}) {
    grid.resize(200, c.height);
    EXPECT_EQ(grid.WholeScrolledRowsInView(), c.expected) << c.height << " pixels";
  }
}

TEST_F(GridBaseTest, HorizontalScrollingMovesTheColumnsAndTheirHits) {
  grid.resize(50, 150);
  grid.UpdateHorizontalBar();
  ASSERT_EQ(grid.horizontalScrollBar()->maximum(), 76 - grid.viewport()->width());
  // Column 1 starts at 22, within the maximum of 76 - 50 = 26, so it moves to x = 0. Pixel -1 is
  // then content pixel 21, on the line that counts to column 0.
  grid.horizontalScrollBar()->setValue(22);
  EXPECT_EQ(grid.CellRect(1, 1), QRect(0, 12, 30, 10));
  EXPECT_EQ(grid.CellAt(QPoint(0, 14)), QPoint(1, 1));
  EXPECT_EQ(grid.NearestCell(QPoint(-1, 14)), QPoint(0, 1));
}

TEST_F(GridBaseTest, PaintVisitsTheRepaintedCellsFixedRowsFirst) {
  grid.SetFirstScrolledRow(10);
  grid.viewport()->update(QRect(30, 5, 30, 10));  // cells 1 and 2 of rows 0 and 10
  Settle();
  EXPECT_THAT(grid.log, ElementsAre("cell 1,0", "cell 2,0", "row 0 1..2", "cell 1,10", "cell 2,10",
                                    "row 10 1..2"));

  grid.log.clear();
  // Row 10 is at 12..21, so 22..23 is its line and no cell is painted.
  grid.viewport()->update(QRect(0, 22, 80, 2));  // the line under row 10 alone
  Settle();
  EXPECT_THAT(grid.log, ElementsAre("row 10 -1..-1"));

  grid.log.clear();
  grid.viewport()->update(QRect(100, 0, 50, 100));  // right of the columns
  Settle();
  for (const std::string& line : grid.log) EXPECT_EQ(line.find("cell"), std::string::npos) << line;
}

TEST_F(GridBaseTest, PaintStopsAtTheLastRow) {
  grid.rows = 3;
  grid.viewport()->update();
  Settle();
  EXPECT_THAT(grid.log, ElementsAre("cell 0,0", "cell 1,0", "cell 2,0", "row 0 0..2", "cell 0,1",
                                    "cell 1,1", "cell 2,1", "row 1 0..2", "cell 0,2", "cell 1,2",
                                    "cell 2,2", "row 2 0..2"));
  grid.log.clear();
  // With no rows at all the fixed row is not painted either.
  grid.rows = 0;
  grid.viewport()->update();
  Settle();
  EXPECT_THAT(grid.log, IsEmpty());
}

TEST_F(GridBaseTest, TheMouseReachesTheHooks) {
  QWidget* view = grid.viewport();
  const QPoint cell = grid.CellRect(1, 2).center();
  QTest::mousePress(view, Qt::LeftButton, {}, cell);
  QTest::mouseMove(view, grid.CellRect(2, 3).center());
  QTest::mouseRelease(view, Qt::LeftButton, {}, grid.CellRect(2, 3).center());
  EXPECT_THAT(grid.log, ElementsAre("press 1,2", "drag 2,3", "release"));

  grid.log.clear();
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, cell);  // no drag follows
  QTest::mouseMove(view, grid.CellRect(2, 3).center());
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, cell);
  EXPECT_THAT(grid.log, ElementsAre("press 1,2 shift", "release"));

  grid.log.clear();
  // The first three presses start nothing that a release could end, and the double click on the
  // line at x = 21 finds no cell, so two entries remain.
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 0));    // taken beside the cells
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(21, 14));  // a line
  QTest::mousePress(view, Qt::RightButton, {}, cell);
  QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(21, 14));
  QTest::mouseDClick(view, Qt::LeftButton, {}, cell);
  EXPECT_THAT(grid.log, ElementsAre("beside", "double 1,2"));
}

}  // namespace
}  // namespace vexil
