/*
 * Drives copy and paste in the hex grid with real key events, on an image whose bytes spell out
 * their own offsets. The tests select cells by mouse or keyboard, copy, and then check the form's
 * hex text buffer, the bytes in rom_ and the status text. A paste takes what the last copy left in
 * that buffer and writes it from the cursor cell onwards, so the copy has to come first. Where the
 * cursor stands inside the selection decides how much is copied.
 */
#include <QScrollBar>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"

namespace vexil::testing {
namespace {

class TForm1Clipboard : public Form1Fixture {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    // Every byte differs from its neighbours: 00 01 02 ... FF 00 01 ...
    bytes_.resize(static_cast<std::size_t>((PageRows() + 8) * 16));
    // The cast keeps the low eight bits, so below offset 0x100 a byte equals its offset and
    // expected values can be read off the cell: column 4 of row 1 holds 14.
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(i);
    Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }
  void Copy() { QTest::keyClick(&Hex(), Qt::Key_C, Qt::ControlModifier); }
  void Paste() { QTest::keyClick(&Hex(), Qt::Key_V, Qt::ControlModifier); }
  // Reads the image in memory, not the grid's text; the offset must be below RomSize().
  std::uint8_t Byte(std::size_t offset) const { return rom_.RomData()[offset]; }

  // The image as written to disk. Pastes change rom_ and not this copy, so it still gives the
  // expected value of untouched bytes.
  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1Clipboard, OneCellCopiedAndPastedElsewhere) {
  ClickCell(Hex(), 4, 1);  // byte 14
  Copy();
  EXPECT_EQ(Form().CopyBuffer(), "14");
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Kopia zaznaczenia"));
  ClickCell(Hex(), 0, 3);
  Paste();
  EXPECT_EQ(Byte(0x30), 0x14);
  EXPECT_EQ(Byte(0x31), 0x31);
  EXPECT_EQ(Hex().Cell(0, 3), QStringLiteral("14"));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Wklejono zaznaczenie"));
  // A paste leaves the copy, the cursor and the selection.
  EXPECT_EQ(Form().CopyBuffer(), "14");
  EXPECT_EQ(Hex().Selection(), (GridRect{0, 3, 0, 3}));
  ClickCell(Hex(), 1, 3);
  Paste();
  EXPECT_EQ(Byte(0x31), 0x14);
}

TEST_F(TForm1Clipboard, CopyRunsFromTheCursorToTheSelectionsOtherEdge) {
  struct Case {
    const char* name;
    QPoint from;
    QPoint to;
    std::string copied;
  };
  // HexOf leaves out its end offset: cell (10, 4) is offset 0x4A, so the last run is bounded by
  // 0x4B.
  const Case cases[] = {
      {"rightwards", {2, 0}, {5, 0}, "02030405"},
      {"leftwards", {5, 0}, {2, 0}, ""},  // the cursor is the right end
      {"into the next line", {14, 0}, {1, 1}, "0E0F1011"},
      {"four lines", {3, 1}, {10, 4}, HexOf(bytes_, 0x13, 0x4B).toStdString()},
  };
  for (const Case& c : cases) {
    DragCells(Hex(), c.from, c.to);
    Copy();
    EXPECT_EQ(Form().CopyBuffer(), c.copied) << c.name;
  }
  // Extending rightwards with Shift keeps the cursor on the right end too.
  ClickCell(Hex(), 2, 0);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&Hex(), Qt::Key_Right, Qt::ShiftModifier);
  Copy();
  EXPECT_EQ(Form().CopyBuffer(), "");
}

TEST_F(TForm1Clipboard, SelectAllCopiesThePageOnlyFromColumn0) {
  Form().Scroll->setValue(2);
  ClickCell(Hex(), 0, 4);
  QTest::keyClick(&Hex(), Qt::Key_A, Qt::ControlModifier);
  Copy();
  const std::size_t begin = 2 * 16;
  const std::size_t end = begin + static_cast<std::size_t>(PageRows()) * 16;
  EXPECT_EQ(Form().CopyBuffer(), HexOf(bytes_, begin, end).toStdString());
  ClickCell(Hex(), 5, 4);
  QTest::keyClick(&Hex(), Qt::Key_A, Qt::ControlModifier);
  Copy();
  // The tail of the first line, the middle lines, and column 0 of the last.
  EXPECT_EQ(Form().CopyBuffer(), HexOf(bytes_, begin + 5, end - 15).toStdString());
}

TEST_F(TForm1Clipboard, PasteNearTheEndWritesOnlyUpToTheLastByte) {
  const std::size_t size = bytes_.size();
  Form().JumpTo(0, 8);  // 00 .. 07
  Copy();
  ASSERT_EQ(Form().CopyBuffer(), "0001020304050607");
  Form().Scroll->setValue(Form().Scroll->maximum());
  const int last = PageRows() - 1;
  // At the maximum the page's last line is the image's last row, so column 13 is offset size - 3.
  // Of the eight bytes held, three fit and five are dropped.
  ClickCell(Hex(), 13, last);  // three bytes before the end
  Paste();
  EXPECT_EQ(rom_.RomSize(), size);
  EXPECT_EQ(Byte(size - 3), 0x00);
  EXPECT_EQ(Byte(size - 2), 0x01);
  EXPECT_EQ(Byte(size - 1), 0x02);
  EXPECT_EQ(Byte(size - 4), bytes_[size - 4]);
  EXPECT_EQ(Hex().Cell(15, last), QStringLiteral("02"));
}

TEST_F(TForm1Clipboard, CopyAsTextChangesNothing) {
  ClickCell(Hex(), 1, 0);
  Copy();
  ClickCell(Hex(), 2, 0);
  // Read after the second click, because moving the cursor rewrites this text.
  const QString status = Form().StatusText(0);
  Item("KopiujjakoText1")->trigger();
  EXPECT_EQ(Form().CopyBuffer(), "01");
  EXPECT_EQ(Form().StatusText(0), status);
}

TEST_F(TForm1Clipboard, AfterClosingTheCopyIsEmptyAndThePasteWritesNothing) {
  ClickCell(Hex(), 1, 0);
  Copy();
  Item("Zamknij1")->trigger();
  Paste();  // nothing held: nothing to write
  EXPECT_EQ(rom_.RomSize(), 0u);
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Wklejono zaznaczenie"));
  Copy();
  EXPECT_EQ(Form().CopyBuffer(), "");
}

}  // namespace
}  // namespace vexil::testing
