#include "table/table_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/same_record.h"
#include "tests/support/temp_files.h"

namespace vexil {

void PrintTo(TableFinding f, std::ostream* os) {
  static const char* const names[] = {"LineLength",    "NoForm",       "EntriesFull",
                                      "BookmarksFull", "NeverMatches", "NeverReached",
                                      "NameReplaced",  "CodeReplaced"};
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
  bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << "line " << e.line << " ";
  PrintTo(e.finding, os);
  *os << " n=" << e.keyLength << " earlier=" << e.earlierLine << " length=" << e.length << " key '"
      << e.key << "' text '" << e.text << "'";
}

std::vector<Expected> NotesOf(const TableCheck& check) {
  std::vector<Expected> out;
  for (const TableNote& n : check.notes) {
    out.push_back({n.line, n.finding, n.keyLength, n.earlierLine, n.length, n.key, n.text});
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
      "/=FF\r\n"             // 3
      "41=A\r\n"             // 4
      "\r\n"                 // 5: blank
      "x\r\n"                // 6: too short
      "; comment\r\n"        // 7: no form
      "4a=a\r\n"             // 8: lowercase digit
      "41=B\r\n"             // 9: 41 is line 4's
      "*=FD\r\n"             // 10
      "[ab]=x\r\n"           // 11: a 2-byte entry that names the table too
      "[Last]\r\n"           // 12
      "4a=again\r\n"         // 13: lowercase and taken by line 8
      + longLine + "\r\n" +  // 14: too long
      " \t \r\n"             // 15: blank
      "8140=the\r\n"         // 16
      "8140=dup\r\n"         // 17: taken by line 16
      "42=\r\n"              // 18: an empty text is an entry like any other
      "814=odd\r\n"          // 19: "=" at position 4: no form
      "0102=zz\r\n"          // 20: a key of another length is another key
      "01=a\r\n"             // 21
      "G1=g\r\n"             // 22: no hex digit
      "4$=d\r\n"             // 23
      "(10h)Start\r\n";      // 24
  const TableCheck check = CheckTableText(content);

  const std::vector<Expected> expected = {
      {1, F::NameReplaced, 0, 11, 0, "", "First"},
      {2, F::CodeReplaced, 0, 10, 0, "*", "FE"},
      {6, F::LineLength, 0, 0, 1},
      {7, F::NoForm},
      {8, F::NeverMatches, 1, 0, 0, "4a", "a"},
      {9, F::NeverReached, 1, 4, 0, "41", "B"},
      {11, F::NeverMatches, 2, 0, 0, "[ab]", "x"},
      {11, F::NameReplaced, 0, 12, 0, "", "ab"},
      {13, F::NeverMatches, 1, 0, 0, "4a", "again"},
      {13, F::NeverReached, 1, 8, 0, "4a", "again"},
      {14, F::LineLength, 0, 0, 128},
      {17, F::NeverReached, 2, 16, 0, "8140", "dup"},
      {19, F::NoForm},
      {22, F::NeverMatches, 1, 0, 0, "G1", "g"},
      {23, F::NeverMatches, 1, 0, 0, "4$", "d"},
  };
  EXPECT_EQ(NotesOf(check), expected);
  EXPECT_EQ(check.linesLeftOut, 0u);
  ExpectReaderAgrees(content, check);
  EXPECT_EQ(check.tab.TableName, "Last");
  EXPECT_EQ(check.tab.LineBreakCode, "FD");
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
        LineEndCase{"CrLf", "41=A\r\n\r\n4a=b\r\n", {{3, F::NeverMatches, 1, 0, 0, "4a", "b"}}},
        LineEndCase{"Lf", "41=A\n4a=b\n", {{2, F::NeverMatches, 1, 0, 0, "4a", "b"}}},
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

// -- full arrays --------------------------------------------------------------------------------

TEST(CheckTableText, EntriesAndBookmarksPastWhatFitsAreLeftOutAndOnlySaidSo) {
  std::string content = "[Full]\n";  // line 1
  for (unsigned i = 0; i < 255; ++i)
    content.append(Hex2(i)).append("=e").append(std::to_string(i)).append("\n");
  // lines 257 to 259: past the 255, a duplicate and a lowercase key get only their full note
  content += "FF=last\n00=dup\nab=low\n";
  content += "8140=two\n";  // line 260: another length still has room
  for (int i = 0; i < 21; ++i)
    content.append("(")
        .append(std::to_string(i))
        .append("h)m")
        .append(std::to_string(i))
        .append("\n");
  // lines 261 to 281: the 21st bookmark is left out
  const TableCheck check = CheckTableText(content);

  const std::vector<Expected> expected = {
      {257, F::EntriesFull, 1, 0, 0, "FF", "last"},
      {258, F::EntriesFull, 1, 0, 0, "00", "dup"},
      {259, F::EntriesFull, 1, 0, 0, "ab", "low"},
      {281, F::BookmarksFull, 0, 0, 0, "20h", "m20"},
  };
  EXPECT_EQ(NotesOf(check), expected);
  EXPECT_EQ(check.linesLeftOut, 4u);
  ExpectReaderAgrees(content, check);
  EXPECT_EQ(check.tab.Count(1), 255u);
  EXPECT_EQ(check.tab.Count(2), 1u);
  EXPECT_EQ(check.tab.Counts[4], 20u);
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
      full += n.finding == F::EntriesFull || n.finding == F::BookmarksFull;
    }
    EXPECT_EQ(full, result.LinesLeftOut);
  }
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
        const std::vector<std::uint8_t> bytes = HexPairBytes(PlainKeyOf(check.tab.Keys(n)[k]));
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
