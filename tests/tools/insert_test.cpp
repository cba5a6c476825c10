/*
 * Checks how a dump text is turned back into bytes and written over an image. The tests follow the
 * path of the data: HeaderStartOffset finds the start in the header, ReadDumpLines picks the
 * header and the first text line, InsertBytes translates text through the table, and PlanInsert
 * joins these and checks the result against the image size. InsertFromFile does the same from a
 * file and changes the image only when the plan's result is Written. By default just the first
 * text line is inserted, while InsertLines::All takes the lines up to <END>.
 */
#include "tools/insert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/tools/tool_support.h"

namespace vexil::testing {
namespace {

const char kHeader[] = "Start: 1000 ( 4096 )  End: 113F ( 4415 )";

// In kHeader the "(" is at index 12, the blank at 13 is skipped, and the number runs from 14 to
// the next blank at 18. Without a "(" from index 6 on, or without a blank after the number, there
// is no offset and nothing is raised.
TEST(HeaderStartOffset, NumberAfterTheFirstParenthesisFromTheSeventhCharacter) {
  struct Case {
    const char* header;
    std::optional<std::int32_t> start;
  };
  const Case cases[] = {
      {kHeader, 4096},
      {"Start: 0 ( 0 )  End: F ( 15 )", 0},
      {"Start:( 12 )", 12},        // "(" as the 7th character
      {"Start( 12 ) ( 34 )", 34},  // the 6th is too early
      {"(( 12 )", std::nullopt},   // no "(" from the 7th on
      {"Start: 1000 (x99 )", 99},  // the character after "(" is skipped, whatever it is
      {"Start: 1000 ( -16 )", -16},
      {"Start: 1000 ( 4096", std::nullopt},  // no blank after the number
      {"Start: 1000 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderStartOffset(c.header), c.start) << c.header;
  }
}

TEST(HeaderStartOffset, ANumberThatIsNotWholeRaises) {
  // Here the "(" and a closing blank are both found, but the text between them is not a number
  // that fits 32 bits. A second blank after "(" leaves an empty text, and "4096)" takes the
  // parenthesis along because only a blank ends the number.
  for (const char* header :
       {"Start: 1000 ( abc )", "Start: 1000 (  4096 )", "Start: 1000 ( 4096)  End: 113F",
        "Start: 1000 ( 0x10 )", "Start: 1000 ( 99999999999 )"}) {
    EXPECT_THROW(HeaderStartOffset(header), EConvertError) << header;
  }
}

TEST(ReadDumpLines, HeaderAndFourthLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string header, text;
  };
  // A line ends at LF, and one CR just before it is dropped with it, so "h\r\r\n" keeps its first
  // CR. The second and third lines are skipped whatever they hold, and a line that does not exist
  // reads as empty.
  const Case cases[] = {
      {"CrLf", "h\r\n\r\n\r\ntext\r\nmore\r\n<END>", "h", "text"},
      {"LfAlone", "h\nx\ny\ntext\n", "h", "text"},
      {"LoneCrStaysInTheLine", "h\r\r\n\r\n\r\na\rb\r\n", "h\r", "a\rb"},
      {"LastLineWithoutEnd", "h\r\n\r\n\r\nlast", "h", "last"},
      {"FewerLines", "h\r\n\r\n", "h", ""},
      {"Empty", "", "", ""},
  };
  for (const Case& c : cases) {
    const DumpFileLines lines = ReadDumpLines(c.content);
    EXPECT_EQ(lines.header, c.header) << c.name;
    EXPECT_EQ(lines.text, c.text) << c.name;
  }
}

TEST(InsertBytes, FormsOfTheText) {
  // The entries for <, # and $ make a form that is not recognised visible: its characters are then
  // looked up one by one and come out as 3C, 23 and 24. Several texts appear twice so that the
  // order of the lookup decides: shorter keys first, then table order.
  const Tab tab = MakeTab({
      {1, "61", "a"},
      {1, "41", "A"},
      {1, "42", "B"},
      {1, "C1", "A"},  // a later one-byte "A": never taken
      {1, "3C", "<"},
      {1, "23", "#"},
      {1, "24", "$"},
      {1, "43", ""},
      {1, "63", "ch"},
      {1, "4a", "J"},  // digits other than 0-9 and A-F count as 0
      {2, "80|$81", "th"},
      {2, "90|$91", "ch"},  // the one-byte "ch" wins
      {2, "92|$93", "abcdefghijklmnopqrst"},
      {3, "01|$02|$03", "zz"},
      {4, "01|$02|$03|$04", "zz"},  // the three-byte "zz" wins
      {4, "F1|$F2|$F3|$F4", "four"},
  });
  struct Case {
    const char* name;
    std::string text;
    Bytes bytes;
  };
  // A form needs its closing bracket, or its "<" counts as a plain character. So "<$41a" gives 3C,
  // 24 and 61, as 4 and 1 have no entry and write nothing. In "<#t>h>" the name is t, which is
  // unknown, and the h and > left over have no entry either. "<!>" looks up the empty name and
  // finds key 43.
  const Case cases[] = {
      {"HexForms", "<$41><$42><END>", {0x41, 0x42}},
      {"HexFormDigitsByHexPairValue", "<$FF><$4a><$zz>", {0xFF, 0x40, 0x00}},
      {"CharactersAndName", "a<#th>a", {0x61, 0x80, 0x81, 0x61}},
      {"MultiByteFormLookedUpLikeName", "<!th><!four>", {0x80, 0x81, 0xF1, 0xF2, 0xF3, 0xF4}},
      {"ShorterKeyLengthWins", "<#ch><!ch><!zz>", {0x63, 0x63, 0x01, 0x02, 0x03}},
      {"FirstInTableOrder", "A", {0x41}},
      {"NameOfTwentyCharacters", "<!abcdefghijklmnopqrst>", {0x92, 0x93}},
      {"EmptyName", "<#>", {0x43}},
      {"LowercaseKeyDigits", "J", {0x40}},
      {"UnknownCharacterWritesNothing", "A?B", {0x41, 0x42}},
      {"UnknownNameIsPassedOver", "<#nope>A<!>B", {0x41, 0x43, 0x42}},
      {"EndStops", "A<END>B", {0x41}},
      {"EndUnclosed", "<ENDa", {0x3C, 0x61}},
      {"UnclosedNameIsCharacters", "<#a", {0x3C, 0x23, 0x61}},
      {"UnclosedMultiByteForm", "a<!th", {0x61, 0x3C}},
      {"HexFormCutByTheLine", "<$4", {0x3C, 0x24}},
      {"HexFormWithoutItsBracket", "<$41a", {0x3C, 0x24, 0x61}},
      {"LoneBracket", "<", {0x3C}},
      {"NameEndsAtTheFirstBracket", "<#t>h>", {}},
      {"Empty", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsertBytes(tab, c.text), c.bytes) << c.name;
  }
}

TEST(InsertBytes, OnlyEntriesInForce) {
  Tab tab = MakeTab({{1, "41", "A"}, {2, "80|$81", "th"}});
  // This fills the slot after the last counted one-byte entry without raising the count, so B must
  // not be found.
  tab.Keys1[1] = "42";
  tab.Texts1[1] = "B";
  // The two-byte key and text stay in their arrays, and only the count takes the entry out of
  // force.
  tab.Counts[1] = 0;
  EXPECT_EQ(InsertBytes(tab, "AB<!th>"), Bytes{0x41});
}

// Builds a file with a single block, in the layout of a real dump: the text is on the fourth line
// and <END> on the fifth.
std::string DumpFile(const std::string& header, const std::string& text) {
  return header + "\r\n\r\n\r\n" + text + "\r\n<END>";
}

TEST(PlanInsert, RefusalsAndWhatIsAccepted) {
  const Tab tab = MakeTab({{1, "41", "A"}});
  constexpr std::uint32_t kSize = 0x1010;  // 16 bytes past the header's 4096
  struct Case {
    const char* name;
    std::string content;
    InsertResult result;
    std::size_t bytes;
  };
  // The start must lie inside the image even when there is nothing to write, so 4112 is refused
  // with an empty text. The end may touch the image's end: 4096 + 16 = 4112 is accepted, 17 bytes
  // are not. A PastEnd plan still carries its bytes, while the other refusals leave them empty.
  const Case cases[] = {
      {"Fits", DumpFile(kHeader, "AAAA"), InsertResult::Written, 4},
      {"EndsAtTheEnd", DumpFile(kHeader, std::string(16, 'A')), InsertResult::Written, 16},
      {"OnePastTheEnd", DumpFile(kHeader, std::string(17, 'A')), InsertResult::PastEnd, 17},
      {"EmptyText", DumpFile(kHeader, ""), InsertResult::Written, 0},
      {"HeaderOnly", kHeader, InsertResult::Written, 0},
      {"NoParenthesis", DumpFile("Start: 1000", "A"), InsertResult::NoStartOffset, 0},
      {"NoBlankAfterTheNumber", DumpFile("Start: 1000 ( 4096", "A"), InsertResult::NoStartOffset,
       0},
      {"EmptyFile", "", InsertResult::NoStartOffset, 0},
      {"Negative", DumpFile("Start: 0 ( -1 )", "A"), InsertResult::StartOutside, 0},
      {"StartAtTheEnd", DumpFile("Start: 0 ( 4112 )", ""), InsertResult::StartOutside, 0},
      {"StartPastTheEnd", DumpFile("Start: 0 ( 9000 )", "A"), InsertResult::StartOutside, 0},
      {"LastByte", DumpFile("Start: 0 ( 4111 )", "A"), InsertResult::Written, 1},
  };
  for (const Case& c : cases) {
    const InsertPlan plan = PlanInsert(tab, c.content, kSize);
    EXPECT_EQ(plan.result, c.result) << c.name;
    EXPECT_EQ(plan.bytes.size(), c.bytes) << c.name;
  }
}

TEST(PlanInsert, AllLinesOneAfterAnotherUpToTheEnd) {
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "42", "B"}, {2, "80|$81", "th"}});
  struct Case {
    const char* name;
    std::string content;
    Bytes bytes;
  };
  // A start of 2 rather than 0 tells a start that was read from one left at zero.
  const std::string head = "Start: 0 ( 2 )  End: 27F ( 639 )\r\n\r\n\r\n";
  // <END> counts only where the translation meets it as a form. In "<#<END>>A" the name runs to
  // the first ">" and is "<END", which is unknown, so it is passed over, the second ">" writes
  // nothing, and A and the next line are still inserted. A lone CR has no entry and writes
  // nothing.
  const Case cases[] = {
      {"Blocks", head + "AB\r\n<!th>A\r\nB\r\n<END>", {0x41, 0x42, 0x80, 0x81, 0x41, 0x42}},
      {"EndInsideALineStopsThere", head + "A\r\nB<END>A\r\nBBB\r\n", {0x41, 0x42}},
      {"NothingAfterTheEndLine", head + "A\r\n<END>\r\nBBBB", {0x41}},
      {"NoEndLine", head + "A\nB\n\nA", {0x41, 0x42, 0x41}},
      {"ANameSwallowsTheEndForm", head + "<#<END>>A\r\nB\r\n<END>", {0x41, 0x42}},
      {"LoneCrStaysInTheLine", head + "A\rB\r\nA", {0x41, 0x42, 0x41}},
      {"LinesTwoAndThreeAreNotText", "Start: 0 ( 2 )\r\nAA\r\nBB\r\nA", {0x41}},
      {"NoTextLine", head, {}},
  };
  for (const Case& c : cases) {
    const InsertPlan plan = PlanInsert(tab, c.content, 64, InsertLines::All);
    EXPECT_EQ(plan.result, InsertResult::Written) << c.name;
    EXPECT_EQ(plan.start, 2u) << c.name;
    EXPECT_EQ(plan.bytes, c.bytes) << c.name;
    // The first line alone is what the window inserts.
    EXPECT_EQ(PlanInsert(tab, c.content, 64).bytes, InsertBytes(tab, ReadDumpLines(c.content).text))
        << c.name;
  }
}

TEST(PlanInsert, AllLinesAreRefusedWholeWhenTheyRunPastTheEnd) {
  const Tab tab = MakeTab({{1, "41", "A"}});
  // Both lines together give 4 bytes from offset 4 and so need 8 bytes of image. The first line
  // alone ends at 6, which is why the same content fits 7 bytes without InsertLines::All.
  const std::string content = "Start: 0 ( 4 )\r\n\r\n\r\nAA\r\nAA\r\n<END>";
  EXPECT_EQ(PlanInsert(tab, content, 8, InsertLines::All).result, InsertResult::Written);
  EXPECT_EQ(PlanInsert(tab, content, 7, InsertLines::All).result, InsertResult::PastEnd);
  EXPECT_EQ(PlanInsert(tab, content, 7).result, InsertResult::Written);  // the first line fits
  EXPECT_EQ(PlanInsert(tab, "x\r\n\r\n\r\nA", 7, InsertLines::All).result,
            InsertResult::NoStartOffset);
  // Offset 7 is one past the last byte of a 7-byte image, so the start is refused before the
  // length matters.
  EXPECT_EQ(PlanInsert(tab, "Start: 0 ( 7 )\r\n\r\n\r\nA", 7, InsertLines::All).result,
            InsertResult::StartOutside);
}

class InsertFromFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 0x1100 is 4352 bytes, which leaves 256 after the 4096 that kHeader names.
    image_.resize(0x1100);
    // Neighbouring bytes differ by 7, so a write that lands one byte off changes the comparison.
    // image_ stays as loaded and serves as the reference for the whole image.
    for (std::size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<std::uint8_t>(i * 7);
    LoadImage(rom_, folder_, image_);
  }
  // Every call overwrites the same dump.txt, so the returned path is good only until the next
  // call.
  std::filesystem::path Dump(const std::string& content) {
    const auto file = folder_ / "dump.txt";
    WriteFile(file, content);
    return file;
  }

  TempFolder folder_;
  RomImage rom_;
  Bytes image_;
  Tab tab_ = MakeTab({{1, "61", "a"}, {2, "80|$81", "th"}});
};

TEST_F(InsertFromFileTest, WritesTheFirstTextLineAtTheStart) {
  // The text line has an <END> of its own, and another block follows the file's <END>. Neither may
  // add bytes after the two at 4096 and 4097.
  const auto file = Dump(DumpFile(kHeader, "<$41><$42><END>") + "\r\nsecond block\r\n<END>");
  const InsertPlan plan = InsertFromFile(file, tab_, rom_);
  EXPECT_EQ(plan.result, InsertResult::Written);
  Bytes expected = image_;
  expected[4096] = 0x41;
  expected[4097] = 0x42;
  EXPECT_EQ(ImageBytes(rom_), expected);
}

TEST_F(InsertFromFileTest, OnlyTheFirstBlockOfSeveral) {
  // The header names 640 bytes, but only the four that the first line gives are written. The End
  // offset does not make the insert fill or clear the rest of the range.
  const auto file = Dump("Start: 0 ( 0 )  End: 27F ( 639 )\r\n\r\n\r\na<#th>a\r\naaaa\r\n<END>");
  EXPECT_EQ(InsertFromFile(file, tab_, rom_).result, InsertResult::Written);
  Bytes expected = image_;
  const Bytes written = {0x61, 0x80, 0x81, 0x61};
  std::copy(written.begin(), written.end(), expected.begin());
  EXPECT_EQ(ImageBytes(rom_), expected);
}

TEST_F(InsertFromFileTest, RefusedOrFailedWritesNothing) {
  // Three bytes from 4350 would end at 4353, one past the end. None of them may be written, not
  // even the two that fit.
  const std::string tooLong = DumpFile("Start: 0 ( 4350 )", "aaa");  // the image ends at 4352
  EXPECT_EQ(InsertFromFile(Dump(tooLong), tab_, rom_).result, InsertResult::PastEnd);
  EXPECT_EQ(InsertFromFile(Dump(DumpFile("no offset", "a")), tab_, rom_).result,
            InsertResult::NoStartOffset);
  EXPECT_THROW(InsertFromFile(Dump(DumpFile("Start: 0 ( x1 )", "a")), tab_, rom_), EConvertError);
  EXPECT_EQ(InOutErrorOf([&] { InsertFromFile(folder_ / "missing.txt", tab_, rom_); }), ENOENT);
  EXPECT_EQ(InOutErrorOf([&] { InsertFromFile(folder_.Path(), tab_, rom_); }), EISDIR);
  // One comparison after all the failures is enough, since they share rom_ and a write by any of
  // them would still show.
  EXPECT_EQ(ImageBytes(rom_), image_);
}

TEST_F(InsertFromFileTest, NothingWithoutPathOrImage) {
  // An empty path gives NoImage too, although an image is loaded.
  EXPECT_EQ(InsertFromFile({}, tab_, rom_).result, InsertResult::NoImage);
  RomImage none;
  // Not even read: a missing file raises nothing.
  EXPECT_EQ(InsertFromFile(folder_ / "missing.txt", tab_, none).result, InsertResult::NoImage);
  EXPECT_EQ(ImageBytes(rom_), image_);
}

}  // namespace
}  // namespace vexil::testing
