/*
 * Checks the reading, replacing and attribute functions against real files, links, FIFOs, sockets
 * and folders, with most tests working in a fresh temporary folder. Errors are compared as errno
 * numbers taken from the raised EInOutError. For replacing, many tests take a snapshot with Tree
 * or NamesIn, run the save, and compare again, so a stray write, a lost link or a leftover
 * temporary file fails the test. Saves that must change user or be killed by a signal run in child
 * processes, which report back through their exit code or a pipe. The piecewise tests drive
 * ReplacementFile through its constructor, Write and Commit, for a named and for an unnamed
 * temporary file.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/errors.h"
#include "tests/support/file_size_cap.h"
#include "tests/support/non_regular_files.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

namespace fs = std::filesystem;

using vexil::testing::FifoWriterStandby, vexil::testing::KindOf, vexil::testing::MakeCharDevice,
    vexil::testing::MakeFifo, vexil::testing::MakeSocket;
using vexil::testing::FileSizeCap;
using vexil::testing::InOutErrorOf, vexil::testing::ModeOf, vexil::testing::NamesIn,
    vexil::testing::ReadFile, vexil::testing::TempFolder, vexil::testing::WriteFile;

// Everything below `folder`, links not followed: a file as its mode and bytes, a link as the text
// it holds, anything else as its kind. Shows at once a file written, a link replaced, a node
// replaced by a file, or a temporary file left behind, wherever it happened.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& path = entry.path();
    const std::string kind = KindOf(path);
    // The key is the path relative to `folder`, so expected entries can be written as "rom.gb" or
    // "roms/rom.gb". The reference stays valid because a std::map does not move its elements.
    std::string& seen = tree[path.lexically_relative(folder).string()];
    if (kind == "file") {
      // The mode is printed in decimal: a file of mode 0640 holding "new" becomes "file 416: new".
      // Tests that build an expected entry by hand must use the same form.
      seen = "file " + std::to_string(ModeOf(path)) + ": " + ReadFile(path);
    } else if (kind == "link") {
      seen = "link -> " + fs::read_symlink(path).string();
    } else {
      seen = kind;
    }
  }
  return tree;
}

// Whether the file system of `folder` makes files without a name (O_TMPFILE); asked of the
// system itself, not of the code under test.
bool TakesUnnamedFiles(const fs::path& folder) {
  // O_TMPFILE takes the folder, not a file name, and the file vanishes when its descriptor is
  // closed, so the probe leaves nothing behind.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // Any failure counts as no support, whatever its errno.
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The names in `folder` that a temporary file of `target` takes: ".<target>.tmp<digits>".
std::set<std::string> TempNamesIn(const fs::path& folder, const std::string& target) {
  std::set<std::string> names;
  const std::string prefix = "." + target + ".tmp";
  // The name must be longer than the prefix, so ".rom.gb.tmp" without digits does not count; from
  // the end of the prefix on, a single non-digit rules a name out, as in ".rom.gb.tmp12x".
  for (const std::string& name : NamesIn(folder))
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
      names.insert(name);
  return names;
}

// Counts the entries of /proc/self/fd. The descriptor the iteration itself opens is among them, so
// the number is only good for comparing with another call of this function.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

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
  // The string was built with its length, 10; without it the constructor would stop at the NUL and
  // leave only "A".
  WriteFile(Dir() / "data.bin", bytes);
  EXPECT_EQ(ReadWholeFile(Dir() / "data.bin"), bytes);
  WriteFile(Dir() / "empty.bin", "");
  EXPECT_EQ(ReadWholeFile(Dir() / "empty.bin"), "");
}

// The size a file reports is a hint: files of /proc report 0 and hold text, and sizes on either
// side of the first read's buffer (64 KiB) must come out whole too.
TEST_F(FilesTest, ReadWholeFileReadsToTheEndWhateverSizeIsReported) {
  // The rest of the test rests on this: if /proc reported a real size, reading by the reported
  // size would pass unnoticed.
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  const std::string status = ReadWholeFile("/proc/self/status");
  EXPECT_TRUE(status.starts_with("Name:\t")) << status.substr(0, 40);
  EXPECT_NE(status.find("\nPid:\t"), std::string::npos);
  for (const std::size_t size : {std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                 std::size_t{65537}, std::size_t{300001}}) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes, so a 64 KiB block read twice or out of place would look
    // right. Adding i / 251 breaks the period: byte 0 is 0, while byte 65536 is 458752 + 261,
    // which is 5 modulo 256.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    WriteFile(Dir() / "sized.bin", bytes);
    EXPECT_EQ(ReadWholeFile(Dir() / "sized.bin"), bytes) << size;
  }
}

// Three different errno values: no such name, a folder where a file is wanted, and a path that
// goes through a regular file as if it were a folder.
TEST_F(FilesTest, ReadWholeFileRaisesForWhatIsNotAReadableFile) {
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir() / "missing.tbl"); }), ENOENT);
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir()); }), EISDIR);
  WriteFile(Dir() / "file", "x");
  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(Dir() / "file" / "below"); }), ENOTDIR);
}

// One kind of thing that has a name but cannot be read as a regular file, with the errno that both
// ReadWholeFile and InputFile must raise for it.
struct NotAFile {
  const char* name;
  int error;
  // Makes the thing in the folder (a FIFO is always named "fifo") and gives the path to read.
  fs::path (*make)(const fs::path& dir);
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the struct's raw bytes.
void PrintTo(const NotAFile& c, std::ostream* os) {
  *os << c.name;
}

class ReadNotAFile : public FilesTest, public ::testing::WithParamInterface<NotAFile> {};

// Reads the same path through both entry points and then checks that no descriptor leaked and that
// the node is still of the kind it was.
TEST_P(ReadNotAFile, IsRefusedAtOnceAndLeftAsItWas) {
  const fs::path path = GetParam().make(Dir());
  const std::string kind = KindOf(path);
  const FifoWriterStandby standby(Dir() / "fifo");  // an open that waits fails the test, not hangs
  // Counted once the standby exists, so that anything it may hold open is in both counts and only
  // a descriptor leaked by the reads makes a difference.
  const std::size_t descriptors = OpenDescriptors();

  EXPECT_EQ(InOutErrorOf([&] { ReadWholeFile(path); }), GetParam().error);
  // The constructor alone must raise the error; no read is attempted.
  EXPECT_EQ(InOutErrorOf([&] { InputFile file(path); }), GetParam().error);

  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(KindOf(path), kind);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in NotAFile.
// The last argument turns the case name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadNotAFile,
    ::testing::Values(NotAFile{"Fifo", ENOTSUP,
                               [](const fs::path& dir) {
                                 MakeFifo(dir / "fifo");
                                 return dir / "fifo";
                               }},
                      NotAFile{"LinkToAFifo", ENOTSUP,
                               [](const fs::path& dir) {
                                 MakeFifo(dir / "fifo");
                                 // The link text "fifo" counts from the link's own folder, so it
                                 // reaches the FIFO just made beside it.
                                 fs::create_symlink("fifo", dir / "game.gb");
                                 return dir / "game.gb";
                               }},
                      NotAFile{"Socket", ENOTSUP,
                               [](const fs::path& dir) {
                                 MakeSocket(dir / "game.gb");
                                 return dir / "game.gb";
                               }},
                      // Reads as empty, and is there for everyone to read.
                      NotAFile{"Device", ENOTSUP,
                               [](const fs::path&) { return fs::path("/dev/null"); }},
                      NotAFile{"Folder", EISDIR,
                               [](const fs::path& dir) {
                                 fs::create_directory(dir / "game.gb");
                                 return dir / "game.gb";
                               }},
                      NotAFile{"DanglingLink", ENOENT,
                               [](const fs::path& dir) {
                                 // The link itself exists; ENOENT comes from the name it points
                                 // at.
                                 fs::create_symlink("missing.gb", dir / "game.gb");
                                 return dir / "game.gb";
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, InOutErrorNamesTheFile) {
  const fs::path missing = Dir() / "missing.tbl";
  try {
    InputFile file(missing);
    // Reached only if the constructor does not throw. FAIL records the failure and returns from
    // the test, so the checks in the handler run for a real exception only.
    FAIL() << "opened a missing file";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    const std::string message = e.what();
    // The message must hold both the system's text for the error and the full path, since a user
    // sees the message and not the error code.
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
  // Four of the ten bytes are read, so six are left; asking for seven is one too many and must
  // raise EIO instead of returning a short read.
  char rest[7] = {};
  EXPECT_EQ(InOutErrorOf([&] { file.ReadExact(rest, sizeof rest); }), EIO);
  file.Close();
  file.Close();  // a second close has nothing left to close
}

// For an ordinary user, mode 0400 makes any open that also asks for writing fail, so the read
// succeeds only if the file is opened for reading alone. Root passes such checks in any case.
TEST_F(FilesTest, InputFileNeedsNoWritePermission) {
  WriteFile(Dir() / "locked.bin", "abc");
  fs::permissions(Dir() / "locked.bin", fs::perms::owner_read);
  EXPECT_EQ(ReadWholeFile(Dir() / "locked.bin"), "abc");
}

// -- replacing ----------------------------------------------------------------------------------

TEST_F(FilesTest, ReplaceFileCreatesANewFileAndLeavesNothingElse) {
  const std::string bytes("\x00\x01\r\n\x1a", 5);
  // Pointer and length are passed separately, so the leading NUL is content and does not end the
  // data.
  ReplaceFile(Dir() / "new.bin", bytes.data(), bytes.size());
  EXPECT_EQ(ReadFile(Dir() / "new.bin"), bytes);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"new.bin"});
}

TEST_F(FilesTest, ReplaceFileWithNoBytesGivesAnEmptyFile) {
  WriteFile(Dir() / "old.bin", "old content");
  // A null pointer is accepted when the length is 0, and the old content must still go: the result
  // is an empty file, not an untouched or missing one.
  ReplaceFile(Dir() / "old.bin", nullptr, 0);
  EXPECT_TRUE(fs::exists(Dir() / "old.bin"));
  EXPECT_EQ(fs::file_size(Dir() / "old.bin"), 0u);
}

// Three bytes replace a thousand. Writing over the old file without truncating it would leave 997
// old bytes after "new".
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
  // The descriptor stays tied to the file that has the name now, whichever file takes that name
  // later.
  const int fd = ::open((Dir() / "rom.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ReplaceFile(Dir() / "rom.bin", "NEW", 3);
  char seen[16] = {};
  const ssize_t n = ::pread(fd, seen, sizeof seen, 0);
  ::close(fd);
  // pread returns -1 on failure, which would become a huge length if cast to size_t; the failure
  // is turned into an empty string, which fails the comparison.
  EXPECT_EQ(std::string(seen, n > 0 ? static_cast<std::size_t>(n) : 0), "old bytes");
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), "NEW");
}

class ReplaceFileModes : public FilesTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(ReplaceFileModes, ExistingTargetKeepsItsPermissionBits) {
  const fs::path target = Dir() / "table.tbl";
  WriteFile(target, "old");
  // Set with chmod because the mode given when a file is created is cut by the umask, whereas
  // chmod sets exactly these bits.
  ASSERT_EQ(::chmod(target.c_str(), GetParam()), 0);
  ReplaceFile(target, "new", 3);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), GetParam());
}

// Each mode has the owner's write bit, because a target without it is refused with EACCES. 0200 is
// a target its owner may write but not read, and 0666 and 0777 have bits that a common umask would
// remove from a new file.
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

// One arrangement of links leading to a single file. Decoys are files that a wrongly resolved link
// would hit.
struct LinkCase {
  const char* name;
  // Makes the links (and decoys) in the folder and gives the path to save to.
  fs::path (*make)(const fs::path& dir);
  // The one file the save writes, relative to the folder; every link stays as it was.
  const char* written;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplaceFileThroughLinks : public FilesTest, public ::testing::WithParamInterface<LinkCase> {};

// Takes a snapshot of the folder, changes the one entry that the save may change, and compares it
// with the folder afterwards. A link replaced by a file, a decoy written to or a leftover
// temporary file would each show as a difference.
TEST_P(ReplaceFileThroughLinks, WritesTheFileAtTheEndOfTheChainAndKeepsEveryLink) {
  const fs::path save = GetParam().make(Dir());
  const fs::path written = Dir() / GetParam().written;
  // Decided before the save, because afterwards the file exists in either case and nothing tells
  // whether its mode was inherited or new.
  const bool existed = KindOf(written) == "file";
  const mode_t oldMode = existed ? ModeOf(written) : 0;
  auto expected = Tree(Dir());

  ReplaceFile(save, "new", 3);

  // An assertion that stops the test, because the next statement may ask for the mode of
  // `written`.
  ASSERT_EQ(KindOf(written), "file");
  // An old file keeps its mode; a new one gets whatever the umask gives.
  expected[GetParam().written] =
      "file " + std::to_string(existed ? oldMode : ModeOf(written)) + ": new";
  EXPECT_EQ(Tree(Dir()), expected);
}

// l0 -> l1 -> ... -> rom.gb, `links` links in all. The names are built as paths: GCC 12 falsely
// warns (-Wrestrict) on "l" + std::string when optimising.
fs::path LinkChain(const fs::path& dir, int links) {
  const auto name = [](int i) { return fs::path("l").concat(std::to_string(i)); };
  // Each link points at the next one and the last at "rom.gb": with 2 links, l0 -> l1 and l1 ->
  // rom.gb. The file "rom.gb" is not made here, so the chain dangles and a successful save has to
  // create it.
  for (int i = 0; i < links; ++i)
    fs::create_symlink(i + 1 < links ? name(i + 1) : fs::path("rom.gb"), dir / name(i));
  return dir / name(0);
}

// The chain of 40 links is the longest that must still work; the same chain with 41 is among the
// failures, with ELOOP. Linux follows at most 40 links in one path lookup.
INSTANTIATE_TEST_SUITE_P(
    Chains, ReplaceFileThroughLinks,
    ::testing::Values(
        LinkCase{"ToAnExistingFile",
                 [](const fs::path& dir) {
                   // The old file is given mode 0640, so the save must carry over both the
                   // resolved location and the mode, shown as "file 416: new".
                   WriteFile(dir / "rom.gb", "old content");
                   ::chmod((dir / "rom.gb").c_str(), 0640);
                   fs::create_symlink("rom.gb", dir / "link.gb");
                   return dir / "link.gb";
                 },
                 "rom.gb"},
        LinkCase{"DanglingCreatesItsTarget",
                 [](const fs::path& dir) {
                   // No "rom.gb" exists. The save must create it where the link points and keep
                   // the link, not put a file in the link's place.
                   fs::create_symlink("rom.gb", dir / "link.gb");
                   return dir / "link.gb";
                 },
                 "rom.gb"},
        LinkCase{"AbsoluteAndDangling",
                 [](const fs::path& dir) {
                   fs::create_directory(dir / "roms");
                   // The link holds a full path, which must be taken as it is and not joined to
                   // the link's folder.
                   fs::create_symlink(dir / "roms" / "rom.gb", dir / "link.gb");
                   return dir / "link.gb";
                 },
                 "roms/rom.gb"},
        LinkCase{"RelativeFromAnotherFolder",
                 [](const fs::path& dir) {
                   fs::create_directory(dir / "roms");
                   fs::create_directory(dir / "links");
                   WriteFile(dir / "roms" / "rom.gb", "old");
                   WriteFile(dir / "rom.gb", "decoy");
                   fs::create_symlink("../roms/rom.gb", dir / "links" / "rom.gb");
                   return dir / "links" / "rom.gb";
                 },
                 "roms/rom.gb"},
        // The second link's relative text counts from its own folder, not from the first's.
        LinkCase{"EachLinkFromItsOwnFolder",
                 [](const fs::path& dir) {
                   fs::create_directory(dir / "a");
                   fs::create_directory(dir / "b");
                   // This is where the second link's text "rom.gb" would lead if it were counted
                   // from "a". The right place, "b/rom.gb", does not exist yet and is created by
                   // the save.
                   WriteFile(dir / "a" / "rom.gb", "decoy");
                   fs::create_symlink(dir / "b" / "second", dir / "a" / "first");
                   fs::create_symlink("rom.gb", dir / "b" / "second");
                   return dir / "a" / "first";
                 },
                 "b/rom.gb"},
        // "alias/.." is the folder above "real/sub", where a lexical ".." would land in `dir`.
        LinkCase{"DotDotAfterALinkedFolder",
                 [](const fs::path& dir) {
                   fs::create_directories(dir / "real" / "sub");
                   fs::create_directory_symlink("real/sub", dir / "alias");
                   WriteFile(dir / "rom.gb", "decoy");
                   fs::create_symlink("../rom.gb", dir / "real" / "sub" / "link.gb");
                   return dir / "alias" / "link.gb";
                 },
                 "real/rom.gb"},
        LinkCase{"ChainOfFortyLinks", [](const fs::path& dir) { return LinkChain(dir, 40); },
                 "rom.gb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, ReplaceFileBreaksAHardLink) {
  // The rename gives the name a new file; the other name keeps the old one.
  WriteFile(Dir() / "rom.gb", "old");
  // Both names now refer to one file with a link count of 2. After the save "rom.gb" is a new file
  // with a count of 1, and "copy.gb" alone keeps the old content.
  fs::create_hard_link(Dir() / "rom.gb", Dir() / "copy.gb");
  ReplaceFile(Dir() / "rom.gb", "new", 3);
  EXPECT_EQ(ReadFile(Dir() / "rom.gb"), "new");
  EXPECT_EQ(ReadFile(Dir() / "copy.gb"), "old");
  EXPECT_EQ(fs::hard_link_count(Dir() / "rom.gb"), 1u);
}

// A target that ReplaceFile must refuse, with the errno expected.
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

// The order matters: `make` may change the mode of "old.bin" or add links and nodes, so the state
// to compare with is taken only after it has run and before the save.
TEST_P(ReplaceFileFailures, RaiseTheErrorAndLeaveEverythingAsItWas) {
  WriteFile(Dir() / "old.bin", "old content");
  const fs::path target = GetParam().make(Dir());
  const auto namesBefore = NamesIn(Dir());
  const mode_t oldMode = ModeOf(Dir() / "old.bin");

  const auto treeBefore = Tree(Dir());

  EXPECT_EQ(InOutErrorOf([&] { ReplaceFile(target, "new", 3); }), GetParam().error);

  EXPECT_EQ(ReadFile(Dir() / "old.bin"), "old content");
  EXPECT_EQ(ModeOf(Dir() / "old.bin"), oldMode);
  // Tree would show a leftover too; comparing the names first gives a shorter message.
  EXPECT_EQ(NamesIn(Dir()), namesBefore);  // no temporary file left
  EXPECT_EQ(Tree(Dir()), treeBefore);      // nothing created, replaced or written anywhere
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceFileFailures,
    ::testing::Values(
        // Read-only is the owner's missing write bit, refused even where root could write.
        FailingTarget{"OwnerMayNotWrite", EACCES,
                      [](const fs::path& dir) {
                        // Mode 0422: group and others may write, the owner may not. Only a check
                        // of the owner's own bit refuses it with EACCES for every user.
                        fs::permissions(dir / "old.bin", fs::perms::owner_read |
                                                             fs::perms::group_write |
                                                             fs::perms::others_write);
                        return dir / "old.bin";
                      }},
        FailingTarget{"ReadOnlyThroughALink", EACCES,
                      [](const fs::path& dir) {
                        fs::permissions(dir / "old.bin", fs::perms::owner_read);
                        // The link's target decides: its missing write bit must be found through
                        // the link.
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
                      [](const fs::path& dir) { return dir / "old.bin" / "new.bin"; }},
        FailingTarget{"TargetIsAFifo", ENOTSUP,
                      [](const fs::path& dir) {
                        MakeFifo(dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"TargetIsASocket", ENOTSUP,
                      [](const fs::path& dir) {
                        MakeSocket(dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"LinkToAFifo", ENOTSUP,
                      [](const fs::path& dir) {
                        MakeFifo(dir / "fifo");
                        fs::create_symlink("fifo", dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"LinkToAFolder", EISDIR,
                      [](const fs::path& dir) {
                        fs::create_directory(dir / "folder");
                        fs::create_symlink("folder", dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"DanglingLinkIntoAMissingFolder", ENOENT,
                      [](const fs::path& dir) {
                        // A dangling link is no error in itself, since a save creates its target.
                        // Here the folder of that target is missing, so there is nowhere to create
                        // the file.
                        fs::create_symlink("missing/rom.gb", dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"LinkToItself", ELOOP,
                      [](const fs::path& dir) {
                        fs::create_symlink("rom.gb", dir / "rom.gb");
                        return dir / "rom.gb";
                      }},
        FailingTarget{"LinksInALoop", ELOOP,
                      [](const fs::path& dir) {
                        // a.gb -> b.gb -> a.gb never ends, so following the links must stop with
                        // ELOOP.
                        fs::create_symlink("b.gb", dir / "a.gb");
                        fs::create_symlink("a.gb", dir / "b.gb");
                        return dir / "a.gb";
                      }},
        FailingTarget{"ChainOfFortyOneLinks", ELOOP,
                      [](const fs::path& dir) { return LinkChain(dir, 41); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the other targets because making a device node may be refused, in which case
// this test alone is skipped.
TEST_F(FilesTest, ReplaceFileRefusesADevice) {
  if (!MakeCharDevice(Dir() / "rom.gb")) GTEST_SKIP() << "cannot make a device node here";
  const auto before = Tree(Dir());
  EXPECT_EQ(InOutErrorOf([&] { ReplaceFile(Dir() / "rom.gb", "new", 3); }), ENOTSUP);
  EXPECT_EQ(Tree(Dir()), before);
}

// Each runs the save in a child process of its own: one drops root, one dies by a signal.
class ReplaceFileDeathTest : public FilesTest {};

// Runs `save`, then ends the process with the error number it raised, 0 when none.
template <typename Save>
[[noreturn]] void ExitWithTheErrorOf(Save save) {
  // The error number travels as the exit code, which keeps only its low 8 bits; the codes expected
  // here, such as EACCES and EFBIG, fit. The callers' own codes from 201 up mark a setup step that
  // failed and match none of the expected codes.
  try {
    save();
  } catch (const EInOutError& e) {
    // std::_Exit runs no destructors and no exit handlers, so the child does not remove the
    // temporary folder that the parent still checks.
    std::_Exit(e.ErrorCode());
  } catch (...) {
    // Any other exception gets a code that is not the number of an error a test expects.
    std::_Exit(255);
  }
  std::_Exit(0);
}

TEST_F(ReplaceFileDeathTest, AWritableFileInAFolderThatMayNotBeWrittenIsRefused) {
  const fs::path folder = Dir() / "roms";
  fs::create_directory(folder);
  WriteFile(folder / "rom.gb", "old");
  ASSERT_EQ(::chmod((folder / "rom.gb").c_str(), 0666), 0);
  // Folders above the file must let the other user pass; otherwise the child could not reach the
  // file at all and EACCES would come from the wrong place.
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  // With 0555 nobody but root can add, rename or remove a name in the folder, and a replacement
  // needs just that.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The group is changed before the user because a process that has given up root may no longer
  // change its group. The two checks before the save make sure that the refusal comes from the
  // folder, not from the file's mode.
  EXPECT_EXIT(
      {
        // Root may write in any folder: the save runs as nobody, whom the folder shuts out.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(201);
        // The file itself is writable and reachable, so only the folder can refuse.
        if (::access((folder / "rom.gb").c_str(), W_OK) != 0) std::_Exit(202);
        ExitWithTheErrorOf([&] { ReplaceFile(folder / "rom.gb", "new", 3); });
      },
      ::testing::ExitedWithCode(EACCES), "");
  // Write permission is given back so that the folder's content can be removed when the test ends.
  // EXPECT_EXIT does not stop the test on failure, so this step is reached either way.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(ReadFile(folder / "rom.gb"), "old");
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"rom.gb"});
}

// A rename needs write permission on the folder only, so without a check of its own the save would
// replace a file this user may not write.
TEST_F(ReplaceFileDeathTest, AFileOfAnotherUserIsRefusedEvenWhereTheFolderMayBeWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a file of another user";
  const fs::path folder = Dir() / "shared";
  fs::create_directory(folder);
  WriteFile(folder / "rom.gb", "old");
  ASSERT_EQ(::chmod((folder / "rom.gb").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  // Codes 202 and 203 confirm the arrangement as the new user sees it: the file not writable, the
  // folder writable. Only then does EACCES show that the file's own permission was respected.
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(201);
        // Root's file: its owner may write it, this user may not, yet the folder lets a rename in.
        if (::access((folder / "rom.gb").c_str(), W_OK) == 0) std::_Exit(202);
        if (::access(folder.c_str(), W_OK) != 0) std::_Exit(203);
        ExitWithTheErrorOf([&] { ReplaceFile(folder / "rom.gb", "new", 3); });
      },
      ::testing::ExitedWithCode(EACCES), "");
  EXPECT_EQ(ReadFile(folder / "rom.gb"), "old");
  struct stat st {};
  ASSERT_EQ(::stat((folder / "rom.gb").c_str(), &st), 0);
  // A replacement made by the child would belong to user 65534, so owner 0 shows that the file is
  // still the original one.
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"rom.gb"});
}

TEST_F(ReplaceFileDeathTest, ASaveOverTheFileSizeLimitRaisesEfbigOnceTheSignalIsIgnored) {
  constexpr rlim_t kCap = 64 * 1024;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // A process without privileges cannot raise its soft limit above the hard one, so with a lower
  // hard limit the cap could not be set as planned.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kCap) GTEST_SKIP() << "limit too low";
  const fs::path rom = Dir() / "rom.gb";
  const std::string old(3000, 'o');
  WriteFile(rom, old);
  ASSERT_EQ(::chmod(rom.c_str(), 0640), 0);
  // 256 KiB against a cap of 64 KiB: the write is sure to cross the limit after some bytes have
  // gone out.
  const std::string bytes(256 * 1024, 'n');
  // Runs in the child only, so the limits and signal settings changed here never reach the test
  // process.
  const auto save = [&](bool ignore) {
    // An ignored signal stays ignored across fork, so the default action is put back first;
    // otherwise the run without IgnoreFileSizeSignal might not be killed.
    std::signal(SIGXFSZ, SIG_DFL);
    // SIGXFSZ by default also dumps core, and a core file could land in the working directory; a
    // limit of 0 prevents it.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (ignore) IgnoreFileSizeSignal();
    rlimit capped = limit;
    // Only the soft limit is lowered, which is the one the kernel enforces; the hard limit stays
    // as it was read.
    capped.rlim_cur = kCap;
    if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) std::_Exit(203);
    ExitWithTheErrorOf([&] { ReplaceFile(rom, bytes.data(), bytes.size()); });
  };

  // As it was: the limit kills the process in the middle of the write. An unnamed temporary file
  // goes with it; a named one stays, and the next save removes it.
  EXPECT_EXIT(save(false), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadFile(rom), old);
  // One name is the target alone; two are the target and the named temporary file of the killed
  // save.
  EXPECT_EQ(NamesIn(Dir()).size(), TakesUnnamedFiles(Dir()) ? 1u : 2u);

  // With the signal ignored, the write fails with EFBIG instead of ending the process, so the save
  // can raise the error and clean up after itself.
  EXPECT_EXIT(save(true), ::testing::ExitedWithCode(EFBIG), "");
  EXPECT_EQ(ReadFile(rom), old);
  EXPECT_EQ(ModeOf(rom), 0640u);
  // Holds on either kind of file system: a named temporary file left by the killed save above must
  // be gone as well, even though this second save failed.
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.gb"});
}

TEST_F(ReplaceFileDeathTest, AStaleTemporaryFileOfAWriteOnlyTargetIsRemovedForItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  // Root opens any file; the owner of a write-only file may open it for writing only.
  const fs::path folder = Dir() / "roms";
  fs::create_directory(folder);
  WriteFile(folder / "rom.gb", "old");
  WriteFile(folder / ".rom.gb.tmp77", "half");
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  // All three go to user 65534: the folder so that the child may rename and remove in it, the
  // files so that it counts as their owner.
  for (const fs::path& path : {folder, folder / "rom.gb", folder / ".rom.gb.tmp77"})
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((folder / "rom.gb").c_str(), 0200), 0);
  // Mode 0200 on the leftover means that an open for reading fails for its owner, so the clean-up
  // must manage without one.
  ASSERT_EQ(::chmod((folder / ".rom.gb.tmp77").c_str(), 0200), 0);
  // Exit code 0 means that ReplaceFile raised nothing.
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(201);
        ExitWithTheErrorOf([&] { ReplaceFile(folder / "rom.gb", "new", 3); });
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(folder / "rom.gb"), "new");
  EXPECT_EQ(ModeOf(folder / "rom.gb"), 0200u);
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"rom.gb"});
}

TEST_F(FilesTest, WriteFailingPartWayLeavesTheOldFileWhole) {
  const std::string old(3000, 'o');
  WriteFile(Dir() / "rom.bin", old);
  ASSERT_EQ(::chmod((Dir() / "rom.bin").c_str(), 0640), 0);
  const std::string bytes(256 * 1024, 'n');
  // Stays empty when the cap could not be set or when the save raised nothing; an empty optional
  // never equals EFBIG.
  std::optional<int> error;
  bool capped = false;
  {
    // The cap ends with this block, so the checks and the messages after it are written without a
    // limit.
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

// -- replacing piece by piece -------------------------------------------------------------------

using Temporary = ReplacementFile::Temporary;

// Each test runs with the temporary file of either kind; the unnamed one only where the file
// system has it.
class ReplacementKinds : public FilesTest, public ::testing::WithParamInterface<Temporary> {
 protected:
  // A skip in SetUp keeps the test body from running. The tests count on seeing no temporary name
  // for the unnamed kind, and that cannot be promised where O_TMPFILE is missing.
  void SetUp() override {
    if (GetParam() == Temporary::kUnnamedWherePossible && !TakesUnnamedFiles(Dir()))
      GTEST_SKIP() << "no O_TMPFILE on this file system";
  }
  // How many named temporary files a save in progress shows.
  std::size_t NamedWhileWriting() const { return GetParam() == Temporary::kNamed ? 1 : 0; }
};

INSTANTIATE_TEST_SUITE_P(Kinds, ReplacementKinds,
                         ::testing::Values(Temporary::kUnnamedWherePossible, Temporary::kNamed),
                         [](const auto& info) {
                           return std::string(info.param == Temporary::kNamed ? "Named"
                                                                              : "Unnamed");
                         });

TEST_P(ReplacementKinds, PiecesJoinAndNothingShowsUntilTheCommit) {
  const fs::path rom = Dir() / "rom.gb";
  WriteFile(rom, "old content");
  ASSERT_EQ(::chmod(rom.c_str(), 0604), 0);
  {
    ReplacementFile file(rom, GetParam());
    // The pieces cover an empty write, bytes that text handling would change, and one of 70000
    // bytes, which is more than 64 KiB; together they make 70006 bytes.
    const std::string pieces[] = {"ab", "", std::string("\0\r\n", 3), std::string(70000, 'x'), "z"};
    std::string written;
    for (const std::string& piece : pieces) {
      file.Write(piece.data(), piece.size());
      written += piece;
      EXPECT_EQ(ReadFile(rom), "old content");  // the target is untouched until the commit
      EXPECT_EQ(TempNamesIn(Dir(), "rom.gb").size(), NamedWhileWriting());
      // The target plus the temporary file if it has a name; anything more would be a stray file.
      EXPECT_EQ(NamesIn(Dir()).size(), 1 + NamedWhileWriting());
    }
    file.Commit();
    // Checked while `file` is still alive: Commit itself puts the content in place, not the
    // destructor.
    EXPECT_EQ(ReadFile(rom), written);
  }
  EXPECT_EQ(ModeOf(rom), 0604u);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.gb"});
}

TEST_P(ReplacementKinds, ANewFileTakesTheUmasksModeAndAnOldOneKeepsItsOwn) {
  // The umask can only be read by setting it, so it is set to an arbitrary value and put back at
  // once.
  const mode_t mask = ::umask(0027);
  ::umask(mask);  // read without changing it
  {
    ReplacementFile file(Dir() / "new.gb", GetParam());
    file.Write("new", 3);
    file.Commit();
  }
  // With a umask of 0022, for example, a new file gets 0644.
  EXPECT_EQ(ModeOf(Dir() / "new.gb"), 0666u & ~mask);
  // 0751 has execute bits, which 0666 cut by a umask can never give, so finding it after the
  // second save proves that it came from the old file.
  ASSERT_EQ(::chmod((Dir() / "new.gb").c_str(), 0751), 0);
  {
    ReplacementFile file(Dir() / "new.gb", GetParam());
    file.Write("newer", 5);
    file.Commit();
  }
  EXPECT_EQ(ModeOf(Dir() / "new.gb"), 0751u);
  EXPECT_EQ(ReadFile(Dir() / "new.gb"), "newer");
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"new.gb"});
}

TEST_P(ReplacementKinds, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
  WriteFile(Dir() / "rom.gb", "old");
  // Left by saves killed on the way: plain files of the pattern, whatever their mode.
  WriteFile(Dir() / ".rom.gb.tmp123456789", "half");
  WriteFile(Dir() / ".rom.gb.tmp0", "");
  WriteFile(Dir() / ".rom.gb.tmp42", "half");
  // A leftover that its owner may not read must be removed like the others.
  ASSERT_EQ(::chmod((Dir() / ".rom.gb.tmp42").c_str(), 0200), 0);
  // Not of the pattern, or not a plain file: they stay.
  for (const char* name : {".rom.gb.tmp", ".rom.gb.tmp12x", ".rom.gb.tmp-1", ".other.gb.tmp5",
                           "rom.gb.tmp5", ".rom.gb.tmp5.bak", ".ROM.GB.tmp5"})
    WriteFile(Dir() / name, "keep");
  // These three names do fit the pattern, but a folder, a link and a FIFO are not plain files and
  // must stay; so must the file the link points at.
  fs::create_directory(Dir() / ".rom.gb.tmp7");
  WriteFile(Dir() / "linked", "keep");
  fs::create_symlink("linked", Dir() / ".rom.gb.tmp8");
  MakeFifo(Dir() / ".rom.gb.tmp9");
  // The snapshot holds everything, and only the three leftovers are taken out of it, so removing
  // one file too many fails just like removing one too few.
  auto expected = Tree(Dir());
  expected.erase(".rom.gb.tmp123456789");
  expected.erase(".rom.gb.tmp0");
  expected.erase(".rom.gb.tmp42");

  {
    // Guards against a save that opens the FIFO and waits for a writer: the test then fails
    // instead of hanging.
    const FifoWriterStandby standby(Dir() / ".rom.gb.tmp9");
    ReplacementFile file(Dir() / "rom.gb", GetParam());
    file.Write("new", 3);
    file.Commit();
  }

  expected["rom.gb"] = "file " + std::to_string(ModeOf(Dir() / "rom.gb")) + ": new";
  EXPECT_EQ(Tree(Dir()), expected);
}

TEST_P(ReplacementKinds, ASaveLeavesTheTemporaryFileOfASaveStillRunning) {
  WriteFile(Dir() / "rom.gb", "old");
  // Always of the named kind, whatever the parameter, since only a named temporary file could be
  // mistaken for a leftover by the second save.
  ReplacementFile running(Dir() / "rom.gb", Temporary::kNamed);
  running.Write("first", 5);
  const auto runningNames = TempNamesIn(Dir(), "rom.gb");
  ASSERT_EQ(runningNames.size(), 1u);
  {
    ReplacementFile file(Dir() / "rom.gb", GetParam());
    file.Write("second", 6);
    // One name belongs to `running`, and a second appears only when `file` is of the named kind
    // too.
    EXPECT_EQ(TempNamesIn(Dir(), "rom.gb").size(), 1 + NamedWhileWriting());
    file.Commit();
  }
  EXPECT_EQ(ReadFile(Dir() / "rom.gb"), "second");
  EXPECT_EQ(TempNamesIn(Dir(), "rom.gb"), runningNames);
  // The first save still has its temporary file and can finish. The last commit wins, not the last
  // save started, so "first" replaces "second".
  running.Commit();
  EXPECT_EQ(ReadFile(Dir() / "rom.gb"), "first");
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.gb"});
}

// A save in a child process, killed with SIGKILL while it writes: the old file stays whole, an
// unnamed temporary file goes with the process, and a named one goes at the next save.
TEST_P(ReplacementKinds, ASaveKilledWhileWritingLeavesTheTargetWholeAndNothingForLong) {
  const fs::path rom = Dir() / "rom.gb";
  const std::string old(5000, 'o');
  WriteFile(rom, old);
  ASSERT_EQ(::chmod(rom.c_str(), 0640), 0);
  const auto before = Tree(Dir());
  // The child writes one byte to ready[1] once it is well into the save; the parent waits on
  // ready[0].
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    try {
      ReplacementFile file(rom, GetParam());
      const std::string piece(64 * 1024, 'n');
      for (int i = 0; i < 256; ++i) {  // 16 MiB at most, whatever happens to the parent
        file.Write(piece.data(), piece.size());
        // Sent after the fourth piece, when 256 KiB have been handed over. The child goes on
        // writing afterwards, so the kill may come during a write or, once all is written, during
        // the pause.
        if (i == 3 && ::write(ready[1], "w", 1) != 1) std::_Exit(2);
      }
      ::pause();
    } catch (...) {
    }
    // Keeps the child out of the rest of the test and out of GoogleTest's own shutdown; the test
    // expects death by SIGKILL, so ending here counts as a failure.
    std::_Exit(1);
  }
  ::close(ready[1]);
  char seen = 0;
  // Blocks until the byte arrives or the child's end closes. The parent has closed its own copy of
  // the write end, since otherwise a child that died early would leave this read waiting forever.
  const ssize_t n = ::read(ready[0], &seen, 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  // The child is killed and waited for before the first check on `n`, so a failing check leaves no
  // process behind.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(n, 1) << "the child wrote no pieces";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  EXPECT_EQ(ReadFile(rom), old);
  EXPECT_EQ(ModeOf(rom), 0640u);
  EXPECT_EQ(TempNamesIn(Dir(), "rom.gb").size(), NamedWhileWriting());
  // Only this kind can match the old snapshot; with the named kind the temporary file is still
  // there at this point.
  if (GetParam() == Temporary::kUnnamedWherePossible) {
    EXPECT_EQ(Tree(Dir()), before);
  }

  // An ordinary save is enough to clear the named leftover; no separate clean-up call is needed.
  ReplaceFile(rom, "new", 3);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.gb"});
  EXPECT_EQ(ReadFile(rom), "new");
}

TEST_F(FilesTest, ReplacementFileDroppedWithoutCommitLeavesTheTargetAsItWas) {
  WriteFile(Dir() / "rom.gb", "old content");
  const auto before = Tree(Dir());
  {
    // Leaving the block destroys the object without a commit, which must discard the temporary
    // file.
    ReplacementFile file(Dir() / "rom.gb");
    file.Write("new", 3);
  }
  EXPECT_EQ(Tree(Dir()), before);
  {
    ReplacementFile file(Dir() / "new.gb");  // nothing there yet: nothing is created
    file.Write("new", 3);
  }
  EXPECT_EQ(Tree(Dir()), before);
}

TEST_F(FilesTest, ReplacementFileLeftByAnExceptionLeavesTheTargetAsItWas) {
  WriteFile(Dir() / "rom.gb", "old content");
  const auto before = Tree(Dir());
  // The exception unwinds through `file`, so its destructor does the cleaning up, just as when it
  // is dropped without a commit.
  const auto save = [&] {
    ReplacementFile file(Dir() / "rom.gb");
    file.Write("first block ", 12);
    throw std::runtime_error("the dump stopped");
  };
  EXPECT_THROW(save(), std::runtime_error);
  EXPECT_EQ(Tree(Dir()), before);
}

TEST_F(FilesTest, ReplacementFileRefusesToWriteOrCommitOnceCommitted) {
  ReplacementFile file(Dir() / "rom.gb");
  file.Write("new", 3);
  file.Commit();
  // After a commit the object is finished: both calls raise EBADF, and the committed file keeps
  // its three bytes.
  EXPECT_EQ(InOutErrorOf([&] { file.Write("more", 4); }), EBADF);
  EXPECT_EQ(InOutErrorOf([&] { file.Commit(); }), EBADF);
  EXPECT_EQ(ReadFile(Dir() / "rom.gb"), "new");
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.gb"});
}

// Targets that cannot be replaced are refused on construction, so a caller learns of it before
// producing any content. Nothing is written or committed here, and the folder must not change.
TEST_F(FilesTest, ReplacementFileRefusesInItsConstructorBeforeAnyPieceIsMade) {
  WriteFile(Dir() / "rom.gb", "old");
  fs::permissions(Dir() / "rom.gb", fs::perms::owner_read);
  fs::create_directory(Dir() / "folder.gb");
  const auto before = Tree(Dir());
  EXPECT_EQ(InOutErrorOf([&] { ReplacementFile file(Dir() / "rom.gb"); }), EACCES);
  EXPECT_EQ(InOutErrorOf([&] { ReplacementFile file(Dir() / "folder.gb"); }), EISDIR);
  EXPECT_EQ(InOutErrorOf([&] { ReplacementFile file(Dir() / "missing" / "rom.gb"); }), ENOENT);
  EXPECT_EQ(Tree(Dir()), before);
}

TEST_F(FilesTest, ReplacementFileFailingAtALaterPieceIsSpentAndLeavesTheOldFileWhole) {
  const std::string old(3000, 'o');
  WriteFile(Dir() / "rom.bin", old);
  ASSERT_EQ(::chmod((Dir() / "rom.bin").c_str(), 0640), 0);
  // Two pieces fit under the cap; the third is cut part-way.
  const std::string piece(24 * 1024, 'n');
  // Held by pointer so that the object outlives the block with the cap and can be destroyed at a
  // chosen moment, with checks before and after.
  auto file = std::make_unique<ReplacementFile>(Dir() / "rom.bin");
  std::optional<int> error;
  int piecesWritten = 0;
  bool capped = false;
  {
    FileSizeCap cap(64 * 1024);
    capped = cap.Ok();
    if (capped)
      error = InOutErrorOf([&] {
        // The counter goes up only after Write returns. Two pieces make 48 KiB and the third would
        // end at 72 KiB, past the cap of 64 KiB, so the count stops at 2. The bound of 16 ends the
        // loop if the cap does not work.
        for (; piecesWritten < 16; ++piecesWritten) file->Write(piece.data(), piece.size());
      });
  }
  if (!capped) GTEST_SKIP() << "cannot cap the file size here";
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(piecesWritten, 2);
  // With the cap gone the rest would fit, but the file lacks part of a piece: it is spent.
  EXPECT_EQ(InOutErrorOf([&] { file->Write("z", 1); }), EBADF);
  EXPECT_EQ(InOutErrorOf([&] { file->Commit(); }), EBADF);
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), old);
  // Destroying the spent object must remove its temporary file and still not touch the target.
  file.reset();
  EXPECT_EQ(ReadFile(Dir() / "rom.bin"), old);
  EXPECT_EQ(ModeOf(Dir() / "rom.bin"), 0640u);
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>{"rom.bin"});
}

// -- attributes and names -----------------------------------------------------------------------

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  // An empty file counts as existing; a folder does not, although the name is taken.
  WriteFile(Dir() / "file.tbl", "");
  fs::create_directory(Dir() / "folder.tbl");
  EXPECT_TRUE(FileExists(Dir() / "file.tbl"));
  EXPECT_FALSE(FileExists(Dir() / "folder.tbl"));
  EXPECT_FALSE(FileExists(Dir() / "missing.tbl"));
}

// One call of SetReadOnly: the mode before it, the flag passed and the mode expected after it.
struct ModeChange {
  mode_t before;
  bool readOnly;
  mode_t after;
};

// Prints the modes in octal, as they are written in the cases, and then sets the stream back to
// decimal for whatever is printed next.
void PrintTo(const ModeChange& c, std::ostream* os) {
  *os << std::oct << c.before << (c.readOnly ? " read-only -> " : " writable -> ") << c.after
      << std::dec;
}

class SetReadOnlyModes : public FilesTest, public ::testing::WithParamInterface<ModeChange> {};

TEST_P(SetReadOnlyModes, ChangesOnlyTheOwnersWriteBit) {
  const fs::path file = Dir() / "rom.bin";
  WriteFile(file, "x");
  ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
  // S_IWUSR is the owner's write bit, 0200: mode 0466 is read-only although group and others may
  // write.
  EXPECT_EQ(IsReadOnly(file), (GetParam().before & S_IWUSR) == 0);
  SetReadOnly(file, GetParam().readOnly);
  EXPECT_EQ(ModeOf(file), GetParam().after);
  EXPECT_EQ(IsReadOnly(file), GetParam().readOnly);
}

// Read-only takes away 0200 and nothing else, so 0666 becomes 0466, not 0444; writable adds 0200
// and nothing else, so 0444 becomes 0644 and 0000 becomes 0200. 0444 made read-only and 0644 made
// writable must stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetReadOnlyModes,
    ::testing::Values(ModeChange{0644, true, 0444}, ModeChange{0666, true, 0466},
                      ModeChange{0700, true, 0500}, ModeChange{0444, true, 0444},
                      ModeChange{0444, false, 0644}, ModeChange{0466, false, 0666},
                      ModeChange{0500, false, 0700}, ModeChange{0000, false, 0200},
                      ModeChange{0644, false, 0644}));

// Asking about a missing file raises ENOENT instead of answering "not read-only", and setting the
// attribute does not pass silently either.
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

// Only the last extension of the last path part is replaced: "a.b.c" gives "a.b.tbl", and the dot
// in "roms.d/game" belongs to the folder, so the extension is added after "game". A name that
// already has the extension comes back unchanged.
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
