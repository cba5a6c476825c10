#include <QScrollBar>

#include "platform/files.h"
#include "settings/settings.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

class TForm1TextEntry : public Form1Fixture {
 protected:
  // Opens an image of the page's rows plus 8, with the table beside it when given.
  void OpenImage(const std::string& table = {}) {
    // Eight rows more than a page holds leave room to scroll. Every byte is a dot, so any byte
    // written by mistake is easy to see.
    bytes_.assign(static_cast<std::size_t>((PageRows() + 8) * 16), 0x2E);  // '.'
    // The table has to be on disk before the ROM is opened, because it is picked up at that
    // moment.
    if (!table.empty()) WriteFile(QStringLiteral("game.tbl"), table);
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  // The strip opens; `check` sees it as it opened, then the user types `keys` and presses `end`.
  void ExpectStrip(const QString& keys, Qt::Key end, std::function<void(TFText&)> check = {}) {
    // The handler runs long after this function has returned, so it takes copies of keys, end and
    // check.
    script_.ExpectModal(QStringLiteral("FText"), [=, this](QDialog& form) {
      return AnswerAsUser(form, [&](QDialog&) {
        if (check) check(FText());
        TypeText(FText().Pisz, keys);
        QTest::keyClick(FText().Pisz, end);
      });
    });
  }

  std::string Image(std::size_t offset, std::size_t size) const {
    return std::string(reinterpret_cast<const char*>(rom_.RomData()) + offset, size);
  }
  QPoint Cursor() const { return {form_->Model().Cursor().col, form_->Model().Cursor().line}; }

  // The image as first written. It gives the size to compare with and the bytes to restore between
  // rounds.
  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1TextEntry, TypedLetterOpensTheStripAndEnterWritesItsByte) {
  OpenImage();
  ClickCell(Hex(), 0, 1);  // offset 10
  const QString status = Form().StatusText(0);
  ExpectStrip({}, Qt::Key_Return, [](TFText& strip) {
    EXPECT_EQ(strip.Pisz->text(), QStringLiteral("a"));
    EXPECT_EQ(strip.Pisz->cursorPosition(), 1);
    EXPECT_FALSE(strip.Pisz->hasSelectedText());
    EXPECT_EQ(strip.windowTitle(), QStringLiteral("Edytuj tekst - 10"));
    EXPECT_EQ(strip.TextOffset(), 0x10u);
  });
  QTest::keyClick(&Hex(), Qt::Key_A);
  EXPECT_EQ(Image(0x10, 2), "a.");
  EXPECT_EQ(FText().WrittenCount(), 1);
  EXPECT_EQ(Cursor(), QPoint(1, 1));
  EXPECT_EQ(Hex().Selection(), (GridRect{1, 1, 1, 1}));
  EXPECT_EQ(Hex().CurrentCell(), QPoint(1, 1));
  EXPECT_EQ(Hex().Cell(0, 1), QStringLiteral("61"));
  EXPECT_EQ(Text().Cell(0, 1).left(2), QStringLiteral("a."));
  // The status and the address highlight stay as they were.
  EXPECT_EQ(Form().StatusText(0), status);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("1 - 31 znaków do \\"));
  // The mark is drawn again at the new cursor.
  QApplication::processEvents();
  EXPECT_EQ(Form().Model().MarkCell(), (PageCell{1, 1}));
  EXPECT_TRUE(Form().MarkRect().has_value());
}

TEST_F(TForm1TextEntry, LongerTextWrapsTheCursorIntoTheNextLine) {
  OpenImage();
  ClickCell(Hex(), 14, 2);
  ExpectStrip(QStringLiteral("bcde"), Qt::Key_Enter);
  QTest::keyClick(&Hex(), Qt::Key_A);
  // Column 14 of row 2 is offset 0x2E. The five bytes fill 0x2E to 0x32, so the cursor goes to
  // 0x33, which is column 3 of row 3, and the last letter, 65, is in column 2.
  EXPECT_EQ(Image(0x2E, 6), "abcde.");
  EXPECT_EQ(FText().WrittenCount(), 5);
  EXPECT_EQ(Cursor(), QPoint(3, 3));
  EXPECT_EQ(Hex().Cell(2, 3), QStringLiteral("65"));
}

TEST_F(TForm1TextEntry, EscapeWritesNothingAndLeavesTheCursorCellSelected) {
  OpenImage();
  ClickCell(Hex(), 4, 1);
  QTest::keyClick(&Hex(), Qt::Key_Down, Qt::ShiftModifier);  // one column wide, two lines
  ExpectStrip(QStringLiteral("xyz"), Qt::Key_Escape);
  QTest::keyClick(&Hex(), Qt::Key_Q);
  EXPECT_EQ(Image(0, bytes_.size()), std::string(bytes_.size(), '.'));
  EXPECT_EQ(FText().WrittenCount(), 0);
  EXPECT_EQ(Cursor(), QPoint(4, 2));
  // The selection covered two rows, and Escape shrinks it to the cursor's cell at its lower end.
  EXPECT_EQ(Hex().Selection(), (GridRect{4, 2, 4, 2}));
}

TEST_F(TForm1TextEntry, WideSelectionOpensWithItsDecodedText) {
  OpenImage();
  rom_.RomData()[0x21] = 'x';
  rom_.RomData()[0x22] = 'y';
  rom_.RomData()[0x23] = 'z';
  // The bytes were put straight into memory, past the grids. Scrolling away and back makes the
  // page draw them, so that the selection has the new text to decode.
  Form().Scroll->setValue(1);
  Form().Scroll->setValue(0);
  DragCells(Hex(), {1, 2}, {3, 2});
  ExpectStrip({}, Qt::Key_Escape, [](TFText& strip) {
    // With several columns selected, the strip takes the decoded cells 0x21 to 0x23, and the key
    // that opened it, k, is not added.
    EXPECT_EQ(strip.Pisz->text(), QStringLiteral("xyz"));
    EXPECT_EQ(strip.Pisz->cursorPosition(), 3);
    EXPECT_FALSE(strip.Pisz->hasSelectedText());
  });
  QTest::keyClick(&Hex(), Qt::Key_K);
  EXPECT_EQ(Form().CopyBuffer(), "");
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Kopia zaznaczenia"));
  EXPECT_EQ(Cursor(), QPoint(1, 2));
}

TEST_F(TForm1TextEntry, MultiByteEntryWritesItsKeyInOrder) {
  // "ł" is B3 in Windows-1250; its entry's key is the two bytes 81 40.
  OpenImage("8140=\xB3\r\n61=a\r\n");
  ClickCell(Hex(), 0, 0);
  ExpectStrip(QStringLiteral("ła"), Qt::Key_Return);
  QTest::keyClick(&Hex(), Qt::Key_A);
  // The text is "ała": 61, then 81 40 for the middle letter, then 61. Three characters make four
  // bytes. The literal is split because a is a hex digit and would extend the \x40 escape.
  EXPECT_EQ(Image(0, 5),
            "a\x81\x40"
            "a.");
  EXPECT_EQ(FText().WrittenCount(), 4);
  EXPECT_EQ(Cursor(), QPoint(4, 0));
}

TEST_F(TForm1TextEntry, EmptiedStripWritesNothing) {
  OpenImage();
  ClickCell(Hex(), 3, 0);
  script_.ExpectModal(QStringLiteral("FText"), [this](QDialog& form) {
    return AnswerAsUser(form, [this](QDialog&) {
      QTest::keyClick(FText().Pisz, Qt::Key_Backspace);
      // Deleting the opening letter updates the counter at once: none used, 32 left.
      EXPECT_EQ(Form().StatusText(2), QStringLiteral("0 - 32 znaków do \\"));
      QTest::keyClick(FText().Pisz, Qt::Key_Return);
    });
  });
  QTest::keyClick(&Hex(), Qt::Key_W);
  EXPECT_EQ(Image(0, 16), std::string(16, '.'));
  EXPECT_EQ(FText().WrittenCount(), 0);
  EXPECT_EQ(Cursor(), QPoint(3, 0));
}

TEST_F(TForm1TextEntry, StripClosedOtherwiseCountsNothing) {
  OpenImage();
  ClickCell(Hex(), 0, 0);
  ExpectStrip(QStringLiteral("b"), Qt::Key_Return);
  QTest::keyClick(&Hex(), Qt::Key_A);
  // A count of 2 is needed here, so that the 0 further down shows the old count was reset and not
  // just never set.
  ASSERT_EQ(FText().WrittenCount(), 2);
  // Closed by the window's close button: nothing was written, so the cursor stays.
  script_.ExpectModal(QStringLiteral("FText"), [](QDialog& form) {
    return AnswerAsUser(form, [](QDialog& strip) { strip.close(); });
  });
  QTest::keyClick(&Hex(), Qt::Key_C);
  EXPECT_EQ(FText().WrittenCount(), 0);
  EXPECT_EQ(Cursor(), QPoint(2, 0));
  EXPECT_EQ(Image(0, 3), "ab.");
}

TEST_F(TForm1TextEntry, CountGoesNegativePastTheLineLength) {
  // A short line makes the counter pass its end: five characters against a length of 3 leave 3 - 5
  // = -2. The length is a guide for the user and does not stop the typing.
  settings_.LineLength = 3;
  OpenImage();
  ExpectStrip(QStringLiteral("bcde"), Qt::Key_Escape);
  QTest::keyClick(&Hex(), Qt::Key_A);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("5 - -2 znaków do \\"));
}

TEST_F(TForm1TextEntry, TextRunningPastTheImagesEndIsCut) {
  OpenImage();
  const std::size_t size = bytes_.size();
  // At the end of the scroll range the page's last row is the image's last row, so column 14 is
  // the second last byte.
  Form().Scroll->setValue(Form().Scroll->maximum());
  const int last = PageRows() - 1;
  ClickCell(Hex(), 14, last);
  ExpectStrip(QStringLiteral("bcd"), Qt::Key_Return);
  QTest::keyClick(&Hex(), Qt::Key_A);
  EXPECT_EQ(rom_.RomSize(), size);
  // Four bytes were typed and two fit. The image does not grow, and the count gives the two that
  // were written.
  EXPECT_EQ(Image(size - 3, 3), ".ab");
  EXPECT_EQ(FText().WrittenCount(), 2);
  // The text ended at the image's last byte: the cursor stays on it, in view.
  EXPECT_EQ(Cursor(), QPoint(15, last));
  EXPECT_EQ(Form().Scroll->value(), Form().Scroll->maximum());
}

TEST_F(TForm1TextEntry, CursorBelowTheLastLineIsScrolledIntoView) {
  OpenImage();
  const int last = PageRows() - 1;
  ClickCell(Hex(), 13, last);
  ExpectStrip(QStringLiteral("bcdefghijklmnopqrs"), Qt::Key_Return);  // 19 bytes
  QTest::keyClick(&Hex(), Qt::Key_A);
  // From column 13, 19 bytes lead to 13 + 19 = 32, the start of the second row below. The page
  // scrolls by just those two rows, which puts the cursor on its last line.
  EXPECT_EQ(Form().Scroll->value(), 2);
  EXPECT_EQ(Cursor(), QPoint(0, last));
  EXPECT_EQ(Hex().CurrentCell(), QPoint(0, last));
  EXPECT_EQ(Hex().Cell(15, last - 1), QStringLiteral("73"));  // 's', the last byte written
  const std::uint64_t cursor = PageLayout::Offset(2, last, 0);
  EXPECT_EQ(cursor, PageLayout::Offset(0, last, 13) + 19);
}

TEST_F(TForm1TextEntry, CursorMovesOnByEveryByteWrittenPast256) {
  OpenImage();
  const int rows = PageRows();
  // The lengths lie on both sides of 256, where a count held in one byte would come round to 0 and
  // leave the cursor behind.
  for (const int length : {255, 256, 300}) {
    Form().Scroll->setValue(0);
    ClickCell(Hex(), 0, 0);
    ExpectStrip(QString(length - 1, QLatin1Char('b')), Qt::Key_Return);
    QTest::keyClick(&Hex(), Qt::Key_A);
    EXPECT_EQ(Image(0, static_cast<std::size_t>(length) + 1),
              "a" + std::string(static_cast<std::size_t>(length) - 1, 'b') + ".");
    EXPECT_EQ(FText().WrittenCount(), static_cast<std::size_t>(length));
    // The cursor stands on the byte after the text, brought into the page's last line.
    EXPECT_EQ(Form().CursorOffset(), static_cast<std::uint64_t>(length)) << length;
    // For 300 bytes the column is 300 % 16 = 12 and the row 300 / 16 = 18, or the page's last row
    // when the page has fewer.
    EXPECT_EQ(Cursor(), QPoint(length % 16, std::min(length / 16, rows - 1))) << length;
    // Puts the dots back, so the next length starts from an untouched image.
    rom_.WriteBytes(0, bytes_.data(), bytes_.size());
  }
}

TEST_F(TForm1TextEntry, EnterBackspaceAndEscapeOnTheGridOpenTheStripWithThem) {
  OpenImage();
  // These keys carry a control character as their text, so the grid treats them like any typed
  // letter.
  const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Return, QStringLiteral("\r")},
                                              {Qt::Key_Backspace, QStringLiteral("\b")},
                                              {Qt::Key_Escape, QStringLiteral("\x1b")}};
  for (const auto& [key, text] : keys) {
    ExpectStrip({}, Qt::Key_Escape, [text](TFText& strip) { EXPECT_EQ(strip.Pisz->text(), text); });
    QTest::keyClick(&Hex(), key);
  }
}

TEST_F(TForm1TextEntry, TheKeysControlCharacterIsPassedOverAndTheTypedTextWritten) {
  // The character Enter, Backspace or Escape opened the strip with is no typed text: Enter in the
  // strip writes what was typed after it instead of refusing the whole text. (The built-in table
  // covers codes from 19 on, so Escape's own 1B is written.)
  OpenImage();
  const struct {
    Qt::Key key;
    std::string written;
  } cases[] = {{Qt::Key_Return, "ab."},
               {Qt::Key_Backspace, "ab."},
               {Qt::Key_Escape,
                "\x1B"
                "ab"}};
  for (const auto& c : cases) {
    ClickCell(Hex(), 0, 1);
    ExpectStrip(QStringLiteral("ab"), Qt::Key_Return);
    QTest::keyClick(&Hex(), c.key);
    EXPECT_EQ(Image(0x10, 3), c.written) << c.key;
    EXPECT_EQ(FText().WrittenCount(), c.written.back() == '.' ? 2 : 3) << c.key;
    rom_.WriteBytes(0, bytes_.data(), bytes_.size());
  }
}

TEST_F(TForm1TextEntry, CharactersOutsideTheCodePageAreDropped) {
  OpenImage();
  // On the grid: no strip opens (the script would fail on it).
  TypeText(&Hex(), QStringLiteral("ж"));
  // In the strip: the rest of the text stays.
  ExpectStrip(QStringLiteral("жbćд"), Qt::Key_Escape,
              [](TFText& strip) { EXPECT_EQ(strip.Pisz->text(), QStringLiteral("a")); });
  QTest::keyClick(&Hex(), Qt::Key_A);
  // The strip's edit keeps its text after closing, so it can be read here. Of the four characters
  // typed, the two Cyrillic ones are gone and ć, which Windows-1250 has, stays.
  EXPECT_EQ(FText().Pisz->text(), QStringLiteral("abć"));
}

TEST_F(TForm1TextEntry, MenuShortcutsDoNotOpenTheStrip) {
  OpenImage();
  // Shift+S saves the table; nothing is typed.
  QTest::keyClick(&Hex(), Qt::Key_S, Qt::ShiftModifier);
  // The file shows that the key reached the save command. A strip opening here would have no
  // answer in the script and would fail the test.
  EXPECT_TRUE(FileExists(NativePath(Path(QStringLiteral("game.tbl")))));
}

}  // namespace
}  // namespace vexil::testing
