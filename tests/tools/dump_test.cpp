/*
 * Checks how a byte range of an image becomes a text dump: a header line, two empty lines, a line
 * for each 320-byte block and a closing "<END>". The parts that need no file come first (header
 * text, block count, range checks, the whole dump as one string), then DumpText and TDumpThread,
 * which put that text on disk. The string from DumpFileText is the reference for the dumps written
 * in pieces. The fixtures keep image and output in a temporary folder, and several tests list that
 * folder to show that a refusal or a failure leaves no extra file behind.
 */
#include "tools/dump.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "table/codec.h"
#include "tests/tools/tool_support.h"

namespace vexil::testing {
namespace {

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t byte) {
  return std::vector<std::uint8_t>(size, byte);
}

// The file split at CR LF; the last piece is what follows the last line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The condition assigns end before anything reads it, and the step skips both bytes of the CR
  // LF. A lone LF does not split the text.
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  // Pushed even when empty: a file ending in CR LF gives "" as its last piece, so a last line
  // equal to "<END>" proves that no line end follows it.
  lines.push_back(text.substr(at));
  return lines;
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DumpHeader, HexWithoutLeadingZerosThenDecimal) {
  EXPECT_EQ(DumpHeader(4096, 4415), "Start: 1000 ( 4096 )  End: 113F ( 4415 )");
  EXPECT_EQ(DumpHeader(0, 15), "Start: 0 ( 0 )  End: F ( 15 )");
  EXPECT_EQ(DumpHeader(0x27FFFF0, 0x27FFFFF),
            "Start: 27FFFF0 ( 41943024 )  End: 27FFFFF ( 41943039 )");
}

TEST(DumpBlockCount, EveryMarkedRowIsCovered) {
  struct Case {
    std::uint32_t rows, blocks;
  };
  // The counts step up one row past each multiple of 20: 20 rows are 320 bytes and fill one block,
  // 21 rows are 336 bytes and need a second. The last case is 41943040 bytes, exactly 131072
  // blocks.
  const Case cases[] = {{1, 1},  {2, 1},  {19, 1}, {20, 1}, {21, 2},          {39, 2},
                        {40, 2}, {41, 3}, {60, 3}, {61, 4}, {2621440, 131072}};
  for (const Case& c : cases) {
    const std::uint32_t start = 0x100;
    // The end mark is inclusive, hence the - 1: one row from 0x100 ends at 0x10F.
    const std::uint32_t end = start + c.rows * 16 - 1;
    EXPECT_EQ(DumpBlockCount(start, end), c.blocks) << c.rows << " rows";
    // The blocks reach the end mark and no whole block lies past it.
    EXPECT_GE(std::uint64_t{c.blocks} * kDumpBlockSize, std::uint64_t{end} - start + 1);
    EXPECT_LT((std::uint64_t{c.blocks} - 1) * kDumpBlockSize, std::uint64_t{end} - start + 1);
  }
  // Ranges a header can name that are not whole rows, up to the widest.
  EXPECT_EQ(DumpBlockCount(7, 7), 1u);
  // 2 to 321 is 320 bytes and fills one block exactly; one byte more opens a second block.
  EXPECT_EQ(DumpBlockCount(2, 321), 1u);
  EXPECT_EQ(DumpBlockCount(2, 322), 2u);
  // The span is 4294967296 bytes, one more than 32 bits can hold, so end - start + 1 taken in 32
  // bits would wrap to 0. Divided by 320 it gives 13421772.8, rounded up.
  EXPECT_EQ(DumpBlockCount(0, 0xFFFFFFFF), 13421773u);
}

TEST(CheckDumpRange, RefusalsInTheirOrder) {
  struct Case {
    const char* name;
    std::uint32_t size, start, end;
    DumpResult result;
  };
  // Where several refusals apply, the empty image comes first, then an end before the start, then
  // a start outside. An end past the image is no refusal, but a start equal to the size is, since
  // the last byte lies at size - 1.
  const Case cases[] = {
      {"WholeImage", 640, 0, 639, DumpResult::Written},
      {"LastRow", 640, 624, 639, DumpResult::Written},
      {"EndPastTheImage", 640, 624, 975, DumpResult::Written},  // the blocks are cut there
      {"StartInsideTheLastRow", 631, 624, 639, DumpResult::Written},
      {"StartAtTheEnd", 640, 640, 655, DumpResult::StartOutside},
      {"StartPastTheEnd", 640, 0x10000, 0x1000F, DumpResult::StartOutside},
      {"EndBeforeStart", 640, 32, 31, DumpResult::EndBeforeStart},
      {"EndBeforeAStartPastTheEnd", 640, 0x1000, 0xFFF, DumpResult::EndBeforeStart},
      {"EmptyImage", 0, 0, 15, DumpResult::EmptyImage},
      {"EmptyImageEndBeforeStart", 0, 32, 15, DumpResult::EmptyImage},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckDumpRange(c.size, c.start, c.end), c.result) << c.name;
  }
}

TEST(DumpFileText, LayoutOfHeaderBlocksAndEnd) {
  // 81 rows marked: five blocks of 320 bytes, each its own line, from the start mark on; the fifth
  // holds the 81st row and is cut at the image's end.
  std::vector<std::uint8_t> image(0x40 + 81 * 16 + 64);
  // Each byte holds its offset divided by 320, while the dump starts at 0x40, so blocks and values
  // are 64 bytes out of step: the first block holds 256 zeros and then 64 ones. Blocks counted
  // from the image's start instead of the start mark would give lines of a single letter.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i / 320);
  const Tab tab =
      MakeTab({{1, "00", "a"}, {1, "01", "b"}, {1, "02", "c"}, {1, "03", "d"}, {1, "04", "e"}});
  const TableCodec codec(tab);
  const std::uint32_t start = 0x40, end = 0x40 + 81 * 16 - 1;
  const std::string text =
      DumpFileText(image.data(), static_cast<std::uint32_t>(image.size()), codec, start, end);
  const std::vector<std::string> lines = Lines(text);
  // The header, two empty lines, five blocks and "<END>".
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], DumpHeader(start, end));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  // Block k holds the bytes 0x40 + 320k to 0x40 + 320k + 319.
  EXPECT_EQ(lines[3], Repeat("a", 256) + Repeat("b", 64));
  EXPECT_EQ(lines[4], Repeat("b", 256) + Repeat("c", 64));
  EXPECT_EQ(lines[5], Repeat("c", 256) + Repeat("d", 64));
  EXPECT_EQ(lines[6], Repeat("d", 256) + Repeat("e", 64));
  EXPECT_EQ(lines[7], Repeat("e", 80));  // 0x580 to the image's end at 0x590
  EXPECT_EQ(lines[8], "<END>");          // no line end after it
}

TEST(DumpFileText, BlocksAreCutAtTheImagesEnd) {
  const Tab tab;
  const TableCodec codec(tab);
  struct Case {
    const char* name;
    std::uint32_t size, start, end;
    std::vector<std::size_t> blockBytes;  // bytes in each block line written
  };
  // The image's end cuts a block, the end mark does not: the marks 880 and 991 name 112 bytes, but
  // the line holds 120, up to byte 999. With a start at or past the image's end, DumpFileText
  // still writes the header and "<END>", with no block line between them.
  const Case cases[] = {
      {"SameRow", 4096, 0x200, 0x20F, {320}},
      {"TwentyRows", 4096, 0x200, 0x33F, {320}},
      {"TwentyOneRows", 4096, 0x200, 0x34F, {320, 320}},  // the last block runs past the end mark
      {"FortyOneRows", 4096, 0, 0x28F, {320, 320, 320}},
      {"StartInTheLastRows", 1000, 880, 991, {120}},
      {"StartOnTheLastRow", 1008, 992, 1007, {16}},
      {"StaleEndPastTheImage", 700, 0, 975, {320, 320, 60}},
      {"BlockEndingExactlyAtTheEnd", 640, 0, 655, {320, 320}},
      {"EndMarkOnTheLastRow", 1216, 0, 1215, {320, 320, 320, 256}},
      {"StartAtTheEnd", 640, 640, 655, {}},
      {"StartPastTheEnd", 640, 960, 975, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> image = Filled(c.size, 0x7F);
    const std::vector<std::string> lines =
        Lines(DumpFileText(image.data(), c.size, codec, c.start, c.end));
    ASSERT_EQ(lines.size(), 4 + c.blockBytes.size());
    for (std::size_t k = 0; k < c.blockBytes.size(); ++k) {
      EXPECT_EQ(lines[3 + k], Repeat("<$7F>", c.blockBytes[k])) << "block " << k;
    }
    EXPECT_EQ(lines.back(), "<END>");
  }
}

TEST(DumpFileText, FormsOfTheDump) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<std::uint8_t> bytes;
    std::string line;
  };
  // A one-byte key whose text is a single character gives that character bare; an empty or longer
  // text is wrapped as "<#...>". Keys of two to four bytes give "<!...>" even for one character,
  // as "<!x>" shows, and a byte that no key matches gives "<$HH>". The longest key that fits is
  // taken first: 41 42 42 becomes "<!th>b", not "a" and two "b".
  const Case cases[] = {
      {"NoEntries", {}, {0x00, 0x41, 0xFF}, "<$00><$41><$FF>"},
      {"OneCharacterAndLongerText", {{1, "41", "A"}, {1, "42", "Ba"}}, {0x41, 0x42}, "A<#Ba>"},
      {"EmptyOneByteText", {{1, "41", ""}}, {0x41, 0x41}, "<#><#>"},
      {"LongerKeysFirst",
       {{1, "41", "a"}, {1, "42", "b"}, {2, "41|$42", "th"}},
       {0x41, 0x42, 0x42},
       "<!th>b"},
      {"ThreeAndFourBytes",
       {{3, "01|$02|$03", "x"}, {4, "01|$02|$03|$04", "y"}},
       {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03},
       "<!y><!x>"},
      {"LowercaseKeyMatchesAsUppercase",
       {{1, "4a", "J"}, {2, "8b|$d5", "ok"}},
       {0x4A, 0x8B, 0xD5},
       "J<!ok>"},
      {"KeyWithOtherLettersNeverMatches", {{1, "4g", "K"}, {1, "G0", "L"}}, {0x40}, "<$40>"},
      // UTF-8 texts go out as their bytes, with no Windows-1250 reading of them.
      {"Utf8Texts", {{1, "02", "きゃ"}, {2, "81|$40", "漢"}}, {0x02, 0x81, 0x40}, "<#きゃ><!漢>"},
      // The table's codes get no treatment of their own.
      {"TextsAreWrittenAsTheyAre", {{1, "0A", "\n"}}, {0x0D, 0x0A}, "<$0D>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tab tab = MakeTab(c.entries);
    const TableCodec codec(tab);
    const auto size = static_cast<std::uint32_t>(c.bytes.size());
    // The marks name 16 bytes, more than the images here hold, so the one block line ends with the
    // image.
    const std::string text = DumpFileText(c.bytes.data(), size, codec, 0, 15);
    EXPECT_EQ(text, DumpHeader(0, 15) + "\r\n\r\n\r\n" + c.line + "\r\n<END>");
  }
}

TEST(DumpFileText, NoEntriesGiveFullLinesOfHexForms) {
  const Tab tab;
  const TableCodec codec(tab);
  std::vector<std::uint8_t> image(640);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  // 0 to 655 is 656 bytes and asks for three blocks, but the 640 bytes of the image fill two, and
  // a block without bytes writes no line. That leaves six lines in all.
  const std::vector<std::string> lines = Lines(DumpFileText(image.data(), 640, codec, 0, 655));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].size(), 320u * 5);
  EXPECT_EQ(lines[4].size(), 320u * 5);
  EXPECT_EQ(lines[3].substr(0, 10), "<$00><$01>");
  EXPECT_EQ(lines[4].substr(0, 10), "<$40><$41>");  // 320 is 0x140
}

class DumpTextTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadImage(rom_, folder_, {'A', 'B', 'C', 'D'}); }

  TempFolder folder_;
  RomImage rom_;
  Tab tab_ = MakeTab({{1, "41", "A"}, {1, "42", "B"}});
  // Built without a table. The letters in the expected dumps can therefore come only from the tab_
  // handed to DumpText along with it.
  TableCodec codec_;
};

TEST_F(DumpTextTest, WritesTheNameWithTxt) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  const Case cases[] = {{"dump.bin", "dump.txt"},
                        {"dump", "dump.txt"},
                        {"dump.txt", "dump.txt"},
                        {"two.dots.tbl", "two.dots.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ASSERT_EQ(DumpText(folder_ / c.chosen, rom_, tab_, codec_, 0, 15), DumpResult::Written);
    EXPECT_EQ(ReadFile(folder_ / c.written),
              DumpHeader(0, 15) + "\r\n\r\n\r\nAB<$43><$44>\r\n<END>");
    // The chosen name itself must not appear on disk when its extension was replaced.
    EXPECT_FALSE(std::filesystem::exists(folder_ / c.chosen) && std::string(c.chosen) != c.written);
    // Three of the cases write dump.txt, so a file left over from one would hide that the next
    // wrote nothing.
    std::filesystem::remove(folder_ / c.written);
  }
}

TEST_F(DumpTextTest, ReadsTheTableAsItIsNow) {
  ASSERT_EQ(DumpText(folder_ / "a.txt", rom_, tab_, codec_, 0, 15), DumpResult::Written);
  // The entry is changed in place and codec_ is not touched here, so a dump that kept the codec's
  // earlier state would still begin with "A".
  tab_.Texts1[0] = "x";
  ASSERT_EQ(DumpText(folder_ / "b.txt", rom_, tab_, codec_, 0, 15), DumpResult::Written);
  EXPECT_NE(ReadFile(folder_ / "b.txt").find("xB<$43>"), std::string::npos);
}

TEST_F(DumpTextTest, OverwritesAnExistingFileKeepingItsMode) {
  const auto file = folder_ / "dump.txt";
  // Much longer than the new dump, so that old content left behind the new text would show in the
  // comparison.
  WriteFile(file, std::string(10000, 'z'));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(DumpText(folder_ / "dump.bin", rom_, tab_, codec_, 0, 15), DumpResult::Written);
  EXPECT_EQ(ReadFile(file), DumpHeader(0, 15) + "\r\n\r\n\r\nAB<$43><$44>\r\n<END>");
  EXPECT_EQ(ModeOf(file), 0640u);
}

TEST_F(DumpTextTest, RefusalsWriteNothing) {
  // A start of 16 also lies outside the 4-byte image, but the reversed range is reported first.
  EXPECT_EQ(DumpText(folder_ / "dump.txt", rom_, tab_, codec_, 16, 15), DumpResult::EndBeforeStart);
  // The image holds 4 bytes: a start on the next row lies past its end.
  EXPECT_EQ(DumpText(folder_ / "dump.txt", rom_, tab_, codec_, 16, 31), DumpResult::StartOutside);
  RomImage none;
  EXPECT_EQ(DumpText(folder_ / "dump.txt", none, tab_, codec_, 0, 15), DumpResult::EmptyImage);
  // Not even an unfinished output file may remain; image.bin is the image that the fixture loaded.
  EXPECT_EQ(NamesIn(folder_.Path()), std::set<std::string>{"image.bin"});
}

TEST_F(DumpTextTest, FailureRaises) {
  EXPECT_EQ(
      InOutErrorOf([&] { DumpText(folder_ / "missing" / "d.txt", rom_, tab_, codec_, 0, 15); }),
      ENOENT);
  // The chosen name is taken.bin, but the dump goes to taken.txt, and a folder already has that
  // name.
  std::filesystem::create_directory(folder_ / "taken.txt");
  EXPECT_EQ(InOutErrorOf([&] { DumpText(folder_ / "taken.bin", rom_, tab_, codec_, 0, 15); }),
            EISDIR);
}

TEST_F(DumpTextTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  const auto folder = folder_ / "locked";
  std::filesystem::create_directory(folder);
  WriteFile(folder / "d.txt", "old");
  // Without write permission no entry can be added to the folder, though d.txt itself could still
  // be opened for writing. The EACCES expected below therefore comes from creating a new file
  // beside the old one, not from writing into it.
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who writes anywhere";
  EXPECT_EQ(InOutErrorOf([&] { DumpText(folder / "d.bin", rom_, tab_, codec_, 0, 15); }), EACCES);
  EXPECT_EQ(ReadFile(folder / "d.txt"), "old");
  ::chmod(folder.c_str(), 0700);
}

TEST_F(DumpTextTest, TheJobRunsAtOnceFromTheMarks) {
  DumpMarks marks;
  marks.DumpStart = 0;
  marks.DumpEnd = 15;
  const std::filesystem::path file = folder_ / "job.bin";
  // The constructor does the whole dump before it returns, so the result and the file can be
  // checked on the next lines with no waiting.
  const TDumpThread job({marks, file, rom_, tab_, codec_});
  EXPECT_EQ(job.Result(), DumpResult::Written);
  EXPECT_EQ(ReadFile(folder_ / "job.txt"), DumpHeader(0, 15) + "\r\n\r\n\r\nAB<$43><$44>\r\n<END>");

  // The end mark is still 15, so the range is now reversed. The refusal arrives through Result()
  // and not as an exception.
  marks.DumpStart = 32;
  const TDumpThread refused({marks, folder_ / "refused.txt", rom_, tab_, codec_});
  EXPECT_EQ(refused.Result(), DumpResult::EndBeforeStart);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "refused.txt"));
}

// A large image dumped through a table with no entries, so that every byte is five characters.
class DumpStreamTest : public ::testing::Test {
 protected:
  void Load(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    // The first byte of block k is 193k modulo 256, which differs over any 256 blocks in a row, so
    // a lost, repeated or swapped block changes the text.
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    LoadImage(rom_, folder_, image);
  }
  // Uses codec_ as it stands. That agrees with DumpText because tab_ has no entries, and both
  // sides write hex forms only.
  std::string WholeText(std::uint32_t start, std::uint32_t end) const {
    return DumpFileText(rom_.RomData(), rom_.RomSize(), codec_, start, end);
  }

  TempFolder folder_;
  RomImage rom_;
  Tab tab_;
  TableCodec codec_;
};

TEST_F(DumpStreamTest, ThePiecesOnDiskJoinIntoTheWholeDump) {
  // Dumps within one buffer, just under and just over one, over two with a cut last block, and
  // ranges that start inside the image and end past it.
  struct Case {
    std::size_t size;
    std::uint32_t start, end;
  };
  // Image bytes whose dump lines fit in one write buffer. A full line is 320 * 5 characters and CR
  // LF, 1602 in all; the division comes first to count whole lines only. A buffer of 16020 bytes,
  // say, would take 10 lines, or 3200 image bytes.
  const std::size_t perBuffer = kDumpWriteBuffer / (kDumpBlockSize * 5 + 2) * kDumpBlockSize;
  const Case cases[] = {
      {4096, 0, 4095},
      {perBuffer, 0, static_cast<std::uint32_t>(perBuffer - 1)},
      {perBuffer + 320, 0, static_cast<std::uint32_t>(perBuffer + 319)},
      {2 * perBuffer + 1000, 0x40, static_cast<std::uint32_t>(2 * perBuffer + 1000 - 1)},
      {2 * perBuffer + 1000, 0x1000, 0x0FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Load(c.size);
    ASSERT_EQ(DumpText(folder_ / "d.bin", rom_, tab_, codec_, c.start, c.end), DumpResult::Written);
    const std::string written = ReadFile(folder_ / "d.txt");
    const std::string whole = WholeText(c.start, c.end);
    EXPECT_EQ(written.size(), whole.size());
    EXPECT_TRUE(written == whole);  // not printed: megabytes
    // Lists the whole folder, so a temporary file left after a successful dump fails the test too.
    EXPECT_EQ(NamesIn(folder_.Path()), (std::set<std::string>{"d.txt", "image.bin"}));
  }
}

TEST_F(DumpStreamTest, AWriteFailingPartWayLeavesTheOldDumpWhole) {
  // The dump is about three buffers long; the cap lets the first buffer through and cuts the
  // second.
  Load(3 * kDumpWriteBuffer / 5);
  const std::filesystem::path file = folder_ / "d.txt";
  const std::string old(5000, 'o');
  WriteFile(file, old);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const auto end = static_cast<std::uint32_t>(rom_.RomSize() - 1);
  DumpMarks marks;
  marks.DumpStart = 0;
  marks.DumpEnd = end;
  std::optional<int> error;
  bool capped = false;
  {
    // The cap lives only in this block, so that it is lifted before the checks below read files
    // and before the last dump is written.
    FileSizeCap cap(kDumpWriteBuffer + kDumpWriteBuffer / 2);
    capped = cap.Ok();
    if (capped) error = InOutErrorOf([&] { TDumpThread job({marks, file, rom_, tab_, codec_}); });
  }
  if (!capped) GTEST_SKIP() << "cannot cap the file size here";
  // error stays empty if the job raised nothing, and an empty optional does not equal EFBIG, so a
  // silent failure is caught as well.
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_EQ(NamesIn(folder_.Path()), (std::set<std::string>{"d.txt", "image.bin"}));
  // With the cap gone the same dump goes through.
  ASSERT_EQ(DumpText(file, rom_, tab_, codec_, 0, end), DumpResult::Written);
  EXPECT_TRUE(ReadFile(file) == WholeText(0, end));
}

TEST(DumpMarks, SetClearAndOrder) {
  // -1 stands for a mark that is not set, which leaves 0 free as a real offset.
  DumpMarks marks;
  EXPECT_FALSE(marks.BothSet());
  marks.DumpStart = 0x100;
  EXPECT_FALSE(marks.BothSet());
  marks.DumpEnd = 0x10F;
  EXPECT_TRUE(marks.BothSet());
  EXPECT_FALSE(marks.EndBeforeStart());
  // One below the start is already reversed. An end equal to the start would name one byte, as
  // both marks are inclusive.
  marks.DumpEnd = 0xFF;
  EXPECT_TRUE(marks.EndBeforeStart());
  marks.Clear();
  EXPECT_EQ(marks.DumpStart, -1);
  EXPECT_EQ(marks.DumpEnd, -1);
}

TEST(DumpMarks, ARowMarksItsFirstAndLastByte) {
  DumpMarks marks;
  marks.SetStartRow(0);
  marks.SetEndRow(0);
  EXPECT_EQ(marks.DumpStart, 0);
  EXPECT_EQ(marks.DumpEnd, 15);
  // Row n covers the bytes 16n to 16n + 15: row 0x100 starts at 0x1000, and row 0x2FFFFF ends at
  // 0x2FFFFF0 + 15 = 0x2FFFFFF.
  marks.SetStartRow(0x100);
  marks.SetEndRow(0x2FFFFF);
  EXPECT_EQ(marks.DumpStart, 0x1000);
  EXPECT_EQ(marks.DumpEnd, 0x2FFFFFF);
}

}  // namespace
}  // namespace vexil::testing
