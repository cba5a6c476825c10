#include <QDir>
#include <QFileInfo>
#include <QScrollBar>

#include "platform/files.h"
#include "table/table_file.h"
#include "tests/ui/form1_fixture.h"
#include "tools/messages.h"

namespace vexil::testing {
namespace {

// Starts with a 0x400 byte ROM of repeating capital letters open and no table file beside it, so
// the built-in table is in use.
class TForm1Table : public Form1Fixture {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    rom_path_ = WriteRom(QStringLiteral("game.gb"), Letters(0x400));
    Open(rom_path_);
  }
  QString rom_path_;
};

// What the error box shows when `path` cannot be read as a table.
QString LoadErrorText(const QString& path) {
  // The expected text comes from the loader's own exception. The table is read into a throwaway
  // Tab, so tab_ is untouched.
  try {
    Tab probe;
    LoadTable(probe, NativePath(path));
  } catch (const std::exception& error) {
    return ErrorBoxText(error);
  }
  // An empty result means that the table loaded. A caller that needs a failure should check for it
  // before queueing an error box.
  return {};
}

TEST_F(TForm1Table, OpenTableLoadsTheTblOfTheChosenNameAndRedrawsTheText) {
  Form().Scroll->setValue(4);  // row 4 starts with 'A' + 64 % 26 = 'M'
  WriteFile(QStringLiteral("names.tbl"), "[Names]\r\n4D=m\r\n4E4F=<no>\r\n");
  // The user picks names.txt, which does not exist. The command swaps the extension and loads
  // names.tbl.
  script_.ExpectOpenFile(Path(QStringLiteral("names.txt")), [](const FileDialogRequest& request) {
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.filterIndex, 1);  // "Plik tablicy znaków"
  });
  Item("OtwTablice1")->trigger();
  EXPECT_TRUE(Form().TableLoaded());
  EXPECT_EQ(tab_.TableFile, NativePath(Path(QStringLiteral("names.tbl"))).string());
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("TABLICA"));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> names.tbl"));
  // The row holds M, N, O and 13 more letters. 4D gives m, the pair 4E4F gives <no>, and the 13
  // bytes without an entry give one # each, which accounts for all 16.
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("m<no>#############"));

  // The dialog keeps the table filter for the next "&Otwóż...".
  script_.ExpectOpenFileCancelled(
      [](const FileDialogRequest& request) { EXPECT_EQ(request.filterIndex, 1); });
  Item("OtwtCtrlO1")->trigger();
}

TEST_F(TForm1Table, OpenTableKeepsATblExtensionOfAnyCaseAndReplacesAnyOther) {
  WriteFile(QStringLiteral("upper.TBL"), "[Upper]\r\n41=u\r\n");
  // This name differs from the one before only in case, so the test needs a file system that tells
  // them apart. Elsewhere the second write would replace the first.
  WriteFile(QStringLiteral("upper.tbl"), "[Lower]\r\n41=l\r\n");
  WriteFile(QStringLiteral("mixed.Tbl"), "[Mixed]\r\n41=m\r\n");
  WriteFile(QStringLiteral("plain.tbl"), "[Plain]\r\n41=p\r\n");
  const struct {
    const char* chosen;
    const char* loaded;
    const char* name;
  } cases[] = {
      {"upper.TBL", "upper.TBL", "Upper"}, {"upper.tbl", "upper.tbl", "Lower"},
      {"mixed.Tbl", "mixed.Tbl", "Mixed"}, {"plain.txt", "plain.tbl", "Plain"},
      {"plain", "plain.tbl", "Plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    script_.ExpectOpenFile(Path(QString::fromUtf8(c.chosen)));
    Item("OtwTablice1")->trigger();
    EXPECT_EQ(tab_.TableFile, NativePath(Path(QString::fromUtf8(c.loaded))).string());
    // The table name is the bracketed first line of the file, which shows which of the two "upper"
    // files was really read.
    EXPECT_EQ(std::string(tab_.TableName.view()), c.name);
  }
}

TEST_F(TForm1Table, FailedOpenIsReportedAndLeavesTheTableInUseAsItWas) {
  WriteFile(QStringLiteral("names.tbl"), "[Names]\r\n41=a\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("names.tbl")));
  Item("OtwTablice1")->trigger();
  // A full copy taken before the failures, to compare with the table in use after each of them.
  const Tab before = tab_;
  const QString caption = Form().windowTitle();
  const QString text = Text().Cell(0, 0);

  // A missing file, and a folder in the place of one.
  const QString missing = Path(QStringLiteral("none.tbl"));
  QDir(dir_.path()).mkdir(QStringLiteral("folder.tbl"));
  for (const QString& failing : {missing, Path(QStringLiteral("folder.tbl"))}) {
    const QString expected = LoadErrorText(failing);
    ASSERT_FALSE(expected.isEmpty());
    // The message names the file that failed.
    EXPECT_TRUE(expected.contains(QFileInfo(failing).fileName())) << qPrintable(expected);
    // Two answers are queued in the order they are needed: the file dialog first, then the error
    // box that the failed load brings up.
    script_.ExpectOpenFile(failing).ExpectErrorBox(expected);
    Item("OtwTablice1")->trigger();
    EXPECT_EQ(tab_.TableFile, NativePath(Path(QStringLiteral("names.tbl"))).string());
    EXPECT_EQ(tab_.TableName, before.TableName);
    EXPECT_EQ(tab_.Counts, before.Counts);
    EXPECT_TRUE(Form().TableLoaded());
    EXPECT_EQ(Form().windowTitle(), caption);
    EXPECT_EQ(Form().StatusText(3), QStringLiteral("TABLICA"));
    EXPECT_EQ(Text().Cell(0, 0), text);
    EXPECT_TRUE(Form().FileOpen());
  }

  // Saving afterwards writes the table where it came from, never into a file the user did not get.
  Item("SaveTable1")->trigger();
  // The table in use has one entry, and saving ends the list of entries with an empty line, hence
  // the second CRLF.
  EXPECT_EQ(ReadAll(Path(QStringLiteral("names.tbl"))), "[Names]\r\n41=a\r\n\r\n");
  EXPECT_FALSE(FileExists(NativePath(missing)));
}

TEST_F(TForm1Table, FailedOpenOfTheFirstTableKeepsTheBuiltInOne) {
  const QString missing = Path(QStringLiteral("none.tbl"));
  script_.ExpectOpenFile(missing).ExpectErrorBox(LoadErrorText(missing));
  Item("OtwTablice1")->trigger();
  EXPECT_EQ(tab_.TableFile, "");
  EXPECT_FALSE(Form().TableLoaded());
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("ASCI"));
  // With no table file in use, saving still goes beside the ROM.
  Item("SaveTable1")->trigger();
  EXPECT_TRUE(FileExists(NativePath(Path(QStringLiteral("game.tbl")))));
  EXPECT_FALSE(FileExists(NativePath(missing)));
}

TEST_F(TForm1Table, TableWithTooManyBookmarksSaysSo) {
  std::string table;
  for (int i = 0; i < 22; ++i) table.append("(").append(std::to_string(i)).append("h)mark\r\n");
  WriteFile(QStringLiteral("marks.tbl"), table);
  script_.ExpectOpenFile(Path(QStringLiteral("marks.tbl")))
      .ExpectMessageBox(QString::fromUtf8(Format(kLinesLeftOutText.Polish, {"2"})));
  Item("OtwTablice1")->trigger();
  EXPECT_EQ(tab_.Counts[4], 20);
  EXPECT_TRUE(Form().TableLoaded());
}

TEST_F(TForm1Table, CloseTableGoesBackToTheBuiltInTableOnlyWhenOneIsLoaded) {
  // Nothing loaded: nothing happens.
  tab_.TableName = TableNameText("kept");
  // A caption the program would not produce by itself, so any redraw by the command would show up
  // as a change.
  Form().setWindowTitle(QStringLiteral("untouched"));
  Item("CloseTable1")->trigger();
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("untouched"));

  WriteFile(QStringLiteral("t.tbl"), "41=a\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("t.tbl")));
  Item("OtwTablice1")->trigger();
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("a###############"));
  Item("CloseTable1")->trigger();
  EXPECT_FALSE(Form().TableLoaded());
  EXPECT_EQ(tab_.TableFile, "");
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("ASCI"));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> "));
  // The built-in table leaves the loaded table's first 19 one-byte slots in force.
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("aBCDEFGHIJKLMNOP"));
}

// The text column goes on showing the page the hex column shows, not the image's first rows.
TEST_F(TForm1Table, ClosingTheTableRedrawsThePageOnView) {
  // An entry for a byte the image lacks, so that the built-in table shows every byte as it is.
  WriteFile(QStringLiteral("t.tbl"), "7E=x\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("t.tbl")));
  Item("OtwTablice1")->trigger();
  for (const int top : {0, 5, Form().Scroll->maximum()}) {
    Form().Scroll->setValue(top);
    Item("CloseTable1")->trigger();
    const QString rowStart = Hex().Cell(0, 0);
    const auto first = static_cast<char>(rowStart.toUInt(nullptr, 16));
    EXPECT_EQ(Text().Cell(0, 0).left(1), QString(QLatin1Char(first))) << top;
    EXPECT_EQ(Adres().Cell(0, 0), QString::fromLatin1(HexText(top * 16u, 3))) << top;
    script_.ExpectOpenFile(Path(QStringLiteral("t.tbl")));
    Item("OtwTablice1")->trigger();
  }
}

TEST_F(TForm1Table, AnOpenedTableKeepsNothingOfTheOneBefore) {
  // The first table sets everything a file can; the second only one entry.
  WriteFile(QStringLiteral("first.tbl"),
            "[First]\r\n*=FE\r\n/=FF\r\n7E=~\r\n41=a\r\n42=b\r\n4445=<de>\r\n"
            "010203=x\r\n01020304=y\r\n(10h)Start\r\n");
  WriteFile(QStringLiteral("second.tbl"), "43=c\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("first.tbl")));
  Item("OtwTablice1")->trigger();
  ASSERT_EQ(Text().Cell(0, 0), QStringLiteral("ab#<de>###########"));
  script_.ExpectOpenFile(Path(QStringLiteral("second.tbl")));
  Item("OtwTablice1")->trigger();
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("##c#############"));
  EXPECT_EQ(tab_.LineBreakCode, "");
  EXPECT_EQ(tab_.EndCode, "");

  // Saved, the second file holds what it held, and no code or name of the first.
  Item("SaveTable1")->trigger();
  EXPECT_EQ(ReadAll(Path(QStringLiteral("second.tbl"))), "43=c\r\n\r\n");

  // Closing still keeps the first 19 one-byte slots of the table in use, and those are the
  // second table's alone: 41 and 42 show as the built-in table has them.
  Item("CloseTable1")->trigger();
  EXPECT_FALSE(Form().TableLoaded());
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("ABcDEFGHIJKLMNOP"));
}

TEST_F(TForm1Table, TheTableBesideARomKeepsNothingOfTheOneBefore) {
  WriteFile(QStringLiteral("first.tbl"), "[First]\r\n*=FE\r\n/=FF\r\n41=a\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("first.tbl")));
  Item("OtwTablice1")->trigger();
  ASSERT_EQ(tab_.EndCode, "FF");
  WriteFile(QStringLiteral("other.tbl"), "42=b\r\n");
  Open(WriteRom(QStringLiteral("other.gb"), Letters(0x100)));
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("#b##############"));
  Item("SaveTable1")->trigger();
  EXPECT_EQ(ReadAll(Path(QStringLiteral("other.tbl"))), "42=b\r\n\r\n");
}

TEST_F(TForm1Table, ShiftSInTheHexGridSavesTheTableBesideTheRom) {
  Hex().setFocus();
  QTest::keyClick(&Hex(), Qt::Key_S, Qt::ShiftModifier);
  const QString written = Path(QStringLiteral("game.tbl"));
  EXPECT_EQ(tab_.TableFile, NativePath(written).string());
  EXPECT_TRUE(Form().TableLoaded());
  // The file must match what the table in memory gives as text, and tab_ takes the new file as its
  // own.
  EXPECT_EQ(ReadAll(written), TableFileText(tab_));
  EXPECT_NE(ReadAll(written).find("41=A\r\n"), std::string::npos);
}

TEST_F(TForm1Table, SaveTableWritesTheTableInUse) {
  WriteFile(QStringLiteral("other.tbl"), "[Other]\r\n41=a\r\n");
  script_.ExpectOpenFile(Path(QStringLiteral("other.tbl")));
  Item("OtwTablice1")->trigger();
  // The entry is changed in memory only, so finding "changed" on disk shows that saving writes
  // tab_ and does not copy the old file.
  tab_.Texts1[0] = EntryText("changed");
  Item("SaveTable1")->trigger();
  EXPECT_EQ(ReadAll(Path(QStringLiteral("other.tbl"))), "[Other]\r\n41=changed\r\n\r\n");
  EXPECT_FALSE(FileExists(NativePath(Path(QStringLiteral("game.tbl")))));
}

using TForm1TableNoRom = Form1Fixture;

TEST_F(TForm1TableNoRom, SaveTableWithoutAnyNameWritesNothing) {
  Item("SaveTable1")->trigger();
  EXPECT_EQ(tab_.TableFile, "");
  EXPECT_FALSE(Form().TableLoaded());
  // With neither a table nor a ROM there is no base name, and adding the extension to nothing
  // would give ".tbl" in the current folder.
  EXPECT_FALSE(FileExists(".tbl"));
}

}  // namespace
}  // namespace vexil::testing
