#include "widgets/value_list_editor.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/qt_print.h"
#include "widgets/fonts.h"

namespace vexil {

void PrintTo(const ValueListRow& row, std::ostream* os) {
  *os << "(\"" << row.Key.toStdString() << "\", \"" << row.Value.toStdString() << "\")";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vexil::testing::TypeText;
using Rows = std::vector<ValueListRow>;

void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// The list as the table editor has it (201 x 299, rows of 13 pixels, columns of 69 and 128), in
// a dialog with a default button before it and a line edit after it in the focus chain, so that
// keys the list leaves to its window and the focus leaving it both show.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setFixedSize(201, 340);
    before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    before->setGeometry(0, 0, 100, 15);
    list = new ValueListEditor(&window);
    list->setGeometry(0, 20, 201, 299);
    list->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 9));
    list->SetTitles(QStringLiteral("Wartość"), QStringLiteral("Znaki (DTE)"));
    list->SetColWidth(0, 69);
    list->SetColWidth(1, 128);
    list->SetDefaultRowHeight(13);
    list->SetFixedColor(QColor(0xA6, 0xCA, 0xF0));
    after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    after->setGeometry(0, 320, 100, 15);
    button = new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(110, 320, 60, 18);
    button->setDefault(true);
    QWidget::setTabOrder(before, list);
    QWidget::setTabOrder(list, after);
    QWidget::setTabOrder(after, button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++defaultClicks; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list->setFocus();
    Settle();
  }

  void Fill(int count) {
    Rows rows;
    for (int r = 1; r <= count; ++r)
      rows.push_back({QString::number(r), QStringLiteral("v%1").arg(r)});
    list->SetRows(rows);
  }

  // --- the user (public, for the tables' rows) -----------------------------------------------
 public:
  // Keys go where the user's keys go: to the focused widget, the line edit while a cell is edited.
  static QWidget* Focused() { return QApplication::focusWidget(); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    Settle();
  }
  // Character by character: the first one typed on the list moves the focus to its line edit.
  void Type(const QString& text) {
    for (const QChar ch : text) {
      TypeText(Focused(), QString(ch));
      Settle();
    }
  }

 protected:
  QPoint Current() const { return {list->Col(), list->Row()}; }
  void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->CellRect(col, row).center());
    Settle();
  }

  QDialog window;
  QLineEdit* before = nullptr;
  ValueListEditor* list = nullptr;
  QLineEdit* after = nullptr;
  QPushButton* button = nullptr;
  int defaultClicks = 0;
};

// -- look and geometry --------------------------------------------------------------------------

TEST_F(ListTest, TitlesSitInARowOfTheFixedColourAboveTheDataRows) {
  Fill(3);
  EXPECT_EQ(list->Cell(0, 0), QStringLiteral("Wartość"));
  EXPECT_EQ(list->Cell(1, 0), QStringLiteral("Znaki (DTE)"));
  EXPECT_EQ(list->ColWidth(0), 69);
  EXPECT_EQ(list->ColWidth(1), 128);
  EXPECT_EQ(list->DefaultRowHeight(), 13);
  // Cells of 13 pixels with a line below each; the value column after the key column's line.
  EXPECT_EQ(list->CellRect(0, 0), QRect(0, 0, 69, 13));
  EXPECT_EQ(list->CellRect(1, 0), QRect(70, 0, 128, 13));
  EXPECT_EQ(list->CellRect(0, 1), QRect(0, 14, 69, 13));
  EXPECT_EQ(list->CellRect(1, 3), QRect(70, 42, 128, 13));
  EXPECT_EQ(list->CellRect(0, 4), QRect());  // no such row

  const QImage image = list->viewport()->grab().toImage();
  // Sampled past the end of each title's text, so that no glyph is under the pixel.
  const QFontMetrics metrics(list->font());
  const int keyTitleEnd = 2 + metrics.horizontalAdvance(list->Title(0));
  const int valueTitleEnd = 72 + metrics.horizontalAdvance(list->Title(1));
  ASSERT_LT(keyTitleEnd, 66);
  ASSERT_LT(valueTitleEnd, 195);
  EXPECT_EQ(QColor(image.pixel(keyTitleEnd + 2, 6)), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(QColor(image.pixel(valueTitleEnd + 2, 6)), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_NE(QColor(image.pixel(150, 20)), QColor(0xA6, 0xCA, 0xF0));
  // The current cell shows selected.
  EXPECT_EQ(QColor(image.pixel(60, 20)),
            list->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(ListTest, CellAtFindsTheCellOfEveryPixelAndNoneOnTheLines) {
  Fill(5);
  for (int row = 0; row <= 5; ++row) {
    for (int col = 0; col <= 1; ++col) {
      const QRect rect = list->CellRect(col, row);
      for (const QPoint p : {rect.topLeft(), rect.bottomRight(), rect.center()}) {
        EXPECT_EQ(list->CellAt(p), QPoint(col, row)) << p.x() << "," << p.y();
      }
    }
  }
  EXPECT_EQ(list->CellAt(QPoint(10, 13)), QPoint(-1, -1));          // the line below the titles
  EXPECT_EQ(list->CellAt(QPoint(69, 20)), QPoint(-1, -1));          // the line between the columns
  EXPECT_EQ(list->CellAt(QPoint(10, 6 * 14 + 2)), QPoint(-1, -1));  // below the last row
}

TEST_F(ListTest, CellsOutsideTheListThrow) {
  Fill(2);
  EXPECT_THROW(list->Cell(2, 1), std::out_of_range);
  EXPECT_THROW(list->Cell(0, 3), std::out_of_range);
  EXPECT_THROW(list->Cell(0, -1), std::out_of_range);
  EXPECT_THROW(list->SetCell(0, 0, QStringLiteral("title")), std::out_of_range);
  EXPECT_THROW(list->DeleteRow(3), std::out_of_range);
  EXPECT_THROW(list->InsertRow(4), std::out_of_range);
  EXPECT_THROW(list->SetCurrentCell(0, 0), std::out_of_range);
}

// -- rows set by the program --------------------------------------------------------------------

TEST_F(ListTest, SetRowsReplacesEverythingAndMakesTheFirstKeyCurrent) {
  Fill(4);
  list->SetCurrentCell(1, 3);
  list->SetRows({{QStringLiteral("41"), QStringLiteral("A")}});
  EXPECT_THAT(list->Rows(), ElementsAre(ValueListRow{QStringLiteral("41"), QStringLiteral("A")}));
  EXPECT_EQ(Current(), QPoint(0, 1));
  list->Clear();
  EXPECT_EQ(list->DataRowCount(), 0);
  EXPECT_EQ(list->Row(), 0);
  EXPECT_EQ(list->Cell(1, 0), QStringLiteral("Znaki (DTE)"));
}

// -- editing a cell -----------------------------------------------------------------------------

TEST_F(ListTest, TypingReplacesTheCellAndEnterKeepsIt) {
  Fill(2);
  Type(QStringLiteral("8141"));
  EXPECT_TRUE(list->Editing());
  EXPECT_EQ(Focused(), list->InplaceEditor());
  EXPECT_EQ(list->Key(1), QStringLiteral("1"));  // not yet
  Press(Qt::Key_Return);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("8141"));
  EXPECT_EQ(Current(), QPoint(0, 1));
  EXPECT_EQ(Focused(), list);
  EXPECT_EQ(defaultClicks, 0);  // the edit took the Enter, not the default button
}

TEST_F(ListTest, F2EditsFromTheEndOfTheText) {
  Fill(2);
  Press(Qt::Key_Right);
  Press(Qt::Key_F2);
  ASSERT_TRUE(list->Editing());
  EXPECT_EQ(list->InplaceEditor()->text(), QStringLiteral("v1"));
  Type(QStringLiteral("x"));
  Press(Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_EQ(list->Value(1), QStringLiteral("v1x"));
  EXPECT_EQ(defaultClicks, 0);
}

TEST_F(ListTest, EscapeGivesTheOldTextBackAndOnlyEndsTheEdit) {
  Fill(2);
  Type(QStringLiteral("99"));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("1"));
  EXPECT_EQ(Focused(), list);
  EXPECT_TRUE(window.isVisible());  // the window never saw that Escape
}

TEST_F(ListTest, BackspaceEditsTheCellEmptied) {
  Fill(1);
  Press(Qt::Key_Backspace);
  ASSERT_TRUE(list->Editing());
  EXPECT_EQ(list->InplaceEditor()->text(), QString());
  Press(Qt::Key_Return);
  EXPECT_EQ(list->Key(1), QString());
}

TEST_F(ListTest, EnterAndEscapeOutsideAnEditAreTheWindows) {
  Fill(1);
  Press(Qt::Key_Return);
  EXPECT_EQ(defaultClicks, 1);
  EXPECT_FALSE(list->Editing());
  // A dialog closes on Escape: the list did not keep it.
  QSignalSpy rejected(&window, &QDialog::rejected);
  Press(Qt::Key_Escape);
  EXPECT_EQ(rejected.count(), 1);
}

TEST_F(ListTest, CharactersOfWindows1250AreTypedAndOthersDropped) {
  Fill(1);
  Type(QStringLiteral("ząb€"));
  Press(Qt::Key_Return);
  EXPECT_EQ(list->Key(1), QStringLiteral("ząb€"));
  // A character the program cannot store neither starts an edit nor empties the cell.
  Type(QStringLiteral("ж"));
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("ząb€"));
  Press(Qt::Key_F2);
  Type(QStringLiteral("жx"));
  Press(Qt::Key_Return);
  EXPECT_EQ(list->Key(1), QStringLiteral("ząb€x"));
}

TEST_F(ListTest, ShortcutsStartNoEditButAltGrTypes) {
  Fill(1);
  // With the text a keyboard gives them, so that only the modifiers tell them from typing.
  const auto send = [this](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Focused(), &press);
    Settle();
  };
  send(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
  send(Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
  send(Qt::Key_X, Qt::MetaModifier, QStringLiteral("x"));
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("1"));
  // Ctrl+Alt together is AltGr on Windows: its character is typed, the next one too.
  send(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("ę"));
  ASSERT_TRUE(list->Editing());
  send(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("ł"));
  Press(Qt::Key_Return);
  EXPECT_EQ(list->Key(1), QStringLiteral("ęł"));
}

TEST_F(ListTest, MovingOnKeepsTheEditedText) {
  Fill(3);
  Type(QStringLiteral("a"));
  Press(Qt::Key_Down);
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("a"));
  EXPECT_EQ(Current(), QPoint(0, 2));

  Type(QStringLiteral("b"));
  Press(Qt::Key_Up);
  EXPECT_EQ(list->Key(2), QStringLiteral("b"));
  EXPECT_EQ(Current(), QPoint(0, 1));

  Type(QStringLiteral("c"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(list->Key(1), QStringLiteral("c"));
  EXPECT_EQ(Current(), QPoint(1, 1));

  // Left and Right belong to the line edit while it is open.
  Type(QStringLiteral("de"));
  Press(Qt::Key_Left);
  Type(QStringLiteral("x"));
  EXPECT_EQ(Current(), QPoint(1, 1));
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(list->Value(1), QStringLiteral("dxe"));
  EXPECT_EQ(Current(), QPoint(0, 1));
}

TEST_F(ListTest, TheFocusGoingElsewhereKeepsTheEdit) {
  Fill(2);
  Type(QStringLiteral("typed"));
  after->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Key(1), QStringLiteral("typed"));
}

TEST_F(ListTest, CommitEditAndCancelEditEndAnEditFromTheProgram) {
  Fill(2);
  Type(QStringLiteral("kept"));
  list->CommitEdit();
  EXPECT_EQ(list->Key(1), QStringLiteral("kept"));
  Type(QStringLiteral("lost"));
  list->CancelEdit();
  EXPECT_EQ(list->Key(1), QStringLiteral("kept"));
  EXPECT_FALSE(list->Editing());
}

// -- adding and deleting rows -------------------------------------------------------------------

TEST_F(ListTest, DownOnTheLastRowAddsOneEmptyRow) {
  Fill(2);
  Press(Qt::Key_Right);
  Press(Qt::Key_Down);
  EXPECT_EQ(list->DataRowCount(), 2);
  Press(Qt::Key_Down);
  EXPECT_EQ(list->DataRowCount(), 3);
  EXPECT_EQ(Current(), QPoint(0, 3));  // a new row starts at its key
  Press(Qt::Key_Down);
  EXPECT_EQ(list->DataRowCount(), 3);  // never a second empty one

  Type(QStringLiteral("33"));
  Press(Qt::Key_Tab);
  Type(QStringLiteral("three"));
  Press(Qt::Key_Down);  // commits and adds the next row
  EXPECT_EQ(list->DataRowCount(), 4);
  EXPECT_EQ(list->Rows()[2], (ValueListRow{QStringLiteral("33"), QStringLiteral("three")}));
  EXPECT_EQ(Current(), QPoint(0, 4));
}

TEST_F(ListTest, AnAddedRowLeftEmptyGoes) {
  Fill(2);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  ASSERT_EQ(list->DataRowCount(), 3);
  Press(Qt::Key_Up);
  EXPECT_EQ(list->DataRowCount(), 2);
  EXPECT_EQ(Current(), QPoint(0, 2));

  // A row emptied after it had text stays: only a new row goes.
  Press(Qt::Key_Down);
  Type(QStringLiteral("x"));
  Press(Qt::Key_Return);
  Press(Qt::Key_Up);
  Press(Qt::Key_Down);
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Return);
  Press(Qt::Key_Up);
  EXPECT_EQ(list->DataRowCount(), 3);
  EXPECT_EQ(list->Rows()[2], ValueListRow{});

  // A row from the program is never dropped, empty or not.
  list->SetRows({{}, {}});
  Press(Qt::Key_Down);
  Press(Qt::Key_Up);
  EXPECT_EQ(list->DataRowCount(), 2);
}

TEST_F(ListTest, AnEmptyAddedRowGoesWhenTheFocusLeavesTheList) {
  Fill(1);
  Press(Qt::Key_Down);
  ASSERT_EQ(list->DataRowCount(), 2);
  after->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_EQ(list->DataRowCount(), 1);
  EXPECT_EQ(Current(), QPoint(0, 1));
}

TEST_F(ListTest, AWindowOverTheListTakesNothingFromIt) {
  Fill(1);
  Press(Qt::Key_Down);
  Type(QStringLiteral("ab"));
  // A message box: the window loses the activation, not its focus widget.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  Settle();
  QApplication::setActiveWindow(&window);
  Settle();
  EXPECT_EQ(list->DataRowCount(), 2);
  EXPECT_TRUE(list->Editing());
}

TEST_F(ListTest, InsertAddsARowBeforeTheCurrentOne) {
  Fill(3);
  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  Press(Qt::Key_Insert);
  EXPECT_EQ(list->DataRowCount(), 4);
  EXPECT_EQ(Current(), QPoint(0, 2));
  EXPECT_EQ(list->Rows()[1], ValueListRow{});
  EXPECT_EQ(list->Key(3), QStringLiteral("2"));
  Press(Qt::Key_Insert);
  EXPECT_EQ(list->DataRowCount(), 4);  // no second empty one

  Type(QStringLiteral("new"));
  Press(Qt::Key_Return);
  Press(Qt::Key_Insert);
  EXPECT_EQ(list->DataRowCount(), 5);
  EXPECT_THAT(list->Rows(),
              ElementsAre(ValueListRow{QStringLiteral("1"), QStringLiteral("v1")}, ValueListRow{},
                          ValueListRow{QStringLiteral("new"), QString()},
                          ValueListRow{QStringLiteral("2"), QStringLiteral("v2")},
                          ValueListRow{QStringLiteral("3"), QStringLiteral("v3")}));
  // Moving down off the empty one drops it, and the current row is the one that was below it.
  Press(Qt::Key_Down);
  EXPECT_EQ(list->DataRowCount(), 4);
  EXPECT_EQ(list->Key(list->Row()), QStringLiteral("new"));
}

TEST_F(ListTest, CtrlDeleteDeletesTheCurrentRow) {
  Fill(3);
  Press(Qt::Key_Down);
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_THAT(list->Rows(), ElementsAre(ValueListRow{QStringLiteral("1"), QStringLiteral("v1")},
                                        ValueListRow{QStringLiteral("3"), QStringLiteral("v3")}));
  EXPECT_EQ(Current(), QPoint(0, 2));
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Current(), QPoint(0, 1));  // the last row gone: the one above is current
  Press(Qt::Key_Delete);               // Delete alone deletes nothing
  EXPECT_EQ(list->DataRowCount(), 1);
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(list->DataRowCount(), 0);
  EXPECT_EQ(list->Row(), 0);
  Press(Qt::Key_Delete, Qt::ControlModifier);  // nothing left to delete
  EXPECT_EQ(list->DataRowCount(), 0);
}

TEST_F(ListTest, AnEmptyListGetsItsFirstRowFromAnyOfTheAddingKeys) {
  struct Case {
    const char* name;
    std::function<void(ListTest&)> keys;
    ValueListRow expected;
    bool editing;
  };
  const Case cases[] = {
      {"typing", [](ListTest& t) { t.Type(QStringLiteral("4")); }, {QStringLiteral("4"), {}}, true},
      {"F2", [](ListTest& t) { t.Press(Qt::Key_F2); }, {}, true},
      {"Backspace", [](ListTest& t) { t.Press(Qt::Key_Backspace); }, {}, true},
      {"Insert", [](ListTest& t) { t.Press(Qt::Key_Insert); }, {}, false},
      {"Down", [](ListTest& t) { t.Press(Qt::Key_Down); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->Clear();
    list->setFocus();
    Settle();
    c.keys(*this);
    EXPECT_EQ(list->DataRowCount(), 1);
    EXPECT_EQ(Current(), QPoint(0, 1));
    EXPECT_EQ(list->Editing(), c.editing);
    list->CommitEdit();
    EXPECT_THAT(list->Rows(), ElementsAre(c.expected));
  }
  // Keys that only move add nothing.
  list->Clear();
  for (const Qt::Key key :
       {Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home}) {
    Press(key);
  }
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(list->DataRowCount(), 0);
}

// -- moving and scrolling -----------------------------------------------------------------------

TEST_F(ListTest, TabGoesCellByCellAndLeavesPastTheEnds) {
  Fill(2);
  const std::vector<QPoint> order = {{1, 1}, {0, 2}, {1, 2}};
  for (const QPoint& expected : order) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(Focused(), list);
  }
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), after);
  EXPECT_EQ(Current(), QPoint(1, 2));

  Press(Qt::Key_Backtab, Qt::ShiftModifier);  // back into the list, where it was
  EXPECT_EQ(Focused(), list);
  for (const QPoint& expected : {QPoint(0, 2), QPoint(1, 1), QPoint(0, 1)}) {
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Current(), expected);
  }
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), before);
}

TEST_F(ListTest, TabOutOfAnEmptyAddedRowDropsIt) {
  Fill(1);
  Press(Qt::Key_Down);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focused(), after);
  EXPECT_EQ(list->DataRowCount(), 1);
}

TEST_F(ListTest, TheCurrentRowStaysOnViewAndTheBarAppearsWhenTheRowsDoNotFit) {
  const int visible = list->VisibleDataRows();
  // 299 - 2 for the frame, less the titles' 14: rows of 14 pixels, one short of the 21st.
  EXPECT_EQ(visible, 20);
  for (const int count : {visible - 1, visible, visible + 1, 255}) {
    SCOPED_TRACE(count);
    Fill(count);
    Settle();
    EXPECT_EQ(list->verticalScrollBar()->isVisible(), count > list->VisibleDataRows());
    for (int step = 1; step < count; ++step) Press(Qt::Key_Down);
    EXPECT_EQ(Current(), QPoint(0, count));
    EXPECT_FALSE(list->CellRect(0, count).isEmpty());
    EXPECT_LE(list->CellRect(0, count).bottom(), list->viewport()->height() - 1);
    EXPECT_EQ(list->TopRow(), std::max(1, count - list->VisibleDataRows() + 1));
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(0, 1));
    EXPECT_EQ(list->TopRow(), 1);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Current(), QPoint(1, count));
    EXPECT_FALSE(list->CellRect(1, count).isEmpty());
  }
}

TEST_F(ListTest, PageKeysMoveByAPage) {
  Fill(100);
  Settle();
  const int page = list->VisibleDataRows();
  Press(Qt::Key_PageDown);
  EXPECT_EQ(list->Row(), 1 + page);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(list->Row(), 1 + 2 * page);
  Press(Qt::Key_PageUp);
  EXPECT_EQ(list->Row(), 1 + page);
  for (int i = 0; i < 10; ++i) Press(Qt::Key_PageDown);
  EXPECT_EQ(list->Row(), 100);
  Press(Qt::Key_Down);  // the last row: a new one
  EXPECT_EQ(list->DataRowCount(), 101);
}

TEST_F(ListTest, ShiftStretchesTheSelection) {
  Fill(5);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(list->Selection(), QRect(QPoint(0, 1), QPoint(1, 3)));
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);  // Shift+Down on the last row adds nothing
  EXPECT_EQ(list->DataRowCount(), 5);
  Press(Qt::Key_Up);
  EXPECT_EQ(list->Selection(), QRect(QPoint(1, 4), QPoint(1, 4)));
}

TEST_F(ListTest, TheEditorFollowsItsCellWhenTheListScrolls) {
  Fill(60);
  Settle();
  list->SetCurrentCell(1, 5);
  Press(Qt::Key_F2);
  list->verticalScrollBar()->setValue(3);
  Settle();
  EXPECT_EQ(list->InplaceEditor()->geometry(), list->CellRect(1, 5));
  list->verticalScrollBar()->setValue(30);
  Settle();
  EXPECT_FALSE(list->InplaceEditor()->geometry().intersects(list->viewport()->rect()));
  EXPECT_TRUE(list->Editing());
}

// -- the mouse ----------------------------------------------------------------------------------

TEST_F(ListTest, AClickSelectsAndAClickOnTheCurrentCellEdits) {
  Fill(5);
  Click(1, 3);
  EXPECT_EQ(Current(), QPoint(1, 3));
  EXPECT_FALSE(list->Editing());
  Click(1, 3);
  ASSERT_TRUE(list->Editing());
  EXPECT_EQ(list->InplaceEditor()->geometry(), list->CellRect(1, 3));
  Type(QStringLiteral("!"));
  Click(0, 4);  // another cell ends the edit, keeping it
  EXPECT_FALSE(list->Editing());
  EXPECT_EQ(list->Value(3), QStringLiteral("v3!"));
  EXPECT_EQ(Current(), QPoint(0, 4));
  // The titles and the empty area below the rows select nothing.
  Click(0, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 200));
  EXPECT_EQ(Current(), QPoint(0, 4));
}

TEST_F(ListTest, AClickThatOnlyGivesTheFocusDoesNotEdit) {
  Fill(3);
  after->setFocus();
  Settle();
  Click(0, 1);
  EXPECT_EQ(Focused(), list);
  EXPECT_FALSE(list->Editing());
}

TEST_F(ListTest, ADoubleClickEdits) {
  Fill(3);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 2).center());
  Settle();
  EXPECT_EQ(Current(), QPoint(0, 2));
  EXPECT_TRUE(list->Editing());
}

TEST_F(ListTest, ShiftClickAndDragSelectRanges) {
  Fill(6);
  Click(0, 2);
  Click(1, 4, Qt::ShiftModifier);
  EXPECT_EQ(list->Selection(), QRect(QPoint(0, 2), QPoint(1, 4)));

  // A drag: the press makes the anchor, the current cell follows the mouse and stops at the edges.
  QWidget* viewport = list->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, list->CellRect(1, 5).center());
  for (const QPoint& pos : {list->CellRect(0, 4).center(), list->CellRect(0, 3).center(),
                            QPoint(-30, list->CellRect(0, 2).center().y())}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(viewport->mapToGlobal(pos)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, list->CellRect(0, 2).center().y()));
  Settle();
  EXPECT_EQ(list->Selection(), QRect(QPoint(0, 2), QPoint(1, 5)));
  EXPECT_EQ(Current(), QPoint(0, 2));
  EXPECT_FALSE(list->Editing());
}

TEST_F(ListTest, DraggingATitlesEdgeSizesItsColumn) {
  Fill(2);
  QWidget* viewport = list->viewport();
  const QPoint edge(69, 6);
  QTest::mousePress(viewport, Qt::LeftButton, {}, edge);
  QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(21, 0)),
                   QPointF(viewport->mapToGlobal(edge + QPoint(21, 0))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, edge + QPoint(21, 0));
  Settle();
  EXPECT_EQ(list->ColWidth(0), 90);
  EXPECT_EQ(list->CellRect(1, 1).left(), 91);
  EXPECT_EQ(Current(), QPoint(0, 1));  // sizing selects nothing
}

}  // namespace
}  // namespace vexil
