#include "tools/insert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "rom/edit_history.h"
#include "table/codec.h"
#include "tests/tools/tool_support.h"
#include "tools/dump.h"

namespace vexil::testing {
namespace {

// The range is 320 bytes, exactly one dump block.
const char kHeader[] = "Start: 1000 ( 4096 )  End: 113F ( 4415 )";

TEST(HeaderStartOffset, NumberAfterTheFirstParenthesisFromTheSeventhCharacter) {
  struct Case {
    const char* header;
    std::optional<std::int32_t> start;
  };
  // The search for "(" starts at index 6; the number begins two characters after it and runs to
  // the next blank. In kHeader "(" is at index 12, so the number is read from index 14 up to the
  // blank at 18. A missing "(" or a missing closing blank gives no value instead of an error.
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
  // The text up to the next blank must be a decimal number as a whole. Two blanks after "(" leave
  // it empty, "4096)" takes the parenthesis along, 0x10 is not read as hex, and 99999999999 does
  // not fit in 32 bits.
  for (const char* header :
       {"Start: 1000 ( abc )", "Start: 1000 (  4096 )", "Start: 1000 ( 4096)  End: 113F",
        "Start: 1000 ( 0x10 )", "Start: 1000 ( 99999999999 )"}) {
    EXPECT_THROW(HeaderStartOffset(header), EConvertError) << header;
  }
}

TEST(HeaderEndOffset, NumberAfterTheNextParenthesis) {
  struct Case {
    const char* header;
    std::optional<std::int32_t> end;
  };
  // The search goes on behind the start's number, so the end depends on a readable start: without
  // one there is no end either. The words between the two parentheses are not looked at, and
  // neither are the hex numbers.
  const Case cases[] = {
      {kHeader, 4415},
      {"Start: 0 ( 0 )  End: F ( 15 )", 15},
      {"Start: 0 ( 0 ) ( 7 )", 7},                    // whatever stands between
      {"Start: 0 ( 0 )  End: F ( -3 )", -3},          // read; the plan refuses it
      {"Start: 0 ( 0 )", std::nullopt},               // nothing after the start
      {"Start: 0 ( 0 )  End: F", std::nullopt},       // no "("
      {"Start: 0 ( 0 )  End: F ( 15", std::nullopt},  // no blank after the number
      {"Start: 0 ( 0", std::nullopt},                 // no start either
      {"( 0 )  End: F ( 15 )", std::nullopt},         // the start's "(" is too early
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderEndOffset(c.header), c.end) << c.header;
  }
  EXPECT_THROW(HeaderEndOffset("Start: 0 ( 0 )  End: F ( 1x5 )"), EConvertError);
}

TEST(ReadDumpLines, HeaderAndFourthLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string header, text;
  };
  // A line ends at LF, and a single CR before it belongs to the line end: "h\r\r\n" keeps one CR.
  // Lines the file does not have come back empty, so a file that is too short is no error at this
  // stage.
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

// One-byte entries for the characters the cases use, some whose texts look like forms, and longer
// keys.
Tab FormsTable() {
  // Some texts stand under two keys, so the bytes that come out tell which entry the lookup took.
  // The single characters "<", "#" and "$" have entries so that an unfinished form can be written
  // letter by letter.
  return MakeTab({
      {1, "61", "a"},
      {1, "41", "A"},
      {1, "42", "B"},
      {1, "C1", "A"},  // a later one-byte "A": never taken
      {1, "3C", "<"},
      {1, "3E", ">"},
      {1, "23", "#"},
      {1, "24", "$"},
      {1, "34", "4"},
      {1, "31", "1"},
      {1, "45", "E"},
      {1, "4E", "N"},
      {1, "44", "D"},
      {1, "43", ""},
      {1, "63", "ch"},
      {1, "4a", "J"},  // lowercase digits are the bytes of uppercase ones
      {1, "4g", "K"},  // digits other than 0-9 and a-f count as 0
      {2, "80|$81", "th"},
      {2, "90|$91", "ch"},  // the one-byte "ch" wins
      {2, "92|$93", "abcdefghijklmnopqrst"},
      {3, "01|$02|$03", "zz"},
      {4, "01|$02|$03|$04", "zz"},  // the three-byte "zz" wins
      {4, "F1|$F2|$F3|$F4", "four"},
  });
}

TEST(InsertBytes, FormsOfTheText) {
  const Tab tab = FormsTable();
  struct Case {
    const char* name;
    std::string text;
    Bytes bytes;
  };
  // "<#...>" and "<!...>" are looked up alike, through the key lengths from one byte up: "<!ch>"
  // gives the one-byte 63 although 90 91 has the same text. A hex form needs exactly two
  // characters between "<$" and ">". Otherwise its "<" is an ordinary character: "<$41a" comes out
  // as 3C 24 34 31 61. "<END>" ends the reading, so the "?" behind it, which has no entry, is no
  // fault.
  const Case cases[] = {
      {"HexForms", "<$41><$42><END>", {0x41, 0x42}},
      {"HexDigitsInEitherCase", "<$FF><$fe><$4a><$Bc>", {0xFF, 0xFE, 0x4A, 0xBC}},
      {"CharactersAndName", "a<#th>a", {0x61, 0x80, 0x81, 0x61}},
      {"MultiByteFormLookedUpLikeName", "<!th><!four>", {0x80, 0x81, 0xF1, 0xF2, 0xF3, 0xF4}},
      {"ShorterKeyLengthWins", "<#ch><!ch><!zz>", {0x63, 0x63, 0x01, 0x02, 0x03}},
      {"FirstInTableOrder", "A", {0x41}},
      {"NameOfTwentyCharacters", "<!abcdefghijklmnopqrst>", {0x92, 0x93}},
      {"EmptyName", "<#><!>", {0x43, 0x43}},
      {"LowercaseKeyDigits", "J", {0x4A}},
      {"KeyDigitThatIsNoHexDigit", "K", {0x40}},
      {"EndStops", "A<END>B?", {0x41}},  // nothing after it is read
      {"EndUnclosed", "<ENDa", {0x3C, 0x45, 0x4E, 0x44, 0x61}},
      {"UnclosedNameIsCharacters", "<#a", {0x3C, 0x23, 0x61}},
      {"HexFormCutByTheLine", "<$4", {0x3C, 0x24, 0x34}},
      {"HexFormWithoutItsBracket", "<$41a", {0x3C, 0x24, 0x34, 0x31, 0x61}},
      {"ShortHexFormIsCharacters", "<$4>", {0x3C, 0x24, 0x34, 0x3E}},
      {"LoneBracket", "<", {0x3C}},
      {"NameEndsAtTheFirstBracket", "<#B>>", {0x42, 0x3E}},
      {"Empty", "", {}},
  };
  for (const Case& c : cases) {
    const InsertReading reading = InsertBytes(tab, c.text);
    EXPECT_EQ(reading.bytes, c.bytes) << c.name;
    EXPECT_FALSE(reading.fault.has_value()) << c.name;
  }
}

TEST(InsertBytes, TextNoEntryWritesIsAFaultNamingItsColumnAndText) {
  // A Windows-1250 table with "ż" (BF) and "Ĺ" (C5), the first byte of a UTF-8 "ż", and "Ä" and
  // "…" (C4 85), the bytes of a UTF-8 "ą".
  Tab tab = FormsTable();
  for (const char* letters : {"Strzesi\xBF \xC5", "Z\xC4\x85"}) {
    // Adds a one-byte entry for each byte of the string, with the byte's own value as its key,
    // until the closing zero.
    for (const char* c = letters; *c != 0; ++c) {
      // Two hex digits and the closing zero.
      char key[3];
      // The cast matters where char is signed: BF would otherwise be widened to FFFFFFBF and cut
      // to "FF" by the size of the buffer.
      std::snprintf(key, sizeof key, "%02X", static_cast<unsigned char>(*c));
      // Counts[0] is the first slot not in force; raising it below puts the new entry in force.
      tab.Keys1[tab.Counts[0]] = key;
      tab.Texts1[tab.Counts[0]] = std::string(1, *c);
      ++tab.Counts[0];
    }
  }
  using K = InsertFaultKind;
  struct Case {
    const char* name;
    std::string text;
    K kind;
    std::size_t column;
    std::string shown;  // UTF-8
  };
  const std::string longName = std::string(50, 'q');
  // Columns count from 1 and in characters of the encoding that the text is taken to have. In
  // "Utf8ColumnInCharacters" three two-byte letters and "Z" come before the "?", which is the 8th
  // byte but column 5. A form that is closed but has no entry is named whole, from its "<"; an
  // unclosed one is read as characters, so "a<!th" passes "<" and fails on "!". A long name is
  // shown as its first 40 characters and "...".
  const Case cases[] = {
      {"UnknownCharacter", "A?B", K::Character, 2, "?"},
      {"UnknownName", "AB<#nope>A", K::Name, 3, "<#nope>"},
      {"UnknownMultiByteName", "<!thx>", K::Name, 1, "<!thx>"},
      {"NameCaseMatters", "<#TH>", K::Name, 1, "<#TH>"},
      {"HexDigitNotHex", "<$G0>", K::HexDigits, 1, "<$G0>"},
      {"HexDigitsNotHex", "a<$zz>", K::HexDigits, 2, "<$zz>"},
      {"HexFormWithABlank", "<$4 >", K::HexDigits, 1, "<$4 >"},
      {"HexFormWithASign", "<$-1>", K::HexDigits, 1, "<$-1>"},
      {"UnclosedFormIsCharacters", "a<!th", K::Character, 3, "!"},
      // Windows-1250 as the table is: one character a byte.
      {"PolishLetterTheTableLacks", "Strze\xBF si\xEA", K::Character, 10, "ę"},
      // UTF-8, the wrong encoding: counted and shown as an editor shows the file. "ż" is C5 BC:
      // C5 is "Ĺ" in the table, so the fault is BC, inside the character, and names all of it.
      {"Utf8Letter", "Strze\xC5\xBC si\xC4\x99", K::Character, 6, "ż"},
      // "ą" is C4 85, both bytes in the table: written, and one column each.
      {"Utf8ColumnInCharacters", "\xC4\x85\xC4\x85\xC4\x85Z?", K::Character, 5, "?"},
      {"Utf8Name",
       "\xC4\x85<#\xC5\xBC"
       "aba>",
       K::Name, 2, "<#żaba>"},
      {"Tab", "A\tB", K::Character, 2, "\\t"},
      {"LoneCr", "A\rB", K::Character, 2, "\\r"},
      {"OtherControl", "AB\x01", K::Character, 3, "\\x01"},
      {"LongNameIsCut", "<#" + longName + ">", K::Name, 1, "<#" + longName.substr(0, 38) + "..."},
  };
  for (const Case& c : cases) {
    const InsertReading reading = InsertBytes(tab, c.text);
    ASSERT_TRUE(reading.fault.has_value()) << c.name;
    EXPECT_EQ(reading.fault->kind, c.kind) << c.name;
    EXPECT_EQ(reading.fault->line, 1u) << c.name;
    EXPECT_EQ(reading.fault->column, c.column) << c.name;
    EXPECT_EQ(reading.fault->text, c.shown) << c.name;
  }
}

TEST(InsertBytes, OnlyEntriesInForce) {
  Tab tab = MakeTab({{1, "41", "A"}, {2, "80|$81", "th"}});
  // Fills the slot behind the one entry in force without raising Counts[0], so "B" must not be
  // found. Setting Counts[1] to 0 below does the reverse: "th" keeps its slot but is out of force.
  tab.Keys1[1] = "42";
  tab.Texts1[1] = "B";
  tab.Counts[1] = 0;
  EXPECT_EQ(InsertBytes(tab, "A").bytes, Bytes{0x41});
  for (const char* text : {"B", "<!th>"}) {
    ASSERT_TRUE(InsertBytes(tab, text).fault.has_value()) << text;
    EXPECT_EQ(InsertBytes(tab, text).fault->text, text);
  }
}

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
  // The header's range leaves room for 320 bytes, so with kSize at 4112 the image's end is the
  // limit: 16 bytes from 4096 fit and 17 do not. A refusal for length keeps the bytes it counted,
  // a fault keeps those read before it, and a header that is refused gives none. A start equal to
  // the size is outside even with no text to write.
  const Case cases[] = {
      {"Fits", DumpFile(kHeader, "AAAA"), InsertResult::Written, 4},
      {"EndsAtTheEnd", DumpFile(kHeader, std::string(16, 'A')), InsertResult::Written, 16},
      {"OnePastTheEnd", DumpFile(kHeader, std::string(17, 'A')), InsertResult::PastEnd, 17},
      {"EmptyText", DumpFile(kHeader, ""), InsertResult::Written, 0},
      {"HeaderOnly", kHeader, InsertResult::Written, 0},
      {"Unencodable", DumpFile(kHeader, "AA?A"), InsertResult::Unencodable, 2},
      {"NoParenthesis", DumpFile("Start: 1000", "A"), InsertResult::NoStartOffset, 0},
      {"NoBlankAfterTheNumber", DumpFile("Start: 1000 ( 4096", "A"), InsertResult::NoStartOffset,
       0},
      {"EmptyFile", "", InsertResult::NoStartOffset, 0},
      {"NoEnd", DumpFile("Start: 1000 ( 4096 )", "A"), InsertResult::NoEndOffset, 0},
      {"NoEndNumber", DumpFile("Start: 1000 ( 4096 )  End: 113F", "A"), InsertResult::NoEndOffset,
       0},
      {"EndBeforeStart", DumpFile("Start: 1000 ( 4096 )  End: FFF ( 4095 )", "A"),
       InsertResult::EndBeforeStart, 0},
      {"EndOnTheStart", DumpFile("Start: 1000 ( 4096 )  End: 1000 ( 4096 )", "A"),
       InsertResult::Written, 1},
      {"Negative", DumpFile("Start: 0 ( -1 )  End: F ( 15 )", "A"), InsertResult::StartOutside, 0},
      {"StartAtTheEnd", DumpFile("Start: 0 ( 4112 )  End: 0 ( 4127 )", ""),
       InsertResult::StartOutside, 0},
      {"StartPastTheEnd", DumpFile("Start: 0 ( 9000 )  End: 0 ( 9015 )", "A"),
       InsertResult::StartOutside, 0},
      {"LastByte", DumpFile("Start: 0 ( 4111 )  End: 0 ( 4111 )", "A"), InsertResult::Written, 1},
  };
  for (const Case& c : cases) {
    const InsertPlan plan = PlanInsert(tab, c.content, kSize);
    EXPECT_EQ(plan.result, c.result) << c.name;
    EXPECT_EQ(plan.bytes.size(), c.bytes) << c.name;
  }
  // An end number that cannot be read raises, whereas a missing one is the result NoEndOffset.
  EXPECT_THROW(PlanInsert(tab, DumpFile("Start: 0 ( 0 )  End: F ( 1x5 )", "A"), kSize),
               EConvertError);
}

TEST(PlanInsert, TheRangeInWholeDumpBlocksIsTheLimit) {
  const Tab tab = MakeTab({{1, "41", "A"}});
  constexpr std::uint32_t kStart = 0x100;
  constexpr std::uint32_t kSize = 0x10000;
  // Marked rows, and the bytes their dump holds: whole blocks of 20 rows.
  struct Case {
    std::uint32_t rows;
    std::size_t room;
  };
  // The room is the marked range rounded up to whole blocks, since a dump of one row holds 320
  // bytes too. Limiting the insert to the marked 16 bytes would refuse an unchanged dump. The
  // image is large enough here that its end plays no part.
  const Case cases[] = {{1, 320}, {19, 320}, {20, 320}, {21, 640}, {40, 640}, {41, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string header = DumpHeader(kStart, kStart + c.rows * 16 - 1);
    for (const InsertLines lines : {InsertLines::First, InsertLines::All}) {
      // All lines count together: the text split over two lines reaches as far.
      const auto file = [&](std::size_t length) {
        // Each "A" is one byte and line ends add none, so the length of the text is the number of
        // bytes in both layouts.
        const std::string text(length, 'A');
        return lines == InsertLines::First ? DumpFile(header, text)
                                           : DumpFile(header, text.substr(0, length / 2) + "\r\n" +
                                                                  text.substr(length / 2));
      };
      const InsertPlan fits = PlanInsert(tab, file(c.room), kSize, lines);
      EXPECT_EQ(fits.result, InsertResult::Written);
      EXPECT_EQ(fits.bytes.size(), c.room);
      for (const std::size_t excess : {std::size_t{1}, std::size_t{2}, std::size_t{300}}) {
        const InsertPlan plan = PlanInsert(tab, file(c.room + excess), kSize, lines);
        EXPECT_EQ(plan.result, InsertResult::PastRange) << excess;
        // Excess is counted against the room in whole blocks: for one marked row, 321 bytes are 1
        // too many, not 305.
        EXPECT_EQ(plan.Excess(), excess);
        EXPECT_EQ(plan.room, c.room);
      }
    }
  }
}

TEST(PlanInsert, TheNearerOfTheRangeAndTheImageEndDecides) {
  const Tab tab = MakeTab({{1, "41", "A"}});
  struct Case {
    const char* name;
    std::uint32_t start, end, size;
    std::size_t length;
    InsertResult result;
  };
  // In "ImageFirst" the range has room for 320 bytes, but only 16 are left in the image. In
  // "RangePastTheImage" the range holds 5120 bytes and the image 4096. When both limits are passed
  // at the same byte, the range is the one reported.
  const Case cases[] = {
      {"RangeFirst", 0, 15, 4096, 321, InsertResult::PastRange},
      {"ImageFirst", 0x1000, 0x113F, 0x1010, 17, InsertResult::PastEnd},
      {"RangePastTheImage", 0, 0x13FF, 0x1000, 0x1001, InsertResult::PastEnd},
      {"BothAtOnce", 0, 319, 320, 321, InsertResult::PastRange},
      {"BothFit", 0, 319, 320, 320, InsertResult::Written},
  };
  for (const Case& c : cases) {
    const std::string content = DumpFile(DumpHeader(c.start, c.end), std::string(c.length, 'A'));
    EXPECT_EQ(PlanInsert(tab, content, c.size).result, c.result) << c.name;
  }
}

TEST(PlanInsert, AnUnchangedDumpAlwaysGoesBackIn) {
  // Every row count up to three blocks and more, each block a line of letters and forms: the whole
  // dump read back is exactly the bytes its blocks hold.
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "42", "Bb"}, {2, "80|$81", "th"}});
  std::vector<std::uint8_t> image(0x2000);
  for (std::size_t i = 0; i < image.size(); ++i) {
    static constexpr std::uint8_t kPieces[] = {0x41, 0x42, 0x80, 0x81, 0x00, 0xFF};
    // The index moves on by one piece a byte, and by two at each fifth byte, so the image begins
    // 41 42 80 81 00 41 42. That mixes bare letters, "<#Bb>", "<!th>" and hex forms within a line.
    image[i] = kPieces[(i * 7 + i / 5) % std::size(kPieces)];
  }
  const TableCodec codec(tab);
  const auto size = static_cast<std::uint32_t>(image.size());
  for (std::uint32_t rows = 1; rows <= 70; ++rows) {
    // From the image's start, from a row that is no block boundary, up to the image's last row,
    // and from the last row alone, where a longer range runs past the end.
    for (const std::uint32_t startRow : {0u, 3u, size / 16 - rows, size / 16 - 1}) {
      const std::uint32_t start = startRow * 16, end = start + rows * 16 - 1;
      const std::string dump = DumpFileText(image.data(), size, codec, start, end);
      const InsertPlan all = PlanInsert(tab, dump, size, InsertLines::All);
      ASSERT_EQ(all.result, InsertResult::Written) << rows << " rows from " << start;
      // What the dump really holds: its whole blocks, or less where the image ends. 21 rows from
      // row 3 hold 640 bytes; a start on the last row holds 16, whatever the end mark says.
      const std::size_t held = std::min<std::size_t>(
          std::size_t{DumpBlockCount(start, end)} * kDumpBlockSize, size - start);
      EXPECT_GE(held, std::min<std::size_t>(rows * 16, size - start));
      EXPECT_EQ(all.bytes, Bytes(image.begin() + start, image.begin() + start + held));
      // With no lines argument only the first block is read, which must fit wherever the whole
      // dump does.
      EXPECT_EQ(PlanInsert(tab, dump, size).result, InsertResult::Written);
    }
  }
}

TEST(PlanInsert, AFaultNamesItsLineAndColumnAsTheFileShowsThem) {
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "20", " "}, {1, "BF", "\xBF"}});
  struct Case {
    const char* name;
    std::string content;
    InsertLines lines;
    std::size_t line, column;
    std::string shown;
  };
  const std::string head = "Start: 0 ( 0 )  End: 27F ( 639 )\r\n\r\n\r\n";
  const Case cases[] = {
      {"FirstLine", head + "AA AB\r\n<END>", InsertLines::First, 4, 5, "B"},
      {"LaterLine", head + "AA\r\nA\r\nAA?A\r\n<END>", InsertLines::All, 6, 3, "?"},
      // Windows-1250: "ż" is BF, a byte each.
      {"Windows1250", head + "\xBF\xBF\xBF\xEA\r\n<END>", InsertLines::First, 4, 4, "ę"},
      // The same text saved as UTF-8: the file is read as an editor shows it.
      {"Utf8", head + "\xC5\xBC\r\n<END>", InsertLines::First, 4, 1, "ż"},
      {"Utf8AfterTheFirstLine", head + "AA\r\n A \xC4\x99\r\n<END>", InsertLines::All, 5, 4, "ę"},
      // Bytes past line 4 that are not UTF-8 make the whole file Windows-1250.
      {"NotUtf8Further", head + "A\xC5\xBC\r\n\xBF\r\n", InsertLines::First, 4, 2, "Ĺ"},
  };
  for (const Case& c : cases) {
    const InsertPlan plan = PlanInsert(tab, c.content, 0x1000, c.lines);
    ASSERT_EQ(plan.result, InsertResult::Unencodable) << c.name;
    EXPECT_EQ(plan.fault.line, c.line) << c.name;
    EXPECT_EQ(plan.fault.column, c.column) << c.name;
    EXPECT_EQ(plan.fault.text, c.shown) << c.name;
  }
  // Only what the insert reads counts: past "<END>", or in lines the first line alone leaves.
  EXPECT_EQ(PlanInsert(tab, head + "A<END>?\r\n?", 0x1000, InsertLines::All).result,
            InsertResult::Written);
  EXPECT_EQ(PlanInsert(tab, head + "A\r\n?", 0x1000).result, InsertResult::Written);
}

TEST(PlanInsert, AllLinesOneAfterAnotherUpToTheEnd) {
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "42", "B"}, {2, "80|$81", "th"}});
  struct Case {
    const char* name;
    std::string content;
    Bytes bytes;
  };
  const std::string head = "Start: 0 ( 2 )  End: 27F ( 639 )\r\n\r\n\r\n";
  // Line ends and empty lines give no bytes, and "<END>" stops the reading of all lines, even in
  // the middle of one. The header's end of 639 lies far past the 64-byte image, which is no
  // refusal as long as the bytes themselves fit.
  const Case cases[] = {
      {"Blocks", head + "AB\r\n<!th>A\r\nB\r\n<END>", {0x41, 0x42, 0x80, 0x81, 0x41, 0x42}},
      {"EndInsideALineStopsThere", head + "A\r\nB<END>A\r\nBBB\r\n", {0x41, 0x42}},
      {"NothingAfterTheEndLine", head + "A\r\n<END>\r\nBBBB", {0x41}},
      {"NoEndLine", head + "A\nB\n\nA", {0x41, 0x42, 0x41}},
      {"LinesTwoAndThreeAreNotText", "Start: 0 ( 2 )  End: F ( 15 )\r\nAA\r\nBB\r\nA", {0x41}},
      {"NoTextLine", head, {}},
  };
  for (const Case& c : cases) {
    const InsertPlan plan = PlanInsert(tab, c.content, 64, InsertLines::All);
    EXPECT_EQ(plan.result, InsertResult::Written) << c.name;
    EXPECT_EQ(plan.start, 2u) << c.name;
    EXPECT_EQ(plan.bytes, c.bytes) << c.name;
    // The first line alone is what the window inserts.
    EXPECT_EQ(PlanInsert(tab, c.content, 64).bytes,
              InsertBytes(tab, ReadDumpLines(c.content).text).bytes)
        << c.name;
  }
}

TEST(PlanInsert, ANameSwallowsTheEndFormAndIsNoEntrysName) {
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "3E", ">"}});
  // The form opened by "<#" runs to the first ">", which is the one in "<END>", so the name looked
  // up is "<END". The end form counts only where the reading stands at its "<", not wherever the
  // line contains it.
  const InsertPlan plan = PlanInsert(
      tab, "Start: 0 ( 2 )  End: 27F ( 639 )\r\n\r\n\r\nA<#<END>>A\r\n<END>", 64, InsertLines::All);
  EXPECT_EQ(plan.result, InsertResult::Unencodable);
  EXPECT_EQ(plan.fault.kind, InsertFaultKind::Name);
  EXPECT_EQ(plan.fault.column, 2u);
  EXPECT_EQ(plan.fault.text, "<#<END>");
}

TEST(PlanInsert, AllLinesAreRefusedWholeWhenTheyRunPastTheEnd) {
  const Tab tab = MakeTab({{1, "41", "A"}});
  // Both lines together are 4 bytes from offset 4. They fill an 8-byte image exactly and run one
  // byte past a 7-byte one, and then the first line is not written by itself either.
  const std::string content = "Start: 0 ( 4 )  End: 7 ( 7 )\r\n\r\n\r\nAA\r\nAA\r\n<END>";
  EXPECT_EQ(PlanInsert(tab, content, 8, InsertLines::All).result, InsertResult::Written);
  EXPECT_EQ(PlanInsert(tab, content, 7, InsertLines::All).result, InsertResult::PastEnd);
  EXPECT_EQ(PlanInsert(tab, content, 7).result, InsertResult::Written);  // the first line fits
  EXPECT_EQ(PlanInsert(tab, "x\r\n\r\n\r\nA", 7, InsertLines::All).result,
            InsertResult::NoStartOffset);
  EXPECT_EQ(
      PlanInsert(tab, "Start: 0 ( 7 )  End: 7 ( 7 )\r\n\r\n\r\nA", 7, InsertLines::All).result,
      InsertResult::StartOutside);
}

class InsertFromFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.resize(0x1100);
    // Neighbouring bytes differ, so a write at a wrong offset shows in the comparison of whole
    // images.
    for (std::size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<std::uint8_t>(i * 7);
    LoadImage(rom_, folder_, image_);
  }
  // Each call overwrites the same dump.txt, so a path returned earlier then names the new content.
  std::filesystem::path Dump(const std::string& content) {
    const auto file = folder_ / "dump.txt";
    WriteFile(file, content);
    return file;
  }
  InsertPlan Insert(const std::filesystem::path& file) {
    return InsertFromFile(file, tab_, history_, "Wstaw z pliku");
  }

  TempFolder folder_;
  RomImage rom_;
  // Must stay declared after rom_: members are built in the order of their declaration, and the
  // history is given rom_ when it is built.
  EditHistory history_{rom_};
  Bytes image_;
  Tab tab_ = MakeTab({{1, "61", "a"}, {2, "80|$81", "th"}});
};

TEST_F(InsertFromFileTest, WritesTheFirstTextLineAtTheStart) {
  const auto file = Dump(DumpFile(kHeader, "<$41><$42><END>") + "\r\nsecond block\r\n<END>");
  const InsertPlan plan = Insert(file);
  EXPECT_EQ(plan.result, InsertResult::Written);
  Bytes expected = image_;
  expected[4096] = 0x41;
  expected[4097] = 0x42;
  EXPECT_EQ(ImageBytes(rom_), expected);
}

TEST_F(InsertFromFileTest, OnlyTheFirstBlockOfSeveral) {
  const auto file = Dump("Start: 0 ( 0 )  End: 27F ( 639 )\r\n\r\n\r\na<#th>a\r\naaaa\r\n<END>");
  EXPECT_EQ(Insert(file).result, InsertResult::Written);
  Bytes expected = image_;
  const Bytes written = {0x61, 0x80, 0x81, 0x61};
  std::copy(written.begin(), written.end(), expected.begin());
  EXPECT_EQ(ImageBytes(rom_), expected);
}

TEST_F(InsertFromFileTest, RefusedOrFailedWritesNothing) {
  // The image ends at 4352.
  const std::string pastEnd = DumpFile("Start: 10FE ( 4350 )  End: 10FF ( 4351 )", "aaa");
  EXPECT_EQ(Insert(Dump(pastEnd)).result, InsertResult::PastEnd);
  // 320 bytes fill the room of the one marked row, and the two of "th" make it 322. The image is
  // longer than that, so the range refuses.
  const std::string pastRange =
      DumpFile("Start: 0 ( 0 )  End: F ( 15 )", std::string(320, 'a') + "<#th>");
  EXPECT_EQ(Insert(Dump(pastRange)).result, InsertResult::PastRange);
  // The mistake at the end of a long line: nothing before it is written either.
  const std::string unencodable = DumpFile("Start: 0 ( 0 )  End: F ( 15 )", "aaaaaaa<#the>");
  EXPECT_EQ(Insert(Dump(unencodable)).result, InsertResult::Unencodable);
  EXPECT_EQ(Insert(Dump(DumpFile("no offset", "a"))).result, InsertResult::NoStartOffset);
  EXPECT_EQ(Insert(Dump(DumpFile("Start: 0 ( 0 )", "a"))).result, InsertResult::NoEndOffset);
  // The character after "(" is skipped, which leaves "x1" as the number.
  EXPECT_THROW(Insert(Dump(DumpFile("Start: 0 ( x1 )", "a"))), EConvertError);
  EXPECT_EQ(InOutErrorOf([&] { Insert(folder_ / "missing.txt"); }), ENOENT);
  // A folder given as the file raises as well, instead of being read as an empty dump.
  EXPECT_EQ(InOutErrorOf([&] { Insert(folder_.Path()); }), EISDIR);
  // One comparison covers all the calls above, since none of them may have changed a byte.
  EXPECT_EQ(ImageBytes(rom_), image_);
}

TEST_F(InsertFromFileTest, NothingWithoutPathOrImage) {
  // An empty path gives NoImage even though an image is loaded.
  EXPECT_EQ(Insert({}).result, InsertResult::NoImage);
  RomImage none;
  EditHistory noHistory(none);
  // Not even read: a missing file raises nothing.
  EXPECT_EQ(InsertFromFile(folder_ / "missing.txt", tab_, noHistory, "Wstaw z pliku").result,
            InsertResult::NoImage);
  EXPECT_EQ(ImageBytes(rom_), image_);
}

}  // namespace
}  // namespace vexil::testing
