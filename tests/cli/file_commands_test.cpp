// decode, dump and insert: the golden dumps byte for byte, inserts equal to the window's core,
// refusals that leave every file as it was, the table beside the ROM, and the text encodings.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/cli/cli_support.h"
#include "tests/tools/tool_support.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

const char* const kGoldenCases[] = {
    "dump_every_form",        "dump_multi_byte", "dump_cut_at_end",   "dump_several_blocks",
    "dump_blocks_cut_at_end", "dump_no_table",   "dump_utf8_japanese"};

// Both offsets are inclusive: a dump of the single row 16 to 31 has start 16 and end 31, not 32.
struct Range {
  unsigned start = 0, end = 0;
};

// Takes the range from a dump's own first line, such as "Start: 10 ( 16 )  End: 1F ( 31 )", which
// gives 16 and 31. The hexadecimal numbers are read just to step over them; the count of 4 proves
// that the whole line had the expected form. A mismatch fails the test but does not stop it, so
// the caller then goes on with zeros in the fields that were not read.
Range RangeOf(const std::string& dump) {
  Range range;
  unsigned startHex = 0, endHex = 0;
  EXPECT_EQ(std::sscanf(dump.c_str(), "Start: %X ( %u )  End: %X ( %u )", &startHex, &range.start,
                        &endHex, &range.end),
            4);
  return range;
}

// Upper-case digits with no prefix or suffix, so that the caller can put either notation around
// them. A 32-bit value needs 8 digits and the terminator, well within the 16 characters.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// The expected dump is both the answer and the source of the question: its header gives the
// offsets that the tests pass to the command, so a case needs no separate list of arguments. The
// golden folder is just read; whatever a test changes is a copy in scratch_.
class GoldenDump : public ::testing::TestWithParam<const char*> {
 protected:
  // The order matters: expected_ needs golden_, and range_ is parsed from expected_.
  void SetUp() override {
    golden_ = GoldenFolder(GetParam());
    expected_ = ReadFile(golden_ / "expected.txt");
    range_ = RangeOf(expected_);
  }

  fs::path golden_;
  std::string expected_;
  Range range_;
  TempFolder scratch_;
};

// Checks the file and standard output against the same bytes, and that one of them stays empty
// when the other is used.
TEST_P(GoldenDump, ToAFileAndToStandardOutputExactly) {
  const std::string rom = (golden_ / "rom.bin").string();
  const std::string table = (golden_ / "table.tbl").string();
  const std::string start = std::to_string(range_.start), end = std::to_string(range_.end);
  const fs::path out = scratch_ / "dump.out";  // the name as given: no ".txt" put on it
  const Outcome toFile = RunCli({"dump", rom, start, end, "-t", table, "-o", out.string()});
  EXPECT_EQ(toFile.status, kExitSuccess) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(out), expected_);
  // A complete listing of the folder, so that both a leftover temporary file and a name with an
  // added extension would show.
  EXPECT_EQ(vexil::testing::NamesIn(scratch_.Path()), std::set<std::string>{"dump.out"});

  // The long spelling of the option here and "-t" above cover both forms.
  const Outcome toStdout = RunCli({"dump", rom, start, end, "--table", table});
  EXPECT_EQ(toStdout.status, kExitSuccess) << toStdout.err;
  EXPECT_EQ(toStdout.out, expected_);
  EXPECT_EQ(toStdout.err, "");
}

// No table option is given in this test, so the output can match the golden one just when the
// table beside the ROM is found.
TEST_P(GoldenDump, TheTableBesideTheRomAndOffsetsInsideTheRows) {
  // As the window opens it: game.bin finds game.tbl. Offsets anywhere in the rows, or the rows'
  // numbers, set the same marks.
  fs::copy_file(golden_ / "rom.bin", scratch_ / "game.bin");
  fs::copy_file(golden_ / "table.tbl", scratch_ / "game.tbl");
  const std::string rom = (scratch_ / "game.bin").string();
  // Marks snap outwards to whole rows of 16 bytes. With a range of 16 to 31, the first form gives
  // 23 and 28, which lie in the same row; the second gives 0x010 and 1Fh, with a leading zero and
  // the suffix notation; the third gives row 1 for both, since 16 / 16 and 31 / 16 are both 1.
  const std::vector<std::vector<std::string>> forms = {
      {std::to_string(range_.start + 7), std::to_string(range_.end - 3)},
      {"0x0" + Hex(range_.start), Hex(range_.end) + "h"},
      {std::to_string(range_.start / 16), std::to_string(range_.end / 16), "--rows"},
  };
  for (const std::vector<std::string>& form : forms) {
    std::vector<std::string> words = {"dump", rom};
    words.insert(words.end(), form.begin(), form.end());
    const Outcome o = RunCli(words);
    EXPECT_EQ(o.status, kExitSuccess) << form[0] << " " << form[1] << "\n" << o.err;
    EXPECT_EQ(o.out, expected_) << form[0] << " " << form[1];
  }
}

TEST_P(GoldenDump, InsertEqualsTheWindowsInsert) {
  // The first block overwritten; both the command and the core the window calls put it back.
  std::string spoilt = ReadFile(golden_ / "rom.bin");
  const std::size_t blockEnd = std::min<std::size_t>(range_.start + kDumpBlockSize, spoilt.size());
  for (std::size_t i = range_.start; i < blockEnd; ++i)
    spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);
  WriteFile(scratch_ / "cli.bin", spoilt);
  WriteFile(scratch_ / "window.bin", spoilt);
  fs::copy_file(golden_ / "table.tbl", scratch_ / "cli.tbl");

  const Outcome o =
      RunCli({"insert", (scratch_ / "cli.bin").string(), (golden_ / "expected.txt").string()});
  EXPECT_EQ(o.status, kExitSuccess) << o.err;
  EXPECT_EQ(o.out + o.err, "");

  RomImage window;
  ASSERT_TRUE(window.LoadRom(scratch_ / "window.bin"));
  Tab tab;
  LoadTable(tab, golden_ / "table.tbl");
  EditHistory history(window);
  ASSERT_EQ(InsertFromFile(golden_ / "expected.txt", tab, history, "Wstaw z pliku").result,
            InsertResult::Written);
  const std::string windowBytes(window.RomData(), window.RomData() + window.RomSize());
  EXPECT_EQ(ReadFile(scratch_ / "cli.bin"), windowBytes);
  EXPECT_EQ(windowBytes, ReadFile(golden_ / "rom.bin"));
}

// Without this line the TEST_P bodies above would have no parameters to run with. GetParam()
// returns the folder name for each run.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenDump, ::testing::ValuesIn(kGoldenCases));

// -- insert ---------------------------------------------------------------------------------------

class InsertCommand : public ::testing::Test {
 protected:
  // The ROM is the 64 bytes 0x80 to 0xBF, so its last valid offset is 63. The codes for A and B,
  // 0x41 and 0x42, do not occur in it, which makes written bytes easy to tell from old ones. The
  // file is aged last, since writing it would set the time anew.
  void SetUp() override {
    for (int i = 0; i < 64; ++i) image_ += static_cast<char>(0x80 + i);
    WriteFile(Rom(), image_);
    WriteFile(scratch_ / "game.tbl", "41=A\r\n42=B\r\n8081=th\r\n");
    AgeFile(Rom());
  }
  fs::path Rom() const { return scratch_ / "game.bin"; }
  // Every call overwrites the same dump.txt, so a path from an earlier call then leads to the new
  // content. A test must run the command on one dump before it makes the next.
  fs::path Dump(const std::string& content) {
    const fs::path file = scratch_ / "dump.txt";
    WriteFile(file, content);
    return file;
  }

  TempFolder scratch_;
  std::string image_;
};

TEST_F(InsertCommand, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::string dump;
    std::string message;  // after "vexil-cli: DUMP"
  };
  const Case cases[] = {
      {"NoStartOffset", "Start: 0\r\n\r\n\r\nAB\r\n<END>",
       ":1: The first line of the file gives no start address."},
      {"NoEndOffset", "Start: 0 ( 0 )\r\n\r\n\r\nAB\r\n<END>",
       ":1: The first line of the file gives no end address."},
      {"StartOutside", "Start: 40 ( 64 )  End: 4F ( 79 )\r\n\r\n\r\nAB\r\n<END>",
       ":1: The start address lies outside the ROM file."},
      {"EndBeforeStart", "Start: 10 ( 16 )  End: F ( 15 )\r\n\r\n\r\nAB\r\n<END>",
       ":1: The end address lies before the start address."},
      {"PastEnd", "Start: 3F ( 63 )  End: 3F ( 63 )\r\n\r\n\r\nAB\r\n<END>",
       ": The text does not fit in the ROM file: it runs past its end."},
      {"NotANumber", "Start: 3F ( 6x3 )\r\n\r\n\r\nAB\r\n<END>",
       ":1: '6x3' is not a valid integer value"},
      {"EndNotANumber", "Start: 3F ( 63 )  End: 3F ( 63x )\r\n\r\n\r\nAB\r\n<END>",
       ":1: '63x' is not a valid integer value"},
      {"Character", "Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nAB<!th>BAx\r\n<END>",
       ": Line 4, column 10: no table entry writes the character \"x\"."},
      {"Name", "Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nA<#thx>\r\n<END>",
       ": Line 4, column 2: \"<#thx>\" names no table entry."},
      {"HexDigits", "Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nAB<$4G>\r\n<END>",
       ": Line 4, column 3: \"<$4G>\" is no byte: <$ takes two hex digits."},
  };
  const FileFacts before = FileFacts::Of(Rom());
  for (const Case& c : cases) {
    const fs::path dump = Dump(c.dump);
    for (const bool toOutput : {false, true}) {
      std::vector<std::string> words = {"insert", Rom().string(), dump.string()};
      if (toOutput) words.insert(words.end(), {"-o", (scratch_ / "out.bin").string()});
      const Outcome o = RunCli(words);
      EXPECT_EQ(o.status, kExitFailure) << c.name;
      EXPECT_EQ(o.out, "") << c.name;
      EXPECT_EQ(o.err, "vexil-cli: " + dump.string() + c.message + "\n") << c.name;
      EXPECT_TRUE(FileFacts::Of(Rom()) == before) << c.name;
      EXPECT_FALSE(fs::exists(scratch_ / "out.bin")) << c.name;
    }
  }
  // In Polish, the window's own words.
  const fs::path dump = Dump("Start: 3F ( 63 )  End: 3F ( 63 )\r\n\r\n\r\nAB\r\n<END>");
  EXPECT_EQ(RunCli({"insert", Rom().string(), dump.string()}, Language::Polish).err,
            "vexil-cli: " + dump.string() +
                ": Tekst nie mieści się w pliku ROM: sięga za jego koniec.\n");
}

TEST_F(InsertCommand, WhatCannotBeWrittenIsNamedInEitherLanguageAndEncoding) {
  // The translator's mistake: Polish letters the table lacks, in the file's own encoding or in
  // UTF-8. The text is shown in the terminal's encoding, the message in the user's language.
  WriteFile(scratch_ / "game.tbl", "41=A\r\n42=B\r\n20= \r\nB3=\xB3\r\n");
  struct Case {
    const char* name;
    std::string line;
    Language language;
    Encoding encoding;
    std::string message;
  };
  const Case cases[] = {
      {"Cp1250FileUtf8Terminal", "AB \xB3\xB3\xBF", Language::English, Encoding::Utf8,
       "Line 4, column 6: no table entry writes the character \"ż\"."},
      {"Cp1250FileCp1250Terminal", "AB \xB3\xB3\xBF", Language::English, Encoding::Cp1250,
       "Line 4, column 6: no table entry writes the character \"\xBF\"."},
      {"Utf8File", "AB \xC5\x82\xC5\xBC", Language::Polish, Encoding::Utf8,
       "Linia 4, kolumna 4: żaden wpis tablicy nie zapisuje znaku \"ł\"."},
      {"Utf8FileCp1250Terminal", "AB \xC5\x82\xC5\xBC", Language::Polish, Encoding::Cp1250,
       "Linia 4, kolumna 4: żaden wpis tablicy nie zapisuje znaku \"\xB3\"."},
  };
  const FileFacts before = FileFacts::Of(Rom());
  for (const Case& c : cases) {
    const fs::path dump = Dump("Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\n" + c.line + "\r\n<END>");
    const Outcome o = RunCli({"insert", Rom().string(), dump.string()}, c.language, c.encoding);
    EXPECT_EQ(o.status, kExitFailure) << c.name;
    EXPECT_EQ(o.err, "vexil-cli: " + dump.string() + ": " + c.message + "\n") << c.name;
    EXPECT_TRUE(FileFacts::Of(Rom()) == before) << c.name;
  }
}

TEST(InsertRange, ATextPastItsHeadersBlocksIsRefusedWithTheExcess) {
  TempFolder scratch;
  const std::string image(0x1000, 'A');
  WriteFile(scratch / "game.bin", image);
  WriteFile(scratch / "game.tbl", "41=A\r\n42=B\r\n");
  // Rows 10h to 24h: 21 rows, two blocks of 320 bytes.
  const std::string header = "Start: 100 ( 256 )  End: 24F ( 591 )\r\n\r\n\r\n";
  struct Case {
    std::string text;
    const char* words;  // after "vexil-cli: DUMP: "; nullptr for a written insert
  };
  const Case cases[] = {
      {std::string(640, 'B'), nullptr},
      {std::string(641, 'B'),
       "The text is 1 byte too long: it runs past the range in the file's "
       "first line."},
      {std::string(400, 'B') + "\r\n" + std::string(243, 'B'),
       "The text is 3 bytes too long: it runs past the range in the file's first line."},
  };
  for (const Case& c : cases) {
    const fs::path dump = scratch / "dump.txt";
    WriteFile(dump, header + c.text + "\r\n<END>");
    const Outcome o = RunCli({"insert", (scratch / "game.bin").string(), dump.string(),
                              "--all-lines", "-o", (scratch / "out.bin").string()});
    if (c.words == nullptr) {
      EXPECT_EQ(o.status, kExitSuccess) << o.err;
      EXPECT_EQ(ReadFile(scratch / "out.bin"),
                image.substr(0, 256) + std::string(640, 'B') + image.substr(896));
      fs::remove(scratch / "out.bin");
      continue;
    }
    EXPECT_EQ(o.status, kExitFailure);
    EXPECT_EQ(o.err, "vexil-cli: " + dump.string() + ": " + c.words + "\n");
    EXPECT_FALSE(fs::exists(scratch / "out.bin"));
  }
  // In Polish, with the count's own form.
  WriteFile(scratch / "dump.txt", header + std::string(662, 'B') + "\r\n<END>");
  EXPECT_EQ(RunCli({"insert", (scratch / "game.bin").string(), (scratch / "dump.txt").string()},
                   Language::Polish)
                .err,
            "vexil-cli: " + (scratch / "dump.txt").string() +
                ": Tekst jest za długi o 22 bajty: sięga za zakres z pierwszej linii pliku.\n");
  EXPECT_EQ(ReadFile(scratch / "game.bin"), image);
}

TEST_F(InsertCommand, InPlaceOrToTheOutput) {
  const fs::path dump =
      Dump("Start: 2 ( 2 )  End: 11 ( 17 )\r\n\r\n\r\nA<!th>B<$00>\r\nBBBB\r\n<END>");
  std::string expected = image_;
  expected.replace(2, 5, std::string("\x41\x80\x81\x42\x00", 5));

  const Outcome toOutput = RunCli(
      {"insert", Rom().string(), dump.string(), "--output", (scratch_ / "out.bin").string()});
  EXPECT_EQ(toOutput.status, kExitSuccess) << toOutput.err;
  EXPECT_EQ(ReadFile(scratch_ / "out.bin"), expected);
  EXPECT_EQ(ReadFile(Rom()), image_);

  const Outcome inPlace = RunCli({"insert", Rom().string(), dump.string()});
  EXPECT_EQ(inPlace.status, kExitSuccess) << inPlace.err;
  EXPECT_EQ(inPlace.out + inPlace.err, "");
  EXPECT_EQ(ReadFile(Rom()), expected);
}

TEST_F(InsertCommand, AReadOnlyRomGetsItsWritePermissionOnlyWhenWritten) {
  ASSERT_EQ(::chmod(Rom().c_str(), 0444), 0);
  const FileFacts before = FileFacts::Of(Rom());
  const fs::path refused = Dump("Start: 40 ( 64 )  End: 4F ( 79 )\r\n\r\n\r\nA\r\n<END>");
  EXPECT_EQ(RunCli({"insert", Rom().string(), refused.string()}).status, kExitFailure);
  EXPECT_TRUE(FileFacts::Of(Rom()) == before);
  // Written to another file, the ROM keeps its mode too.
  const fs::path dump = Dump("Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nA\r\n<END>");
  EXPECT_EQ(
      RunCli({"insert", Rom().string(), dump.string(), "-o", (scratch_ / "o.bin").string()}).status,
      kExitSuccess);
  EXPECT_TRUE(FileFacts::Of(Rom()) == before);
  // Written back in place, as the window does after opening it: writable again.
  EXPECT_EQ(RunCli({"insert", Rom().string(), dump.string()}).status, kExitSuccess);
  EXPECT_EQ(ReadFile(Rom())[0], 'A');
  EXPECT_EQ(vexil::testing::ModeOf(Rom()), 0644u);
}

TEST_F(InsertCommand, AnOutputThatCannotBeWrittenFailsAndCreatesNothing) {
  const fs::path dump = Dump("Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nA\r\n<END>");
  fs::create_directory(scratch_ / "folder");
  struct Case {
    fs::path output;
    int error;
  };
  const Case cases[] = {
      {scratch_ / "missing" / "out.bin", ENOENT},  // a folder that is not there
      {scratch_ / "folder", EISDIR},               // a folder in the file's place
  };
  const auto namesBefore = vexil::testing::NamesIn(scratch_.Path());
  const FileFacts before = FileFacts::Of(Rom());
  for (const Case& c : cases) {
    const Outcome o = RunCli({"insert", Rom().string(), dump.string(), "-o", c.output.string()});
    EXPECT_EQ(o.status, kExitFailure) << c.output;
    EXPECT_EQ(o.err, "vexil-cli: " + c.output.string() + ": " + std::strerror(c.error) + "\n");
    EXPECT_EQ(vexil::testing::NamesIn(scratch_.Path()), namesBefore);
    EXPECT_TRUE(vexil::testing::NamesIn(scratch_ / "folder").empty());
    EXPECT_TRUE(FileFacts::Of(Rom()) == before);
  }
  // A folder that may not be written: every user but root is refused.
  fs::create_directory(scratch_ / "locked");
  ASSERT_EQ(::chmod((scratch_ / "locked").c_str(), 0500), 0);
  if (::access((scratch_ / "locked").c_str(), W_OK) != 0) {
    const Outcome o = RunCli(
        {"insert", Rom().string(), dump.string(), "-o", (scratch_ / "locked" / "o.bin").string()});
    EXPECT_EQ(o.status, kExitFailure);
    EXPECT_TRUE(vexil::testing::NamesIn(scratch_ / "locked").empty());
  }
  ::chmod((scratch_ / "locked").c_str(), 0700);
}

TEST(InsertAllLines, ASeveralBlockDumpGoesBackWhole) {
  const fs::path golden = GoldenFolder("dump_several_blocks");
  const std::string original = ReadFile(golden / "rom.bin");
  const Range range = RangeOf(ReadFile(golden / "expected.txt"));
  // The blocks the dump holds: four, the last cut at the image's end, which is the end mark.
  const std::size_t blocks = DumpBlockCount(range.start, range.end);
  ASSERT_EQ(blocks, 4u);
  ASSERT_EQ(range.end + 1, original.size());
  const std::size_t dumped = std::min(blocks * kDumpBlockSize, original.size() - range.start);
  std::string spoilt = original;
  for (std::size_t i = range.start; i < range.start + dumped; ++i) {
    spoilt[i] = static_cast<char>(~spoilt[i]);
  }
  TempFolder scratch;
  WriteFile(scratch / "a.bin", spoilt);
  WriteFile(scratch / "b.bin", spoilt);
  const std::string table = (golden / "table.tbl").string();
  const std::string dump = (golden / "expected.txt").string();

  const Outcome all =
      RunCli({"insert", (scratch / "a.bin").string(), dump, "--all-lines", "-t", table});
  EXPECT_EQ(all.status, kExitSuccess) << all.err;
  EXPECT_EQ(ReadFile(scratch / "a.bin"), original);

  // Without it, the first block alone, as the window does.
  const Outcome first = RunCli({"insert", (scratch / "b.bin").string(), dump, "-t", table});
  EXPECT_EQ(first.status, kExitSuccess) << first.err;
  std::string expected = spoilt;
  std::copy_n(original.begin() + range.start, kDumpBlockSize, expected.begin() + range.start);
  EXPECT_EQ(ReadFile(scratch / "b.bin"), expected);
}

// -- dump -----------------------------------------------------------------------------------------

TEST(DumpCommand, RefusalsAndUsageErrorsWriteNothing) {
  TempFolder scratch;
  WriteFile(scratch / "game.bin", std::string(256, 'A'));
  const std::string rom = (scratch / "game.bin").string();
  const std::string out = (scratch / "d.txt").string();
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  // Order is judged by rows, not bytes: 0x20 lies in row 2 and 0x1F in row 1, so the end comes
  // first. The row number 0x10000000 is readable, but times 16 it gives 0x100000000, one more than
  // 32 bits can hold. The missing ROM, table and dump each appear in the message under their own
  // path, so the user can tell which one failed.
  const Case cases[] = {
      {{"dump", rom, "0x20", "0x1F", "-o", out},
       kExitFailure,
       "vexil-cli: " + rom + ": The end address lies before the start address.\n"},
      {{"dump", rom, "2", "1", "--rows", "-o", out},
       kExitFailure,
       "vexil-cli: " + rom + ": The end address lies before the start address.\n"},
      {{"dump", rom, "0", "1G", "-o", out},
       kExitUsage,
       "vexil-cli: '1G' is not a number (decimal, 0x... or ...h)\n"
       "vexil-cli: try 'vexil-cli dump --help'\n"},
      {{"dump", rom, "0", "0x10000000", "--rows", "-o", out},
       kExitUsage,
       "vexil-cli: row number 0x10000000 is too large\nvexil-cli: try 'vexil-cli dump --help'\n"},
      {{"dump", (scratch / "none.bin").string(), "0", "1", "-o", out},
       kExitFailure,
       "vexil-cli: " + (scratch / "none.bin").string() + ": " + std::strerror(ENOENT) + "\n"},
      {{"dump", rom, "0", "1", "-o", out, "-t", (scratch / "none.tbl").string()},
       kExitFailure,
       "vexil-cli: " + (scratch / "none.tbl").string() + ": " + std::strerror(ENOENT) + "\n"},
      {{"insert", rom, (scratch / "none.txt").string(), "-o", out},
       kExitFailure,
       "vexil-cli: " + (scratch / "none.txt").string() + ": " + std::strerror(ENOENT) + "\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunCli(c.words);
    EXPECT_EQ(o.status, c.status) << c.err;
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    // Checked after every case, because all of them share the one output path.
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
  // A table beside the ROM that cannot be read is an error too, not the built-in table; a folder
  // of that name is no table, for the window as well.
  ASSERT_EQ(::mkfifo((scratch / "game.tbl").c_str(), 0644), 0);
  // A FIFO exists but is not a regular file. Opening it for reading in the usual way would wait
  // until something opened it for writing, so this run also shows that the command ends instead of
  // hanging.
  const Outcome fifo = RunCli({"dump", rom, "0", "1", "-o", out});
  EXPECT_EQ(fifo.status, kExitFailure);
  EXPECT_EQ(fifo.err,
            "vexil-cli: " + (scratch / "game.tbl").string() + ": " + std::strerror(ENOTSUP) + "\n");
  EXPECT_FALSE(fs::exists(out));
  // The folder needs the same name, so the FIFO has to go first.
  fs::remove(scratch / "game.tbl");
  fs::create_directory(scratch / "game.tbl");
  // Offsets 0 to 15 mark one row, yet the dump holds all 256 bytes, since it is made of whole
  // blocks.
  const Outcome folder = RunCli({"dump", rom, "0", "15"});
  EXPECT_EQ(folder.status, kExitSuccess) << folder.err;
  // One block, cut at the image's end.
  EXPECT_TRUE(folder.out.ends_with("\r\n\r\n\r\n" + std::string(256, 'A') + "\r\n<END>"))
      << folder.out;
  fs::remove(scratch / "game.tbl");
  // The same marks in the same row are no refusal: one row.
  const Outcome oneRow = RunCli({"dump", rom, "0x1F", "0x10"});
  EXPECT_EQ(oneRow.status, kExitSuccess) << oneRow.err;
  EXPECT_TRUE(oneRow.out.starts_with("Start: 10 ( 16 )  End: 1F ( 31 )\r\n")) << oneRow.out;
}

TEST(DumpCommand, ADumpOfSeveralMiBGoesOutWholeAndAWriteFailingPartWayKeepsTheOldFile) {
  // Zero bytes have no entry in the built-in table: five characters each, a dump of about 3 MiB.
  TempFolder scratch;
  const std::size_t size = 640 * 1024;
  WriteFile(scratch / "game.bin", std::string(size, '\0'));
  const std::string rom = (scratch / "game.bin").string();
  const fs::path out = scratch / "d.txt";
  const std::string end = std::to_string(size - 1);
  const Outcome toFile = RunCli({"dump", rom, "0", end, "-o", out.string()});
  ASSERT_EQ(toFile.status, kExitSuccess) << toFile.err;
  const std::string written = ReadFile(out);
  const Outcome toStdout = RunCli({"dump", rom, "0", end});
  ASSERT_EQ(toStdout.status, kExitSuccess) << toStdout.err;
  EXPECT_TRUE(toStdout.out == written);  // not printed: megabytes
  std::string line;
  for (std::size_t i = 0; i < kDumpBlockSize; ++i) line += "<$00>";
  std::string expected = "Start: 0 ( 0 )  End: 9FFFF ( 655359 )\r\n\r\n\r\n";
  for (std::size_t b = 0; b < size / kDumpBlockSize; ++b) expected += line + "\r\n";
  expected += "<END>";
  EXPECT_GT(written.size(), 3 * kDumpWriteBuffer);
  EXPECT_TRUE(written == expected);

  WriteFile(out, "old");
  Outcome capped;
  bool cap = false;
  {
    vexil::testing::FileSizeCap limit(kDumpWriteBuffer + kDumpWriteBuffer / 2);
    cap = limit.Ok();
    if (cap) capped = RunCli({"dump", rom, "0", end, "-o", out.string()});
  }
  if (!cap) GTEST_SKIP() << "cannot cap the file size here";
  EXPECT_EQ(capped.status, kExitFailure);
  EXPECT_EQ(capped.err, "vexil-cli: " + out.string() + ": " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(ReadFile(out), "old");
  EXPECT_EQ(vexil::testing::NamesIn(scratch.Path()), (std::set<std::string>{"d.txt", "game.bin"}));
}

TEST(DumpCommand, AnEmptyImageOrAStartPastTheEndIsRefusedAsInTheWindow) {
  TempFolder scratch;
  WriteFile(scratch / "empty.bin", "");
  WriteFile(scratch / "game.bin", std::string(0x41, 'A'));  // the last row holds one byte
  const std::string empty = (scratch / "empty.bin").string();
  const std::string rom = (scratch / "game.bin").string();
  const std::string out = (scratch / "d.txt").string();
  struct Case {
    std::vector<std::string> words;
    Language language;
    std::string err;
  };
  const Case cases[] = {
      {{"dump", empty, "0", "15"},
       Language::English,
       "vexil-cli: " + empty + ": The ROM file is empty: there is nothing to dump.\n"},
      {{"dump", empty, "0", "15", "-o", out},
       Language::Polish,
       "vexil-cli: " + empty + ": Plik ROM jest pusty: nie ma czego zrzucić.\n"},
      {{"dump", rom, "0x50", "0x5F", "-o", out},
       Language::English,
       "vexil-cli: " + rom + ": The start address lies outside the ROM file.\n"},
      {{"dump", rom, "5", "9", "--rows"},
       Language::Polish,
       "vexil-cli: " + rom + ": Adres startu leży poza plikiem ROM.\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunCli(c.words, c.language);
    EXPECT_EQ(o.status, kExitFailure) << c.err;
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(out)) << c.err;
  }
  // The row with the image's last byte is inside: one block of one byte.
  const Outcome last = RunCli({"dump", rom, "0x40", "0x4F"});
  EXPECT_EQ(last.status, kExitSuccess) << last.err;
  EXPECT_EQ(last.out, "Start: 40 ( 64 )  End: 4F ( 79 )\r\n\r\n\r\nA\r\n<END>");
}

// Checks the limit through two subcommands and in both languages, as the same refusal has to come
// from either.
TEST(DumpCommand, ARomOver40MiBIsRefusedWithTheWindowsText) {
  TempFolder scratch;
  const fs::path rom = scratch / "big.bin";
  {
    std::FILE* f = std::fopen(rom.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Seeking to offset kMaxRomSize and writing one byte gives a file of kMaxRomSize + 1 bytes,
    // the smallest that is too large, without filling the disk.
    ASSERT_EQ(std::fseek(f, kMaxRomSize, SEEK_SET), 0);  // one byte past the limit, sparse
    ASSERT_EQ(std::fputc(0, f), 0);
    // The byte may still sit in the stream's buffer until the file is closed. Before that, the
    // command could find an empty file instead of one that is too large.
    std::fclose(f);
  }
  const Outcome pl = RunCli({"dump", rom.string(), "0", "15"}, Language::Polish);
  EXPECT_EQ(pl.status, kExitFailure);
  EXPECT_EQ(pl.err, "vexil-cli: " + rom.string() + ": Nieobsługuje większych plików niż 40MB.\n");
  const Outcome en = RunCli({"decode", rom.string(), "0", "15"});
  EXPECT_EQ(en.status, kExitFailure);
  EXPECT_EQ(en.err, "vexil-cli: " + rom.string() + ": Files larger than 40MB are not supported.\n");
}

// Complements the insert test above, where a write in place makes the ROM writable: a command that
// just reads must leave the mode at 0444.
TEST(DumpCommand, ReadingLeavesTheRomAndItsModeAlone) {
  TempFolder scratch;
  WriteFile(scratch / "game.bin", std::string(64, 'A'));
  ASSERT_EQ(::chmod((scratch / "game.bin").c_str(), 0444), 0);
  AgeFile(scratch / "game.bin");
  // Taken after the mode and the time are set. A single comparison at the end then covers all
  // three runs.
  const FileFacts before = FileFacts::Of(scratch / "game.bin");
  const std::string rom = (scratch / "game.bin").string();
  EXPECT_EQ(RunCli({"dump", rom, "0", "63"}).status, kExitSuccess);
  EXPECT_EQ(RunCli({"decode", rom, "0", "63"}).status, kExitSuccess);
  EXPECT_EQ(RunCli({"dump", rom, "0", "63", "-o", (scratch / "d.txt").string()}).status,
            kExitSuccess);
  EXPECT_TRUE(FileFacts::Of(scratch / "game.bin") == before);
}

TEST(DumpCommand, EveryEntryIsKeptAndBookmarksPastTwentyAreSummedUpInOneLine) {
  TempFolder scratch;
  WriteFile(scratch / "game.bin", std::string(16, 'A'));
  const std::string tbl = (scratch / "game.tbl").string();
  struct Case {
    int bookmarks;
    std::string warning;  // what follows "vexil-cli: FILE: ", empty for none
  };
  // The table's lines: 300 one-byte entries, the one for 41 the 300th (past the 255 a table once
  // held), then the bookmarks from line 301 on.
  const Case cases[] = {
      {0, ""},
      {20, ""},
      {21, "Bookmarks left out: 1 (lines 321). A table holds 20 bookmarks."},
      {25, "Bookmarks left out: 5 (lines 321, 322, 323, 324, 325). A table holds 20 bookmarks."},
      {26,
       "Bookmarks left out: 6 (lines 321, 322, 323, 324, 325, ...). A table holds 20 "
       "bookmarks."},
      {500,
       "Bookmarks left out: 480 (lines 321, 322, 323, 324, 325, ...). A table holds 20 "
       "bookmarks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bookmarks);
    std::string table;
    for (int i = 0; i < 299; ++i) {
      const int key = i % 255 < 0x41 ? i % 255 : i % 255 + 1;  // every byte but 41, and again
      char line[16];
      std::snprintf(line, sizeof line, "%02X=x\n", key);
      table += line;
    }
    table += "41=A\n";
    for (int i = 0; i < c.bookmarks; ++i) table += "(" + std::to_string(i) + ")mark\n";
    WriteFile(scratch / "game.tbl", table);
    // dump's 15 is the end mark, decode's 16 the length: the same row.
    for (const auto& [command, last] : {std::pair{"dump", "15"}, std::pair{"decode", "16"}}) {
      const Outcome o = RunCli({command, (scratch / "game.bin").string(), "0", last});
      EXPECT_EQ(o.status, kExitSuccess) << command;
      EXPECT_EQ(o.err, c.warning.empty() ? "" : "vexil-cli: " + tbl + ": " + c.warning + "\n")
          << command;
      EXPECT_NE(o.out.find("AAAAAAAAAAAAAAAA"), std::string::npos) << command << o.out;
    }
  }
  // In Polish too, in one line.
  const Outcome polish =
      RunCli({"decode", (scratch / "game.bin").string(), "0", "1"}, Language::Polish);
  EXPECT_EQ(polish.err, "vexil-cli: " + tbl +
                            ": Pominięte zakładki: 480 (linie 321, 322, 323, 324, 325, ...). "
                            "Tablica mieści 20 zakładek.\n");
}

TEST(LineList, TheFirstNumbersAndThenDots) {
  const std::vector<std::size_t> lines = {4, 9, 10, 200};
  EXPECT_EQ(LineList({}, 5), "");
  EXPECT_EQ(LineList(std::span(lines).first(1), 5), "4");
  EXPECT_EQ(LineList(lines, 4), "4, 9, 10, 200");
  EXPECT_EQ(LineList(lines, 3), "4, 9, 10, ...");
}

// -- decode ---------------------------------------------------------------------------------------

class DecodeCommand : public ::testing::Test {
 protected:
  // The image is ten repeats of 10 21 22 23. 0x22 has no entry, and 0x23 has one just when 0x10
  // follows it, so the same byte decodes as "ab" or "#" depending on what comes next.
  void SetUp() override {
    std::string image;
    for (int i = 0; i < 40; ++i) image += static_cast<char>(i % 4 == 0 ? 0x10 : 0x20 + i % 4);
    WriteFile(scratch_ / "game.bin", image);
    // "ż" and "ł" in Windows-1250, a two-byte entry, and 0x23 left out: "#" in the text column.
    WriteFile(scratch_ / "game.tbl", "10=\xBF\r\n21=\xB3\r\n2310=ab\r\n");
  }
  std::string Rom() const { return (scratch_ / "game.bin").string(); }
  TempFolder scratch_;
};

// The expected strings pin down where a two-byte entry may be cut: at the end of a row and at the
// end of the requested length.
TEST_F(DecodeCommand, RowsOrOneLineInEitherEncoding) {
  struct Case {
    std::vector<std::string> words;
    Encoding encoding;
    std::string out;
  };
  // Bytes: 10 21 22 23, 10 21 22 23, ...; rows of 16 from the offset, and no entry spans two.
  const Case cases[] = {
      {{"decode", Rom(), "0", "8"}, Encoding::Utf8, "żł#abł##\n"},
      {{"decode", Rom(), "0", "8"}, Encoding::Cp1250, "\xBF\xB3#ab\xB3##\n"},
      {{"decode", Rom(), "0", "20"}, Encoding::Utf8, "żł#abł#abł#abł##\nżł##\n"},
      {{"decode", Rom(), "0", "20", "--line"}, Encoding::Utf8, "żł#abł#abł#abł#abł##\n"},
      {{"decode", Rom(), "1", "0x14"}, Encoding::Utf8, "ł#abł#abł#abł#ab\nł#ab\n"},
      {{"decode", Rom(), "36", "1000"}, Encoding::Utf8, "żł##\n"},  // cut at the end
      {{"decode", Rom(), "39", "1", "--encoding", "cp1250"}, Encoding::Utf8, "#\n"},
      {{"decode", Rom(), "0", "1", "--encoding", "cp1250"}, Encoding::Utf8, "\xBF\n"},
      {{"decode", Rom(), "0", "1", "--encoding", "utf8"}, Encoding::Cp1250, "ż\n"},
      {{"decode", Rom(), "0", "0"}, Encoding::Utf8, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    Context context{out, err, Language::English, c.encoding};
    // Qualified because the fixture inherits a member named Run from ::testing::Test, which an
    // unqualified call would find first.
    EXPECT_EQ(cli::Run(c.words, context), kExitSuccess) << c.words[2] << " " << c.words[3];
    EXPECT_EQ(out.str(), c.out) << c.words[2] << " " << c.words[3];
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(DecodeCommand, AnOffsetAtOrPastTheEndIsRefused) {
  // The image holds 40 bytes, so 40 is the first offset refused. 0x28 is the same number in
  // another notation, and 1000h is 4096, far past the end.
  for (const char* offset : {"40", "0x28", "1000h"}) {
    const Outcome o = RunCli({"decode", Rom(), offset, "1"});
    EXPECT_EQ(o.status, kExitFailure) << offset;
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.starts_with("vexil-cli: " + Rom() + ": The offset 0x")) << o.err;
  }
  // A negative number is an error in the command line, not an offset outside the file, so the
  // status differs from that of the loop above.
  EXPECT_EQ(RunCli({"decode", Rom(), "-1", "1"}).status, kExitUsage);
}

// With no ascii.tbl beside the ROM, printable ASCII stands for itself, 0x01 becomes "#", and 0xB3
// is "ł" as in Windows-1250, printed here in UTF-8.
TEST_F(DecodeCommand, TheBuiltInTableWithoutOneBeside) {
  fs::remove(scratch_ / "game.tbl");
  WriteFile(scratch_ / "ascii.bin", "Hi!\x01\xB3");
  const Outcome o = RunCli({"decode", (scratch_ / "ascii.bin").string(), "0", "5"});
  EXPECT_EQ(o.status, kExitSuccess) << o.err;
  EXPECT_EQ(o.out, "Hi!#ł\n");
}

}  // namespace
}  // namespace vexil::cli::testing
