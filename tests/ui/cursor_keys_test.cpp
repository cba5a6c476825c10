#include <QScrollBar>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

class TForm1Cursor : public Form1Fixture {
 protected:
  // An image of the page's rows plus `extraRows` rows.
  void OpenRows(int extraRows) {
    bytes_ = Letters(static_cast<std::size_t>((PageRows() + extraRows) * 16));
    Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Hex(), key, modifiers);
  }
  int Position() const { return form_->Scroll->value(); }
  QPoint Cursor() const { return {form_->Model().Cursor().col, form_->Model().Cursor().line}; }
  QString Poz(std::uint64_t offset) const {
    return QStringLiteral("Poz: ") + QString::fromLatin1(HexText(offset, form_->AddressDigits()));
  }
  // The cursor, the grid's current cell, the address highlight and the status agree.
  void ExpectCursor(QPoint cell, int position) {
    EXPECT_EQ(Cursor(), cell);
    EXPECT_EQ(Hex().CurrentCell(), cell);
    EXPECT_EQ(Position(), position);
    EXPECT_EQ(Adres().CurrentCell(), QPoint(0, cell.y()));
    EXPECT_EQ(Form().StatusText(0), Poz(PageLayout::Offset(position, cell.y(), cell.x())));
  }

  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1Cursor, ClickPutsTheCursorOnTheCellAndShowsItsOffset) {
  OpenRows(40);
  Form().Scroll->setValue(7);
  // An inner cell, the right end of the first line and the left end of the last line.
  for (const QPoint cell : {QPoint(5, 2), QPoint(15, 0), QPoint(0, PageRows() - 1)}) {
    ClickCell(Hex(), cell.x(), cell.y());
    ExpectCursor(cell, 7);
    // A plain click starts a new selection, so the anchor lands on the clicked cell as well.
    EXPECT_EQ(Hex().Anchor(), cell);
  }
}

TEST_F(TForm1Cursor, DownWalksThePageThenScrollsUntilTheMaximum) {
  OpenRows(3);
  const int last = PageRows() - 1;
  for (int line = 1; line <= last; ++line) {
    Press(Qt::Key_Down);
    ExpectCursor({0, line}, 0);
  }
  for (int position = 1; position <= 3; ++position) {
    Press(Qt::Key_Down);
    ExpectCursor({0, last}, position);
    // The cursor stays on the last line while the rows move beneath it, so that line must now show
    // the row that has just come into view.
    EXPECT_EQ(HexRow(last), HexOf(bytes_, (position + last) * 16u, (position + last + 1) * 16u));
  }
  Press(Qt::Key_Down);  // at the maximum nothing moves
  ExpectCursor({0, last}, 3);
}

TEST_F(TForm1Cursor, UpWalksThePageThenScrollsBackUntilTheStart) {
  OpenRows(10);
  Form().Scroll->setValue(2);
  ClickCell(Hex(), 4, 1);
  Press(Qt::Key_Up);
  ExpectCursor({4, 0}, 2);
  Press(Qt::Key_Up);
  ExpectCursor({4, 0}, 1);
  Press(Qt::Key_Up);
  ExpectCursor({4, 0}, 0);
  Press(Qt::Key_Up);
  ExpectCursor({4, 0}, 0);
}

TEST_F(TForm1Cursor, PageKeysScrollByAPageOnlyWhenAWholePageIsLeft) {
  const int rows = PageRows();
  // A first PageDown goes from 0 to rows and leaves 5 rows, fewer than a page, so the second one
  // cannot scroll.
  OpenRows(rows + 5);  // the maximum is rows + 5
  ClickCell(Hex(), 3, 2);
  Press(Qt::Key_PageDown);
  ExpectCursor({3, rows - 1}, rows);
  Press(Qt::Key_PageDown);  // only 5 rows are left below: the cursor alone moves
  ExpectCursor({3, rows - 1}, rows);
  // The maximum less 5 is exactly rows, the smallest distance that still scrolls.
  Form().Scroll->setValue(5);
  Press(Qt::Key_PageDown);  // exactly a page left: down to the maximum
  ExpectCursor({3, rows - 1}, rows + 5);
  Press(Qt::Key_PageUp);
  ExpectCursor({3, 0}, 5);
  Press(Qt::Key_PageUp);  // five rows above: no scroll, the cursor goes to the first line
  ExpectCursor({3, 0}, 5);
  Form().Scroll->setValue(rows);
  Press(Qt::Key_PageUp);  // exactly a page above: back to the start
  ExpectCursor({3, 0}, 0);
}

TEST_F(TForm1Cursor, ArrowsHomeAndEndStayInsideThePage) {
  OpenRows(10);
  const int last = PageRows() - 1;
  ClickCell(Hex(), 15, 3);
  Press(Qt::Key_Right);  // no wrap into the next row
  ExpectCursor({15, 3}, 0);
  Press(Qt::Key_Home);
  ExpectCursor({0, 3}, 0);
  Press(Qt::Key_Left);
  ExpectCursor({0, 3}, 0);
  Press(Qt::Key_End);
  ExpectCursor({15, 3}, 0);
  Press(Qt::Key_Home, Qt::ControlModifier);
  ExpectCursor({0, 0}, 0);
  // This goes to the page's last cell and not the image's, which lies ten rows further down.
  Press(Qt::Key_End, Qt::ControlModifier);
  ExpectCursor({15, last}, 0);
}

TEST_F(TForm1Cursor, ShiftKeepsTheAnchorWhileTheCursorMoves) {
  OpenRows(10);
  ClickCell(Hex(), 2, 1);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Down, Qt::ShiftModifier);
  ExpectCursor({3, 2}, 0);
  // The anchor stays on the clicked cell while the cursor goes from (2, 1) to (3, 1) and on to (3,
  // 2).
  EXPECT_EQ(Hex().Anchor(), QPoint(2, 1));
  EXPECT_EQ(Hex().Selection(), (GridRect{2, 1, 3, 2}));
}

TEST_F(TForm1Cursor, WheelMovesTheCursorALineAndNeverScrolls) {
  OpenRows(10);
  ClickCell(Hex(), 6, 0);
  // A delta of 120 is one notch of an ordinary wheel, and a negative one turns towards the user.
  Wheel(Hex(), -120);
  ExpectCursor({6, 1}, 0);
  Wheel(Hex(), 120);
  Wheel(Hex(), 120);
  ExpectCursor({6, 0}, 0);
}

TEST_F(TForm1Cursor, SelectAllTakesThePageAndLeavesTheCursor) {
  OpenRows(10);
  ClickCell(Hex(), 5, 3);
  const QString status = Form().StatusText(0);
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Hex().Selection(), (GridRect{0, 0, 15, PageRows() - 1}));
  // Selecting all moves the grid's anchor to the corner, but the form's own cursor remains at (5,
  // 3), where a later copy starts.
  EXPECT_EQ(Hex().Anchor(), QPoint(0, 0));
  EXPECT_EQ(Cursor(), QPoint(5, 3));
  EXPECT_EQ(Form().StatusText(0), status);
  EXPECT_EQ(Adres().CurrentCell(), QPoint(0, 3));
}

TEST_F(TForm1Cursor, TheTextMarkFollowsTheCursor) {
  OpenRows(10);
  ClickCell(Hex(), 1, 0);
  Press(Qt::Key_Right);
  Press(Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(Form().Model().MarkCell(), (PageCell{2, 1}));
  ASSERT_TRUE(Form().MarkRect().has_value());
  EXPECT_EQ((*Form().MarkRect())[1], 18);
}

// --- JumpTo ------------------------------------------------------------------------------------

TEST_F(TForm1Cursor, JumpToShowsTheOffsetInTheFirstLineAndSelectsTheRun) {
  OpenRows(40);
  ClickCell(Hex(), 9, 4);
  Form().JumpTo(0x35, 4);
  ExpectCursor({5, 0}, 3);  // "Poz:" and the address highlight on the offset too
  EXPECT_EQ(Hex().Selection(), (GridRect{5, 0, 8, 0}));
  EXPECT_EQ(Form().LastJumpOffset(), 0x35u);
}

TEST_F(TForm1Cursor, JumpToTheLastPageStopsAtTheMaximumWithTheCursorOnTheOffsetsRow) {
  OpenRows(20);                                             // the maximum is 20
  const std::uint32_t offset = (PageRows() + 18) * 16 + 3;  // two rows before the end
  Form().JumpTo(offset, 0);                                 // length 0 counts as 1
  ExpectCursor({3, PageRows() - 2}, 20);
  EXPECT_EQ(Form().CursorOffset(), offset);
  EXPECT_EQ(Hex().Selection(), (GridRect{3, PageRows() - 2, 3, PageRows() - 2}));
  EXPECT_EQ(Form().LastJumpOffset(), offset);
}

// "WORD" in the last four bytes of a 2000h image: the selection holds those bytes, so the copy
// takes them and nothing else.
TEST_F(TForm1Cursor, JumpToTheImagesLastBytesSelectsThemForTheCopy) {
  bytes_ = Letters(0x2000);
  std::copy_n("WORD", 4, bytes_.begin() + 0x1FFC);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
  Hex().setFocus();
  Form().JumpTo(0x1FFC, 4);
  const int row = 0x1FF - Position();
  ASSERT_EQ(Position(), 0x200 - PageRows());
  ExpectCursor({12, row}, Position());
  EXPECT_EQ(row, PageRows() - 1);
  EXPECT_EQ(Hex().Selection(), (GridRect{12, row, 15, row}));
  EXPECT_EQ(Form().StatusText(0), Poz(0x1FFC));
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Form().CopyBuffer(), "574F5244");
}

// Wherever the offset stands on the last page, at every height of the window and with a last row
// full or partial: the cursor, the selection, "Poz:" and the highlight are on the offset's cell,
// which shows the offset's byte.
TEST_F(TForm1Cursor, JumpToAnywhereOnTheLastPageAtEveryHeight) {
  for (const std::size_t size : {std::size_t{0x2000}, std::size_t{0x1FF5}}) {
    bytes_ = Letters(size);
    for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7 + i / 16);
    Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
    Hex().setFocus();
    for (int height = 260; height <= 420; height += 23) {
      Form().resize(Form().width(), height);
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      const int rows = PageRows();
      const int romRows = static_cast<int>((size + 15) / 16);
      ASSERT_EQ(Form().Scroll->maximum(), romRows - rows) << height;
      for (int line = 0; line < rows; ++line) {
        for (const int col : {0, 6, 15}) {
          const std::uint32_t offset =
              static_cast<std::uint32_t>((romRows - rows + line) * 16 + col);
          if (offset >= size) continue;
          SCOPED_TRACE(::testing::Message()
                       << "size " << size << ", height " << height << ", offset " << offset);
          Form().JumpTo(offset, 3);
          ExpectCursor({col, line}, romRows - rows);
          EXPECT_EQ(Form().CursorOffset(), offset);
          EXPECT_EQ(Hex().Selection(), (GridRect{col, line, col + 2, line}));
          EXPECT_EQ(Hex().Cell(col, line), HexOf(bytes_, offset, offset + 1));
        }
      }
    }
  }
}

TEST_F(TForm1Cursor, JumpToKeepsARunPastTheRowsEndInItsLine) {
  OpenRows(20);
  Form().JumpTo(0x4E, 6);
  EXPECT_EQ(Position(), 4);
  EXPECT_EQ(Hex().Anchor(), QPoint(19, 0));
  EXPECT_EQ(Hex().CurrentCell(), QPoint(14, 0));
  // On the last page too, in the offset's line
  const std::uint32_t offset = static_cast<std::uint32_t>(bytes_.size()) - 16 - 3;
  Form().JumpTo(offset, 6);
  EXPECT_EQ(Hex().Anchor(), QPoint(18, PageRows() - 2));
  EXPECT_EQ(Hex().CurrentCell(), QPoint(13, PageRows() - 2));
}

TEST_F(TForm1Cursor, JumpToTheImagesEndChangesNothing) {
  OpenRows(20);
  // A valid jump first gives LastJumpOffset a known value, which both refused jumps must leave
  // alone.
  Form().JumpTo(0x20, 1);
  ClickCell(Hex(), 7, 2);
  const QString status = Form().StatusText(0);
  // The image's size is the first offset outside it, so this is the smallest jump that is refused.
  Form().JumpTo(static_cast<std::uint32_t>(bytes_.size()), 1);
  Form().JumpTo(0xFFFFFFFF, 1);
  EXPECT_EQ(Position(), 2);
  EXPECT_EQ(Cursor(), QPoint(7, 2));
  EXPECT_EQ(Form().LastJumpOffset(), 0x20u);
  EXPECT_EQ(Form().StatusText(0), status);
}

}  // namespace
}  // namespace vexil::testing
