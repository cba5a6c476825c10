/*
 * Checks the script workflow step by step on small images built by hand: end codes and ranges are
 * parsed, strings dumped, scripts read, texts encoded, and inserts planned and applied. Most dump
 * and insert tests take GameTab's table and a MakeGame image, get a script from Dump or spell one
 * out, and hand it to Plan, which reads it and plans against the image without writing.
 * ApplyScriptPlan then writes into a copy, so the game's own image is still there to compare with
 * or to plan from again. Follow reads such a copy back through its pointers. The offsets expected
 * below follow from MakeGame's layout: pointers from 0, strings from 0x10.
 */
#include "tools/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "table/codec.h"
#include "tests/tools/tool_support.h"

namespace vexil {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::MakeTab;

// A small game: a table of letters, "the" as one two-byte entry, 00 the end code.
Tab GameTab() {
  // Each row gives the key's length in bytes, the key in hex with "|$" between its bytes, and the
  // text. The rows cover the forms a dump can take: one character stands plain, "ch" from the
  // single byte FE becomes <#ch>, the two-byte "the" becomes <!the>, and a byte without an entry,
  // such as 7F, becomes <$7F>.
  Tab tab = MakeTab({{1, "41", "A"},
                     {1, "42", "B"},
                     {1, "43", "C"},
                     {1, "20", " "},
                     {1, "61", "a"},
                     {1, "74", "t"},
                     {1, "68", "h"},
                     {1, "65", "e"},
                     {1, "40", "@"},
                     {1, "FE", "ch"},
                     {2, "80|$01", "the"}});
  // The same code as kZero below, which is what the dump and insert helpers pass on.
  tab.EndCode = "00";
  return tab;
}

// An image of `size` bytes (filled with FF): a pointer table of 2-byte little-endian pointers at
// 0, strings from `stringsAt` on, one after another, each pointed at by the pointers listed.
struct Game {
  Bytes image;
  std::vector<PointerTable> tables;
};
// The caller has to leave room: two bytes of pointer for each string must end before stringsAt, so
// at most 8 strings with the default 16, and the strings themselves must end within size. An empty
// string writes no bytes but still gets a pointer, which several tests then redirect to make a
// shared string or a suffix.
Game MakeGame(const std::vector<Bytes>& strings, std::uint32_t size = 128,
              std::uint32_t stringsAt = 16) {
  Game g;
  g.image.assign(size, 0xFF);
  PointerTable t;
  // Only the offset and the count are set, so the table's default width, byte order and base have
  // to agree with the two-byte little-endian file offsets written in the loop.
  t.offset = 0;
  t.count = static_cast<std::uint32_t>(strings.size());
  g.tables.push_back(t);
  std::uint32_t at = stringsAt;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // Strings of 7, 4 and 0 bytes, for example, get the pointers 0x10, 0x17 and 0x1B.
    g.image[2 * i] = static_cast<std::uint8_t>(at);
    g.image[2 * i + 1] = static_cast<std::uint8_t>(at >> 8);
    std::copy(strings[i].begin(), strings[i].end(), g.image.begin() + at);
    at += static_cast<std::uint32_t>(strings[i].size());
  }
  return g;
}

const EndCodes kZero = {{0x00}};

std::string Dump(const Game& g, const TableCodec& codec) {
  const ScriptStrings s =
      CollectStrings(g.tables, g.image.data(), static_cast<std::uint32_t>(g.image.size()), kZero);
  // An EXPECT because the function returns a value, and gtest's fatal ASSERT macros work only in
  // functions returning void.
  EXPECT_TRUE(s.problems.empty());
  return ScriptText(s, g.image.data(), codec);
}

// What the reader finds wrong travels inside its result to PlanScriptInsert, so a faulty label
// also comes out as a problem of the plan.
ScriptPlan Plan(const Tab& tab, const TableCodec& codec, const Game& g, const std::string& script,
                const ScriptInsertOptions& options = {}) {
  return PlanScriptInsert(tab, codec, g.tables, kZero, g.image.data(),
                          static_cast<std::uint32_t>(g.image.size()),
                          ReadScript(script, tab.Encoding), options);
}

TEST(EndCodes, FromTheTableAndFromTheCommandLine) {
  Tab tab;
  tab.EndCode = "FF";
  EXPECT_EQ(EndCodesOfTable(tab), (EndCodes{{0xFF}}));
  tab.EndCode = "fffe";
  EXPECT_EQ(EndCodesOfTable(tab), (EndCodes{{0xFF, 0xFE}}));
  // Refused in turn: nothing at all, half a byte, letters that are no hex digits, and five bytes.
  for (const char* bad : {"", "F", "XY", "0011223344"}) {
    tab.EndCode = bad;
    EXPECT_FALSE(EndCodesOfTable(tab)) << bad;
  }
  // The comma separates codes, so "fffe" is one code of two bytes and not two codes of one byte.
  EXPECT_EQ(ParseEndCodes("00,FF,fffe"), (EndCodes{{0x00}, {0xFF}, {0xFF, 0xFE}}));
  // The comma leaves an empty code after it, and one bad code fails the whole list.
  EXPECT_FALSE(ParseEndCodes("00,"));
  EXPECT_FALSE(ParseEndCodes("0"));
  EXPECT_FALSE(ParseEndCodes(""));
}

TEST(StringLength, UpToAndIncludingTheFirstEndCode) {
  const Bytes image = {0x41, 0xFF, 0x42, 0xFF, 0xFE, 0x43};
  // The FF at offset 1 is followed by 42, so it is no end code; FF FE matches at offsets 3 and 4,
  // which makes five bytes with the code counted. In the next check 42 at offset 2 is a code as
  // well and comes first, so the length is 3.
  EXPECT_EQ(StringLengthAt(image.data(), 6, 0, {{0xFF, 0xFE}}), 5u);
  EXPECT_EQ(StringLengthAt(image.data(), 6, 0, {{0xFF, 0xFE}, {0x42}}), 3u);
  EXPECT_EQ(StringLengthAt(image.data(), 6, 2, {{0xFF}}), 2u);
  EXPECT_FALSE(StringLengthAt(image.data(), 6, 4, {{0xFF}}));  // runs into the image's end
  EXPECT_FALSE(StringLengthAt(image.data(), 6, 6, {{0xFF}}));
  const Bytes longer(kMaxStringBytes + 1, 0x41);
  EXPECT_FALSE(
      StringLengthAt(longer.data(), static_cast<std::uint32_t>(longer.size()), 0, {{0x00}}));
}

TEST(ByteRanges, StartAndLastByte) {
  EXPECT_EQ(ParseByteRange("0x100-0x1FF"), (ByteRange{0x100, 0x1FF}));
  // The last byte belongs to the range, so equal ends name one byte.
  EXPECT_EQ(ParseByteRange("256-256"), (ByteRange{256, 256}));
  EXPECT_FALSE(ParseByteRange("0x200-0x100"));
  EXPECT_FALSE(ParseByteRange("0x100"));
  EXPECT_FALSE(ParseByteRange("-5-6"));
  // The end is 2 to the power 32, one more than a 32-bit offset can hold.
  EXPECT_FALSE(ParseByteRange("1-0x100000000"));
}

TEST(ScriptDump, OneEntryPerStringSharedOnesOnceWithEveryPointer) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x80, 0x01, 0x20, 0x43, 0x41, 0x74, 0x00}, {0x41, 0xFE, 0x7F, 0x00}, {}});
  // Pointer 2 shares pointer 0's string.
  g.image[4] = g.image[0];
  // The empty third string only gave the table a third slot, whose pointer named 0x1B until these
  // two bytes were copied from pointer 0.
  g.image[5] = g.image[1];
  EXPECT_EQ(Dump(g, codec),
            "@0 at 0x0, 2 at 0x4 -> 0x10\r\n<!the> CAt<$00>\r\n\r\n"
            "@1 at 0x2 -> 0x17\r\nA<#ch><$7F><$00>\r\n\r\n");
}

TEST(ScriptDump, NamesPointersItCannotFollowAndStringsWithoutEnd) {
  const Tab tab = GameTab();
  Game g = MakeGame({{0x41, 0x00}, {0x42, 0x00}, {0x43, 0x00}});
  // The image has 128 bytes, so its last offset is 0x7F and 0x90 lies outside.
  g.image[2] = 0x90;  // pointer 1 past the image
  g.image[3] = 0x00;
  g.image[4] = 0x7F;  // pointer 2 at the last byte, with no end code after it
  g.image[5] = 0x00;
  const ScriptStrings s = CollectStrings(g.tables, g.image.data(), 128, kZero);
  ASSERT_EQ(s.problems.size(), 2u);
  EXPECT_EQ(s.problems[0].kind, ScriptProblemKind::PointerFault);
  EXPECT_EQ(s.problems[0].fault, PointerFaultKind::TargetOutside);
  EXPECT_EQ(s.problems[0].pointer, 1u);
  // The pointer's own place in the table, 2 bytes times pointer 1; the target is the place it
  // names. For the string without an end, offset is where that string starts.
  EXPECT_EQ(s.problems[0].at, 2u);
  EXPECT_EQ(s.problems[0].target, 0x90);
  EXPECT_EQ(s.problems[1].kind, ScriptProblemKind::NoEndCode);
  EXPECT_EQ(s.problems[1].pointer, 2u);
  EXPECT_EQ(s.problems[1].offset, 0x7Fu);
}

TEST(ScriptDump, TextsThatLookLikeLabelsAreEscapedAndReadBack) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x40, 0x41, 0x00}, {0x40, 0x40, 0x00}});
  const std::string script = Dump(g, codec);
  // Without the second "@" the line would begin like a label, and the reader would refuse it
  // instead of taking it as text.
  EXPECT_NE(script.find("\r\n@@A<$00>\r\n"), std::string::npos) << script;
  const ScriptReading r = ReadScript(script, tab.Encoding);
  ASSERT_TRUE(r.problems.empty());
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].text, "@A<$00>");
  EXPECT_EQ(r.entries[1].text, "@@<$00>");
  // Inserted back unchanged: every byte as it was.
  const ScriptPlan plan = Plan(tab, codec, g, script);
  ASSERT_TRUE(plan.Ok());
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(image, g.image);
}

TEST(ScriptReader, LabelsTextsCommentsAndLineEnds) {
  // The lines mix LF with CRLF, put a byte order mark before the comment, and write numbers with
  // and without 0x, all of which the reader has to take without a problem.
  const ScriptReading r = ReadScript(
      "\xEF\xBB\xBF@# notes for the translator\n"
      "\n"
      "@3 at 0x6 -> 0x40\r\n"
      "First line, \n"
      "@@second line.\n"
      "\n"
      "@4 at 8,7 at A -> 50\n"
      "@5 at 0xa -> 0x60\n",
      TextEncoding::Cp1250);
  ASSERT_TRUE(r.problems.empty());
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].line, 3u);
  EXPECT_EQ(r.entries[0].pointers, (std::vector<ScriptLabelPointer>{{3, 6}}));
  EXPECT_EQ(r.entries[0].textOffset, 0x40u);
  // Text lines are joined with nothing between them, so the space after the comma comes from the
  // first line itself. The escape's first "@" is gone, and the empty line adds nothing.
  EXPECT_EQ(r.entries[0].text, "First line, @second line.");
  // Offsets are hex even without 0x: "A" is read as 10.
  EXPECT_EQ(r.entries[1].pointers, (std::vector<ScriptLabelPointer>{{4, 8}, {7, 10}}));
  EXPECT_EQ(r.entries[2].text, "");
  // Places in the joined text are the file's lines and columns, the escape's "@" counted.
  EXPECT_EQ(PlaceInEntry(r.entries[0], 3, TextEncoding::Cp1250).line, 4u);
  EXPECT_EQ(PlaceInEntry(r.entries[0], 3, TextEncoding::Cp1250).column, 4u);
  // The first line gives 12 characters, places 0 to 11, so place 14 is the third character of
  // "@second line.". In the file one more "@" stands before it, which makes its column 4.
  const ScriptPlace second = PlaceInEntry(r.entries[0], 14, TextEncoding::Cp1250);
  EXPECT_EQ(second.line, 5u);
  EXPECT_EQ(second.column, 4u);
  // An entry without text has no text line to point at, so the label's own line is given.
  EXPECT_EQ(PlaceInEntry(r.entries[2], 0, TextEncoding::Cp1250).line, 8u);
}

TEST(ScriptReader, ColumnsCountUtf8Characters) {
  const ScriptReading r = ReadScript("@0 at 0 -> 10\nżółw!\n", TextEncoding::Utf8);
  ASSERT_EQ(r.entries.size(), 1u);
  // The place counts bytes and the column counts characters: three letters of two bytes each come
  // before place 6, so the column is 4.
  EXPECT_EQ(PlaceInEntry(r.entries[0], 6, TextEncoding::Utf8).column, 4u);  // the "w"
}

TEST(ScriptReader, NamesEveryFaultyLine) {
  const ScriptReading r = ReadScript(
      "stray text\n"
      "@0 at 0x0 -> 0x10\nA\n"
      "@1 at 0x2 => 0x12\nB\n"
      "@2 at 0x4, 0 at 0x0 -> 0x14\nC\n"
      "@x\n"
      "@3 at 0x6 -> 0x16 extra\n",
      TextEncoding::Cp1250);
  // Each faulty line is named once and reading goes on after it. The "B" under the broken label is
  // not reported as stray text.
  ASSERT_EQ(r.problems.size(), 5u);
  EXPECT_EQ(r.problems[0].kind, ScriptProblemKind::TextBeforeLabel);
  EXPECT_EQ(r.problems[0].line, 1u);
  EXPECT_EQ(r.problems[1].kind, ScriptProblemKind::BadLabel);
  EXPECT_EQ(r.problems[1].line, 4u);
  // The column of the "=", where "->" should begin. For "@x" it is the x in place of a number, and
  // for the last line the first letter of "extra".
  EXPECT_EQ(r.problems[1].column, 11u);
  EXPECT_EQ(r.problems[2].kind, ScriptProblemKind::PointerTwice);
  EXPECT_EQ(r.problems[2].line, 6u);
  EXPECT_EQ(r.problems[2].pointer, 0u);
  EXPECT_EQ(r.problems[2].other, 2u);
  EXPECT_EQ(r.problems[3].kind, ScriptProblemKind::BadLabel);
  EXPECT_EQ(r.problems[3].column, 2u);
  EXPECT_EQ(r.problems[4].kind, ScriptProblemKind::BadLabel);
  EXPECT_EQ(r.problems[4].column, 19u);
}

TEST(ScriptEncoder, FewestBytesThroughEveryEntry) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const ScriptEncoder encoder(tab, codec);
  const struct {
    const char* text;
    Bytes bytes;
    // The text the bytes are meant to decode to, in the dump's marks and with upper-case hex. A
    // null pointer marks a row that has to fail.
    const char* expected;
  } rows[] = {
      {"the", {0x80, 0x01}, "<!the>"},  // two bytes beat three
      {"theAthe", {0x80, 0x01, 0x41, 0x80, 0x01}, "<!the>A<!the>"},
      {"tthe", {0x74, 0x80, 0x01}, "t<!the>"},
      {"ch", {0xFE}, "<#ch>"},  // a one-byte entry of two characters
      {"<#ch><!the>", {0xFE, 0x80, 0x01}, "<#ch><!the>"},
      {"A<$7f><$00>", {0x41, 0x7F, 0x00}, "A<$7F><$00>"},
      {"<#A", {}, nullptr},  // "<" is an ordinary character: none writes it
      {"", {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const ScriptEncoder::Result r = encoder.Encode(row.text);
    if (row.expected == nullptr) {
      EXPECT_TRUE(r.fault);
      continue;
    }
    ASSERT_FALSE(r.fault);
    EXPECT_EQ(r.bytes, row.bytes);
    EXPECT_EQ(r.expected, row.expected);
    // Encode only says which text it meant; DecodesBack decodes the bytes and compares them with
    // that text.
    EXPECT_TRUE(encoder.DecodesBack(r));
  }
}

TEST(ScriptEncoder, FaultsAsTheInsertNamesThem) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const ScriptEncoder encoder(tab, codec);
  struct Row {
    const char* text;
    InsertFaultKind kind;
    // Both count characters of the given text from 0. A bad mark is covered whole with its
    // brackets, so <#xyz> has length 6 and <$4G> has length 5.
    std::size_t at, length;
  };
  const Row rows[] = {
      {"AB?C", InsertFaultKind::Character, 2, 1},
      {"A<#xyz>", InsertFaultKind::Name, 1, 6},
      {"A<$4G>", InsertFaultKind::HexDigits, 1, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ScriptEncoder::Result r = encoder.Encode(row.text);
    ASSERT_TRUE(r.fault);
    EXPECT_EQ(r.fault->kind, row.kind);
    EXPECT_EQ(r.fault->at, row.at);
    EXPECT_EQ(r.fault->length, row.length);
  }
}

TEST(ScriptEncoder, TakesOnlyEntriesThatDecodeAsThemselves) {
  // 41 twice: only its first text decodes; "Q" is no text any bytes give back.
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "41", "Q"}, {1, "42", "B"}, {2, "zz|$42", "Z"}});
  const TableCodec codec(tab);
  const ScriptEncoder encoder(tab, codec);
  EXPECT_TRUE(encoder.Encode("Q").fault);
  // The key's "zz" is no hex byte, so there is nothing to write for "Z".
  EXPECT_TRUE(encoder.Encode("Z").fault);
  EXPECT_EQ(encoder.Encode("AB").bytes, (Bytes{0x41, 0x42}));
}

TEST(ScriptEncoder, ATextWhoseBytesReadAsAnotherEntryDoesNotDecodeBack) {
  // 41 42 decodes as the two-byte "X": "A" then "B" cannot be written so.
  const Tab tab = MakeTab({{1, "41", "A"}, {1, "42", "B"}, {2, "41|$42", "X"}});
  const TableCodec codec(tab);
  const ScriptEncoder encoder(tab, codec);
  const ScriptEncoder::Result r = encoder.Encode("AB");
  // Encoding alone succeeds, so a caller that needs the text to survive has to ask DecodesBack
  // too, as the insert's NotDecodingBack refusal shows.
  ASSERT_FALSE(r.fault);
  EXPECT_FALSE(encoder.DecodesBack(r));
  // The bytes are 41 42 42: the two-byte key is taken first, which leaves the last 42 to be read
  // as "B".
  EXPECT_TRUE(encoder.DecodesBack(encoder.Encode("XB")));
}

TEST(ScriptInsert, AnUnchangedScriptLeavesEveryByte) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x80, 0x01, 0x00}, {0x41, 0x42, 0x00}, {0x43, 0x00}});
  // Pointer 2 into the middle of string 1: a suffix the game shares.
  g.image[4] = 0x14;
  // The fill and the extra range are there although nothing should need them: a string freed
  // without need would show up as EE bytes, and one moved without need as a change in the range.
  ScriptInsertOptions options;
  options.fill = 0xEE;
  options.spaces = {{100, 127}};
  const ScriptPlan plan = Plan(tab, codec, g, Dump(g, codec), options);
  ASSERT_TRUE(plan.Ok());
  for (const PlacedString& p : plan.strings) EXPECT_TRUE(p.kept);
  // Strings that stay give up no bytes, so there is nothing to fill.
  EXPECT_TRUE(plan.freed.empty());
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(image, g.image);
}

TEST(ScriptInsert, TextsThatStillGiveTheOldBytesStayWhereTheyWere) {
  // "AB" has a shorter encoding (90) than the 41 42 the game holds; "the" written plainly is
  // the two-byte entry the game holds.
  Tab tab = MakeTab({{1, "41", "A"},
                     {1, "42", "B"},
                     {1, "90", "AB"},
                     {1, "74", "t"},
                     {1, "68", "h"},
                     {1, "65", "e"},
                     {2, "80|$01", "the"}});
  tab.EndCode = "00";
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x42, 0x00}, {0x80, 0x01, 0x00}});
  const ScriptPlan plan = Plan(tab, codec, g, "@0 at 0 -> 10\nAB<$00>\n@1 at 2 -> 13\nthe<$00>\n",
                               {{{0x40, 0x4F}}, {}});
  ASSERT_TRUE(plan.Ok());
  // Encoded afresh, the text would give 90 00, two bytes in place of three. The string stays
  // because its old bytes still spell the text, which spares the image a change nobody asked for.
  EXPECT_TRUE(plan.strings[0].kept);
  EXPECT_TRUE(plan.strings[1].kept);
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(image, g.image);
}

// Follows pointer k of the game's table and gives its string's text.
std::string Follow(const Bytes& image, const TableCodec& codec, std::uint32_t k) {
  // Reads the value as a two-byte little-endian file offset in a table at 0, so this fits
  // MakeGame's plain table but not the ones that tests switch to LoRom or to three bytes.
  const std::uint32_t at = image[2 * k] | image[2 * k + 1] << 8;
  const std::optional<std::uint32_t> length =
      StringLengthAt(image.data(), static_cast<std::uint32_t>(image.size()), at, kZero);
  // Without a length there is nothing to decode, so a text that no expected string equals is given
  // back and the comparison fails.
  if (!length) return "(no end)";
  return codec.DecodeBlock(image.data() + at, *length, ReplaceVariant::Dump);
}

TEST(ScriptInsert, LongerStringsMoveIntoTheFreeSpaceAndPointersFollow) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x00}, {0x42, 0x00}, {0x43, 0x00}});
  const std::string script =
      "@0 at 0 -> 10\nA<$00>\n"        // unchanged: stays at 0x10
      "@1 at 2 -> 12\nthe BAt<$00>\n"  // longer: to the extra range
      "@2 at 4 -> 14\nBC<$00>\n";      // longer by one: to 12, freed by string 1
  ScriptInsertOptions options;
  options.spaces = {{0x60, 0x6F}};
  options.fill = 0xEE;
  const ScriptPlan plan = Plan(tab, codec, g, script, options);
  ASSERT_TRUE(plan.Ok()) << static_cast<int>(plan.problems[0].kind);
  EXPECT_TRUE(plan.strings[0].kept);
  // The old space is 10-15; 10-11 stay, 12-15 is free: "BC" + end (3 bytes) fits at 12.
  EXPECT_EQ(plan.strings[1].newOffset, 0x60u);
  EXPECT_EQ(plan.strings[2].newOffset, 0x12u);
  EXPECT_EQ(plan.strings[2].oldOffset, 0x14u);
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(Follow(image, codec, 0), "A<$00>");
  EXPECT_EQ(Follow(image, codec, 1), "<!the> BAt<$00>");
  EXPECT_EQ(Follow(image, codec, 2), "BC<$00>");
  EXPECT_EQ(image[0x15], 0xEE);  // freed and filled
  // One byte is left at 0x15, and nine of the extra range's sixteen after the seven bytes of
  // string 1.
  EXPECT_EQ(plan.LeftBytes(), 1u + 16u - 7u);
  // The fill goes to the freed bytes only, not to the unused part of a range the caller offered.
  EXPECT_EQ(image[0x67], 0xFF);  // the rest of the extra range as it was
}

TEST(ScriptInsert, EqualNewStringsAreWrittenOnce) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x00}, {0x42, 0x00}});
  const ScriptPlan plan = Plan(tab, codec, g, "@0 at 0 -> 10\nCAB<$00>\n@1 at 2 -> 12\nCAB<$00>\n",
                               {{{0x40, 0x4F}}, {}});
  ASSERT_TRUE(plan.Ok());
  // An index into plan.strings, naming the string whose bytes this one uses. Both pointers then
  // lead to the same four bytes, where two copies would take eight.
  EXPECT_EQ(plan.strings[1].sharedWith, 0u);
  EXPECT_EQ(plan.strings[1].newOffset, plan.strings[0].newOffset);
}

TEST(ScriptInsert, ASharedLabelSplitGivesEachPointerItsOwnText) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x41, 0x00}, {}});
  // Pointer 1 now names 0x10 too. A dump would give both pointers one label; the script below
  // splits it into two entries with the same old offset, which cannot both keep those bytes.
  g.image[2] = g.image[0];
  const ScriptPlan plan =
      Plan(tab, codec, g, "@0 at 0 -> 10\nA<$00>\n@1 at 2 -> 10\nB<$00>\n", {{{0x40, 0x4F}}, {}});
  ASSERT_TRUE(plan.Ok());
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(Follow(image, codec, 0), "A<$00>");
  EXPECT_EQ(Follow(image, codec, 1), "B<$00>");
}

TEST(ScriptInsert, ASuffixThatStaysKeepsItsBytesWhenTheLongerStringMoves) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x41, 0x42, 0x43, 0x00}, {}});
  g.image[2] = 0x12;  // pointer 1: "C" + end, inside string 0
  const ScriptPlan plan =
      Plan(tab, codec, g, "@0 at 0 -> 10\nAAB<$00>\n@1 at 2 -> 12\nC<$00>\n", {{{0x40, 0x4F}}, {}});
  ASSERT_TRUE(plan.Ok());
  // The suffix holds on to 12-13, so string 0 frees only 10-11 although it ran to 13. Its new text
  // also takes four bytes, and writing it over the old ones would destroy "C".
  EXPECT_TRUE(plan.strings[1].kept);
  EXPECT_EQ(plan.strings[0].newOffset, 0x40u);  // 10-11 is too small for four bytes
  Bytes image = g.image;
  ApplyScriptPlan(plan, image.data(), 128);
  EXPECT_EQ(Follow(image, codec, 0), "AAB<$00>");
  EXPECT_EQ(Follow(image, codec, 1), "C<$00>");
}

struct RefusalRow {
  const char* name;
  std::string script;
  ScriptInsertOptions options;
  ScriptProblemKind kind;
  std::size_t line, column;
};

TEST(ScriptInsert, RefusalsWriteNothingAndSayWhere) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x00}, {0x42, 0x00}});
  // Pointer 1's unchanged entry, added to each row so that only the fault meant for the row is
  // found; without it pointer 1 would be missing as well.
  const std::string second = "@1 at 2 -> 12\nB<$00>\n";
  const RefusalRow rows[] = {
      {"no room", "@0 at 0 -> 10\nABCABC<$00>\n" + second, {}, ScriptProblemKind::NoRoom, 1, 0},
      {"unknown character",
       "@0 at 0 -> 10\nA\nA?<$00>\n" + second,
       {},
       ScriptProblemKind::Unencodable,
       3,
       2},
      {"unknown name",
       "@0 at 0 -> 10\nA<#nope><$00>\n" + second,
       {},
       ScriptProblemKind::Unencodable,
       2,
       2},
      {"no end code", "@0 at 0 -> 10\nA\n" + second, {}, ScriptProblemKind::NoEndCodeAtEnd, 2, 2},
      {"end code inside",
       "@0 at 0 -> 10\nA<$00>B<$00>\n" + second,
       {},
       ScriptProblemKind::EndCodeInside,
       2,
       2},
      {"pointer missing", second, {}, ScriptProblemKind::PointerMissing, 0, 0},
      {"unknown pointer",
       "@0 at 0 -> 10\nA<$00>\n@9 at 12 -> 20\nA<$00>\n" + second,
       {},
       ScriptProblemKind::UnknownPointer,
       3,
       0},
      {"pointer moved",
       "@0 at 4 -> 10\nA<$00>\n" + second,
       {},
       ScriptProblemKind::PointerMoved,
       1,
       0},
      {"space outside",
       "@0 at 0 -> 10\nA<$00>\n" + second,
       {{{0x70, 0x80}}, {}},
       ScriptProblemKind::SpaceOutside,
       0,
       0},
      {"bad label", "@0 at 0 -> \nA<$00>\n" + second, {}, ScriptProblemKind::BadLabel, 1, 12},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ScriptPlan plan = Plan(tab, codec, g, row.script, row.options);
    ASSERT_FALSE(plan.Ok());
    // Only the first problem is compared, so each expected one has to come first in the plan's
    // list.
    EXPECT_EQ(plan.problems[0].kind, row.kind);
    EXPECT_EQ(plan.problems[0].line, row.line);
    if (row.column != 0) {
      EXPECT_EQ(plan.problems[0].column, row.column);
    }
    Bytes image = g.image;
    // Applied although the plan was refused: a plan with problems must leave the image alone.
    ApplyScriptPlan(plan, image.data(), 128);
    EXPECT_EQ(image, g.image);
  }
}

TEST(ScriptInsert, NoRoomNamesEveryStringAndHowMuchIsMissing) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x00}, {0x42, 0x00}, {0x43, 0x00}});
  const ScriptPlan plan = Plan(tab, codec, g,
                               "@0 at 0 -> 10\nABCABC<$00>\n@1 at 2 -> 12\nAB<$00>\n"
                               "@2 at 4 -> 14\nCCCCCCCCCC<$00>\n",
                               {{{0x20, 0x24}}, {}});
  // Planning goes on after a string that finds no room, so one run names both of them; string 1
  // fits and is not listed.
  ASSERT_EQ(plan.problems.size(), 2u);
  // 7 bytes: the largest gaps are 10-15 (6) and 20-24 (5). "AB" + end then takes 10-12.
  EXPECT_EQ(plan.problems[0].kind, ScriptProblemKind::NoRoom);
  EXPECT_EQ(plan.problems[0].pointer, 0u);
  EXPECT_EQ(plan.problems[0].bytes, 7u);
  EXPECT_EQ(plan.problems[0].shortBy, 1u);
  EXPECT_EQ(plan.problems[1].pointer, 2u);
  EXPECT_EQ(plan.problems[1].bytes, 11u);
  // String 1 has taken 10-12, so the gaps left are 13-15 (3 bytes) and 20-24 (5 bytes). The
  // shortfall is measured against the largest single gap, 11 - 5 = 6, and not against the eight
  // free bytes together, because a string cannot be split.
  EXPECT_EQ(plan.problems[1].shortBy, 6u);
}

TEST(ScriptInsert, ATextThatDoesNotDecodeBackIsRefused) {
  Tab tab = MakeTab({{1, "41", "A"}, {1, "42", "B"}, {2, "41|$42", "X"}});
  tab.EndCode = "00";
  const TableCodec codec(tab);
  const Game g = MakeGame({{0x41, 0x00}});
  const ScriptPlan plan = Plan(tab, codec, g, "@0 at 0 -> 10\nAB<$00>\n", {{{0x40, 0x4F}}, {}});
  ASSERT_EQ(plan.problems.size(), 1u);
  EXPECT_EQ(plan.problems[0].kind, ScriptProblemKind::NotDecodingBack);
  // Here text is what the bytes would give back and expected is what the script asked for.
  EXPECT_EQ(plan.problems[0].text, "<!X><$00>");
  EXPECT_EQ(plan.problems[0].expected, "AB<$00>");

  // Far into a long text, both sides are shown from a few characters before where they part.
  const std::string longText = std::string(60, 'A') + "AB";
  const ScriptPlan far =
      Plan(tab, codec, g, "@0 at 0 -> 10\n" + longText + "<$00>\n", {{{0x20, 0x7F}}, {}});
  ASSERT_EQ(far.problems.size(), 1u);
  // The two sides part after 60 characters, at "<" against "A", and both excerpts begin eight
  // characters before that. The expected side therefore shows nine A's, the last of them past the
  // parting.
  EXPECT_EQ(far.problems[0].text, "...AAAAAAAA<!X><$00>");
  EXPECT_EQ(far.problems[0].expected, "...AAAAAAAAAB<$00>");
}

TEST(ScriptInsert, APointerThatCannotNameTheOnlyRoomIsRefused) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x41, 0x00}}, 0x20000);
  g.tables[0].mapping = AddressMapping::LoRom;
  // A two-byte pointer holds no bank, so the table's bank is used for each value: with bank 80 it
  // can name the offsets 0 to 0x7FFF only.
  g.tables[0].bank = 0x80;
  g.image[1] = 0x80;  // 8010: offset 0x10 in bank 80
  const ScriptPlan plan =
      Plan(tab, codec, g, "@0 at 0 -> 10\nABC<$00>\n", {{{0x8000, 0x80FF}}, {}});
  ASSERT_EQ(plan.problems.size(), 1u);
  // "ABC" and its end take four bytes and the old string frees two, so the extra range is the only
  // room. It begins at 0x8000, in the next bank, which this table cannot name.
  EXPECT_EQ(plan.problems[0].kind, ScriptProblemKind::Unreachable);
  // The place that had room but that the pointer cannot name.
  EXPECT_EQ(plan.problems[0].offset, 0x8000u);
}

TEST(ScriptInsert, StringsDoNotRunAcrossALoRomBank) {
  const Tab tab = GameTab();
  const TableCodec codec(tab);
  Game g = MakeGame({{0x41, 0x00}}, 0x20000);
  // Three bytes carry the bank in the pointer itself, so a move into another bank is possible.
  // MakeGame wrote two bytes only, and the whole value, 808010 for offset 0x10, is set by hand
  // below.
  g.tables[0].width = 3;
  g.tables[0].mapping = AddressMapping::LoRom;
  g.image[0] = 0x10;
  g.image[1] = 0x80;
  g.image[2] = 0x80;
  g.image[0x10] = 0x41;
  g.image[0x11] = 0x00;
  // The range runs over the bank's end at 0x8000: the string begins after it.
  const ScriptPlan plan =
      Plan(tab, codec, g, "@0 at 0 -> 10\nABC<$00>\n", {{{0x7FFE, 0x80FF}}, {}});
  ASSERT_TRUE(plan.Ok()) << static_cast<int>(plan.problems[0].kind);
  // Four bytes from 0x7FFE would reach 0x8001, over the bank's end, so the range's first two bytes
  // are passed over.
  EXPECT_EQ(plan.strings[0].newOffset, 0x8000u);
  // Offset 0x8000 starts the second bank of 32 KB: the bank goes from 80 to 81, and the address
  // within it is 8000 again.
  EXPECT_EQ(plan.pointers[0].newValue, 0x818000u);
}

}  // namespace
}  // namespace vexil
