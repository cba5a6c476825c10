// The file named on the program's command line, opened through the real window as "Otwóż..." or
// "Otwóż tablice..." opens it.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "rom/rom_image.h"
#include "table/table_file.h"
#include "tests/ui/form1_fixture.h"
#include "widgets/interaction.h"

namespace vexil::testing {
namespace {

namespace fs = std::filesystem;

// Fills the first place of the argument list, where the program's own name stands; the file to
// open is looked for after it.
const QString kProgram = QStringLiteral("vexil");

// Base of the suites here. It opens a file by way of the argument list and holds the checks that
// the failing cases share.
class CommandLineOpen : public Form1Fixture {
 protected:
  // Queued events are run before returning, so that the checks see the window after its delayed
  // updates.
  void OpenNamed(const QString& argument) {
    Form().OpenCommandLine({kProgram, argument});
    QApplication::processEvents();
  }

  // The window as "Zamknij" leaves it when nothing was open before.
  void ExpectClosedWindow() {
    EXPECT_FALSE(Form().FileOpen());
    EXPECT_TRUE(Form().RomFreed());
    EXPECT_FALSE(Form().TableLoaded());
    EXPECT_EQ(rom_.RomSize(), 0u);
    EXPECT_FALSE(Form().Scroll->isEnabled());
    EXPECT_FALSE(Form().WaitMessage->isVisible());
    EXPECT_TRUE(Form().isEnabled());
    // A window that has opened nothing yet is titled just "ar", so this longer title shows that
    // the failed open went through the closing path.
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [  ] -> "));
    for (int r = 0; r < Hex().RowCount(); ++r) {
      EXPECT_EQ(HexRow(r), QString()) << r;
      EXPECT_EQ(Adres().Cell(0, r), QString()) << r;
    }
    EXPECT_EQ(Text().Cell(0, 0), QString());
  }

  // Gets the expected error text by making the same load fail on a separate image, so system
  // wording need not be spelled out. An empty result means that the load succeeded; callers assert
  // against that before using the text.
  static QString LoadError(const QString& path) {
    try {
      RomImage probe;
      probe.LoadRom(NativePath(path));
    } catch (const std::exception& error) {
      return ErrorBoxText(error);
    }
    return {};
  }
};

// Runs the test's body in another current folder and goes back after it.
class CurrentFolder {
 public:
  // The old folder is read in the initialiser, before the body changes it. EXPECT is used because
  // a fatal ASSERT returns from its function and cannot stand in a constructor.
  explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
  }
  // Runs on early returns from a failed ASSERT too, so later tests don't inherit the folder.
  ~CurrentFolder() { QDir::setCurrent(previous_); }
  // A copy would restore the folder a second time, at a moment nobody chose.
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  QString previous_;
};

TEST_F(CommandLineOpen, RomOpensAsOpenWouldWithItsTableAndRecentItem) {
  const auto bytes = Letters(0x100);
  const QString path = WriteRom(QStringLiteral("game.gb"), bytes);
  // Sharing the ROM's base name is what gets this table loaded along with it. The table has one
  // entry, for 41, so the first row shows "a" for its first byte and "#" for the other fifteen.
  WriteFile(QStringLiteral("game.tbl"), "41=a\r\n(20h)Menu\r\n");
  OpenNamed(path);
  EXPECT_TRUE(Form().FileOpen());
  EXPECT_EQ(Form().RomFileName(), path);
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> game.tbl"));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Otwarty"));
  // The last offset, 0x100 - 1, padded to the three digits that the address column uses.
  EXPECT_EQ(Form().StatusText(1), QStringLiteral("0FF"));
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("TABLICA"));
  EXPECT_TRUE(Form().Scroll->isEnabled());
  EXPECT_EQ(HexRow(0), HexOf(bytes, 0, 16));
  EXPECT_EQ(Adres().Cell(0, 1), QStringLiteral("010"));
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("a###############"));
  EXPECT_EQ(Form().RecentPath(0), path);
  EXPECT_EQ(Item("LF1")->text(), QStringLiteral("game.gb"));
  // Slots count from 1 while RecentPath counts from 0: the file went into slot 1, which is path 0,
  // and slot 2 is next.
  EXPECT_EQ(Form().RecentSlot(), 2);
  const QList<QAction*> marks = form_->findChild<QMenu*>(QStringLiteral("BookMark1"))->actions();
  // Fatal, because at(3) below needs a fourth action; that one comes from the table's "(20h)Menu"
  // line.
  ASSERT_EQ(marks.size(), 4);
  EXPECT_TRUE(marks.at(3)->text().contains(QStringLiteral("Menu")));
}

TEST_F(CommandLineOpen, NoFileNamedDoesNothing) {
  // An empty list, a list with the program alone and an empty file name all count as no file. The
  // title staying "ar" shows that not even the closing path ran.
  for (const QStringList& arguments :
       {QStringList{}, QStringList{kProgram}, QStringList{kProgram, QString()}}) {
    Form().OpenCommandLine(arguments);
    EXPECT_FALSE(Form().FileOpen());
    EXPECT_FALSE(Form().TableLoaded());
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar"));
    EXPECT_EQ(Form().RecentSlot(), 1);
  }
  // Only the first name counts.
  const QString first = WriteRom(QStringLiteral("first.gb"), Letters(0x20));
  const QString second = WriteRom(QStringLiteral("second.gb"), Letters(0x20));
  Form().OpenCommandLine({kProgram, first, second});
  EXPECT_EQ(Form().RomFileName(), first);
  EXPECT_EQ(Form().RecentPath(1), QString());
}

// The parameter picks the reason why the file cannot be opened; the switch in the test prepares it
// on disk.
class CommandLineUnopenable : public CommandLineOpen, public ::testing::WithParamInterface<int> {};

TEST_P(CommandLineUnopenable, ShowsTheErrorBoxAndLeavesTheWindowAsAfterClose) {
  QString path;
  switch (GetParam()) {
    case 0:
      path = Path(QStringLiteral("gone.gb"));
      break;
    case 1:
      path = Path(QStringLiteral("folder.gb"));
      ASSERT_TRUE(QDir().mkdir(path));
      break;
    default: {
      path = WriteRom(QStringLiteral("locked.gb"), Letters(0x20));
      ASSERT_EQ(::chmod(NativePath(path).c_str(), 0), 0);
      // Root passes permission checks whatever the mode bits say, so the locked file would open
      // and there would be no error to compare.
      if (::access(NativePath(path).c_str(), R_OK) == 0) GTEST_SKIP() << "root reads every file";
      break;
    }
  }
  const QString expected = LoadError(path);
  ASSERT_FALSE(expected.isEmpty());
  // The script has to know the box before the open, since the box comes up, and is answered,
  // inside OpenNamed.
  script_.ExpectErrorBox(expected);
  OpenNamed(path);
  ExpectClosedWindow();
  // As after "Otwóż...", a file that raised is not entered among the recent files.
  EXPECT_EQ(Form().RecentPath(0), QString());
  EXPECT_EQ(Form().RecentSlot(), 1);
}

// Range leaves out its end, giving 0, 1 and 2; the last one reaches the default branch.
INSTANTIATE_TEST_SUITE_P(MissingFolderUnreadable, CommandLineUnopenable, ::testing::Range(0, 3));

// The parameter is the file's size in bytes, taken on both sides of kMaxRomSize.
class CommandLineLimit : public CommandLineOpen,
                         public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(CommandLineLimit, OnlyFilesOverFortyMebibytesAreRefused) {
  const std::uint64_t size = GetParam();
  const QString path = Path(QStringLiteral("huge.bin"));
  { std::ofstream out(NativePath(path), std::ios::binary); }
  // Setting the length gives a file of the wanted size without writing tens of megabytes; the
  // added bytes read as zero.
  ASSERT_EQ(truncate(NativePath(path).c_str(), static_cast<off_t>(size)), 0);
  // The limit itself is still accepted: kMaxRomSize opens and kMaxRomSize + 1 is refused.
  const bool refused = size > kMaxRomSize;
  if (refused) {
    script_.ExpectMessageBox(
        QStringLiteral("Nieobsługuje większych\r\n plików niż 40MB."), QMessageBox::Ok,
        [](const MessageRequest& request) { EXPECT_EQ(request.caption, QStringLiteral("Błąd!")); });
  }
  OpenNamed(path);
  if (refused) {
    ExpectClosedWindow();
  } else {
    EXPECT_TRUE(Form().FileOpen());
    EXPECT_EQ(Form().StatusText(1), HexQString(size - 1, 1));
  }
  // "Otwóż..." enters a refused file too.
  EXPECT_EQ(Form().RecentPath(0), path);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CommandLineLimit,
                         ::testing::Values(std::uint64_t{kMaxRomSize} - 1,
                                           std::uint64_t{kMaxRomSize},
                                           std::uint64_t{kMaxRomSize} + 1,
                                           std::uint64_t{kMaxRomSize} + 0x10000));

TEST_F(CommandLineOpen, RelativeNameIsTakenFromTheCurrentFolderAndKeptAbsolute) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("roms")));
  const auto bytes = Letters(0x40);
  const QString path = WriteRom(QStringLiteral("roms/hero.sfc"), bytes);
  WriteFile(QStringLiteral("roms/hero.tbl"), "41=a\r\n");
  {
    // The scope ends before the checks, so a path that had been kept relative would by then point
    // into another folder.
    CurrentFolder inside(dir_.path());
    OpenNamed(QStringLiteral("roms/hero.sfc"));
  }
  ASSERT_TRUE(Form().FileOpen());
  // Both sides are resolved through symbolic links, because the current folder may be reported
  // under a different name than the temporary folder was given.
  EXPECT_EQ(QFileInfo(Form().RomFileName()).canonicalFilePath(),
            QFileInfo(path).canonicalFilePath());
  EXPECT_TRUE(QDir::isAbsolutePath(Form().RomFileName()));
  EXPECT_TRUE(QDir::isAbsolutePath(Form().RecentPath(0)));
  EXPECT_EQ(Form().RecentPath(0), Form().RomFileName());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ hero.sfc ] -> hero.tbl"));
  EXPECT_TRUE(fs::path(tab_.TableFile).is_absolute());

  // Saving from another folder writes the file that was opened, not one under the new folder.
  WriteFile(QStringLiteral("roms/hero.sfc"), "changed on disk");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("elsewhere")));
  {
    CurrentFolder elsewhere(Path(QStringLiteral("elsewhere")));
    // The file on disk was altered above, so finding the original letters in it again proves that
    // the save reached it.
    Item("Zapisz1")->trigger();
  }
  EXPECT_EQ(ReadAll(path), std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(fs::exists(NativePath(Path(QStringLiteral("elsewhere/roms")))));
}

// The parameter is the table's file name, whose extension must be recognised in whatever case it
// is written.
class CommandLineTable : public CommandLineOpen,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(CommandLineTable, TableFileOpensAsTheTableInUse) {
  const QString name = QString::fromLatin1(GetParam());
  // The three lines end up in different places: "[Menu]" becomes TableName, "41=a" is the one
  // entry counted in Counts[0], and "(1Ah)Start" becomes a bookmark.
  const QString path = WriteFile(name, "[Menu]\r\n41=a\r\n(1Ah)Start\r\n");
  OpenNamed(path);
  EXPECT_FALSE(Form().FileOpen());
  EXPECT_TRUE(Form().TableLoaded());
  EXPECT_EQ(tab_.TableFile, NativePath(path).string());
  EXPECT_EQ(tab_.TableName, "Menu");
  EXPECT_EQ(tab_.Counts[0], 1);
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("TABLICA"));
  // The brackets are empty because a table opened by itself leaves the window without an image.
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [  ] -> %1").arg(name));
  const QList<QAction*> marks = form_->findChild<QMenu*>(QStringLiteral("BookMark1"))->actions();
  ASSERT_EQ(marks.size(), 4);
  EXPECT_TRUE(marks.at(3)->text().contains(QStringLiteral("Start")));
  // "Otwóż tablice..." keeps no recent item.
  EXPECT_EQ(Form().RecentPath(0), QString());
  EXPECT_EQ(Form().RecentSlot(), 1);
}

INSTANTIATE_TEST_SUITE_P(AnyCase, CommandLineTable,
                         ::testing::Values("menu.tbl", "MENU.TBL", "Menu.Tbl"));

TEST_F(CommandLineOpen, TableThatCannotBeReadShowsTheErrorBoxAndChangesNothing) {
  const QString path = Path(QStringLiteral("gone.tbl"));
  QString expected;
  try {
    // A separate table takes the failing load, so tab_ is untouched until the window tries the
    // file itself.
    Tab probe;
    LoadTable(probe, NativePath(path));
  } catch (const std::exception& error) {
    expected = ErrorBoxText(error);
  }
  ASSERT_FALSE(expected.isEmpty());
  script_.ExpectErrorBox(expected);
  OpenNamed(path);
  EXPECT_FALSE(Form().TableLoaded());
  EXPECT_TRUE(tab_.TableFile.empty());
  // Still the title of a fresh window: unlike an image that fails to open, a failed table does not
  // close anything.
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar"));
}

// The settings are read first: the named file takes the recent item the settings file left next.
class CommandLineAfterSettings : public CommandLineOpen {
 protected:
  // The settings file must exist and settingsFile_ must name it before the base SetUp runs, or the
  // window would start with an empty recent list.
  void SetUp() override {
    settingsFile_ = NativePath(WriteFile(QStringLiteral("vexil.ini"),
                                         "[LastFile]\n1=/roms/a.gb\n2=/roms/b.gb\nActual=3\n"));
    CommandLineOpen::SetUp();
  }
};

TEST_F(CommandLineAfterSettings, NamedFileTakesTheNextRecentItem) {
  const QString path = WriteRom(QStringLiteral("c.gb"), Letters(0x20));
  OpenNamed(path);
  EXPECT_EQ(Form().RecentPath(0), QStringLiteral("/roms/a.gb"));
  EXPECT_EQ(Form().RecentPath(1), QStringLiteral("/roms/b.gb"));
  // "Actual=3" is a slot number counted from 1, so the file lands at path 2, and the next slot
  // becomes 4.
  EXPECT_EQ(Form().RecentPath(2), path);
  EXPECT_EQ(Form().RecentSlot(), 4);
}

}  // namespace
}  // namespace vexil::testing
