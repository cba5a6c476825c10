/*
 * Checks that the window position, the recent files, the line length and the emulator paths are
 * read from an INI file when the main window starts and written back when it closes. Most tests
 * put a file in place or open some files, close the window and compare the bytes on disk, or start
 * the window a second time over the same file. The file's path is held in settingsFile_, which
 * must be set before the base fixture's SetUp builds the window. Later changes reach the disk at
 * closing.
 */
#include <QAction>
#include <QStringList>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "settings/settings_file.h"
#include "tests/ui/form1_fixture.h"
#include "widgets/interaction.h"

namespace vexil::testing {
namespace {

namespace fs = std::filesystem;

// The main window over a settings file in the test's folder, and the program started again.
class SettingsWindow : public Form1Fixture {
 protected:
  void SetUp() override {
    // A derived fixture that has already written its own file keeps its path. Otherwise the path
    // names a file that does not exist yet, which gives a first start.
    if (settingsFile_.empty()) settingsFile_ = NativePath(Path(QStringLiteral("vexil.ini")));
    Form1Fixture::SetUp();
  }

  // The window closes as at the end of a run, and a new run starts with fresh settings.
  void Restart() {
    // Closing comes first because it writes the file that the second start reads. Resetting
    // settings_ then ensures that whatever the new window shows came from disk and not from
    // memory.
    CloseWindow();
    Form1Fixture::TearDown();
    settings_ = Settings{};
    // The base SetUp is called by name, so a derived SetUp does not run again and overwrite the
    // file just saved.
    Form1Fixture::SetUp();
  }

  void CloseWindow() {
    Form().close();
    QApplication::processEvents();
  }

  std::string SettingsText() const { return ReadAll(FromNativePath(settingsFile_)); }

  QString Caption(int item) { return Item(("LF" + std::to_string(item)).c_str())->text(); }
  QString Hint(int item) { return Item(("LF" + std::to_string(item)).c_str())->toolTip(); }
};

TEST_F(SettingsWindow, FirstStartTakesTheDefaultsAndCloseWritesEveryKey) {
  EXPECT_EQ(Form().geometry(), QRect(240, 228, 578, 374));
  // Item names count from 1 and RecentPath from 0, so LF1 goes with path 0.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Caption(i), QString()) << i;
    EXPECT_EQ(Form().RecentPath(i - 1), QString()) << i;
  }
  EXPECT_EQ(Form().RecentSlot(), 1);
  EXPECT_EQ(settings_.LineLength, 32);
  for (const fs::path& path : settings_.EmulatorPaths) EXPECT_TRUE(path.empty());
  // Starting with defaults creates no file. It appears at the first close.
  EXPECT_FALSE(fs::exists(settingsFile_));

  CloseWindow();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(SettingsText(),
            "[WINDOW]\r\nLeft=240\r\nTop=228\r\nHeight=374\r\nWidth=578\r\n"
            "[EMU]\r\nGBA=\r\nNES=\r\nSNES=\r\nSEGA=\r\nN64=\r\nOther=\r\n"
            "[LastFile]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\nActual=1\r\n"
            "[Dlugosc]\r\nLini=32\r\n");
}

class HandWrittenSettings : public SettingsWindow {
 protected:
  void SetUp() override {
    // The file mixes letter case, uses bare line feeds and leaves keys out, to show that names
    // match in any case and missing keys take defaults. The literal is split before "dka" because
    // d is a hex digit and would be read as part of the \xF3 escape.
    settingsFile_ = NativePath(WriteFile(QStringLiteral("vexil.ini"),
                                         "[window]\nleft=50\nTOP=60\nHeight=400\nWidth=600\n"
                                         "[Emu]\ngba=/usr/bin/mgba\n"
                                         "[LastFile]\n2=C:\\roms\\game.smc\n"
                                         "4=/roms/A&B \xB3\xF3"
                                         "dka.gba\nActual=300\n"
                                         "[DLUGOSC]\nLini=-1\n"));
    SettingsWindow::SetUp();
  }
};

TEST_F(HandWrittenSettings, AreAppliedToTheWindowTheItemsAndTheSettings) {
  EXPECT_EQ(Form().geometry(), QRect(50, 60, 600, 400));
  EXPECT_EQ(settings_.EmulatorPaths[0], fs::path("/usr/bin/mgba"));
  EXPECT_TRUE(settings_.EmulatorPaths[1].empty());
  // The slot is kept in one byte: 300 - 256 = 44. The line length of -1 becomes 255 in the same
  // way.
  EXPECT_EQ(Form().RecentSlot(), 44);
  EXPECT_EQ(settings_.LineLength, 255);
  // Every item's caption is replaced, an empty path giving an empty caption.
  const QString fourth = FromNativePath(
      "/roms/A&B \xB3\xF3"
      "dka.gba");
  EXPECT_EQ(Caption(1), QString());
  EXPECT_EQ(Caption(2), QStringLiteral("game.smc"));
  // A single & in a menu caption marks the shortcut letter, so the name's own & has to be doubled
  // to show. The stored path keeps it single.
  EXPECT_EQ(Caption(4), FileNamePart(fourth).replace(QStringLiteral("&"), QStringLiteral("&&")));
  EXPECT_EQ(Form().RecentPath(1), QStringLiteral("C:\\roms\\game.smc"));
  EXPECT_EQ(Hint(2), QStringLiteral("C:\\roms\\game.smc"));
  EXPECT_EQ(Form().RecentPath(3), fourth);
}

TEST_F(HandWrittenSettings, ARunThatChangesNothingWritesThemBackWhole) {
  CloseWindow();
  // Existing sections and keys keep their spelling and order, and missing keys are added at the
  // end of their section, which is why 1, 3 and 5 follow Actual. Line ends become CRLF, and the
  // numbers are written as they were reduced, 44 and 255.
  EXPECT_EQ(SettingsText(),
            "[window]\r\nleft=50\r\nTOP=60\r\nHeight=400\r\nWidth=600\r\n"
            "[Emu]\r\ngba=/usr/bin/mgba\r\nNES=\r\nSNES=\r\nSEGA=\r\nN64=\r\nOther=\r\n"
            "[LastFile]\r\n2=C:\\roms\\game.smc\r\n4=/roms/A&B \xB3\xF3"
            "dka.gba\r\n"
            "Actual=44\r\n1=\r\n3=\r\n5=\r\n"
            "[DLUGOSC]\r\nLini=255\r\n");
}

TEST_F(SettingsWindow, RecentFilesTheSlotAndTheLineLengthSurviveARestart) {
  const QString rom = WriteRom(QStringLiteral("hero quest.smc"), Letters(1024));
  Open(rom);
  // The same file opened twice fills two items, since no search for duplicates is made. The slot
  // goes from 1 to 3.
  Open(rom);
  settings_.LineLength = 80;
  settings_.EmulatorPaths[2] = "/opt/snes 9x/snes9x";
  Form().setGeometry(10, 20, 700, 500);

  Restart();
  EXPECT_EQ(Caption(1), QStringLiteral("hero quest.smc"));
  EXPECT_EQ(Caption(2), QStringLiteral("hero quest.smc"));
  EXPECT_EQ(Caption(3), QString());
  EXPECT_EQ(Form().RecentPath(0), rom);
  EXPECT_EQ(Hint(1), rom);
  EXPECT_EQ(Form().RecentSlot(), 3);
  EXPECT_EQ(settings_.LineLength, 80);
  EXPECT_EQ(settings_.EmulatorPaths[2], fs::path("/opt/snes 9x/snes9x"));
  EXPECT_EQ(Form().geometry(), QRect(10, 20, 700, 500));

  // The item opens its file, and the next opened file takes the slot read.
  Item("LF1")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Form().FileOpen());
  EXPECT_EQ(Form().RomFileName(), rom);
  const QString other = WriteRom(QStringLiteral("other.gba"), Letters(1024));
  Open(other);
  // Reopening through LF1 did not move the slot on from 3, so this file lands in item 3 and item 1
  // keeps its entry.
  EXPECT_EQ(Caption(3), QStringLiteral("other.gba"));
  EXPECT_EQ(Caption(1), QStringLiteral("hero quest.smc"));
}

class SlotAtTheTopOfItsByte : public SettingsWindow {
 protected:
  void SetUp() override {
    settingsFile_ = NativePath(WriteFile(QStringLiteral("vexil.ini"), "[LastFile]\nActual=254\n"));
    SettingsWindow::SetUp();
  }
};

// The slot is one byte: past 255 it comes round to 0 and then to the first item again.
TEST_F(SlotAtTheTopOfItsByte, WrapsRoundToTheFirstItemWithinTheRun) {
  QStringList paths;
  for (int i = 1; i <= 4; ++i) {
    paths << WriteRom(QStringLiteral("r%1.gb").arg(i), Letters(0x100));
    Open(paths.back());
  }
  // 254, 255 and 0 name no item; the fourth file takes item 1.
  EXPECT_EQ(Form().RecentPath(0), paths[3]);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Form().RecentPath(i), QString()) << i;
  // The slot ran 254, 255, 0, 1 and now stands at 2, and that value is what closing writes.
  EXPECT_EQ(Form().RecentSlot(), 2);
  CloseWindow();
  EXPECT_NE(SettingsText().find("Actual=2\r\n"), std::string::npos);
}

class UnwritableSettings : public SettingsWindow {
 protected:
  void SetUp() override {
    // A regular file where the file's folder should be: nothing can be written beneath it.
    settingsFile_ = NativePath(WriteFile(QStringLiteral("plain"), "x")) / "vexil.ini";
    SettingsWindow::SetUp();
  }
};

TEST_F(UnwritableSettings, CloseShowsTheErrorAndTheWindowStillCloses) {
  Open(WriteRom(QStringLiteral("game.smc"), Letters(1024)));
  ASSERT_TRUE(Form().FileOpen());
  QString shown;
  try {
    // Saving directly to the same bad path yields the exact text the error box must show, so the
    // test does not depend on the system's wording.
    SaveSettings(settingsFile_, StoredSettings{});
  } catch (const EInOutError& error) {
    shown = ErrorBoxText(error);
  }
  ASSERT_FALSE(shown.isEmpty());
  script_.ExpectErrorBox(shown);
  CloseWindow();
  EXPECT_TRUE(script_.Done());
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Form().FileOpen());
  // The failed save does not cut the closing short: the image is still released.
  EXPECT_EQ(rom_.RomSize(), 0u);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("plain"))), "x");
}

}  // namespace
}  // namespace vexil::testing
