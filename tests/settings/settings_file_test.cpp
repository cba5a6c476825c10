/*
 * Checks how settings are read from and written to an INI file, how a recent file's caption is cut
 * from its path, and how the place of the settings file is chosen. The load and save tests start
 * from a set of values, pass them through a file in a temporary folder or an INI text in memory,
 * and compare the whole result. The place tests first feed plain paths and flags to the deciding
 * functions, then ask for the real system's answer. Those change environment variables, which the
 * whole process shares, so a scope guard puts them back after each test.
 */
#include "settings/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

namespace fs = std::filesystem;
using vexil::testing::InOutErrorOf, vexil::testing::ReadFile, vexil::testing::TempFolder,
    vexil::testing::WriteFile;

// What the window and the emulator settings hold before the file is read.
StoredSettings Current() {
  // The window, slot and line length differ from the defaults 240, 228, 374, 578, slot 1 and
  // length 32, so a comparison shows whether a load kept, replaced or defaulted a value.
  StoredSettings values;
  values.Window = {11, 22, 33, 44};
  values.EmulatorPaths = {"/e/gba", "/e/nes", "/e/snes", "/e/sega", "/e/n64", "/e/other"};
  values.RecentFiles = {"old1", "old2", "old3", "old4", "old5"};
  values.RecentSlot = 4;
  values.LineLength = 99;
  return values;
}

// Takes the starting values by copy and returns them after the load, so each call begins afresh.
// The INI text is given directly, so no file has to exist under the name passed.
StoredSettings Loaded(std::string_view text, StoredSettings values = Current()) {
  LoadSettings(IniFile("unused.ini", text), values);
  return values;
}

// Serves as input for loading and as the exact expected output of saving, so key order, empty
// values and CR LF line ends all matter. It must stay in step with FullFileValues().
const char kFullFile[] =
    "[WINDOW]\r\n"
    "Left=1\r\n"
    "Top=2\r\n"
    "Height=3\r\n"
    "Width=4\r\n"
    "[EMU]\r\n"
    "GBA=/usr/bin/mgba\r\n"
    "NES=\r\n"
    "SNES=/opt/snes 9x/snes9x\r\n"
    "SEGA=\r\n"
    "N64=\r\n"
    "Other=/usr/bin/any\r\n"
    "[LastFile]\r\n"
    "1=/roms/a.gba\r\n"
    "2=C:\\roms\\game.smc\r\n"
    "3=\r\n"
    "4=\r\n"
    "5=\r\n"
    "Actual=3\r\n"
    "[Dlugosc]\r\n"
    "Lini=64\r\n";

StoredSettings FullFileValues() {
  StoredSettings values;
  values.Window = {1, 2, 3, 4};
  values.EmulatorPaths = {"/usr/bin/mgba", "", "/opt/snes 9x/snes9x", "", "", "/usr/bin/any"};
  values.RecentFiles = {"/roms/a.gba", "C:\\roms\\game.smc", "", "", ""};
  values.RecentSlot = 3;
  values.LineLength = 64;
  return values;
}

// A missing file is no error. The two groups of settings fall back differently: the recent files,
// slot and line length are reset, while the window and emulators use the values already held as
// their defaults.
TEST(LoadSettings, WithoutAFileEveryValueTakesItsDefault) {
  TempFolder dir;
  StoredSettings values = Current();
  LoadSettings(dir / "vexil.ini", values);
  StoredSettings expected = Current();  // the window and the emulators keep what they held
  expected.RecentFiles = {};
  expected.RecentSlot = 1;
  expected.LineLength = 32;
  EXPECT_EQ(values, expected);

  // On a fresh object the held values are the defaults themselves, so both kinds of fallback end
  // in the same result. The literal bounds pin the numbers, which a comparison with
  // StoredSettings{} alone would not.
  StoredSettings fresh;
  LoadSettings(dir / "vexil.ini", fresh);
  EXPECT_EQ(fresh.Window, (WindowBounds{240, 228, 374, 578}));
  EXPECT_EQ(fresh, StoredSettings{});
}

// A key missing from an existing file falls back just as it does when the whole file is missing.
TEST(LoadSettings, AFileWithTheLineLengthAloneDefaultsTheRest) {
  StoredSettings expected = Current();
  expected.RecentFiles = {};
  expected.RecentSlot = 1;
  expected.LineLength = 64;
  EXPECT_EQ(Loaded("[Dlugosc]\nLini=64\n"), expected);
}

TEST(LoadSettings, ReadsEveryKeyInAnyCase) {
  EXPECT_EQ(Loaded(kFullFile), FullFileValues());
  std::string lower;
  for (const char c : std::string(kFullFile)) {
    // Lowers ASCII letters only, in section names, keys and values alike; digits, backslashes and
    // line ends pass through.
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  StoredSettings expected = FullFileValues();
  expected.RecentFiles[1] = "c:\\roms\\game.smc";  // the values were lowered too
  EXPECT_EQ(Loaded(lower), expected);
}

// A number must read as a whole: 5.5 does not become 5, nor 0x20 become 0 or 32. 99999999999 is
// too large and gives the default 32, not its low eight bits, which would be 255.
TEST(LoadSettings, NumbersThatDoNotReadTakeTheDefault) {
  const StoredSettings values = Loaded(
      "[Window]\nLeft=abc\nTop=\nHeight=0x20\nWidth=5.5\n"
      "[LastFile]\nActual=one\n[Dlugosc]\nLini=99999999999\n");
  EXPECT_EQ(values.Window, Current().Window);
  EXPECT_EQ(values.RecentSlot, 1);
  EXPECT_EQ(values.LineLength, 32);
}

// Numbers that fit an int are cut to a byte instead of being refused: 300 is 256 + 44 and gives
// 44, and -1 gives 255. The slot is not limited to the five recent files either.
TEST(LoadSettings, TheSlotAndTheLineLengthKeepTheLowEightBits) {
  struct Case {
    const char* number;
    std::uint8_t low;
  };
  for (const Case c : {Case{"300", 44},
                       {"-1", 255},
                       {"256", 0},
                       {"255", 255},
                       {"0", 0},
                       {"-2147483648", 0},
                       {" 6 ", 6}}) {
    const StoredSettings values =
        Loaded(std::string("[LastFile]\nActual=") + c.number + "\n[Dlugosc]\nLini=" + c.number);
    EXPECT_EQ(values.LineLength, c.low) << c.number;
    EXPECT_EQ(values.RecentSlot, c.low) << c.number;
  }
}

// A folder under the file's name exists but cannot be read, so unlike a missing file it raises an
// error instead of giving defaults.
TEST(LoadSettings, AnUnreadableFileRaisesTheError) {
  TempFolder dir;
  fs::create_directory(dir / "vexil.ini");
  StoredSettings values;
  EXPECT_EQ(InOutErrorOf([&] { LoadSettings(dir / "vexil.ini", values); }), EISDIR);
}

TEST(SaveSettings, WritesAllSeventeenKeysInTheirOrder) {
  TempFolder dir;
  SaveSettings(dir / "vexil.ini", FullFileValues());
  EXPECT_EQ(ReadFile(dir / "vexil.ini"), kFullFile);

  // Empty paths still get their keys, so a saved file has the full set: 4 for the window, 6
  // emulators, 6 for the recent files and 1 for the line length.
  StoredSettings empty;
  SaveSettings(dir / "empty.ini", empty);
  const IniFile ini(dir / "empty.ini");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"WINDOW", "EMU", "LastFile", "Dlugosc"}));
  EXPECT_EQ(ini.Keys("EMU"),
            (std::vector<std::string>{"GBA", "NES", "SNES", "SEGA", "N64", "Other"}));
  EXPECT_EQ(ini.Keys("LastFile"), (std::vector<std::string>{"1", "2", "3", "4", "5", "Actual"}));
  EXPECT_EQ(ini.ReadString("LastFile", "Actual", ""), "1");
  EXPECT_EQ(ini.ReadString("Dlugosc", "Lini", ""), "32");
}

// Existing sections and keys keep their place and spelling, so left stays lower case. Missing keys
// go to the end of their section, and missing sections to the end of the file. The load comes
// first, so 300 is written back as 44, and the recent files, absent from the file, as empty.
TEST(SaveSettings, RewritesEveryKeyOfAHandWrittenFileAndKeepsItsOtherLines) {
  TempFolder dir;
  WriteFile(dir / "vexil.ini",
            "; mine\n[dlugosc]\nlini = 300\nnote=kept\n[window]\nleft=5\n[Extra]\nx=1\n");
  StoredSettings values = Current();
  LoadSettings(dir / "vexil.ini", values);
  EXPECT_EQ(values.LineLength, 44);
  EXPECT_EQ(values.Window.Left, 5);
  SaveSettings(dir / "vexil.ini", values);
  EXPECT_EQ(ReadFile(dir / "vexil.ini"),
            "; mine\r\n"
            "[dlugosc]\r\nlini=44\r\nnote=kept\r\n"
            "[window]\r\nleft=5\r\nTop=22\r\nHeight=33\r\nWidth=44\r\n"
            "[Extra]\r\nx=1\r\n"
            "[EMU]\r\nGBA=/e/gba\r\nNES=/e/nes\r\nSNES=/e/snes\r\nSEGA=/e/sega\r\nN64=/e/n64\r\n"
            "Other=/e/other\r\n"
            "[LastFile]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\nActual=1\r\n");
}

TEST(SaveSettings, WhatItWritesReadsBack) {
  TempFolder dir;
  StoredSettings values;
  values.Window = {-7, 0, 2147483647, -2147483647 - 1};
  // These paths hold characters an INI reader could trim or misread: outer spaces, quotes, an
  // equals sign, brackets and bytes outside ASCII. The last literal is split because d is a hex
  // digit and would otherwise be taken into the \xF3 escape.
  values.EmulatorPaths = {" /lead",
                          "/trail ",
                          "\"/quoted\"",
                          "/e=q",
                          "[x]",
                          "/\xB3\xF3"
                          "d\xBC"};
  values.RecentFiles = {"/roms/a b.smc", "", "/x/\"", "C:\\roms\\game.smc", "/r\tx"};
  // Slot 6 lies past the five recent files and still has to come back unchanged.
  values.RecentSlot = 6;
  values.LineLength = 255;
  SaveSettings(dir / "vexil.ini", values);
  // Starts from other values, so a window or emulator key left out of the file would show up as a
  // difference.
  StoredSettings read = Current();
  LoadSettings(dir / "vexil.ini", read);
  EXPECT_EQ(read, values);
}

// Written as it stands, such a path would spill into lines of its own, and the Lini=1 inside it
// would read as a setting. The whole value is dropped, not cut at the line end, and the line
// length of 32 shows that nothing leaked.
TEST(SaveSettings, APathWithALineEndIsWrittenEmpty) {
  StoredSettings values;
  values.EmulatorPaths[1] = "/bin/sh\n[Dlugosc]\nLini=1";
  values.EmulatorPaths[2] = "/bin/sh\r[Dlugosc]\rLini=1";
  values.RecentFiles[0] = "/roms/a\nb.smc";
  values.RecentFiles[1] = "/roms/a\rb.smc";
  IniFile ini("unused.ini", "");
  SaveSettings(ini, values);
  StoredSettings read = Current();
  // Parses the produced text anew, so the check covers what a later load would see and not just
  // the values held in ini.
  LoadSettings(IniFile("unused.ini", ini.Text()), read);
  EXPECT_EQ(read.EmulatorPaths[1], "");
  EXPECT_EQ(read.EmulatorPaths[2], "");
  EXPECT_EQ(read.RecentFiles[0], "");
  EXPECT_EQ(read.RecentFiles[1], "");
  EXPECT_EQ(read.LineLength, 32);
}

TEST(SaveSettings, CreatesTheFolderOfTheFile) {
  TempFolder dir;
  // Neither config nor the vexil folder in it exists yet, so saving has to create both levels.
  const fs::path file = dir / "config" / "vexil" / "vexil.ini";
  SaveSettings(file, StoredSettings{});
  StoredSettings read = Current();
  LoadSettings(file, read);
  EXPECT_EQ(read, StoredSettings{});
}

TEST(SaveSettings, AFileThatCannotBeWrittenRaisesTheError) {
  TempFolder dir;
  WriteFile(dir / "file", "x");
  // A regular file stands where the folder should be. Only the presence of an error is checked
  // here, not which one.
  EXPECT_TRUE(InOutErrorOf([&] { SaveSettings(dir / "file" / "vexil.ini", StoredSettings{}); }));
  fs::create_directory(dir / "vexil.ini");
  EXPECT_EQ(InOutErrorOf([&] { SaveSettings(dir / "vexil.ini", StoredSettings{}); }), EISDIR);
}

// Both kinds of slash count as delimiters on this system too. A path ending in one has an empty
// caption.
TEST(RecentCaption, IsTheTextAfterTheLastDelimiter) {
  EXPECT_EQ(RecentCaption("/roms/snes/game.smc"), "game.smc");
  EXPECT_EQ(RecentCaption("C:\\roms\\game.smc"), "game.smc");
  EXPECT_EQ(RecentCaption("game.smc"), "game.smc");
  EXPECT_EQ(RecentCaption("/roms/"), "");
  EXPECT_EQ(RecentCaption(""), "");
}

// The flag says whether the program's folder is the user's own. An empty configuration folder
// overrides it, leaving the program's folder as the last resort.
TEST(SettingsLocation, BesideTheProgramOnlyInAFolderOfTheUsersOwn) {
  EXPECT_EQ(ChooseSettingsFile("/home/u/vexil/vexil", true, "/home/u/.config"),
            fs::path("/home/u/vexil/vexil.ini"));
  EXPECT_EQ(ChooseSettingsFile("/opt/vexil/vexil", false, "/home/u/.config"),
            fs::path("/home/u/.config/vexil/vexil.ini"));
  EXPECT_EQ(ChooseSettingsFile("/usr/bin/vexil.bin", false, "/c"), fs::path("/c/vexil/vexil.ini"));
  EXPECT_EQ(ChooseSettingsFile("/usr/bin/vexil", false, ""), fs::path("/usr/bin/vexil.ini"));
}

// Root owns and may write every system folder: only the folder's place tells an installed
// program from a build tree.
TEST(SettingsLocation, AProgramFolderIsTheUsersOwnWhenOwnedWritableAndNoSystemFolder) {
  // The two flags are handed in as facts, so a row can describe a folder this machine does not
  // have. Own is expected only when both are true and the path lies outside the system folders.
  struct Case {
    const char* folder;
    bool writable;
    bool owned;
    bool own;
  };
  const Case cases[] = {
      {"/home/ala/vexil/build", true, true, true},
      {"/home/ala/vexil/build", true, false, false},  // a shared folder of someone else's
      {"/home/ala/vexil/build", false, true, false},
      {"/root/vexil/build", true, true, true},
      {"/tmp/vexil", true, true, true},
      {"/media/ala/PENDRIVE/vexil", true, true, true},
      {"/usrlocal/bin", true, true, true},  // a name that only begins like one
      {"/home/ala/usr/bin", true, true, true},
      {"/usr/bin", true, true, false},
      {"/usr", true, true, false},
      {"/usr/local/bin", true, true, false},
      {"/usr/lib/vexil", true, true, false},
      {"/opt/vexil/bin", true, true, false},
      {"/bin", true, true, false},
      {"/sbin", true, true, false},
      {"/lib/vexil", true, true, false},
      {"/lib64", true, true, false},
      {"/usr/bin", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnProgramFolder(c.folder, c.writable, c.owned), c.own)
        << c.folder << " writable " << c.writable << " owned " << c.owned;
  }
  // System folders are matched by whole names from the root, so /usrlocal is not /usr. The root
  // itself does not count, and a slash at the end makes no difference.
  EXPECT_FALSE(IsSystemFolder("usr/bin"));  // relative: no place on the system
  EXPECT_FALSE(IsSystemFolder("/"));
  EXPECT_TRUE(IsSystemFolder("/usr/bin/"));
  EXPECT_TRUE(IsSystemFolder("/libx32"));
}

// Only an absolute first argument is used; null, empty and relative ones fall back to .config in
// the home folder. Without a home the result is an empty path, which ChooseSettingsFile answers
// with the program's own folder.
TEST(SettingsLocation, TheUserConfigurationFolder) {
  EXPECT_EQ(UserConfigFolder("/x/cfg", "/home/u"), fs::path("/x/cfg"));
  EXPECT_EQ(UserConfigFolder(nullptr, "/home/u"), fs::path("/home/u/.config"));
  EXPECT_EQ(UserConfigFolder("", "/home/u"), fs::path("/home/u/.config"));
  EXPECT_EQ(UserConfigFolder("relative/cfg", "/home/u"), fs::path("/home/u/.config"));
  EXPECT_EQ(UserConfigFolder(nullptr, nullptr), fs::path());
  EXPECT_EQ(UserConfigFolder(nullptr, ""), fs::path());
}

// Sets an environment variable, or unsets it for null, for one scope.
class ScopedVariable {
 public:
  // The old value is copied before the change, because setting the variable may invalidate the
  // pointer getenv returned. An empty value sets the variable to empty, which is not the same as
  // unsetting it.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Guards on the same name must end in reverse order of their creation, as locals do, so that the
  // outermost one restores the original value last.
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly after something else had changed it.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  // Empty when the variable was unset, which the destructor tells apart from a variable set to an
  // empty string.
  std::optional<std::string> old_;
};

TEST(SettingsLocation, ForThisSystemABuildTreeKeepsThemBesideTheProgram) {
  TempFolder dir;
  EXPECT_EQ(SettingsFileFor(dir / "vexil"), dir / "vexil.ini");
  // The temporary path lives until the end of this declaration, and setenv copies the text, so no
  // pointer into it is needed later.
  const ScopedVariable config("XDG_CONFIG_HOME", (dir / "config").c_str());
  EXPECT_EQ(SettingsFileFor(dir / "missing" / "vexil"), dir / "config" / "vexil" / "vexil.ini");
}

// The installed program, whoever runs it: root may write /usr/bin, and must not leave a file there
// that removing the package would leave behind.
TEST(SettingsLocation, ForThisSystemAnInstalledProgramKeepsThemInTheConfigFolder) {
  TempFolder dir;
  const ScopedVariable config("XDG_CONFIG_HOME", (dir / "config").c_str());
  const fs::path expected = dir / "config" / "vexil" / "vexil.ini";
  EXPECT_EQ(SettingsFileFor("/usr/bin/vexil"), expected);
  EXPECT_EQ(SettingsFileFor("/usr/local/bin/vexil"), expected);
  EXPECT_EQ(SettingsFileFor("/opt/vexil/vexil"), expected);
  // Reached through a link of the user's own, /usr/bin is still a system folder.
  fs::create_directory_symlink("/usr/bin", dir / "bin");
  // The link sits in a folder of the user's own, so its unresolved path would not look like a
  // system folder. For an ordinary user the ownership of /usr/bin is enough to refuse it; for root
  // the place has to decide.
  EXPECT_EQ(SettingsFileFor(dir / "bin" / "vexil"), expected);
}

TEST(SettingsLocation, ForThisSystemAFolderOfSomeoneElsesIsNoneOfTheUsers) {
  TempFolder dir;
  const ScopedVariable config("XDG_CONFIG_HOME", (dir / "config").c_str());
  fs::create_directory(dir / "theirs");
  // Permission bits do not stop root, so root gives the folder to another account and tests the
  // ownership rule. Other users cannot give a folder away, so they drop its write permission and
  // test that rule instead.
  if (::geteuid() == 0) {
    // Root may write it all the same.
    ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
  } else {
    fs::permissions(dir / "theirs", fs::perms::owner_write, fs::perm_options::remove);
  }
  EXPECT_EQ(SettingsFileFor(dir / "theirs" / "vexil"), dir / "config" / "vexil" / "vexil.ini");
  fs::permissions(dir / "theirs", fs::perms::owner_all, fs::perm_options::add);
}

TEST(SettingsLocation, WithoutHomeTheConfigFolderIsInTheAccountsHome) {
  const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const ScopedVariable home("HOME", nullptr);
  // The record belongs to the C library and must not be freed. It is null when the account has no
  // entry, so the assertions stop the test before the pointer is used.
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  ASSERT_NE(account->pw_dir, nullptr);
  EXPECT_EQ(SettingsFileFor("/usr/bin/vexil"),
            fs::path(account->pw_dir) / ".config" / "vexil" / "vexil.ini");
  // An empty HOME must lead to the account's home just as an unset one does. This guard saved the
  // unset state and ends before the one above, which then brings back the original value.
  const ScopedVariable emptyHome("HOME", "");
  EXPECT_EQ(SettingsFileFor("/usr/bin/vexil"),
            fs::path(account->pw_dir) / ".config" / "vexil" / "vexil.ini");
}

}  // namespace
}  // namespace vexil
