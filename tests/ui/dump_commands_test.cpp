// "&Zrzut do pliku" and "Wstaw z pliku..." through the real window: the marks and their status
// texts, the dump with its save dialog, the insert with its open dialog, and every refusal.
#include <QLabel>
#include <QScrollBar>

#include <filesystem>

#include "platform/errors.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tools/dump.h"

namespace vexil::testing {
namespace {

// Drives the dump and insert commands through a shown main window and compares the image bytes,
// the written text file, the marks and the status texts with worked-out values. A test opens an
// image with its table, marks rows, queues the scripted dialog answers and only then triggers the
// command, since the dialogs are answered while the trigger is still running. The helpers here do
// the opening and marking, and the insert fixture further down derives from this class and adds
// dump-shaped input files. The image, the marks and the script are shared by the steps of one test
// and fresh for the next.
class TForm1Dump : public Form1Fixture {
 protected:
  using FileCheck = ScriptedInteraction::FileCheck;

  // An image of letters with a table beside it: 41 to 5A as themselves, 8081 as "th".
  void OpenImage(std::size_t size) {
    bytes_ = Letters(size);
    // Written before the image is opened: it shares the image's base name, and no later step loads
    // a table, though the dumps expect its "th" entry.
    WriteFile(QStringLiteral("game.tbl"), kTable);
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
  }

  // The cursor on line `line` of the page scrolled to `position`, then the mark command.
  void Mark(const char* item, int position, int line) {
    Form().Scroll->setValue(position);
    ClickCell(Hex(), 5, line);
    Item(item)->trigger();
  }

  // Rows are reached by scrolling them to the top line, so this works only for rows up to the
  // scroll bar's maximum. Rows on the last page below its first line need Mark with a line of
  // their own.
  void MarkRows(int startRow, int endRow) {
    Mark("AdresStartu1", startRow, 0);
    Mark("AdresKoca1", endRow, 0);
  }

  void Trigger(const char* item) {
    Item(item)->trigger();
    QApplication::processEvents();
  }

  // The file checks run while the dialog is up: the wait panel is shown below it.
  FileCheck WaitShown() {
    // The check is returned, not run: the script calls it with the dialog's request, when the
    // panel's state during the dialog can still be seen.
    return [this](const FileDialogRequest&) { EXPECT_TRUE(Form().WaitMessage->isVisible()); };
  }

  void ExpectWindowBack() {
    EXPECT_FALSE(Form().WaitMessage->isVisible());
    EXPECT_TRUE(Form().isEnabled());
  }

  static constexpr char kTable[] =
      "41=A\r\n42=B\r\n43=C\r\n44=D\r\n45=E\r\n46=F\r\n47=G\r\n48=H\r\n49=I\r\n4A=J\r\n4B=K\r\n"
      "4C=L\r\n4D=M\r\n4E=N\r\n4F=O\r\n50=P\r\n51=Q\r\n52=R\r\n53=S\r\n54=T\r\n55=U\r\n56=V\r\n"
      "57=W\r\n58=X\r\n59=Y\r\n5A=Z\r\n8081=th\r\n";

  // The bytes the image is expected to hold. It is a separate copy, so a test that changes the
  // open image through rom_ must make the same change here.
  std::vector<std::uint8_t> bytes_;
};

// The expected texts are as wide as the image size in hex: 400h gives three digits, 10000h five,
// 100000h six. For the last case (1234h + 4) * 16 is 12380h, padded to 012380, and the end mark is
// 15 higher.
TEST_F(TForm1Dump, MarksShowTheirTextsWithTheAddressWidth) {
  struct Case {
    std::size_t size;
    int position, line;
    QString start, end;
  };
  // The mark has at least as many digits as the addresses, more when it needs them.
  const Case cases[] = {
      {0x400, 3, 2, QStringLiteral("050"), QStringLiteral("05F")},
      {0x10000, 0x20, 1, QStringLiteral("00210"), QStringLiteral("0021F")},
      {0x100000, 0x1234, 4, QStringLiteral("012380"), QStringLiteral("01238F")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    OpenImage(c.size);
    Mark("AdresStartu1", c.position, c.line);
    EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Startu"));
    EXPECT_EQ(Form().StatusText(0), c.start);
    EXPECT_EQ(Form().Marks().DumpStart, (c.position + c.line) * 16);
    Mark("AdresKoca1", c.position, c.line);
    EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
    EXPECT_EQ(Form().StatusText(0), c.end);
    EXPECT_EQ(Form().Marks().DumpEnd, (c.position + c.line) * 16 + 15);
  }
}

// Nothing is clicked, so the cursor is still on the first line and the scroll position 2 alone
// gives 20h and 2Fh. The two cancelled dialogs are the evidence for the other shortcuts: Done
// holds only when both were asked for.
TEST_F(TForm1Dump, TheShortcutsReachTheCommands) {
  OpenImage(0x400);
  Form().Scroll->setValue(2);
  QTest::keyClick(&Form(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Form().Marks().DumpStart, 0x20);
  QTest::keyClick(&Form(), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Form().Marks().DumpEnd, 0x2F);
  script_.ExpectSaveFileCancelled();
  QTest::keyClick(&Form(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  script_.ExpectOpenFileCancelled();
  QTest::keyClick(&Form(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(script_.Done());
}

TEST_F(TForm1Dump, DumpWritesTheTxtFileAndClearsTheMarks) {
  OpenImage(0x400);
  bytes_[0x20] = 0x80;
  bytes_[0x21] = 0x81;
  bytes_[0x22] = 0x00;
  // Puts the three bytes into the open image as well as into bytes_. The pair 80 81 has a table
  // entry and must come out as <!th>, while 00 has none and must come out as <$00>.
  rom_.WriteBytes(0x20, bytes_.data() + 0x20, 3);
  MarkRows(2, 3);
  script_.ExpectSaveFile(Path(QStringLiteral("script.bin")), WaitShown());
  Trigger("Zrzucaj1");
  std::string line = "<!th><$00>";
  // The marks cover 32 bytes, but a dump is written in blocks of 320, so the text runs on to
  // offset 15Fh. The first three bytes are already in the line as two codes, and the other 317 are
  // letters that stand for themselves.
  for (std::size_t i = 0x23; i < 0x20 + 320; ++i) line += static_cast<char>(bytes_[i]);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("script.txt"))),
            "Start: 20 ( 32 )  End: 3F ( 63 )\r\n\r\n\r\n" + line + "\r\n<END>");
  // The chosen name ended in .bin; the dump replaces that extension, so no file may appear under
  // the name as it was chosen.
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("script.bin"))));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Zrzucony"));
  EXPECT_EQ(Form().StatusText(2), QString());
  EXPECT_FALSE(Form().Marks().BothSet());
  EXPECT_EQ(Form().Marks().DumpStart, -1);
  ExpectWindowBack();
  // The marks are gone: the next dump does nothing, and asks nothing.
  Trigger("Zrzucaj1");
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Zrzucony"));
}

TEST_F(TForm1Dump, DumpOverwritesAnExistingTxtFile) {
  OpenImage(0x400);
  WriteFile(QStringLiteral("old.txt"), std::string(5000, 'x'));
  MarkRows(0, 0);
  script_.ExpectSaveFile(Path(QStringLiteral("old.txt")));
  Trigger("Zrzucaj1");
  const std::string written = ReadAll(Path(QStringLiteral("old.txt")));
  // rfind with position 0 matches only at the very start, so this is a "starts with" check.
  EXPECT_EQ(written.rfind("Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nABCDEFGHIJKLMNOP", 0), 0u);
  // Header of 29, three line breaks of 6, one block of 320, a line break of 2 and <END> of 5 make
  // 362 bytes. Any of the 5000 old bytes left behind would make the file longer.
  EXPECT_EQ(written.size(), std::string("Start: 0 ( 0 )  End: F ( 15 )").size() + 6 + 320 + 2 + 5);
}

TEST_F(TForm1Dump, DumpWithAMarkUnsetOrCancelledKeepsEverything) {
  OpenImage(0x400);
  Mark("AdresStartu1", 1, 0);
  Trigger("Zrzucaj1");  // no end mark: no dialog at all
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Startu"));
  ExpectWindowBack();

  Mark("AdresKoca1", 4, 0);
  script_.ExpectSaveFileCancelled(WaitShown());
  Trigger("Zrzucaj1");
  EXPECT_EQ(Form().Marks().DumpStart, 0x10);
  EXPECT_EQ(Form().Marks().DumpEnd, 0x4F);
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("04F"));
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  ExpectWindowBack();
  // The two entries are the image and its table, so neither the skipped nor the cancelled dump
  // left a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath(dir_.path())), {}), 2);
}

TEST_F(TForm1Dump, EndBeforeStartIsRefusedWithoutADialog) {
  OpenImage(0x400);
  // Row 5 starts at 50h and row 4 ends at 4Fh, so the end lies just one byte before the start, the
  // closest refused case.
  MarkRows(5, 4);
  script_.ExpectMessageBox(QStringLiteral("Adres końca jest przed adresem startu."),
                           QMessageBox::Ok, [this](const MessageRequest& request) {
                             EXPECT_EQ(request.caption, QStringLiteral("Błąd!"));
                             EXPECT_TRUE(Form().WaitMessage->isVisible());
                           });
  Trigger("Zrzucaj1");
  EXPECT_EQ(Form().Marks().DumpStart, 0x50);
  EXPECT_EQ(Form().Marks().DumpEnd, 0x4F);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  ExpectWindowBack();
}

TEST_F(TForm1Dump, AStartMarkPastTheEndIsRefusedWithoutADialog) {
  // Marks set on a larger image stay when a smaller one is opened.
  OpenImage(0x1000);
  MarkRows(0x80, 0x90);
  OpenImage(0x400);
  // Guards the premise of the test: had opening the smaller image cleared the marks, the dump
  // would have done nothing and no message would come.
  ASSERT_EQ(Form().Marks().DumpStart, 0x800);
  script_.ExpectMessageBox(QStringLiteral("Adres startu leży poza plikiem ROM."), QMessageBox::Ok,
                           [this](const MessageRequest& request) {
                             EXPECT_EQ(request.caption, QStringLiteral("Błąd!"));
                             EXPECT_TRUE(Form().WaitMessage->isVisible());
                           });
  Trigger("Zrzucaj1");
  EXPECT_TRUE(script_.Done());
  EXPECT_EQ(Form().Marks().DumpStart, 0x800);
  EXPECT_EQ(Form().Marks().DumpEnd, 0x90F);
  // Still two files, because the second image and table overwrote the first pair under the same
  // names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath(dir_.path())), {}), 2);
  ExpectWindowBack();

  // A start on the image's last row is dumped, its block cut at the end.
  const int top = std::min(0x3F, Form().Scroll->maximum());
  Mark("AdresStartu1", top, 0x3F - top);
  Mark("AdresKoca1", top, 0x3F - top);
  script_.ExpectSaveFile(Path(QStringLiteral("last.txt")));
  Trigger("Zrzucaj1");
  // Only 16 bytes follow the start mark, so the single block holds 16 characters instead of 320.
  std::string line(bytes_.end() - 16, bytes_.end());
  EXPECT_EQ(ReadAll(Path(QStringLiteral("last.txt"))),
            "Start: 3F0 ( 1008 )  End: 3FF ( 1023 )\r\n\r\n\r\n" + line + "\r\n<END>");
}

// Marks can be set even with no bytes to mark: row 0 gives 0 and 15. The refusal therefore has to
// come from the image's size, not from an unset mark.
TEST_F(TForm1Dump, AnEmptyImageIsRefusedWithoutADialog) {
  OpenImage(0);
  MarkRows(0, 0);
  ASSERT_TRUE(Form().Marks().BothSet());
  script_.ExpectMessageBox(
      QStringLiteral("Plik ROM jest pusty: nie ma czego zrzucić."), QMessageBox::Ok,
      [](const MessageRequest& request) { EXPECT_EQ(request.caption, QStringLiteral("Błąd!")); });
  Trigger("Zrzucaj1");
  EXPECT_TRUE(script_.Done());
  EXPECT_TRUE(Form().Marks().BothSet());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath(dir_.path())), {}), 2);
  ExpectWindowBack();
}

TEST_F(TForm1Dump, ADumpCoversEveryMarkedRowInWholeBlocks) {
  // 21 rows: two blocks, the second running 19 rows past the end mark.
  OpenImage(0x1000);
  // Rows 10h to 24h are 336 bytes. The second block is still written whole, up to 640 bytes, while
  // the header keeps the marked end, 24Fh, and a line break separates the blocks.
  MarkRows(0x10, 0x24);
  script_.ExpectSaveFile(Path(QStringLiteral("rows.txt")));
  Trigger("Zrzucaj1");
  const std::string first(bytes_.begin() + 0x100, bytes_.begin() + 0x100 + 320);
  const std::string second(bytes_.begin() + 0x100 + 320, bytes_.begin() + 0x100 + 640);
  EXPECT_EQ(
      ReadAll(Path(QStringLiteral("rows.txt"))),
      "Start: 100 ( 256 )  End: 24F ( 591 )\r\n\r\n\r\n" + first + "\r\n" + second + "\r\n<END>");
}

TEST_F(TForm1Dump, AFailedDumpIsReportedAndKeepsTheMarks) {
  OpenImage(0x400);
  MarkRows(0, 1);
  const QString target = Path(QStringLiteral("missing/d.bin"));
  QString shown;
  try {
    // Builds the expected message from the same exception type, error code and path, so the test
    // does not depend on the wording of the system's error text. The path ends in .txt because the
    // extension is replaced before the file is opened.
    throw EInOutError(ENOENT, NativePath(Path(QStringLiteral("missing/d.txt"))));
  } catch (const std::exception& error) {
    shown = ErrorBoxText(error);
  }
  script_.ExpectSaveFile(target).ExpectErrorBox(shown);
  Trigger("Zrzucaj1");
  EXPECT_TRUE(Form().Marks().BothSet());
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("01F"));
  ExpectWindowBack();
}

// With no image the cursor stands at offset 0, so the marks become 0 and 15 and the status shows a
// single digit. Both marks are set here, so it is the lack of an image that must keep the commands
// from asking.
TEST_F(TForm1Dump, WithNoImageOpenNothingIsAskedOrClaimed) {
  Trigger("AdresStartu1");
  Trigger("AdresKoca1");
  EXPECT_EQ(Form().Marks().DumpStart, 0);
  EXPECT_EQ(Form().Marks().DumpEnd, 15);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  // Neither asks for a file: the script would fail on a dialog.
  Trigger("Zrzucaj1");
  Trigger("Wklejzpliku1");
  EXPECT_TRUE(Form().Marks().BothSet());
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("F"));
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  ExpectWindowBack();

  // After "Zam&knij" likewise.
  OpenImage(0x400);
  // Closing leaves the marks set, which again makes the closed image the only reason for the two
  // commands to stay silent.
  Trigger("Zamknij1");
  Trigger("Zrzucaj1");
  Trigger("Wklejzpliku1");
  EXPECT_TRUE(Form().Marks().BothSet());
}

class TForm1Insert : public TForm1Dump {
 protected:
  QString Dump(const std::string& header, const std::string& text) {
    return WriteFile(QStringLiteral("in.txt"), header + "\r\n\r\n\r\n" + text + "\r\n<END>");
  }
  // The open dialog comes up with no name chosen and the wait panel below it.
  FileCheck NoNameAndWaitShown() {
    return [this](const FileDialogRequest& request) {
      EXPECT_EQ(request.fileName, QString());
      EXPECT_TRUE(Form().WaitMessage->isVisible());
    };
  }
};

TEST_F(TForm1Insert, WritesTheBytesShowsThemAndClearsTheMarks) {
  OpenImage(0x400);
  MarkRows(1, 2);
  // Leaves a name in the dialog on purpose; the check on the request then shows that the command
  // clears it before asking.
  Form().OpenD().SetFileName(Path(QStringLiteral("game.gb")));
  // The two start values disagree: hex 20 is 32, but the parentheses say 34. The bytes are
  // expected from 34 on, so the decimal number decides, and neither the hex number nor the marked
  // rows 1 and 2 do.
  const QString file = Dump("Start: 20 ( 34 )  End: 3F ( 63 )", "TH<!th>Q<$00><$fe>Z");
  script_.ExpectOpenFile(file, NoNameAndWaitShown());
  Form().Scroll->setValue(2);
  Trigger("Wklejzpliku1");
  std::vector<std::uint8_t> expected = bytes_;
  // Seven items become eight bytes, since <!th> writes the two bytes 80 81. The code <$fe> shows
  // that lower-case hex digits are accepted.
  const std::vector<std::uint8_t> written = {0x54, 0x48, 0x80, 0x81, 0x51, 0x00, 0xFE, 0x5A};
  std::copy(written.begin(), written.end(), expected.begin() + 34);
  EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), expected);
  // The page on view shows them at once.
  EXPECT_EQ(HexRow(0), HexOf(expected, 0x20, 0x30));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Wklejony"));
  EXPECT_EQ(Form().StatusText(2), QString());
  EXPECT_FALSE(Form().Marks().BothSet());
  EXPECT_EQ(Form().Marks().DumpEnd, -1);
  ExpectWindowBack();
  // The marks are gone: "Zrzucaj..." does nothing until both are set again.
  Trigger("Zrzucaj1");
}

TEST_F(TForm1Insert, CancelledChangesNothing) {
  OpenImage(0x400);
  MarkRows(1, 2);
  script_.ExpectOpenFileCancelled(NoNameAndWaitShown());
  Trigger("Wklejzpliku1");
  EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), bytes_);
  EXPECT_TRUE(Form().Marks().BothSet());
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Pobrał Adres Końca"));
  ExpectWindowBack();
}

// Every case must leave the image and the marks as they were, so the cases share one opened image
// and one pair of marks. Columns in the messages count characters from 1: in "<!th>A<#the>B" five
// characters and the A come first, so the bad name is at column 7. The UTF-8 letter is two bytes
// but one character, reported at column 3. For PastTheEnd, 1022 + 3 is 1025, one more than the
// image holds.
TEST_F(TForm1Insert, RefusalsSayWhichAndWriteNothing) {
  struct Case {
    const char* name;
    std::string header, text;
    QString message;
  };
  const Case cases[] = {
      {"NoOffset", "Start: 20", "AB",
       QStringLiteral("Pierwsza linia pliku nie podaje adresu startu.")},
      {"NoBlankAfterIt", "Start: 20 ( 32", "AB",
       QStringLiteral("Pierwsza linia pliku nie podaje adresu startu.")},
      {"StartAtTheEnd", "Start: 400 ( 1024 )  End: 40F ( 1039 )", "",
       QStringLiteral("Adres startu leży poza plikiem ROM.")},
      {"NegativeStart", "Start: 0 ( -2 )  End: F ( 15 )", "AB",
       QStringLiteral("Adres startu leży poza plikiem ROM.")},
      {"PastTheEnd", "Start: 3FE ( 1022 )  End: 40F ( 1039 )", "ABC",
       QStringLiteral("Tekst nie mieści się w pliku ROM: sięga za jego koniec.")},
      // Text that no entry writes, named with its place in the file: nothing before it is
      // written either.
      {"Character", "Start: 20 ( 32 )  End: 3F ( 63 )", "ABxC",
       QStringLiteral("Linia 4, kolumna 3: żaden wpis tablicy nie zapisuje znaku \"x\".")},
      {"PolishCharacterOfAUtf8File", "Start: 20 ( 32 )  End: 3F ( 63 )", "AB\xC5\xBC<#th>",
       QStringLiteral("Linia 4, kolumna 3: żaden wpis tablicy nie zapisuje znaku \"ż\".")},
      {"Name", "Start: 20 ( 32 )  End: 3F ( 63 )", "<!th>A<#the>B",
       QStringLiteral("Linia 4, kolumna 7: \"<#the>\" nie nazywa żadnego wpisu tablicy.")},
      {"HexDigits", "Start: 20 ( 32 )  End: 3F ( 63 )", "A<$4G>",
       QStringLiteral("Linia 4, kolumna 2: \"<$4G>\" nie jest bajtem: po <$ stoją dwie cyfry "
                      "szesnastkowe.")},
      {"BlankForNoEntry", "Start: 20 ( 32 )  End: 3F ( 63 )", "AB CD",
       QStringLiteral("Linia 4, kolumna 3: żaden wpis tablicy nie zapisuje znaku \" \".")},
  };
  OpenImage(0x400);
  MarkRows(1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Queued in the order they must appear: the file is chosen and read first, and the refusal
    // follows.
    script_.ExpectOpenFile(Dump(c.header, c.text))
        .ExpectMessageBox(c.message, QMessageBox::Ok, [](const MessageRequest& request) {
          EXPECT_EQ(request.caption, QStringLiteral("Błąd!"));
        });
    Trigger("Wklejzpliku1");
    EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), bytes_);
    EXPECT_TRUE(Form().Marks().BothSet());
    // Still the text of the end mark on row 2, so a refusal does not touch the status.
    EXPECT_EQ(Form().StatusText(0), QStringLiteral("02F"));
    ExpectWindowBack();
  }
  // Two bytes that end exactly at the end fit.
  script_.ExpectOpenFile(Dump("Start: 3FE ( 1022 )  End: 40F ( 1039 )", "AB"));
  // 1022 + 2 is 1024, the image's size. With the three-byte case above, this pins the limit from
  // both sides.
  Trigger("Wklejzpliku1");
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Wklejony"));
}

TEST_F(TForm1Insert, TextPastTheHeadersRangeInWholeBlocksIsRefusedWithTheExcess) {
  // Two rows named: their one dump block takes 320 bytes, and not one more.
  struct Case {
    // Counted in bytes written to the image, not characters of text. It must be at least 2,
    // because the text starts with the two-byte <!th> and the rest is length - 2.
    std::size_t length;
    QString refusal;  // empty: written
  };
  // The refused lengths give excesses of 1, 3, 5 and 320, which between them need the three Polish
  // plural forms of "bajt".
  const Case cases[] = {
      {2, {}},
      {319, {}},
      {320, {}},
      {321,
       QStringLiteral("Tekst jest za długi o 1 bajt: sięga za zakres z pierwszej linii pliku.")},
      {323,
       QStringLiteral("Tekst jest za długi o 3 bajty: sięga za zakres z pierwszej linii pliku.")},
      {325,
       QStringLiteral("Tekst jest za długi o 5 bajtów: sięga za zakres z pierwszej linii pliku.")},
      {640, QStringLiteral(
                "Tekst jest za długi o 320 bajtów: sięga za zakres z pierwszej linii pliku.")},
  };
  // Large enough that the image's end never interferes: the longest text would reach 32 + 640 =
  // 672 of 2048 bytes, so only the header's range can refuse it.
  OpenImage(0x800);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // An accepted case changes the image and clears the marks, so both are set up again for each
    // length.
    rom_.WriteBytes(0, bytes_.data(), bytes_.size());
    MarkRows(1, 2);
    // "<!th>" counts as its two bytes.
    const std::string text = "<!th>" + std::string(c.length - 2, 'Q');
    script_.ExpectOpenFile(Dump("Start: 20 ( 32 )  End: 3F ( 63 )", text));
    if (!c.refusal.isEmpty()) {
      script_.ExpectMessageBox(c.refusal, QMessageBox::Ok, [](const MessageRequest& request) {
        EXPECT_EQ(request.caption, QStringLiteral("Błąd!"));
      });
    }
    Trigger("Wklejzpliku1");
    EXPECT_TRUE(script_.Done());
    std::vector<std::uint8_t> expected = bytes_;
    if (c.refusal.isEmpty()) {
      expected[0x20] = 0x80;
      expected[0x21] = 0x81;
      // Q is 51h. For length 2 the range is empty and only the 80 81 pair is expected.
      std::fill(expected.begin() + 0x22, expected.begin() + 0x20 + c.length, 0x51);
      EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Wklejony"));
      EXPECT_FALSE(Form().Marks().BothSet());
    } else {
      EXPECT_TRUE(Form().Marks().BothSet());
      EXPECT_EQ(Form().StatusText(0), QStringLiteral("02F"));
    }
    EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), expected);
    ExpectWindowBack();
  }
}

TEST_F(TForm1Insert, ErrorsAreShownAndGiveTheWindowBack) {
  OpenImage(0x400);
  MarkRows(1, 2);
  // The parentheses are in place but hold no number, so this ends in the error box with the
  // conversion's text, not in the refusal for a first line without an address.
  script_.ExpectOpenFile(Dump("Start: 20 ( x32 )  End: 3F ( 63 )", "AB"))
      .ExpectErrorBox(QStringLiteral("'x32' is not a valid integer value."));
  Trigger("Wklejzpliku1");
  ExpectWindowBack();

  const QString missing = Path(QStringLiteral("gone.txt"));
  QString shown;
  try {
    throw EInOutError(ENOENT, NativePath(missing));
  } catch (const std::exception& error) {
    shown = ErrorBoxText(error);
  }
  script_.ExpectOpenFile(missing).ExpectErrorBox(shown);
  Trigger("Wklejzpliku1");
  ExpectWindowBack();
  EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), bytes_);
  EXPECT_TRUE(Form().Marks().BothSet());
}

TEST_F(TForm1Insert, ADumpInsertedBackGivesTheBytesBack) {
  OpenImage(0x800);
  // Mixes the three forms a dump can write: the 80 81 pair, letters, and the low byte of i, which
  // runs from 00 to 7E in steps of 7 and mostly has no table entry.
  for (std::size_t i = 0x100; i < 0x180; i += 7) {
    bytes_[i] = 0x80;
    bytes_[i + 1] = 0x81;
    bytes_[i + 3] = static_cast<std::uint8_t>(i);
  }
  rom_.WriteBytes(0, bytes_.data(), bytes_.size());
  // Rows 10h to 20h are 272 bytes, so the dump is one block of 320, offsets 100h to 23Fh.
  MarkRows(0x10, 0x20);
  script_.ExpectSaveFile(Path(QStringLiteral("round.txt")));
  Trigger("Zrzucaj1");
  std::vector<std::uint8_t> scrambled = bytes_;
  // Changes exactly the bytes the dump covers. XOR with a non-zero value alters every one of them,
  // so a byte the insert missed would show in the comparison.
  for (std::size_t i = 0x100; i < 0x100 + 320; ++i) scrambled[i] ^= 0x5A;
  rom_.WriteBytes(0, scrambled.data(), scrambled.size());
  script_.ExpectOpenFile(Path(QStringLiteral("round.txt")));
  // The dump has cleared the marks by now, so the insert works without them and takes its place
  // from the file's first line alone.
  Trigger("Wklejzpliku1");
  EXPECT_EQ(std::vector<std::uint8_t>(rom_.RomData(), rom_.RomData() + rom_.RomSize()), bytes_);
}

}  // namespace
}  // namespace vexil::testing
