/*
 * Checks RomImage against real files in a temporary folder: what it holds after a load, what
 * reaches the disk on a save, how far in-memory writes go and how it lets go of the bytes. Most
 * tests write a file, load it and compare pointer, size and bytes through the fixture's helpers.
 * Loads end in one of three ways: true with the bytes held, false for a file over the size limit,
 * or a raised error carrying an errno value. Failed loads are tried on an object that already
 * holds an image, which must be gone afterwards, while a failed save must leave the image as it
 * was.
 */
#include "rom/rom_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "tests/support/non_regular_files.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

namespace fs = std::filesystem;

using vexil::testing::InOutErrorOf, vexil::testing::ModeOf, vexil::testing::NamesIn,
    vexil::testing::ReadFile, vexil::testing::TempFolder, vexil::testing::WriteFile;

// GoogleTest builds a new fixture for each test, so files made in one test are not seen by
// another. The parameterised suites below derive from it to share the helpers.
class RomImageTest : public ::testing::Test {
 protected:
  fs::path Dir() const { return folder_.Path(); }

  // A sparse file of `size` bytes: `head` at the start, `last` as its final byte, zeros between.
  static void WriteSparse(const fs::path& path, std::uint64_t size, const std::string& head,
                          char last) {
    // `size` has to be at least 1 and no shorter than `head`: the resize would cut a longer head,
    // and `size - 1` is the offset of the final byte.
    WriteFile(path, head);
    // Growing the file this way fills it with zeros without writing them, which keeps files of
    // several GiB cheap. It throws filesystem_error where the file system cannot hold that size,
    // and the too-big tests turn that into a skip.
    fs::resize_file(path, size);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &last, 1, static_cast<off_t>(size - 1)), 1);
    ::close(fd);
  }
  // Listing the folder opens a descriptor of its own, which is counted too. As that happens on
  // each call, two results can be compared with each other, but one alone is not an exact count.
  static std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
  static std::string Held(const RomImage& rom) {
    // An image without bytes has a null pointer, so it is answered here before a string is built
    // from it. The size is passed on below, so zero bytes in the image do not end the string
    // early.
    if (rom.RomData() == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(rom.RomData()), rom.RomSize());
  }
  static void ExpectNothingHeld(const RomImage& rom) {
    EXPECT_EQ(rom.RomData(), nullptr);
    EXPECT_EQ(rom.RomSize(), 0u);
    EXPECT_TRUE(rom.Empty());
  }

 private:
  TempFolder folder_;
};

// A pattern in which misplaced bytes show up. `i * 37` alone would repeat every 256 bytes; the `i
// / 251` term shifts it, so byte 0 is 0 but byte 256 is (9472 + 1) & 0xff = 1.
std::string RomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + i / 251) & 0xff);
  return bytes;
}

// -- loading ------------------------------------------------------------------------------------

TEST_F(RomImageTest, NothingIsHeldAtFirst) {
  RomImage rom;
  ExpectNothingHeld(rom);
}

TEST_F(RomImageTest, LoadRomHoldsEveryByteOfTheFile) {
  const std::string bytes = RomBytes(48);
  WriteFile(Dir() / "game.gb", bytes);
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  EXPECT_EQ(rom.RomSize(), 48u);
  EXPECT_FALSE(rom.Empty());
  EXPECT_EQ(Held(rom), bytes);
}

// The second file is much shorter than the first, so a size or bytes left over from the 4096-byte
// image would show.
TEST_F(RomImageTest, LoadRomReplacesTheImageHeldBefore) {
  WriteFile(Dir() / "big.gb", RomBytes(4096));
  WriteFile(Dir() / "small.gb", "\x12\x34\x56");
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "big.gb"));
  ASSERT_TRUE(rom.LoadRom(Dir() / "small.gb"));
  EXPECT_EQ(rom.RomSize(), 3u);
  EXPECT_EQ(Held(rom), "\x12\x34\x56");
}

TEST_F(RomImageTest, EmptyFileLoadsAsNoBytes) {
  WriteFile(Dir() / "empty.gb", "");
  RomImage rom;
  WriteFile(Dir() / "game.gb", RomBytes(16));
  // A filled image comes first so that the empty load has something to drop. That load still
  // returns true: an empty file is a success, unlike one that is too big.
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  EXPECT_TRUE(rom.LoadRom(Dir() / "empty.gb"));
  ExpectNothingHeld(rom);
}

TEST_F(RomImageTest, AFileThatReportsNoSizeLoadsWhatItHolds) {
  // Files in /proc report size 0 though reading them gives text, so the loader cannot take the
  // reported size as the amount to read.
  ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom("/proc/self/status", LoadMode::KeepMode));
  // Guards the six-byte read below; "Name:" and the tab are six characters.
  ASSERT_GT(rom.RomSize(), 6u);
  const std::string start(reinterpret_cast<const char*>(rom.RomData()), 6);
  EXPECT_EQ(start, "Name:\t");
}

TEST_F(RomImageTest, FileOfExactlyTheLimitLoadsWhole) {
  // 40 * 1024 * 1024. The number is written out so that a change of the limit is noticed here.
  ASSERT_EQ(kMaxRomSize, 41943040u);
  WriteSparse(Dir() / "max.gb", kMaxRomSize, "HEAD", 'Z');
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "max.gb"));
  ASSERT_EQ(rom.RomSize(), kMaxRomSize);
  ASSERT_NE(rom.RomData(), nullptr);
  EXPECT_EQ(std::memcmp(rom.RomData(), "HEAD", 4), 0);
  EXPECT_EQ(rom.RomData()[kMaxRomSize / 2], 0);
  EXPECT_EQ(rom.RomData()[kMaxRomSize - 1], 'Z');
}

struct TooBig {
  const char* name;
  std::uint64_t size;
};

// GoogleTest finds this by overload and uses it to show the parameter in its messages; the same
// holds for the other PrintTo functions below.
void PrintTo(const TooBig& c, std::ostream* os) {
  *os << c.size << " bytes";
}

class RomImageTooBig : public RomImageTest, public ::testing::WithParamInterface<TooBig> {};

TEST_P(RomImageTooBig, IsRefusedClosedAndLeavesNothingHeld) {
  const fs::path file = Dir() / "big.gb";
  try {
    WriteSparse(file, GetParam().size, "HEAD", 'Z');
  } catch (const fs::filesystem_error& e) {
    GTEST_SKIP() << "cannot make a sparse file of that size here: " << e.what();
  }
  WriteFile(Dir() / "game.gb", RomBytes(64));
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));

  // Counted after the first load, so a difference can only come from the refused one.
  const std::size_t descriptors = OpenDescriptors();
  // Too big is reported by the return value, not by raising, so callers have to check it.
  EXPECT_FALSE(rom.LoadRom(file));
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the refused file was closed again
  ExpectNothingHeld(rom);
  EXPECT_EQ(fs::file_size(file), GetParam().size);
}

// Cut to 32 bits, the last two sizes would read as 16 and 41943040, both within the limit, so they
// pass only if the size is compared at its full width. The names become part of the test names and
// must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RomImageTooBig,
    ::testing::Values(TooBig{"OneByteOverTheLimit", std::uint64_t{kMaxRomSize} + 1},
                      // sizes that a 32-bit size would wrap into small ones
                      TooBig{"FourGiBAndSixteen", (std::uint64_t{1} << 32) + 16},
                      TooBig{"FourGiBAndTheLimit", (std::uint64_t{1} << 32) + kMaxRomSize}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RomImageTest, FileThatCannotBeReadRaisesAndLeavesNothingHeld) {
  fs::create_directory(Dir() / "folder.gb");
  struct Case {
    fs::path file;
    int error;
  };
  // A missing file, a folder in place of a file, and a missing parent folder.
  for (const Case& c : {Case{Dir() / "missing.gb", ENOENT}, Case{Dir() / "folder.gb", EISDIR},
                        Case{Dir() / "missing" / "game.gb", ENOENT}}) {
    SCOPED_TRACE(c.file.string());
    WriteFile(Dir() / "game.gb", RomBytes(32));
    RomImage rom;
    // Loaded anew in each round, so the failure has an image to drop.
    ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
    EXPECT_EQ(InOutErrorOf([&] { rom.LoadRom(c.file); }), c.error);
    ExpectNothingHeld(rom);
  }
}

TEST_F(RomImageTest, WhatIsNotARegularFileIsRefusedAtOnceAndLeavesNothingHeld) {
  // A FIFO once held the open until a writer came and then loaded as an empty image.
  vexil::testing::MakeFifo(Dir() / "fifo.gb");
  vexil::testing::MakeSocket(Dir() / "socket.gb");
  // The link's target is relative to the link's own folder, so it leads to the FIFO: what counts
  // is the file behind a link, not the link.
  fs::create_symlink("fifo.gb", Dir() / "link.gb");
  const vexil::testing::FifoWriterStandby standby(Dir() / "fifo.gb");
  for (const fs::path& file :
       {Dir() / "fifo.gb", Dir() / "link.gb", Dir() / "socket.gb", fs::path("/dev/null")}) {
    SCOPED_TRACE(file.string());
    WriteFile(Dir() / "game.gb", RomBytes(32));
    RomImage rom;
    ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
    // Taken with the standby already running and the first image loaded, so neither disturbs the
    // comparison.
    const std::size_t descriptors = OpenDescriptors();
    EXPECT_EQ(InOutErrorOf([&] { rom.LoadRom(file); }), ENOTSUP);
    ExpectNothingHeld(rom);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  // The refused files are still what they were, not replaced by regular ones.
  EXPECT_EQ(vexil::testing::KindOf(Dir() / "fifo.gb"), "fifo");
  EXPECT_EQ(vexil::testing::KindOf(Dir() / "socket.gb"), "socket");
}

TEST_F(RomImageTest, RefusedSpecialFileKeepsItsModeOnDisk) {
  // Only a file that is loaded gets its write permission back.
  vexil::testing::MakeFifo(Dir() / "fifo.gb");
  const vexil::testing::FifoWriterStandby standby(Dir() / "fifo.gb");
  // Without the owner's write bit, as this is the state in which loading a regular file would
  // change the mode.
  ASSERT_EQ(::chmod((Dir() / "fifo.gb").c_str(), 0444), 0);
  RomImage rom;
  EXPECT_EQ(InOutErrorOf([&] { rom.LoadRom(Dir() / "fifo.gb"); }), ENOTSUP);
  EXPECT_EQ(fs::status(Dir() / "fifo.gb").permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Octal permission bits. `after` is what a default load leaves; the KeepMode test uses `before`
// alone.
struct ModeChange {
  mode_t before;
  mode_t after;
};

void PrintTo(const ModeChange& c, std::ostream* os) {
  *os << std::oct << c.before << " -> " << c.after << std::dec;
}

class RomImageLoadModes : public RomImageTest, public ::testing::WithParamInterface<ModeChange> {};

TEST_P(RomImageLoadModes, LoadingGivesTheOwnerWritePermissionBackAndNothingElse) {
  const fs::path file = Dir() / "game.gb";
  const std::string bytes = RomBytes(100);
  WriteFile(file, bytes);
  ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(file));
  EXPECT_EQ(Held(rom), bytes);
  EXPECT_EQ(ModeOf(file), GetParam().after);
}

// `after` is `before` with 0200 added: 0444 becomes 0644 and 0550 becomes 0750, while modes that
// have the bit stay the same. Both TEST_P bodies of this suite run with these values.
INSTANTIATE_TEST_SUITE_P(Modes, RomImageLoadModes,
                         ::testing::Values(ModeChange{0444, 0644}, ModeChange{0400, 0600},
                                           ModeChange{0550, 0750}, ModeChange{0000, 0200},
                                           ModeChange{0644, 0644}, ModeChange{0640, 0640},
                                           ModeChange{0777, 0777}));

TEST_P(RomImageLoadModes, KeepModeLeavesTheModeAsItWas) {
  const fs::path file = Dir() / "game.gb";
  const std::string bytes = RomBytes(100);
  WriteFile(file, bytes);
  ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
  RomImage rom;
  // Mode 0000 is read by root alone; the mode must stay either way.
  try {
    EXPECT_TRUE(rom.LoadRom(file, LoadMode::KeepMode));
    EXPECT_EQ(Held(rom), bytes);
  } catch (const vexil::EInOutError& e) {
    // Reached only when the load raised, which is accepted for mode 0000 and fails the test for
    // the others.
    EXPECT_EQ(GetParam().before, 0000u) << e.what();
  }
  EXPECT_EQ(ModeOf(file), GetParam().before);
}

TEST_F(RomImageTest, ReadOnlyRomOpensAndSavesBack) {
  const fs::path file = Dir() / "game.gb";
  WriteFile(file, RomBytes(64));
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  RomImage rom;
  // The load turns 0444 into 0644 on disk. The save below depends on that, since a read-only
  // target is refused, and the mode is not put back afterwards.
  ASSERT_TRUE(rom.LoadRom(file));
  rom.RomData()[5] = 0xEE;
  EXPECT_TRUE(rom.SaveRom(file));
  std::string expected = RomBytes(64);
  expected[5] = '\xEE';
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(ModeOf(file), 0644u);
}

// -- saving -------------------------------------------------------------------------------------

TEST_F(RomImageTest, SaveRomWritesTheEditedImageWithTheSizeLoaded) {
  WriteFile(Dir() / "game.gb", RomBytes(1000));
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  // Edits go straight into the held bytes through the pointer; the first and last are changed to
  // show that the save covers both ends.
  rom.RomData()[0] = 'A';
  rom.RomData()[999] = 'Z';
  std::string expected = RomBytes(1000);
  expected[0] = 'A';
  expected[999] = 'Z';

  EXPECT_TRUE(rom.SaveRom(Dir() / "game.gb"));
  EXPECT_TRUE(rom.SaveRom(Dir() / "copy.gb"));
  EXPECT_EQ(rom.RomSize(), 1000u);
  EXPECT_EQ(ReadFile(Dir() / "game.gb"), expected);
  EXPECT_EQ(ReadFile(Dir() / "copy.gb"), expected);
  // Exactly these two names: the save leaves no helper file beside its targets.
  EXPECT_EQ(NamesIn(Dir()), (std::set<std::string>{"copy.gb", "game.gb"}));
}

TEST_F(RomImageTest, SaveRomOverALongerFileLeavesNoTail) {
  WriteFile(Dir() / "small.gb", "abc");
  // Longer than the image, so bytes from 3 onwards would remain if the old content were merely
  // overwritten.
  WriteFile(Dir() / "target.gb", RomBytes(5000));
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "small.gb"));
  EXPECT_TRUE(rom.SaveRom(Dir() / "target.gb"));
  EXPECT_EQ(ReadFile(Dir() / "target.gb"), "abc");
}

TEST_F(RomImageTest, SavingAnEmptyImageGivesAnEmptyFile) {
  WriteFile(Dir() / "empty.gb", "");
  WriteFile(Dir() / "target.gb", "old");
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "empty.gb"));
  EXPECT_TRUE(rom.SaveRom(Dir() / "target.gb"));
  EXPECT_EQ(fs::file_size(Dir() / "target.gb"), 0u);
}

TEST_F(RomImageTest, SaveRomKeepsTheTargetsPermissionBits) {
  WriteFile(Dir() / "game.gb", RomBytes(10));
  // A mode that a new file would hardly get by default, so finding it after the save means it was
  // carried over. The owner can already write, so loading does not alter it.
  ASSERT_EQ(::chmod((Dir() / "game.gb").c_str(), 0604), 0);
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  EXPECT_TRUE(rom.SaveRom(Dir() / "game.gb"));
  EXPECT_EQ(ModeOf(Dir() / "game.gb"), 0604u);
}

struct SaveFailure {
  const char* name;
  int error;
  // A plain function pointer, so the lambdas given for it cannot capture anything and get the
  // folder as an argument.
  fs::path (*make)(const fs::path& dir);  // prepares the folder, gives the path to save to
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
  *os << c.name;
}

class RomImageSaveFailures : public RomImageTest,
                             public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(RomImageSaveFailures, RaiseAndLeaveTheOldFileAndTheImageWhole) {
  WriteFile(Dir() / "game.gb", RomBytes(256));
  WriteFile(Dir() / "other.gb", "other rom");
  RomImage rom;
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  rom.RomData()[0] = 0x00;
  const std::string image = Held(rom);
  // Called after the load, because it may change the folder; the names are listed after it so that
  // a folder it creates is not taken for a leftover.
  const fs::path target = GetParam().make(Dir());
  const auto names = NamesIn(Dir());

  EXPECT_EQ(InOutErrorOf([&] { rom.SaveRom(target); }), GetParam().error);

  EXPECT_EQ(ReadFile(Dir() / "other.gb"), "other rom");
  EXPECT_EQ(NamesIn(Dir()), names);  // no temporary file left
  // Unlike a failed load, a failed save keeps the image, so the user's edits can still be saved
  // elsewhere.
  EXPECT_EQ(Held(rom), image);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RomImageSaveFailures,
    ::testing::Values(
        // Saving over a read-only file other than the one loaded is refused, for root as well.
        SaveFailure{"ReadOnlyTarget", EACCES,
                    [](const fs::path& dir) {
                      // Replaces the whole mode, giving 0444. Root passes the system's own
                      // permission checks, so under root the EACCES has to come from looking at
                      // the mode.
                      fs::permissions(dir / "other.gb", fs::perms::owner_read |
                                                            fs::perms::group_read |
                                                            fs::perms::others_read);
                      return dir / "other.gb";
                    }},
        SaveFailure{"TargetIsAFolder", EISDIR,
                    [](const fs::path& dir) {
                      fs::create_directory(dir / "folder.gb");
                      return dir / "folder.gb";
                    }},
        SaveFailure{"FolderDoesNotExist", ENOENT,
                    [](const fs::path& dir) { return dir / "missing" / "game.gb"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// -- writing bytes in memory ---------------------------------------------------------------------

TEST_F(RomImageTest, WriteBytesOverwritesOnlyBelowTheEnd) {
  struct Case {
    std::uint32_t offset;
    std::string bytes;
    std::size_t written;
    std::string image;
  };
  const std::string original = "0123456789";
  // With ten bytes held, offset 8 leaves room for 10 - 8 = 2 of the three. At 0xFFFFFFFF, offset
  // plus length would wrap to 0 in 32 bits, so an end computed that way would look in range.
  const Case cases[] = {
      {0, "ab", 2, "ab23456789"},     {4, "xyz", 3, "0123xyz789"},
      {8, "xyz", 2, "01234567xy"},                             // the part past the end is dropped
      {9, "x", 1, "012345678x"},      {10, "x", 0, original},  // at the end: nothing
      {0xFFFFFFFF, "x", 0, original}, {3, "", 0, original},
  };
  for (const Case& c : cases) {
    // Each case starts from the original bytes again, so the expected images do not build on one
    // another.
    WriteFile(Dir() / "game.gb", original);
    RomImage rom;
    ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(rom.WriteBytes(c.offset, bytes, c.bytes.size()), c.written) << c.offset;
    EXPECT_EQ(Held(rom), c.image) << c.offset;
    EXPECT_EQ(rom.RomSize(), original.size());
  }
  // With no image there is no room at any offset, so even offset 0 writes nothing and no image
  // comes into being.
  RomImage none;
  const std::uint8_t byte = 1;
  EXPECT_EQ(none.WriteBytes(0, &byte, 1), 0u);
  ExpectNothingHeld(none);
}

// -- releasing ----------------------------------------------------------------------------------

TEST_F(RomImageTest, FreeRomReleasesAndMayBeRepeated) {
  RomImage rom;
  rom.FreeRom();  // nothing held yet
  ExpectNothingHeld(rom);
  WriteFile(Dir() / "game.gb", RomBytes(32));
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));
  rom.FreeRom();
  ExpectNothingHeld(rom);
  // A second release in a row must find the pointer and size already cleared by the first.
  rom.FreeRom();
  ExpectNothingHeld(rom);
  ASSERT_TRUE(rom.LoadRom(Dir() / "game.gb"));  // and loads again afterwards
  EXPECT_EQ(Held(rom), RomBytes(32));
}

}  // namespace
}  // namespace vexil
