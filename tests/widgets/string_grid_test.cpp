/*
 * Tests StringGrid inside a real, shown window: stored texts, geometry, keys, mouse, wheel,
 * painting and the handlers that can replace parts of it. GridTest builds the grid and logs each
 * select-cell call. The fixtures derived from it run its SetUp first, then add handlers that keep
 * logs of their own and clear the paint logs after the first painting. Input reaches the grid at
 * once, but painting waits for the event loop, so paint tests change something, call Settle and
 * then look. The setters do not ask select-cell, which lets a test set its starting position
 * without touching the log.
 */
#include "widgets/string_grid.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/qt_print.h"

namespace vexil {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vexil::testing::ClickCell;
using vexil::testing::Drag;
using vexil::testing::DragCells;
using vexil::testing::Wheel;

// Both the handlers and the expected log lines are built with this, so their spelling cannot
// differ.
std::string At(QPoint p) {
  return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

// Two passes, so that repaints and layout changes posted during the first are carried out before
// the test looks.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// The grid as the main window's hex column has it: 16 x 16 cells of 18 x 18 pixels in a grid
// 298 pixels wide, inside a window so that resizing it is immediate. Every select-cell call is
// logged with the current cell at the moment of the call.
class GridTest : public ::testing::Test {
 protected:
  // The window owns the grid and the line edit as their parent, so the fixture keeps plain
  // pointers. The 16 columns take 16 x 18 = 288 of the 298 pixels and leave a margin of 10 that
  // belongs to no cell; the height of 288 holds exactly 16 rows.
  void SetUp() override {
    window.resize(800, 1200);
    grid = new StringGrid(&window);
    grid->SetColCount(16);
    grid->SetRowCount(16);
    grid->SetDefaultColWidth(18);
    grid->SetDefaultRowHeight(18);
    grid->setGeometry(0, 0, 298, 288);
    grid->SetBackgroundColor(Qt::white);
    grid->SetTextColor(Qt::black);
    grid->SetOnSelectCell([this](int col, int row) {
      // The current cell is read during the call, which shows that the question comes before the
      // move. The answer is allowSelect, so a test can refuse moves by clearing it.
      log.push_back("select " + At({col, row}) + " from " + At(grid->CurrentCell()));
      return allowSelect;
    });
    // Something else holds the focus until a test gives it to the grid.
    other = new QLineEdit(&window);
    other->setGeometry(0, 1100, 100, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Focus changes how the current cell is drawn, so it is put elsewhere explicitly instead of
    // depending on which child the window picks when it is activated.
    other->setFocus();
    Settle();
    ASSERT_FALSE(grid->hasFocus());
  }

  // hasFocus() is true only in the active window, so activation has to come first. A failed ASSERT
  // here leaves this function but not the test that called it.
  void Focus() {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    Settle();
    ASSERT_TRUE(grid->hasFocus());
  }

  // Draws the grid anew and so calls the paint handlers again; a log of paint calls has to be
  // checked before this.
  QImage Image() { return grid->grab().toImage(); }

  QWidget window;
  StringGrid* grid = nullptr;
  QLineEdit* other = nullptr;
  std::vector<std::string> log;
  bool allowSelect = true;
};

// --- cells and geometry -------------------------------------------------------------------------

TEST_F(GridTest, CellsKeepTheirTextsWhenTheGridChangesSize) {
  // A text belongs to its column and row, not to a running index: (3, 2) would be number 2 x 16 +
  // 3 = 35 with 16 columns but 37 with 17, so a change of the column count must not shift it.
  grid->SetCell(3, 2, QStringLiteral("A5"));
  grid->SetCell(15, 15, QStringLiteral("FF"));
  grid->SetRowCount(20);
  grid->SetColCount(17);
  EXPECT_EQ(grid->Cell(3, 2), u"A5");
  EXPECT_EQ(grid->Cell(15, 15), u"FF");
  EXPECT_EQ(grid->Cell(16, 19), u"");
  grid->SetRowCount(3);
  grid->SetColCount(4);
  // The new size of 4 x 3 keeps columns 0 to 3 and rows 0 to 2, so (3, 2) is the last cell that
  // survives.
  EXPECT_EQ(grid->Cell(3, 2), u"A5");
  grid->SetRowCount(16);
  EXPECT_EQ(grid->Cell(3, 15), u"") << "rows cut away come back empty";
}

// Checks both ends: 16 is the first index past the grid and -1 the last one before it. Reading,
// writing and setting a width are all checked.
TEST_F(GridTest, CellsOutsideTheGridAreRefused) {
  EXPECT_THROW(grid->SetCell(16, 0, QStringLiteral("x")), std::out_of_range);
  EXPECT_THROW(grid->SetCell(0, 16, QStringLiteral("x")), std::out_of_range);
  EXPECT_THROW(grid->SetCell(-1, 0, QStringLiteral("x")), std::out_of_range);
  EXPECT_THROW(static_cast<void>(grid->Cell(0, -1)), std::out_of_range);
  EXPECT_THROW(grid->SetColWidth(16, 10), std::out_of_range);
}

// The neighbouring column is filled too, so clearing a row or the whole grid by mistake would
// show.
TEST_F(GridTest, ClearColEmptiesOneColumnOnly) {
  for (int row = 0; row < 16; ++row) {
    grid->SetCell(0, row, QStringLiteral("a"));
    grid->SetCell(1, row, QStringLiteral("b"));
  }
  grid->ClearCol(0);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(grid->Cell(0, row), u"");
    EXPECT_EQ(grid->Cell(1, row), u"b");
  }
}

struct VisibleRowsCase {
  int height;
  int rows;
  int expected;

  // Googletest prints the parameter with this when a case fails, instead of its raw bytes.
  friend void PrintTo(const VisibleRowsCase& c, std::ostream* out) {
    *out << c.rows << " rows in " << c.height << " pixels";
  }
};

class VisibleRows : public GridTest, public ::testing::WithParamInterface<VisibleRowsCase> {};

// The count is the height divided by 18, rounded down and capped by the row count: 1000 / 18 gives
// 55, and 1100 / 18 gives 61 but only 60 rows exist.
TEST_P(VisibleRows, CountsOnlyWholeRowsUpToTheRowCount) {
  const VisibleRowsCase& c = GetParam();
  grid->SetRowCount(c.rows);
  grid->resize(298, c.height);
  EXPECT_EQ(grid->VisibleRowCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Heights, VisibleRows,
                         ::testing::Values(VisibleRowsCase{288, 16, 16},  // exactly 16 rows
                                           VisibleRowsCase{287, 16, 15},  // one pixel short
                                           VisibleRowsCase{305, 16, 16},  // more room than rows
                                           VisibleRowsCase{18, 60, 1}, VisibleRowsCase{17, 60, 0},
                                           VisibleRowsCase{1000, 60, 55},
                                           VisibleRowsCase{1100, 60, 60}));

// The window sizes its grids from the text column's rows before it is first shown.
TEST(HiddenGrid, CountsItsRowsAsWhenShown) {
  // In a grid 200 wide a column of 160 fits and one of 400 does not. In the second case the count
  // taken while hidden must already leave out the height of a bar that is not on the screen yet.
  for (const int width : {160, 400}) {  // without and with the scroll bar
    QWidget window;
    StringGrid text(&window);
    text.SetColCount(1);
    text.SetRowCount(60);
    text.SetColWidth(0, width);
    text.setGeometry(0, 0, 200, 300);
    const int hidden = text.VisibleRowCount();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    EXPECT_EQ(text.horizontalScrollBar()->isVisible(), width > 200);
    EXPECT_EQ(hidden, text.VisibleRowCount()) << "column width " << width;
    // No row height is set in this test, so 18 is the height the grid starts with.
    EXPECT_EQ(hidden, text.viewport()->height() / 18);
  }
}

TEST_F(GridTest, VisibleColCountCountsWholeColumns) {
  EXPECT_EQ(grid->VisibleColCount(), 16);
  // 200 / 18 is a little over 11, and the cut twelfth column does not count.
  grid->resize(200, 288);
  EXPECT_EQ(grid->VisibleColCount(), 11);
}

TEST_F(GridTest, CellAtFindsCellsAndNothingOutsideThem) {
  // 17 is the last pixel of the first cell and 18 the first of the next; 287 is the last pixel of
  // column and row 15.
  EXPECT_EQ(grid->CellAt({0, 0}), QPoint(0, 0));
  EXPECT_EQ(grid->CellAt({17, 17}), QPoint(0, 0));
  EXPECT_EQ(grid->CellAt({18, 18}), QPoint(1, 1));
  EXPECT_EQ(grid->CellAt({287, 287}), QPoint(15, 15));
  EXPECT_EQ(grid->CellAt({290, 10}), QPoint(-1, -1)) << "the margin right of the last column";
  grid->resize(298, 400);
  EXPECT_EQ(grid->CellAt({10, 300}), QPoint(-1, -1)) << "below the last row";
  EXPECT_EQ(grid->CellRect(2, 3), QRect(36, 54, 18, 18));
}

// --- the text column's horizontal scroll bar -----------------------------------------------

class TextColumnTest : public GridTest {
 protected:
  // Turns the base fixture's grid into one column of 60 rows in 200 x 300 pixels. The width of 160
  // leaves the bar hidden at the start of each test.
  void SetUp() override {
    GridTest::SetUp();
    grid->SetColCount(1);
    grid->SetRowCount(60);
    grid->SetColWidth(0, 160);
    grid->resize(200, 300);
    Settle();
  }
  QScrollBar* Bar() { return grid->horizontalScrollBar(); }
};

TEST_F(TextColumnTest, ScrollBarAppearsWhenTheColumnIsWiderThanTheGrid) {
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(grid->VisibleRowCount(), 16);
  grid->SetColWidth(0, 400);
  Settle();
  ASSERT_TRUE(Bar()->isVisible());
  // The part of the column that does not fit, 400 - 200.
  EXPECT_EQ(Bar()->maximum(), 200);
  // The expected count is worked out from the bar's real height, which depends on the style.
  EXPECT_EQ(grid->VisibleRowCount(), (300 - Bar()->height()) / 18)
      << "the bar takes its height from the rows";
  grid->SetColWidth(0, 150);
  Settle();
  EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(TextColumnTest, ScrollBarShowsOnADisabledGrid) {
  grid->setEnabled(false);
  grid->SetColWidth(0, 400);
  Settle();
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_FALSE(Bar()->isEnabled());
}

TEST_F(TextColumnTest, ScrollingMovesTheCells) {
  grid->SetColWidth(0, 400);
  Settle();
  Bar()->setValue(100);
  // The cell keeps its full width and starts left of the view. The point x = 0 is then pixel 100
  // of the column, and y = 40 lies in row 40 / 18 = 2.
  EXPECT_EQ(grid->CellRect(0, 2), QRect(-100, 36, 400, 18));
  EXPECT_EQ(grid->CellAt({0, 40}), QPoint(0, 2));
}

// --- keys ----------------------------------------------------------------------------------

struct KeyCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores and must be
  // unique in the list.
  const char* name;
  QPoint anchor;  // before the key
  QPoint current;
  int key;
  Qt::KeyboardModifiers modifiers;
  QPoint expectedAnchor;
  QPoint expectedCurrent;

  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class KeyNavigation : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case sets anchor and current cell, sends one key and compares both. SetSelection takes
// cells beyond the page, which the last two cases use: Down from row 17 and Up from row 17 both
// land on row 15, the nearest one that exists, and column 20 comes back to 15.
TEST_P(KeyNavigation, MovesInsideThePage) {
  const KeyCase& c = GetParam();
  grid->SetSelection(c.anchor, c.current);
  QTest::keyClick(grid, static_cast<Qt::Key>(c.key), c.modifiers);
  EXPECT_EQ(grid->Anchor(), c.expectedAnchor);
  EXPECT_EQ(grid->CurrentCell(), c.expectedCurrent);
  // A key that cannot move must not ask select-cell either, so a handler is not told of a move to
  // the cell it is already on.
  if (c.expectedCurrent == c.current) {
    EXPECT_THAT(log, IsEmpty()) << "no move, no select-cell";
  } else {
    EXPECT_THAT(log, ElementsAre("select " + At(c.expectedCurrent) + " from " + At(c.current)));
  }
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNavigation,
    ::testing::Values(
        KeyCase{"Right", {5, 3}, {5, 3}, Qt::Key_Right, kNone, {6, 3}, {6, 3}},
        KeyCase{"RightInLastColumnDoesNotWrap", {15, 3}, {15, 3}, Qt::Key_Right, kNone, {15, 3}, {15, 3}},
        KeyCase{"LeftInFirstColumn", {0, 3}, {0, 3}, Qt::Key_Left, kNone, {0, 3}, {0, 3}},
        KeyCase{"Down", {4, 3}, {4, 3}, Qt::Key_Down, kNone, {4, 4}, {4, 4}},
        KeyCase{"DownInLastLineDoesNotScroll", {4, 15}, {4, 15}, Qt::Key_Down, kNone, {4, 15}, {4, 15}},
        KeyCase{"UpInFirstLine", {4, 0}, {4, 0}, Qt::Key_Up, kNone, {4, 0}, {4, 0}},
        KeyCase{"PageDownGoesToLastLine", {4, 3}, {4, 3}, Qt::Key_PageDown, kNone, {4, 15}, {4, 15}},
        KeyCase{"PageUpGoesToFirstLine", {4, 9}, {4, 9}, Qt::Key_PageUp, kNone, {4, 0}, {4, 0}},
        KeyCase{"HomeStaysInTheRow", {4, 9}, {4, 9}, Qt::Key_Home, kNone, {0, 9}, {0, 9}},
        KeyCase{"EndStaysInTheRow", {4, 9}, {4, 9}, Qt::Key_End, kNone, {15, 9}, {15, 9}},
        KeyCase{"CtrlHome", {4, 9}, {4, 9}, Qt::Key_Home, kCtrl, {0, 0}, {0, 0}},
        KeyCase{"CtrlEnd", {4, 9}, {4, 9}, Qt::Key_End, kCtrl, {15, 15}, {15, 15}},
        KeyCase{"PlainKeyCollapsesASelection", {0, 0}, {4, 9}, Qt::Key_Left, kNone, {3, 9}, {3, 9}},
        KeyCase{"ShiftRightKeepsTheAnchor", {5, 3}, {5, 3}, Qt::Key_Right, kShift, {5, 3}, {6, 3}},
        KeyCase{"ShiftPageDown", {4, 3}, {4, 3}, Qt::Key_PageDown, kShift, {4, 3}, {4, 15}},
        KeyCase{"ShiftCtrlHome", {4, 9}, {6, 10}, Qt::Key_Home, kShift | kCtrl, {4, 9}, {0, 0}},
        KeyCase{"ShiftAtTheEdgeChangesNothing", {2, 2}, {15, 2}, Qt::Key_Right, kShift, {2, 2}, {15, 2}},
        KeyCase{"DownBelowThePageComesBack", {5, 17}, {5, 17}, Qt::Key_Down, kNone, {5, 15}, {5, 15}},
        KeyCase{"UpBelowThePageComesBack", {20, 17}, {20, 17}, Qt::Key_Up, kNone, {15, 15}, {15, 15}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(GridTest, ShiftArrowsSpanARectangleFromTheAnchor) {
  // Right three times goes from column 5 to 8, Down from row 3 to 4. Four times Left then ends in
  // column 4, one past the anchor, and Selection() puts the two columns in order as 4 to 5 while
  // the anchor stays at 5.
  grid->SetCurrentCell(5, 3);
  for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Right, kShift);
  QTest::keyClick(grid, Qt::Key_Down, kShift);
  EXPECT_EQ(grid->Selection(), (GridRect{5, 3, 8, 4}));
  QTest::keyClick(grid, Qt::Key_Left, kShift);
  QTest::keyClick(grid, Qt::Key_Left, kShift);
  QTest::keyClick(grid, Qt::Key_Left, kShift);
  QTest::keyClick(grid, Qt::Key_Left, kShift);
  EXPECT_EQ(grid->Selection(), (GridRect{4, 3, 5, 4})) << "back past the anchor";
  EXPECT_EQ(grid->Anchor(), QPoint(5, 3));
}

TEST_F(GridTest, SelectCellCanRefuseAKeyMove) {
  // The anchor is set apart from the current cell to show that a refusal drops the whole move: a
  // plain key would otherwise collapse the selection, and that must not happen either.
  grid->SetSelection({2, 2}, {5, 3});
  allowSelect = false;
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(grid->CurrentCell(), QPoint(5, 3));
  EXPECT_EQ(grid->Anchor(), QPoint(2, 2));
  EXPECT_THAT(log, ElementsAre("select (6, 3) from (5, 3)"));
}

TEST_F(GridTest, SettersDoNotAskSelectCell) {
  grid->SetCurrentCell(7, 7);
  // The first argument is the anchor and the second the current cell. The rectangle is given with
  // its sides in order, so 9 to 5 reads as 5 to 9.
  grid->SetSelection({9, 0}, {5, 0});
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(grid->Selection(), (GridRect{5, 0, 9, 0}));
  EXPECT_EQ(grid->CurrentCell(), QPoint(5, 0));
}

// The order the window relies on: key-down first, with the old cell; then select-cell, still
// with the old cell; then the move; then the typed character.
class KeyEvents : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // All three handlers write to the one log, so a test can check the order between them and not
    // just that each was called.
    grid->SetOnKeyDown([this](int key, Qt::KeyboardModifiers) {
      log.push_back("down " + QKeySequence(key).toString().toStdString() + " at " +
                    At(grid->CurrentCell()));
    });
    grid->SetOnKeyPress([this](const QString& text) {
      log.push_back("press " + text.toStdString() + " at " + At(grid->CurrentCell()));
    });
    // Setters do not ask select-cell, so the log is still empty when the test starts.
    grid->SetCurrentCell(5, 3);
  }
};

TEST_F(KeyEvents, KeyDownComesBeforeSelectCellAndTheMove) {
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_THAT(log, ElementsAre("down Right at (5, 3)", "select (6, 3) from (5, 3)"));
  EXPECT_EQ(grid->CurrentCell(), QPoint(6, 3));
}

// In the last column Right has nowhere to go and F7 means nothing to the grid. Both must still
// reach the handler, and neither asks select-cell.
TEST_F(KeyEvents, KeyDownComesAlsoForKeysThatDoNothing) {
  grid->SetCurrentCell(15, 3);
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_F7);
  EXPECT_THAT(log, ElementsAre("down Right at (15, 3)", "down F7 at (15, 3)"));
}

TEST_F(KeyEvents, TypedCharacterComesAfterKeyDown) {
  QTest::keyClick(grid, Qt::Key_A);
  EXPECT_THAT(log, ElementsAre("down A at (5, 3)", "press a at (5, 3)"));
}

TEST_F(KeyEvents, StandardHandlingStartsFromWhatKeyDownLeft) {
  // The window's key-down handler may refill the page or move the selection itself.
  grid->SetOnKeyDown([this](int, Qt::KeyboardModifiers) { grid->SetCurrentCell(0, 0); });
  QTest::keyClick(grid, Qt::Key_Down);
  // Down counts from (0, 0), where the handler put the current cell, and not from the (5, 3) it
  // had when the key was pressed. The grid therefore has to read the current cell after the
  // handler returns.
  EXPECT_EQ(grid->CurrentCell(), QPoint(0, 1));
  EXPECT_THAT(log, ElementsAre("select (0, 1) from (0, 0)"));
}

struct TypedCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;      // what the key event carries
  QString expected;  // empty: no key-press

  friend void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }
};

class TypedCharacters : public KeyEvents, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCharacters, ReachKeyPress) {
  const TypedCase& c = GetParam();
  std::vector<QString> typed;
  // Takes the place of the fixture's handler, so the texts are collected here and not in the log.
  grid->SetOnKeyPress([&](const QString& text) { typed.push_back(text); });
  // The text is passed explicitly because it can differ from what the key suggests. The release
  // carries it too and must not deliver it a second time.
  QTest::sendKeyEvent(QTest::Press, grid, static_cast<Qt::Key>(c.key), c.text, c.modifiers);
  QTest::sendKeyEvent(QTest::Release, grid, static_cast<Qt::Key>(c.key), c.text, c.modifiers);
  if (c.expected.isEmpty()) {
    EXPECT_THAT(typed, IsEmpty());
  } else {
    EXPECT_THAT(typed, ElementsAre(c.expected));
  }
}

// The text alone does not decide. Enter, Backspace and Escape arrive without one and still give a
// control character, while Delete carries one and gives none. Ctrl with Alt counts as AltGr and
// types its letter; Alt by itself does not.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedCharacters,
    ::testing::Values(
        TypedCase{"Letter", Qt::Key_A, kNone, QStringLiteral("a"), QStringLiteral("a")},
        TypedCase{"PolishLetter", Qt::Key_unknown, kNone, QStringLiteral("ą"), QStringLiteral("ą")},
        TypedCase{"AltGrLetter", Qt::Key_unknown, kCtrl | Qt::AltModifier, QStringLiteral("ł"),
                  QStringLiteral("ł")},
        TypedCase{"Enter", Qt::Key_Return, kNone, QString(), QStringLiteral("\r")},
        TypedCase{"KeypadEnter", Qt::Key_Enter, kNone, QString(), QStringLiteral("\r")},
        TypedCase{"Backspace", Qt::Key_Backspace, kNone, QString(), QStringLiteral("\b")},
        TypedCase{"Escape", Qt::Key_Escape, kNone, QString(), QStringLiteral("\x1b")},
        TypedCase{"Delete", Qt::Key_Delete, kNone, QStringLiteral("\x7f"), QString()},
        TypedCase{"AltLetterIsAMenuKey", Qt::Key_A, Qt::AltModifier, QStringLiteral("a"),
                  QString()},
        TypedCase{"Arrow", Qt::Key_Down, kNone, QString(), QString()}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// --- mouse ---------------------------------------------------------------------------------

TEST_F(GridTest, ClickSelectsTheCell) {
  grid->SetSelection({1, 1}, {3, 3});
  // The old anchor (1, 1) has to be given up, or the click would leave a selection from there to
  // (7, 5).
  ClickCell(*grid, 7, 5);
  EXPECT_EQ(grid->CurrentCell(), QPoint(7, 5));
  EXPECT_EQ(grid->Anchor(), QPoint(7, 5));
  EXPECT_THAT(log, ElementsAre("select (7, 5) from (3, 3)"));
}

// A click differs from a key at the edge here: it asks select-cell even though the current cell
// stays the same.
TEST_F(GridTest, ClickOnTheCurrentCellAsksAgainAndCollapsesTheSelection) {
  grid->SetSelection({1, 1}, {3, 3});
  ClickCell(*grid, 3, 3);
  EXPECT_EQ(grid->Selection(), (GridRect{3, 3, 3, 3}));
  EXPECT_THAT(log, ElementsAre("select (3, 3) from (3, 3)"));
}

// The current cell stays where the button went down and the anchor follows the mouse, the reverse
// of what Shift with an arrow key does. Since the current cell does not move during the drag,
// select-cell is asked only once, for the press.
TEST_F(GridTest, DragMovesTheAnchorAndKeepsTheCurrentCell) {
  DragCells(*grid, {2, 2}, {5, 4});
  EXPECT_EQ(grid->CurrentCell(), QPoint(2, 2));
  EXPECT_EQ(grid->Anchor(), QPoint(5, 4));
  EXPECT_THAT(log, ElementsAre("select (2, 2) from (0, 0)"))
      << "only the press moves the current cell";
}

TEST_F(GridTest, DragBackwardsAndUp) {
  DragCells(*grid, {5, 4}, {2, 1});
  EXPECT_EQ(grid->CurrentCell(), QPoint(5, 4));
  EXPECT_EQ(grid->Anchor(), QPoint(2, 1));
  EXPECT_EQ(grid->Selection(), (GridRect{2, 1, 5, 4}));
}

// The second argument is a position in pixels. The cells cover 288 x 288, so (400, 500) lies
// beyond the last cell and (-30, -30) before the first; the anchor goes to the nearest corner
// instead of leaving the grid.
TEST_F(GridTest, DragPastTheEdgesStopsOnTheEdgeCells) {
  Drag(*grid, {5, 4}, {400, 500});
  EXPECT_EQ(grid->Anchor(), QPoint(15, 15));
  Drag(*grid, {5, 4}, {-30, -30});
  EXPECT_EQ(grid->Anchor(), QPoint(0, 0));
  EXPECT_EQ(grid->CurrentCell(), QPoint(5, 4));
}

TEST_F(GridTest, ShiftClickMovesTheAnchorOnly) {
  grid->SetCurrentCell(3, 3);
  // Works like the end of a drag: the anchor goes to the clicked cell, and select-cell is not
  // asked because the current cell stays.
  ClickCell(*grid, 6, 8, kShift);
  EXPECT_EQ(grid->CurrentCell(), QPoint(3, 3));
  EXPECT_EQ(grid->Anchor(), QPoint(6, 8));
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(GridTest, ClicksOutsideTheCellsOrWithOtherButtonsDoNothing) {
  grid->SetCurrentCell(3, 3);
  // x = 292 lies in the margin right of the last column, which ends at 287.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, kNone, QPoint(292, 10));
  QTest::mouseClick(grid->viewport(), Qt::RightButton, kNone,
                    vexil::testing::CellCenter(*grid, 6, 6));
  EXPECT_EQ(grid->Selection(), (GridRect{3, 3, 3, 3}));
  EXPECT_THAT(log, IsEmpty());
}

// The moves that follow must not bring the anchor to (9, 9): without an accepted press there is no
// cell to drag from.
TEST_F(GridTest, RefusedPressStartsNoDrag) {
  grid->SetCurrentCell(3, 3);
  allowSelect = false;
  DragCells(*grid, {6, 6}, {9, 9});
  EXPECT_EQ(grid->Selection(), (GridRect{3, 3, 3, 3}));
  EXPECT_THAT(log, ElementsAre("select (6, 6) from (3, 3)"));
}

// --- wheel ---------------------------------------------------------------------------------

struct WheelCase {
  const char* name;
  int startRow;
  // Qt gives a wheel turn as an angle of 120 for one notch, negative towards the user, which is
  // down. Each entry is sent as an event of its own.
  std::vector<int> angles;
  int expectedRow;

  friend void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }
};

class WheelMoves : public GridTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelMoves, TheCurrentCellByLinesWithinThePage) {
  const WheelCase& c = GetParam();
  // The anchor starts in the corner, away from the current cell, so it shows whether a move took
  // it along and whether a turn that moves nothing left it alone.
  grid->SetSelection({0, 0}, {4, c.startRow});
  for (const int angle : c.angles) Wheel(*grid, angle);
  EXPECT_EQ(grid->CurrentCell(), QPoint(4, c.expectedRow));
  if (c.expectedRow != c.startRow) {
    EXPECT_EQ(grid->Anchor(), grid->CurrentCell()) << "the anchor follows";
    // The first question is for the next line even when the turn covers more: -240 from row 3 ends
    // in row 5, but the log starts with the step from 3 to 4.
    EXPECT_EQ(log.front(), "select (4, " +
                               std::to_string(c.startRow + (c.expectedRow > c.startRow ? 1 : -1)) +
                               ") from (4, " + std::to_string(c.startRow) + ")");
  } else {
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(grid->Anchor(), QPoint(0, 0));
  }
}

// Two turns of -60 make one line, so the grid must keep the unused part of a turn until the next
// event. Lines past the page are dropped: four notches down from row 13 stop at 15.
INSTANTIATE_TEST_SUITE_P(
    Notches, WheelMoves,
    ::testing::Values(WheelCase{"DownOneLine", 3, {-120}, 4}, WheelCase{"UpOneLine", 3, {120}, 2},
                      WheelCase{"DownInLastLine", 15, {-120}, 15},
                      WheelCase{"UpInFirstLine", 0, {120}, 0},
                      WheelCase{"TwoNotches", 3, {-240}, 5},
                      WheelCase{"HalfNotchesAddUp", 3, {-60, -60}, 4},
                      WheelCase{"HalfNotchAlone", 3, {-60}, 3},
                      WheelCase{"DownManyStopsInLastLine", 13, {-120, -120, -120, -120}, 15}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

// --- disabled ------------------------------------------------------------------------------

TEST_F(GridTest, DisabledGridTakesNoInputButPaints) {
  grid->SetSelection({2, 2}, {3, 3});
  std::vector<std::string> keys;
  grid->SetOnKeyDown([&](int, Qt::KeyboardModifiers) { keys.push_back("down"); });
  grid->SetOnKeyPress([&](const QString&) { keys.push_back("press"); });
  grid->setEnabled(false);

  // Qt gives no focus to a disabled widget, so this request has to come to nothing.
  grid->setFocus();
  EXPECT_FALSE(grid->hasFocus());
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_A);
  ClickCell(*grid, 8, 8);
  DragCells(*grid, {8, 8}, {10, 10});
  Wheel(*grid, -120);
  EXPECT_EQ(grid->Selection(), (GridRect{2, 2, 3, 3}));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(keys, IsEmpty());

  // Commands still set the selection, and it is drawn highlighted.
  grid->SetCurrentCell(6, 1);
  Settle();
  const QImage image = Image();
  // The Active group is named because a disabled widget takes its colours from another group by
  // default, and the selection must not fade with it.
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  // A pixel near the corner, clear of the middle and of the outermost edge.
  EXPECT_EQ(image.pixelColor(grid->CellRect(6, 1).bottomRight() - QPoint(2, 2)), highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(2, 2).bottomRight() - QPoint(2, 2)), QColor(Qt::white));
}

// --- painting ------------------------------------------------------------------------------

struct DrawnCell {
  int col;
  int row;
  CellState state;
};

class DrawCellTest : public GridTest {
 protected:
  // The handler takes over the whole drawing of a cell, so it fills the background itself, with
  // the colour the grid gives for that state. It also checks that its rectangle is the one
  // CellRect reports.
  void SetUp() override {
    GridTest::SetUp();
    grid->SetOnDrawCell([this](int col, int row, const QRect& rect, CellState state, QPainter& p) {
      EXPECT_EQ(rect, grid->CellRect(col, row));
      p.fillRect(rect, grid->CellBackground(state));
      drawn.push_back({col, row, state});
    });
    Settle();
    drawn.clear();
  }
  std::vector<QPoint> DrawnCells() const {
    std::vector<QPoint> cells;
    for (const DrawnCell& d : drawn) cells.emplace_back(d.col, d.row);
    return cells;
  }
  std::vector<DrawnCell> drawn;
};

// The grid is made 60 x 18 = 1080 pixels high so that no row is hidden, and 60 x 16 cells make
// 960. The 960 separate SetCell calls have to be gathered into one painting: a cell drawn twice
// would raise the count, and a different order would fail the comparison with i % 16 and i / 16.
TEST_F(DrawCellTest, APageRefillPaintsEveryCellOnceRowByRow) {
  grid->SetRowCount(60);
  grid->resize(298, 60 * 18);
  Settle();
  drawn.clear();
  for (int row = 0; row < 60; ++row) {
    for (int col = 0; col < 16; ++col) grid->SetCell(col, row, QStringLiteral("00"));
  }
  EXPECT_TRUE(drawn.empty()) << "nothing is painted before the event loop runs";
  Settle();
  ASSERT_EQ(drawn.size(), 960u);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    ASSERT_EQ(QPoint(drawn[i].col, drawn[i].row),
              QPoint(static_cast<int>(i % 16), static_cast<int>(i / 16)))
        << "cell number " << i;
  }
}

// The cell that loses the selection and the one that gains it change their look, and (1, 0)
// between them does not. In the second step (2, 0) stays selected, and without focus it has no
// frame to lose, so only the three new cells are drawn.
TEST_F(DrawCellTest, MovingTheCellRepaintsOnlyTheCellsThatChange) {
  grid->SetCurrentCell(0, 0);
  Settle();
  drawn.clear();
  grid->SetCurrentCell(2, 0);
  Settle();
  EXPECT_THAT(DrawnCells(), ElementsAre(QPoint(0, 0), QPoint(2, 0)));
  drawn.clear();
  grid->SetSelection({2, 0}, {3, 1});  // grows by three cells
  Settle();
  EXPECT_THAT(DrawnCells(), ElementsAre(QPoint(3, 0), QPoint(2, 1), QPoint(3, 1)));
}

// The rectangle is the same before and after, so comparing selections alone would find nothing to
// repaint. The two ends must be drawn because the focus look passes from (2, 0) to (0, 0); (1, 0)
// between them stays as it was.
TEST_F(DrawCellTest, FocusFollowsTheCurrentCellInsideAnUnchangedSelection) {
  Focus();
  grid->SetSelection({0, 0}, {2, 0});
  Settle();
  drawn.clear();
  grid->SetSelection({2, 0}, {0, 0});  // same rectangle, the current cell at the other end
  Settle();
  ASSERT_THAT(DrawnCells(), ElementsAre(QPoint(0, 0), QPoint(2, 0)));
  EXPECT_TRUE(drawn[0].state.focused);
  EXPECT_FALSE(drawn[1].state.focused);
}

TEST_F(DrawCellTest, StateFlagsTellSelectedAndFocusedCells) {
  grid->SetSelection({1, 1}, {2, 2});
  grid->Invalidate();
  Settle();
  // Returns the first entry for the cell, so the list has to be emptied before each new painting
  // or an older state would be found. It reports a missing cell with ADD_FAILURE because ASSERT
  // macros cannot be used in a function that returns a value.
  auto stateOf = [&](int col, int row) {
    for (const DrawnCell& d : drawn) {
      if (d.col == col && d.row == row) return d.state;
    }
    ADD_FAILURE() << "cell not drawn: " << col << ", " << row;
    return CellState{};
  };
  EXPECT_TRUE(stateOf(1, 1).selected);
  EXPECT_TRUE(stateOf(2, 2).selected);
  EXPECT_FALSE(stateOf(3, 2).selected);
  // The current cell counts as focused only while the grid itself has the focus; before that it
  // looks like the rest of the selection.
  EXPECT_FALSE(stateOf(2, 2).focused) << "no focus, no focused cell";

  Focus();
  drawn.clear();
  grid->Invalidate();
  Settle();
  EXPECT_TRUE(stateOf(2, 2).focused);
  EXPECT_TRUE(stateOf(2, 2).selected);
  EXPECT_FALSE(stateOf(1, 1).focused);
  EXPECT_EQ(grid->CellBackground(stateOf(2, 2)), QColor(Qt::white))
      << "the focused cell keeps the grid colour";
}

TEST_F(GridTest, DefaultDrawingShowsTextAndTheHighlightedSelection) {
  grid->SetCell(0, 1, QStringLiteral("WW"));
  grid->SetSelection({1, 0}, {2, 0});
  Settle();
  const QImage image = Image();
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(1, 0).center()), highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(2, 0).center()), highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(3, 0).center()), QColor(Qt::white));
  // Counts dark pixels instead of comparing shapes, because the letters depend on the font and its
  // smoothing. The fixture's background is white, so dark pixels can come only from the text.
  int dark = 0;
  const QRect text = grid->CellRect(0, 1);
  for (int y = text.top(); y <= text.bottom(); ++y) {
    for (int x = text.left(); x <= text.right(); ++x)
      dark += image.pixelColor(x, y).lightness() < 128;
  }
  EXPECT_GT(dark, 5) << "the cell's text is drawn";
  EXPECT_EQ(image.pixelColor(text.left(), text.top()), QColor(Qt::white))
      << "text starts inside the cell";
}

TEST_F(GridTest, CachedTextsDrawAsTheUncachedAndFollowTheFont) {
  // A twin grid without the cache, side by side in the same window: every pixel must agree, for
  // texts that fit, a text wider than its cell (clipped), and after a font change.
  auto* twin = new StringGrid(&window);
  twin->SetColCount(grid->ColCount());
  twin->SetRowCount(grid->RowCount());
  twin->SetDefaultColWidth(18);
  twin->setGeometry(grid->geometry().translated(0, grid->height() + 10));
  twin->show();
  grid->SetCacheTexts(true);
  for (StringGrid* g : {grid, twin}) {
    g->SetCell(0, 0, QStringLiteral("A5"));
    g->SetCell(1, 0, QStringLiteral("WWWWWW"));
    g->SetCell(2, 1, QStringLiteral("A5"));
  }
  Settle();
  EXPECT_EQ(grid->grab().toImage(), twin->grab().toImage());
  for (StringGrid* g : {grid, twin}) {
    QFont bigger = g->font();
    // A text prepared with the old font would keep its old size and differ from the twin, which
    // prepares its texts anew.
    bigger.setPixelSize(16);
    g->setFont(bigger);
  }
  Settle();
  EXPECT_EQ(grid->grab().toImage(), twin->grab().toImage());
}

// The click must bring the keyboard focus too, since the frame is drawn only with it. The frame's
// exact pattern belongs to the style, so the test asks for more than 3 changed pixels along the
// top edge of 18.
TEST_F(GridTest, ClickedCurrentCellShowsItsFocusFrame) {
  ClickCell(*grid, 4, 2);
  Settle();
  ASSERT_TRUE(grid->hasFocus());
  const QImage image = Image();
  const QRect cell = grid->CellRect(4, 2);
  int framed = 0;
  for (int x = cell.left(); x <= cell.right(); ++x)
    framed += image.pixelColor(x, cell.top()) != QColor(Qt::white);
  EXPECT_GT(framed, 3) << "the current cell is framed after a click";
  const QRect other = grid->CellRect(6, 2);
  for (int x = other.left(); x <= other.right(); ++x) {
    EXPECT_EQ(image.pixelColor(x, other.top()), QColor(Qt::white)) << "no frame on other cells";
  }
}

// What the window really shows: the backing store, not a fresh rendering.
QImage OnScreen(QWidget& widget) {
  QWidget* top = widget.window();
  // grabWindow takes the top-level window and a position inside it, so the grid's own corner is
  // translated first.
  const QPoint at = widget.mapTo(top, QPoint(0, 0));
  return widget.screen()
      ->grabWindow(top->winId(), at.x(), at.y(), widget.width(), widget.height())
      .toImage();
}

// --- cell source, row painter, overlay ------------------------------------------------------

// A page whose texts live outside the grid, as the window's hex page does: "cCrR" per cell, and
// a log of the cells asked for.
class SourceTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    grid->SetCellSource([this](int col, int row) {
      // The log shows how often the grid asks and for which cells; Cell() goes through here as
      // well as painting.
      asked.emplace_back(col, row);
      return QStringLiteral("c%1r%2").arg(col).arg(row);
    });
    Settle();
    asked.clear();
  }
  std::vector<QPoint> asked;
};

TEST_F(SourceTest, CellGivesTheSourcesTextAndStoringIsRefused) {
  EXPECT_EQ(grid->Cell(3, 2), u"c3r2");
  EXPECT_TRUE(grid->HasCellSource());
  EXPECT_THROW(static_cast<void>(grid->Cell(16, 0)), std::out_of_range);
  EXPECT_THROW(static_cast<void>(grid->Cell(0, -1)), std::out_of_range);
  // std::out_of_range derives from std::logic_error, so this line would accept either. The next
  // one settles the order: the position is checked before the source is.
  EXPECT_THROW(grid->SetCell(3, 2, QStringLiteral("x")), std::logic_error);
  EXPECT_THROW(grid->SetCell(16, 0, QStringLiteral("x")), std::out_of_range)
      << "a cell outside the grid is still out of range";
  EXPECT_THROW(grid->ClearCol(0), std::logic_error);
  EXPECT_THROW(grid->ClearCells(), std::logic_error);
}

// A source only covers the stored texts. "A5" is put in before the second source is set, is hidden
// by "00" while that source is there, and is back once it is removed.
TEST_F(SourceTest, ClearingTheSourceBringsTheStoredTextsBack) {
  grid->SetCellSource({});
  grid->SetCell(3, 2, QStringLiteral("A5"));
  grid->SetCellSource([](int, int) { return QStringLiteral("00"); });
  EXPECT_EQ(grid->Cell(3, 2), u"00");
  grid->SetCellSource({});
  EXPECT_FALSE(grid->HasCellSource());
  EXPECT_EQ(grid->Cell(3, 2), u"A5");
  EXPECT_EQ(grid->Cell(4, 2), u"");
  grid->SetCell(4, 2, QStringLiteral("B6"));
  EXPECT_EQ(grid->Cell(4, 2), u"B6");
}

TEST_F(SourceTest, TheSourcesTextsAreDrawnAsStoredOnesAre) {
  // A twin grid with the same texts stored, cached and clipped texts included.
  auto* twin = new StringGrid(&window);
  twin->SetColCount(16);
  twin->SetRowCount(16);
  twin->SetDefaultColWidth(18);
  twin->SetBackgroundColor(Qt::white);
  twin->SetTextColor(Qt::black);
  twin->setGeometry(grid->geometry().translated(0, grid->height() + 10));
  twin->show();
  // Runs once with each way of drawing texts. The twin copies its texts through Cell(), so both
  // grids show the same words and differ only in where these come from.
  for (const bool cached : {false, true}) {
    grid->SetCacheTexts(cached);
    twin->SetCacheTexts(cached);
    grid->SetSelection({1, 1}, {2, 1});
    twin->SetSelection({1, 1}, {2, 1});
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 16; ++col) twin->SetCell(col, row, grid->Cell(col, row));
    }
    Settle();
    EXPECT_EQ(grid->grab().toImage(), twin->grab().toImage()) << "cached: " << cached;
  }
  // Taking the source away has to repaint by itself; no Invalidate is called here. The grid's own
  // cells were never filled, so it must now differ from the twin.
  grid->SetCellSource({});
  Settle();
  EXPECT_NE(grid->grab().toImage(), twin->grab().toImage()) << "the empty stored cells show";
}

TEST_F(SourceTest, OnlyTheInvalidatedCellsAreAskedFor) {
  grid->InvalidateCells(5, 3);
  Settle();
  EXPECT_THAT(asked, ElementsAre(QPoint(5, 3)));

  struct RowsCase {
    int first;
    int last;
    int expectedFirst;
    int expectedLast;  // below expectedFirst: nothing repainted
  };
  // Rows outside the grid are cut off and not refused: -5 to 0 leaves row 0, and 14 to 99 leaves
  // 14 and 15. A range wholly below the grid or with its ends reversed repaints nothing.
  for (const RowsCase& c : {RowsCase{2, 3, 2, 3}, RowsCase{-5, 0, 0, 0}, RowsCase{14, 99, 14, 15},
                            RowsCase{20, 30, 0, -1}, RowsCase{3, 2, 0, -1}}) {
    asked.clear();
    grid->InvalidateRows(c.first, c.last);
    Settle();
    std::vector<QPoint> expected;
    for (int row = c.expectedFirst; row <= c.expectedLast; ++row) {
      for (int col = 0; col < 16; ++col) expected.emplace_back(col, row);
    }
    EXPECT_EQ(asked, expected) << "rows " << c.first << " to " << c.last;
  }

  asked.clear();
  grid->InvalidateCells(16, 0);
  grid->InvalidateCells(-1, -1);
  Settle();
  EXPECT_THAT(asked, IsEmpty()) << "cells outside the grid repaint nothing";
}

struct DrawnRow {
  int row;
  int first;
  int last;
  QRect rect;

  // Lets whole lists of rows be compared, the rectangle included.
  friend bool operator==(const DrawnRow&, const DrawnRow&) = default;
  friend void PrintTo(const DrawnRow& d, std::ostream* out) {
    *out << "row " << d.row << " cells " << d.first << " to " << d.last;
  }
};

class RowPainterTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // Both handlers are set on purpose: while there is a row painter, the cell handler must not be
    // called.
    grid->SetOnDrawCell([this](int col, int row, const QRect&, CellState, QPainter&) {
      ADD_FAILURE() << "draw-cell handler called for " << col << ", " << row;
    });
    grid->SetOnDrawRow([this](int row, int first, int last, const QRect& rect, QPainter& p) {
      rows.push_back({row, first, last, rect});
      // Recorded before the handler changes the pen. If red were carried over to the next row, it
      // would turn up here.
      pens.push_back(p.pen().color());
      // An invalid colour, the initial state, fills nothing, so the backgrounds the grid drew stay
      // visible.
      if (fill.isValid()) p.fillRect(rect, fill);
      p.setPen(Qt::red);  // restored before the next row
    });
    Settle();
    rows.clear();
    pens.clear();
  }
  DrawnRow Row(int row, int first, int last) const {
    // The rectangle reaches from the first repainted cell to the last: Row(4, 2, 3) covers x 36 to
    // 71 and y 72 to 89.
    return {row, first, last, grid->CellRect(first, row).united(grid->CellRect(last, row))};
  }
  std::vector<DrawnRow> rows;
  std::vector<QColor> pens;
  QColor fill;
};

TEST_F(RowPainterTest, EachRepaintedRowIsDrawnOnceWithItsRepaintedCells) {
  grid->Invalidate();
  Settle();
  std::vector<DrawnRow> expected;
  for (int row = 0; row < 16; ++row) expected.push_back(Row(row, 0, 15));
  EXPECT_EQ(rows, expected);
  EXPECT_THAT(pens, ::testing::Each(QColor(Qt::black))) << "the pen is the text colour";

  rows.clear();
  grid->InvalidateCells(5, 3);
  Settle();
  EXPECT_THAT(rows, ElementsAre(Row(3, 5, 5)));

  rows.clear();
  grid->InvalidateRows(14, 20);
  Settle();
  EXPECT_THAT(rows, ElementsAre(Row(14, 0, 15), Row(15, 0, 15)));

  rows.clear();
  grid->SetSelection({2, 4}, {3, 5});  // from (0, 0): that cell and four new ones
  Settle();
  // Row 0 appears only for the cell that lost the selection. In rows 4 and 5 just the two new
  // columns are passed, not the whole row.
  EXPECT_THAT(rows, ElementsAre(Row(0, 0, 0), Row(4, 2, 3), Row(5, 2, 3)));
}

TEST_F(RowPainterTest, BackgroundsComeFirstAndTheFocusFrameLast) {
  grid->SetSelection({1, 1}, {3, 1});
  grid->Invalidate();
  Settle();
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  QImage image = Image();
  EXPECT_EQ(image.pixelColor(grid->CellRect(1, 1).center()), highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(2, 1).center()), highlight);
  EXPECT_EQ(image.pixelColor(grid->CellRect(4, 1).center()), QColor(Qt::white));

  Focus();  // the current cell (3, 1) keeps the grid colour inside the selection
  grid->Invalidate();
  Settle();
  image = Image();
  EXPECT_EQ(image.pixelColor(grid->CellRect(3, 1).center()), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(grid->CellRect(2, 1).center()), highlight);

  // Whatever the handler draws, the focused cell gets its frame over it.
  fill = Qt::green;
  Focus();
  grid->SetCurrentCell(4, 2);
  grid->Invalidate();
  Settle();
  image = Image();
  const QRect focused = grid->CellRect(4, 2);
  int framed = 0;
  for (int x = focused.left(); x <= focused.right(); ++x)
    framed += image.pixelColor(x, focused.top()) != QColor(Qt::green);
  EXPECT_GT(framed, 3);
  const QRect other = grid->CellRect(6, 2);
  for (int x = other.left(); x <= other.right(); ++x)
    EXPECT_EQ(image.pixelColor(x, other.top()), QColor(Qt::green)) << x;
}

TEST_F(RowPainterTest, ClearingTheRowPainterBringsTheCellsBack) {
  int cells = 0;
  grid->SetOnDrawCell([&](int, int, const QRect&, CellState, QPainter&) { ++cells; });
  // An empty handler must bring a full repaint with it, since nothing else asks for one. All 16 x
  // 16 = 256 cells are then drawn by the cell handler, which stayed set in the meantime.
  grid->SetOnDrawRow({});
  Settle();
  EXPECT_EQ(cells, 256);
  EXPECT_THAT(rows, IsEmpty());
}

class OverlayTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    grid->SetOnPaintOverlay([this](QPainter& p) {
      // The clip is what limits the overlay: the handler fills the whole viewport each time, and
      // only the part being repainted may change. A painter without a clip is logged as an empty
      // region.
      clips.push_back(p.hasClipping() ? p.clipRegion() : QRegion());
      p.fillRect(grid->viewport()->rect(), color);
    });
    Settle();
    clips.clear();
  }
  std::vector<QRegion> clips;
  QColor color = Qt::blue;
};

TEST_F(OverlayTest, DrawsOverEverythingOncePerPaint) {
  grid->SetCell(0, 0, QStringLiteral("WW"));
  grid->SetSelection({1, 1}, {2, 2});
  Settle();
  // The text and the selection were changed one after the other, but both wait for the same
  // painting.
  ASSERT_EQ(clips.size(), 1u) << "one paint for the whole turn";
  clips.clear();
  grid->Invalidate();
  Settle();
  ASSERT_EQ(clips.size(), 1u);
  const QImage image = Image();
  // The points stand for different things lying under the overlay: a text, a selected cell, an
  // empty cell and the margin right of the columns.
  for (const QPoint& p : {grid->CellRect(0, 0).center(), grid->CellRect(1, 1).center(),
                          QPoint(10, 20), QPoint(grid->viewport()->width() - 1, 0)}) {
    EXPECT_EQ(image.pixelColor(p), QColor(Qt::blue)) << p.x() << ", " << p.y();
  }
}

TEST_F(OverlayTest, IsClippedToTheRepaintedRegion) {
  // The colour changes only now, so the screen tells the two paintings apart: what was not
  // repainted is still blue.
  color = Qt::yellow;
  grid->InvalidateCells(5, 3);
  Settle();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0], QRegion(grid->CellRect(5, 3)));
  // Image() would not do here: it draws the whole grid again and would make every cell yellow.
  const QImage screen = OnScreen(*grid);
  EXPECT_EQ(screen.pixelColor(grid->CellRect(5, 3).center()), QColor(Qt::yellow));
  EXPECT_EQ(screen.pixelColor(grid->CellRect(6, 3).center()), QColor(Qt::blue))
      << "the cell beside it was not repainted";
}

}  // namespace
}  // namespace vexil
