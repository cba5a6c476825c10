// decode, find, dump and insert through a UTF-8 table (the Japanese fixture, 7,037 entries with
// lowercase keys) on a UTF-8 terminal and on a Windows-1250 one, and through a Windows-1250 table
// on a UTF-8 terminal.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/real_tables.h"
#include "tools/dump.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The fixture's text for a key, whatever the case the file writes it in.
std::string TextOf(const fixtures::TableFixture& table, const std::string& key) {
  for (const fixtures::TableEntry& entry : table.entries) {
    if (Upper(entry.key) == key) return entry.text;
  }
  ADD_FAILURE() << "no entry " << key;
  return {};
}

const char kStandIns[] = "Characters printed as \"?\" because Windows-1250 lacks them: ";

class JapaneseTableCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // "A", "B", a half-width katakana, a kanji under an uppercase key, one under a lowercase key
    // ("8bd5"), a byte no entry covers, then blanks.
    image_ = std::string("AB\xB1\x88\x9F\x8B\xD5", 7) + std::string(1, '\0') + std::string(24, ' ');
    WriteFile(scratch_ / "game.bin", image_);
    WriteFile(scratch_ / "game.tbl", table_.FileText());
    katakana_ = TextOf(table_, "B1");
    kanji_ = TextOf(table_, "889F");
    lowerKanji_ = TextOf(table_, "8BD5");
  }

  std::string Rom() const { return (scratch_ / "game.bin").string(); }
  std::string Table() const { return (scratch_ / "game.tbl").string(); }

  fixtures::TableFixture table_ = fixtures::JapaneseTable();
  TempFolder scratch_;
  std::string image_, katakana_, kanji_, lowerKanji_;
};

TEST_F(JapaneseTableCommands, DecodeShowsTheTablesCharactersOrStandsInForThemOnWindows1250) {
  const Outcome utf8 = RunCli({"decode", Rom(), "0", "8", "--line"});
  EXPECT_EQ(utf8.status, kExitSuccess) << utf8.err;
  EXPECT_EQ(utf8.out, "AB" + katakana_ + kanji_ + lowerKanji_ + "#\n");
  EXPECT_EQ(utf8.err, "");

  // The terminal's encoding lacks all three: each a "?", and how many said once on stderr.
  for (const auto& words : std::vector<std::vector<std::string>>{
           {"decode", Rom(), "0", "8", "--line", "--encoding", "cp1250"},
           {"decode", Rom(), "0", "8", "--line"}}) {
    const Outcome cp1250 = RunCli(words, Language::English, Encoding::Cp1250);
    EXPECT_EQ(cp1250.status, kExitSuccess) << cp1250.err;
    EXPECT_EQ(cp1250.out, "AB???#\n");
    EXPECT_EQ(cp1250.err,
              std::string("vexil-cli: ") + kStandIns + "3 (--encoding utf8 shows them).\n");
  }
  // Rows of 16 from the offset, as the text column shows them.
  const Outcome rows = RunCli({"decode", Rom(), "1", "20"});
  EXPECT_EQ(rows.out, "B" + katakana_ + kanji_ + lowerKanji_ + "#         \n    \n");
}

TEST_F(JapaneseTableCommands, FindTakesTheArgumentIntoTheTablesEncoding) {
  struct Case {
    const char* name;
    std::string text;
    Encoding terminal;
    int status;
    std::string out, err;
  };
  const std::string refusal =
      "vexil-cli: " + Table() + ": The table has no entry for the character \"";
  const Case cases[] = {
      {"Ascii", "AB", Encoding::Utf8, kExitSuccess, "000000\t0\n", ""},
      {"Katakana", katakana_, Encoding::Utf8, kExitSuccess, "000002\t2\n", ""},
      {"KatakanaAfterAscii", "B" + katakana_, Encoding::Utf8, kExitSuccess, "000001\t1\n", ""},
      // A kanji has a two-byte entry only: it is searched for by that entry's key.
      {"Kanji", kanji_, Encoding::Utf8, kExitSuccess, "000003\t3\n", ""},
      {"KatakanaAndKanji", katakana_ + kanji_, Encoding::Utf8, kExitSuccess, "000002\t2\n", ""},
      // A character no entry has is refused whole.
      {"Snowman", kanji_ + "\xE2\x98\x83", Encoding::Utf8, kExitFailure, "",
       refusal + "\xE2\x98\x83\": the text was not searched for.\n"},
      {"AsciiOnWindows1250", "AB", Encoding::Cp1250, kExitSuccess, "000000\t0\n", ""},
      // "ł" typed on a Windows-1250 terminal: the table has no entry for it, named in its bytes.
      {"PolishLetterOnWindows1250", "A\xB3", Encoding::Cp1250, kExitFailure, "",
       refusal + "\xB3\": the text was not searched for.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunCli({"find", Rom(), c.text}, Language::English, c.terminal);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(JapaneseTableCommands, TheDumpIsTheTablesBytesWhateverTheTerminalAndGoesBack) {
  Tab tab;
  LoadTableFromText(tab, table_.FileText());
  const TableCodec codec(tab);
  const std::string core = DumpFileText(reinterpret_cast<const std::uint8_t*>(image_.data()),
                                        static_cast<std::uint32_t>(image_.size()), codec, 0, 31);
  EXPECT_TRUE(IsWellFormedUtf8(core));
  EXPECT_NE(core.find("<!" + kanji_ + "><!" + lowerKanji_ + "><$00>"), std::string::npos) << core;
  for (const Encoding terminal : {Encoding::Utf8, Encoding::Cp1250}) {
    const Outcome o = RunCli({"dump", Rom(), "0", "31"}, Language::English, terminal);
    EXPECT_EQ(o.status, kExitSuccess) << o.err;
    EXPECT_EQ(o.out, core);
    EXPECT_EQ(o.err, "");
  }

  WriteFile(scratch_ / "dump.txt", core);
  WriteFile(scratch_ / "game.bin", std::string(image_.size(), 'A'));
  const Outcome insert = RunCli({"insert", Rom(), (scratch_ / "dump.txt").string()});
  EXPECT_EQ(insert.status, kExitSuccess) << insert.err;
  EXPECT_EQ(ReadFile(scratch_ / "game.bin"), image_);
}

TEST_F(JapaneseTableCommands, AnInsertNamesTheCharacterNoEntryWritesInTheTerminalsEncoding) {
  // A kanji typed where only its name would do: column 3 in characters, not in bytes.
  WriteFile(scratch_ / "dump.txt",
            "Start: 0 ( 0 )  End: 1F ( 31 )\r\n\r\n\r\n" + katakana_ + "A" + kanji_ + "\r\n<END>");
  const FileFacts before = FileFacts::Of(scratch_ / "game.bin");
  const std::string where =
      "vexil-cli: " + (scratch_ / "dump.txt").string() + ": Line 4, column 3: ";
  const Outcome utf8 = RunCli({"insert", Rom(), (scratch_ / "dump.txt").string()});
  EXPECT_EQ(utf8.status, kExitFailure);
  EXPECT_EQ(utf8.err, where + "no table entry writes the character \"" + kanji_ + "\".\n");
  const Outcome cp1250 = RunCli({"insert", Rom(), (scratch_ / "dump.txt").string()},
                                Language::English, Encoding::Cp1250);
  EXPECT_EQ(cp1250.status, kExitFailure);
  EXPECT_EQ(cp1250.err, where + "no table entry writes the character \"?\".\n" +
                            "vexil-cli: " + kStandIns + "1 (--encoding utf8 shows them).\n");
  EXPECT_TRUE(FileFacts::Of(scratch_ / "game.bin") == before);
}

TEST(Windows1250TableCommands, AUtf8ArgumentIsTakenIntoTheTablesCodePage) {
  TempFolder scratch;
  const fixtures::TableFixture polish = fixtures::PolishCp1250Table();
  WriteFile(scratch / "gra.tbl", polish.FileText());
  // "Ża" in the table's bytes: D1 ("Ż" is the 18th Polish letter, from C0) and 61.
  WriteFile(scratch / "gra.bin", std::string("\x20\xD1\x61\xE0\xE1", 5));
  const std::string rom = (scratch / "gra.bin").string();
  const Outcome found = RunCli({"find", rom, "Ża"});
  EXPECT_EQ(found.status, kExitSuccess) << found.err;
  EXPECT_EQ(found.out, "000001\t1\n");
  const Outcome decoded = RunCli({"decode", rom, "0", "5", "--line"});
  EXPECT_EQ(decoded.out, " Żasię\n");
  // A character Windows-1250 lacks can have no entry in the table: refused, named whole.
  const Outcome kanji = RunCli({"find", rom, "a漢"});
  EXPECT_EQ(kanji.status, kExitFailure);
  EXPECT_EQ(kanji.err, "vexil-cli: " + (scratch / "gra.tbl").string() +
                           ": The table has no entry for the character \"漢\": the text "
                           "was not searched for.\n");
  // The relative search takes Windows-1250 codes of its letters: one it lacks is a usage error,
  // not a letter dropped.
  const Outcome relative = RunCli({"relsearch", rom, "ab漢"});
  EXPECT_EQ(relative.status, kExitUsage);
  EXPECT_EQ(relative.err.substr(0, relative.err.find('\n')),
            "vexil-cli: Windows-1250 has no character '漢'");
}

}  // namespace
}  // namespace vexil::cli::testing
