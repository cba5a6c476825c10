#include "table/table_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "tests/support/same_record.h"
#include "tests/support/temp_files.h"

namespace vexil {

void PrintTo(TableFinding f, std::ostream* os) {
  static const char* const names[] = {
      "ByteOrderMark", "LineLength",   "NoForm",     "CodeSecondCharacter", "BookmarksFull",
      "NeverMatches",  "NeverReached", "SharedText", "NameReplaced",        "CodeReplaced"};
  *os << names[static_cast<int>(f)];
}

namespace {

namespace fs = std::filesystem;
using vexil::testing::InOutErrorOf, vexil::testing::TempFolder, vexil::testing::WriteFile;
using F = TableFinding;

// -- helpers ------------------------------------------------------------------------------------

// What a test says of a note; the fields that do not apply to its finding stay at their defaults.
struct Expected {
  std::size_t line;
  TableFinding finding;
  int keyLength = 0;
  std::size_t earlierLine = 0;
  std::size_t length = 0;
  std::string key{}, text{};
  std::string meantKey{};
  std::vector<std::size_t> sameText{};
  bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << "line " << e.line << " ";
  PrintTo(e.finding, os);
  *os << " n=" << e.keyLength << " earlier=" << e.earlierLine << " length=" << e.length << " key '"
      << e.key << "' text '" << e.text << "' meant '" << e.meantKey << "' same";
  for (const std::size_t line : e.sameText) *os << " " << line;
}

std::vector<Expected> NotesOf(const TableCheck& check) {
  std::vector<Expected> out;
  for (const TableNote& n : check.notes) {
    out.push_back({n.line, n.finding, n.keyLength, n.earlierLine, n.length, n.key, n.text,
                   n.meantKey, n.sameText});
  }
  return out;
}

using vexil::testing::SameRecord;

// The check reads the text exactly as the reader does.
void ExpectReaderAgrees(std::string_view content, const TableCheck& check) {
  Tab tab;
  const TableLoadResult result = LoadTableFromText(tab, content);
  EXPECT_TRUE(SameRecord(tab, check.tab));
  EXPECT_EQ(check.linesLeftOut, result.LinesLeftOut);
}

std::string Hex2(unsigned value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xffu);
  return digits;
}

// -- every finding ------------------------------------------------------------------------------

TEST(CheckTableText, NotesEveryFindingOnItsLine) {
  const std::string longLine = "41=" + std::string(125, 'x');  // 128 characters
  const std::string content =
      "[First]\r\n"          // 1: replaced by line 11's name
      "*=FE\r\n"             // 2: replaced by line 10
      "/=FF\r\n"             // 3: replaced by line 25
      "41=A\r\n"             // 4: its text is line 29's too
      "\r\n"                 // 5: blank
      "x\r\n"                // 6: too short
      "; comment\r\n"        // 7: no form
      "4a=a\r\n"             // 8: lowercase digits match; its text is line 21's too
      "41=B\r\n"             // 9: 41 is line 4's
      "*=FD\r\n"             // 10: replaced by line 26
      "[ab]=x\r\n"           // 11: a 2-byte entry that names the table too
      "[Last]\r\n"           // 12
      "4a=again\r\n"         // 13: lowercase and taken by line 8
      + longLine + "\r\n" +  // 14: too long
      " \t \r\n"             // 15: blank
      "8140=the\r\n"         // 16: its text is line 30's too, a one-byte entry
      "8140=dup\r\n"         // 17: taken by line 16
      "42=\r\n"              // 18: an empty text is an entry like any other
      "814=odd\r\n"          // 19: "=" at position 4: no form
      "0102=zz\r\n"          // 20: a key of another length is another key
      "01=a\r\n"             // 21
      "G1=g\r\n"             // 22: no hex digit
      "4$=d\r\n"             // 23
      "(10h)Start\r\n"       // 24
      "/FF=[end]\r\n"        // 25: read as the end code "F=[end]"
      "*FE=[nl]\r\n"         // 26: read as the line break "E=[nl]"
      "A1=up\r\n"            // 27
      "a1=low\r\n"           // 28: matches as A1, taken by line 27
      "8141=A\r\n"           // 29
      "43=the\r\n";          // 30: the insert writes it before line 16's two bytes
  const TableCheck check = CheckTableText(content);

  const std::vector<Expected> expected = {
      {1, F::NameReplaced, 0, 11, 0, "", "First"},
      {2, F::CodeReplaced, 0, 10, 0, "*", "FE"},
      {3, F::CodeReplaced, 0, 25, 0, "/", "FF"},
      {4, F::SharedText, 1, 0, 0, "41", "A", "", {29}},
      {6, F::LineLength, 0, 0, 1},
      {7, F::NoForm},
      {8, F::SharedText, 1, 0, 0, "4a", "a", "", {21}},
      {9, F::NeverReached, 1, 4, 0, "41", "B"},
      {10, F::CodeReplaced, 0, 26, 0, "*", "FD"},
      {11, F::NeverMatches, 2, 0, 0, "[ab]", "x"},
      {11, F::NameReplaced, 0, 12, 0, "", "ab"},
      {13, F::NeverReached, 1, 8, 0, "4a", "again"},
      {14, F::LineLength, 0, 0, 128},
      {17, F::NeverReached, 2, 16, 0, "8140", "dup"},
      {19, F::NoForm},
      {22, F::NeverMatches, 1, 0, 0, "G1", "g"},
      {23, F::NeverMatches, 1, 0, 0, "4$", "d"},
      {25, F::CodeSecondCharacter, 0, 0, 0, "/", "F=[end]", "FF"},
      {26, F::CodeSecondCharacter, 0, 0, 0, "*", "E=[nl]", "FE"},
      {28, F::NeverReached, 1, 27, 0, "a1", "low"},
      {30, F::SharedText, 1, 0, 0, "43", "the", "", {16}},
  };
  EXPECT_EQ(NotesOf(check), expected);
  EXPECT_EQ(check.linesLeftOut, 0u);
  ExpectReaderAgrees(content, check);
  EXPECT_EQ(check.tab.TableName, "Last");
  EXPECT_EQ(check.tab.LineBreakCode, "E=[nl]");
  EXPECT_EQ(check.tab.EndCode, "F=[end]");
}

TEST(CheckTableText, TextsInNotesAreAsWrittenNotCut) {
  const std::string text(30, 't');
  const TableCheck check = CheckTableText("41=A\n41=" + text + "\n");
  ASSERT_EQ(check.notes.size(), 1u);
  EXPECT_EQ(check.notes[0].text, text);
  EXPECT_EQ(check.tab.Texts1[1], text.substr(0, kEntryTextMax));
}

TEST(CheckTableText, ACleanTableHasNoNotes) {
  const std::string content =
      "[Menu]\r\n*=FE\r\n/=FF\r\n41=A\r\n42=\r\n8140=the\r\n010203=abc\r\n01020304=abcd\r\n"
      "(1A2Bh)Intro\r\n(1A2Bh)Intro\r\n\r\n";
  const TableCheck check = CheckTableText(content);
  EXPECT_TRUE(check.notes.empty()) << ::testing::PrintToString(NotesOf(check));
  ExpectReaderAgrees(content, check);
}

// -- line ends, as the reader splits the text ---------------------------------------------------

struct LineEndCase {
  const char* name;
  std::string content;
  std::vector<Expected> notes;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(CheckLineEnds, NumberLinesAsTheReaderSplitsThem) {
  const TableCheck check = CheckTableText(GetParam().content);
  EXPECT_EQ(NotesOf(check), GetParam().notes);
  ExpectReaderAgrees(GetParam().content, check);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckLineEnds,
    ::testing::Values(
        LineEndCase{"CrLf", "41=A\r\n\r\n4G=b\r\n", {{3, F::NeverMatches, 1, 0, 0, "4G", "b"}}},
        LineEndCase{"Lf", "41=A\n4G=b\n", {{2, F::NeverMatches, 1, 0, 0, "4G", "b"}}},
        // a lone CR is dropped, so it ends no line: "41=A\r4a=b" is one entry
        LineEndCase{"LoneCr", "41=A\r4a=b\n41=C\n", {{2, F::NeverReached, 1, 1, 0, "41", "C"}}},
        LineEndCase{"LoneCrMakesALongLine",
                    "41=" + std::string(62, 'x') + "\r" + std::string(63, 'y') + "\n",
                    {{1, F::LineLength, 0, 0, 128}}},
        LineEndCase{"CtrlZEndsTheFile",
                    "41=A\r\n\x1a"
                    "4a=b\r\n41=B\r\n",
                    {}},
        LineEndCase{
            "CtrlZInsideALine", "41=A\n41=B\x1a\n4a=b", {{2, F::NeverReached, 1, 1, 0, "41", "B"}}},
        LineEndCase{"NoEndOnTheLastLine", "41=A\n41=B", {{2, F::NeverReached, 1, 1, 0, "41", "B"}}},
        LineEndCase{"OnlyLineEnds", "\r\n\n\r\n", {}}, LineEndCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// -- no limit on entries, 20 bookmarks ----------------------------------------------------------

TEST(CheckTableText, EntriesAreNeverLeftOutAndBookmarksPastTwentyAreSaidSoEachOnItsLine) {
  std::string content = "[Full]\n";  // line 1
  // lines 2 to 3001: 3,000 one-byte entries, every key after the first 256 taken by an earlier one
  for (unsigned i = 0; i < 3000; ++i)
    content.append(Hex2(i)).append("=e").append(std::to_string(i)).append("\n");
  content += "8140=two\n";  // line 3002
  for (int i = 0; i < 23; ++i)
    content.append("(")
        .append(std::to_string(i))
        .append("h)m")
        .append(std::to_string(i))
        .append("\n");
  // lines 3003 to 3025: the 21st to 23rd bookmarks are left out
  const TableCheck check = CheckTableText(content);

  std::vector<Expected> expected;
  for (unsigned i = 256; i < 3000; ++i)
    expected.push_back(
        {i + 2, F::NeverReached, 1, i % 256 + 2, 0, Hex2(i), "e" + std::to_string(i)});
  for (unsigned k = 20; k < 23; ++k) {
    expected.push_back(
        {3003 + k, F::BookmarksFull, 0, 0, 0, std::to_string(k) + "h", "m" + std::to_string(k)});
  }
  EXPECT_EQ(NotesOf(check), expected);
  EXPECT_EQ(check.linesLeftOut, 3u);
  ExpectReaderAgrees(content, check);
  EXPECT_EQ(check.tab.Count(1), 3000u);
  EXPECT_EQ(check.tab.Texts1[2999], "e2999");
  EXPECT_EQ(check.tab.Count(2), 1u);
  EXPECT_EQ(check.tab.Counts[4], 20u);
}

// -- UTF-8 tables -------------------------------------------------------------------------------

TEST(CheckTableText, AMarkBeforeBytesThatAreNoUtf8IsNotedWithTheirFirstLine) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<Expected> notes;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"MarkAndWellFormed", mark + "41=\xC3\xA9\n42=\xE3\x81\x82\n", {}},
      {"MarkThenAWindows1250Line",
       mark + "41=a\r\n42=b\r\n43=\xB9\r\n",
       {{1, F::ByteOrderMark, 0, 3}}},
      {"CutCharacterOnLine1", mark + "41=\xE3\x81\n", {{1, F::ByteOrderMark, 0, 1}}},
      // past Ctrl+Z the reader reads nothing, but the file is still not UTF-8
      {"AfterCtrlZ", mark + "41=a\n\x1a\xFF", {{1, F::ByteOrderMark, 0, 2}}},
      // without the mark such a file is Windows-1250 and nothing is wrong with it
      {"NoMark", "41=a\n43=\xB9\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableCheck check = CheckTableText(c.content);
    EXPECT_EQ(NotesOf(check), c.notes);
    ExpectReaderAgrees(c.content, check);
  }
}

TEST(CheckTableText, Utf8TextsAreSharedAndCodesReadByCharacters) {
  const std::string content =
      "\xEF\xBB\xBF"
      "[Pok\xC3\xA9]\r\n"        // 1
      "/\xC3\xA9\xC3\xA9=x\r\n"  // 2: the second character is "é": the code is "é=x"
      "82a0=\xE3\x81\x82\r\n"    // 3: あ
      "A0=\xE3\x81\x82\r\n"      // 4: あ, one byte: the insert writes this one
      "82A2=\xE3\x81\x84\r\n"    // 5: い
      "82a2=\xE3\x81\x84\r\n"    // 6: taken by line 5 as keys match
      "\xC3\xA9\xC3\xA9=e\r\n";  // 7: a key of two characters that are no hex
  const TableCheck check = CheckTableText(content);
  const std::vector<Expected> expected = {
      {2, F::CodeSecondCharacter, 0, 0, 0, "/", "\xC3\xA9=x", "\xC3\xA9\xC3\xA9"},
      {4, F::SharedText, 1, 0, 0, "A0", "\xE3\x81\x82", "", {3}},
      {6, F::NeverReached, 2, 5, 0, "82a2", "\xE3\x81\x84"},
      {7, F::NeverMatches, 1, 0, 0, "\xC3\xA9\xC3\xA9", "e"},
  };
  EXPECT_EQ(NotesOf(check), expected);
  ExpectReaderAgrees(content, check);
  EXPECT_EQ(check.tab.EndCode, "\xC3\xA9=x");
  EXPECT_EQ(check.tab.TableName, "Pok\xC3\xA9");
}

// Shared texts compare as the record holds them: two texts that differ only past the 20th
// character are the same text to the insert.
TEST(CheckTableText, TextsSharedOnceCutAreShared) {
  const std::string kanji20 = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\xE6\xBC\xA2";  // 漢
    return s;
  }();
  const std::string content = "8140=" + kanji20 + "a\n8141=" + kanji20 + "b\n8142=" + kanji20 +
                              "\n8143=" + kanji20.substr(3) + "\n";
  const TableCheck check = CheckTableText(content);
  ASSERT_EQ(check.notes.size(), 1u) << ::testing::PrintToString(NotesOf(check));
  EXPECT_EQ(check.notes[0].line, 1u);
  EXPECT_EQ(check.notes[0].finding, F::SharedText);
  EXPECT_EQ(check.notes[0].sameText, (std::vector<std::size_t>{2, 3}));
}

// -- the fixtures -------------------------------------------------------------------------------

TEST(CheckTableFile, ReadsEveryFixtureAsTheReaderDoes) {
  const fs::path data = VEXIL_TEST_DATA;
  std::vector<fs::path> tables;
  for (const fs::path& folder : {data, data / ".." / ".." / "fuzz" / "corpus" / "table_file"}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() == ".tbl") tables.push_back(entry.path());
    }
  }
  ASSERT_GE(tables.size(), 10u);
  for (const fs::path& file : tables) {
    SCOPED_TRACE(file.string());
    const TableCheck check = CheckTableFile(file);
    Tab tab;
    const TableLoadResult result = LoadTable(tab, file);
    EXPECT_TRUE(SameRecord(tab, check.tab));
    EXPECT_EQ(check.linesLeftOut, result.LinesLeftOut);
    std::size_t full = 0;
    for (const TableNote& n : check.notes) {
      full += n.finding == F::BookmarksFull;
    }
    EXPECT_EQ(full, result.LinesLeftOut);
  }
}

// Translators' tables: lowercase keys are no finding, and the only notes are the texts that
// several entries share, one note for each such text.
TEST(CheckTableText, TranslatorsTablesNoteOnlyTheirSharedTexts) {
  const struct {
    const char* name;
    fixtures::TableFixture table;
  } cases[] = {{"Japanese", fixtures::JapaneseTable()},
               {"English", fixtures::EnglishGameTable(true)},
               {"Lowercase", fixtures::LowercaseKeyTable()},
               {"Polish", fixtures::PolishCp1250Table()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = c.table.FileText();
    const TableCheck check = CheckTableText(content);
    ExpectReaderAgrees(content, check);
    std::map<std::string, int> uses;
    for (const fixtures::TableEntry& e : c.table.entries) ++uses[e.text];
    std::size_t shared = 0;
    for (const auto& [text, count] : uses) shared += count > 1;
    EXPECT_EQ(check.notes.size(), shared);
    for (const TableNote& n : check.notes) EXPECT_EQ(n.finding, F::SharedText) << n.line;
  }
  EXPECT_EQ(CheckTableText(fixtures::LowercaseKeyTable().FileText()).notes.size(), 11u);
}

TEST(CheckTableFile, AFileThatCannotBeReadRaisesTheIoError) {
  TempFolder dir;
  EXPECT_EQ(InOutErrorOf([&] { CheckTableFile(dir / "missing.tbl"); }), ENOENT);
  WriteFile(dir / "t.tbl", "41=A\n41=B\n");
  const TableCheck check = CheckTableFile(dir / "t.tbl");
  ASSERT_EQ(check.notes.size(), 1u);
  EXPECT_EQ(check.notes[0].line, 2u);
}

// -- agreement with the codec -------------------------------------------------------------------

// Random tables whose keys are drawn from few characters, so that keys repeat and some are not
// uppercase hex; every text is its own. An entry in force decodes its own key's bytes to its text
// exactly when it has neither a NeverMatches nor a NeverReached note: the first in slot order of
// its length takes the bytes, and a key that is not uppercase hex stands for no bytes at all.
TEST(CheckTableText, KeysThatCannotMatchOrAreTakenAreWhatTheCodecSkips) {
  const unsigned seed = 20261221;
  std::mt19937 random(seed);
  const std::string digits = "41aA$|g";
  for (int round = 0; round < 40; ++round) {
    std::string content;
    const int lines = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < lines; ++i) {
      const int n = 1 + static_cast<int>(random() % 4);
      for (int d = 0; d < 2 * n; ++d) content += digits[random() % (round % 2 ? 2 : digits.size())];
      content += "=t" + std::to_string(i) + "\n";
    }
    const TableCheck check = CheckTableText(content);
    ExpectReaderAgrees(content, check);
    const TableCodec codec(check.tab);
    for (int n = 1; n <= 4; ++n) {
      for (std::size_t k = 0; k < check.tab.Count(n); ++k) {
        const std::string text = check.tab.Texts(n)[k].str();
        const std::size_t line = std::stoul(text.substr(1)) + 1;  // text "tI" stands on line I + 1
        bool noted = false;
        for (const TableNote& note : check.notes) {
          noted = noted || (note.line == line &&
                            (note.finding == F::NeverMatches || note.finding == F::NeverReached));
        }
        const std::vector<std::uint8_t> bytes =
            HexPairBytes(PlainKeyOf(MatchKeyOf(check.tab.Keys(n)[k])));
        const std::string decoded =
            codec.DecodeBlock(bytes.data(), bytes.size(), ReplaceVariant::Plain);
        EXPECT_EQ(decoded == text, !noted)
            << "seed " << seed << " round " << round << " line " << line << "\n"
            << content;
      }
    }
  }
}

// Exhaustively for one- and two-byte keys: a key that can match decodes to its text somewhere in
// every byte value or pair of values, one that cannot does nowhere.
TEST(CheckTableText, NeverMatchesIsExactlyAKeyThatNoBytesDecodeTo) {
  std::vector<std::uint8_t> pairs;
  for (unsigned v = 0; v < 65536; ++v) {
    pairs.push_back(static_cast<std::uint8_t>(v >> 8));
    pairs.push_back(static_cast<std::uint8_t>(v));
  }
  for (const char* key :
       {"41", "FF",    "0a",   "a0",   "4G",   "G4",   "4$",   "$|",   "|$",   "[a",
        " 1", "4\x01", "8140", "814a", "81|$", "81$4", "$40|", "||$$", "8 40", "AbCd"}) {
    SCOPED_TRACE(key);
    const TableCheck check = CheckTableText(std::string(key) + "=X\n");
    const bool never = !check.notes.empty() && check.notes[0].finding == F::NeverMatches;
    EXPECT_EQ(check.notes.size(), never ? 1u : 0u);
    const std::string decoded =
        TableCodec(check.tab).DecodeBlock(pairs.data(), pairs.size(), ReplaceVariant::Plain);
    EXPECT_EQ(decoded.find('X') == std::string::npos, never);
  }
}

}  // namespace
}  // namespace vexil
