#include "platform/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/errors.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

namespace fs = std::filesystem;

using vexil::testing::InOutErrorOf, vexil::testing::ModeOf, vexil::testing::NamesIn,
    vexil::testing::ReadFile, vexil::testing::TempFolder, vexil::testing::WriteFile;

// A fresh folder per test, removed with everything in it afterwards.
class FilesTest : public ::testing::Test {
 protected:
  fs::path Dir() const { return folder_.Path(); }

 private:
  TempFolder folder_;
};

// -- reading ------------------------------------------------------------------------------------

TEST_F(FilesTest, ReadWholeFileGivesEveryByteUnchanged) {
  // NUL, CR, LF and Ctrl+Z are data here, not text conventions.
  const std::string bytes("A\0B\r\n\x1a\r\xff\x80z", 10);
  WriteFile(Dir() / "data.bin", bytes);
  EXPECT_EQ(ReadWholeFile(Dir() / "data.bin"), bytes);
  WriteFile(Dir() / "empty.bin", "");
  EXPECT_EQ(ReadWholeFile(Dir() / "empty.bin"), "");
}

TEST_F(FilesTest, ReadWholeFileRaisesForWhatIsNotAReadableFile) {
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir() / "missing.tbl"); }), ENOENT);
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir()); }), EISDIR);
  WriteFile(Dir() / "file", "x");
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir() / "file" / "below"); }), ENOTDIR);
}

TEST_F(FilesTest, InOutErrorNamesTheFile) {
  const fs::path missing = Dir() / "missing.tbl";
  try {
    InputFile file(missing);
    FAIL() << "opened a missing file";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    const std::string message = e.what();
    EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
  }
}

TEST_F(FilesTest, InputFileReadsInPiecesAndRefusesToReadPastTheEnd) {
  WriteFile(Dir() / "data.bin", "0123456789");
  InputFile file(Dir() / "data.bin");
  EXPECT_EQ(file.Size(), 10u);
  char head[4] = {};
  file.ReadExact(head, sizeof head);
  EXPECT_EQ(std::string(head, sizeof head), "0123");
  char rest[7] = {};
  EXPECT_EQ(InOutErrorOf([&] { file.ReadExact(rest, sizeof rest); }), EIO);
  file.Close();
  file.Close();  // a second close has nothing left to close
}

TEST_F(FilesTest, InputFileNeedsNoWritePermission) {
  WriteFile(Dir() / "locked.bin", "abc");
  fs::permissions(Dir() / "locked.bin", fs::perms::owner_read);
  EXPECT_EQ(ReadWholeFile(Dir() / "locked.bin"), "abc");
}

// -- replacing ----------------------------------------------------------------------------------

TEST_F(FilesTest, ReplaceFileCreatesANewFileAndLeavesNothingElse) {
  const std::string bytes("\x00\x01\r\n\x1a", 5);
  ReplaceFile(Dir() / "new.bin", bytes.data(), bytes.size());
  EXPECT_EQ(ReadFile(Dir() / "new.bin"), bytes);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"new.bin"});
}

TEST_F(FilesTest, ReplaceFileWithNoBytesGivesAnEmptyFile) {
  WriteFile(Dir() / "old.bin", "old content");
  ReplaceFile(Dir() / "old.bin", nullptr, 0);
  EXPECT_TRUE(fs::exists(Dir() / "old.bin"));
  EXPECT_EQ(fs::file_size(Dir() / "old.bin"), 0u);
}

TEST_F(FilesTest, ReplaceFileLeavesNoTailOfALongerOldFile) {
  WriteFile(Dir() / "rom.bin", std::string(1000, 'o'));
  ReplaceFile(Dir() / "rom.bin", "new", 3);
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), "new");
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.bin"});
}

TEST_F(FilesTest, ReplaceFileNeverWritesIntoTheOldFile) {
  // A reader that holds the old file keeps seeing the old bytes: the new content went to another
  // file that took the old one's name.
  WriteFile(Dir() / "rom.bin", "old bytes");
  const int fd = ::open((Dir() / "rom.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ReplaceFile(Dir() / "rom.bin", "NEW", 3);
  char seen[16] = {};
  const ssize_t n = ::pread(fd, seen, sizeof seen, 0);
  ::close(fd);
  EXPECT_EQ(std::string(seen, n > 0 ? static_cast<std::size_t>(n) : 0), "old bytes");
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), "NEW");
}

class ReplaceFileModes : public FilesTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(ReplaceFileModes, ExistingTargetKeepsItsPermissionBits) {
  const fs::path target = Dir() / "table.tbl";
  WriteFile(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), GetParam()), 0);
  ReplaceFile(target, "new", 3);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplaceFileModes,
                         ::testing::Values(0600, 0200, 0640, 0604, 0666, 0700, 0755, 0777));

TEST_F(FilesTest, ReplaceFileThroughALinkReplacesTheFileItPointsAt) {
  WriteFile(Dir() / "real.bin", "old");
  fs::create_symlink("real.bin", Dir() / "link.bin");
  ReplaceFile(Dir() / "link.bin", "new", 3);
  EXPECT_TRUE(fs::is_symlink(Dir() / "link.bin"));
  EXPECT_EQ(ReadFile(Dir() / "real.bin"), "new");
  EXPECT_EQ(NamesIn(Dir()), (std::set<std::string>{"link.bin", "real.bin"}));
}

struct FailingTarget {
  const char* name;
  int error;
  // Prepares the folder and gives the path to write; the old file, if any, is "old.bin".
  fs::path (*make)(const fs::path& dir);
};

void PrintTo(const FailingTarget& c, std::ostream* os) {
  *os << c.name;
}

class ReplaceFileFailures : public FilesTest,
                            public ::testing::WithParamInterface<FailingTarget> {};

TEST_P(ReplaceFileFailures, RaiseTheErrorAndLeaveEverythingAsItWas) {
  WriteFile(Dir() / "old.bin", "old content");
  const fs::path target = GetParam().make(Dir());
  const auto namesBefore = NamesIn(Dir());
  const mode_t oldMode = ModeOf(Dir() / "old.bin");

  EXPECT_EQ(InOutErrorOf([&] { ReplaceFile(target, "new", 3); }), GetParam().error);

  EXPECT_EQ(ReadFile(Dir() / "old.bin"), "old content");
  EXPECT_EQ(ModeOf(Dir() / "old.bin"), oldMode);
  EXPECT_EQ(NamesIn(Dir()), namesBefore);  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceFileFailures,
    ::testing::Values(
        // Read-only is the owner's missing write bit, refused even where root could write.
        FailingTarget{"OwnerMayNotWrite", EACCES,
                      [](const fs::path& dir) {
                        fs::permissions(dir / "old.bin", fs::perms::owner_read |
                                                             fs::perms::group_write |
                                                             fs::perms::others_write);
                        return dir / "old.bin";
                      }},
        FailingTarget{"ReadOnlyThroughALink", EACCES,
                      [](const fs::path& dir) {
                        fs::permissions(dir / "old.bin", fs::perms::owner_read);
                        fs::create_symlink("old.bin", dir / "link.bin");
                        return dir / "link.bin";
                      }},
        FailingTarget{"TargetIsAFolder", EISDIR,
                      [](const fs::path& dir) {
                        fs::create_directory(dir / "folder.bin");
                        return dir / "folder.bin";
                      }},
        FailingTarget{"FolderDoesNotExist", ENOENT,
                      [](const fs::path& dir) { return dir / "missing" / "new.bin"; }},
        FailingTarget{"FolderIsAFile", ENOTDIR,
                      [](const fs::path& dir) { return dir / "old.bin" / "new.bin"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Caps the size of the files this process may write, so that a write fails part-way with EFBIG;
// unlike permissions, the cap holds for root too. Nothing may be printed while it is in force.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    rlimit capped = old_;
    capped.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

TEST_F(FilesTest, WriteFailingPartWayLeavesTheOldFileWhole) {
  const std::string old(3000, 'o');
  WriteFile(Dir() / "rom.bin", old);
  ASSERT_EQ(::chmod((Dir() / "rom.bin").c_str(), 0640), 0);
  const std::string bytes(256 * 1024, 'n');
  std::optional<int> error;
  bool capped = false;
  {
    FileSizeCap cap(64 * 1024);
    capped = cap.Ok();
    if (capped)
      error = InOutErrorOf([&] { ReplaceFile(Dir() / "rom.bin", bytes.data(), bytes.size()); });
  }
  if (!capped) GTEST_SKIP() << "cannot cap the file size here";
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), old);
  EXPECT_EQ(ModeOf(Dir() / "rom.bin"), 0640u);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.bin"});
}

// -- attributes and names -----------------------------------------------------------------------

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  WriteFile(Dir() / "file.tbl", "");
  fs::create_directory(Dir() / "folder.tbl");
  EXPECT_TRUE(FileExists(Dir() / "file.tbl"));
  EXPECT_FALSE(FileExists(Dir() / "folder.tbl"));
  EXPECT_FALSE(FileExists(Dir() / "missing.tbl"));
}

struct ModeChange {
  mode_t before;
  bool readOnly;
  mode_t after;
};

void PrintTo(const ModeChange& c, std::ostream* os) {
  *os << std::oct << c.before << (c.readOnly ? " read-only -> " : " writable -> ") << c.after
      << std::dec;
}

class SetReadOnlyModes : public FilesTest, public ::testing::WithParamInterface<ModeChange> {};

TEST_P(SetReadOnlyModes, ChangesOnlyTheOwnersWriteBit) {
  const fs::path file = Dir() / "rom.bin";
  WriteFile(file, "x");
  ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
  EXPECT_EQ(IsReadOnly(file), (GetParam().before & S_IWUSR) == 0);
  SetReadOnly(file, GetParam().readOnly);
  EXPECT_EQ(ModeOf(file), GetParam().after);
  EXPECT_EQ(IsReadOnly(file), GetParam().readOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SetReadOnlyModes,
    ::testing::Values(ModeChange{0644, true, 0444}, ModeChange{0666, true, 0466},
                      ModeChange{0700, true, 0500}, ModeChange{0444, true, 0444},
                      ModeChange{0444, false, 0644}, ModeChange{0466, false, 0666},
                      ModeChange{0500, false, 0700}, ModeChange{0000, false, 0200},
                      ModeChange{0644, false, 0644}));

TEST_F(FilesTest, AttributesOfAMissingFileRaise) {
  EXPECT_EQ(InOutErrorOf([&] { IsReadOnly(Dir() / "missing"); }), ENOENT);
  EXPECT_EQ(InOutErrorOf([&] { SetReadOnly(Dir() / "missing", false); }), ENOENT);
}

struct ExtCase {
  const char* path;
  const char* extension;
  const char* expected;
};

void PrintTo(const ExtCase& c, std::ostream* os) {
  *os << c.path << " + " << c.extension;
}

class ChangeFileExtCases : public ::testing::TestWithParam<ExtCase> {};

TEST_P(ChangeFileExtCases, ReplacesOrAddsTheExtension) {
  EXPECT_EQ(ChangeFileExt(GetParam().path, GetParam().extension), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, ChangeFileExtCases,
                         ::testing::Values(ExtCase{"x.txt", ".tbl", "x.tbl"},
                                           ExtCase{"game.gb", ".tbl", "game.tbl"},
                                           ExtCase{"roms/game", ".tbl", "roms/game.tbl"},
                                           ExtCase{"roms.d/game", ".tbl", "roms.d/game.tbl"},
                                           ExtCase{"a.b.c", ".tbl", "a.b.tbl"},
                                           ExtCase{"game.tbl", ".tbl", "game.tbl"},
                                           ExtCase{"apps/Vexil.exe", ".ini", "apps/Vexil.ini"}));

}  // namespace
}  // namespace vexil
