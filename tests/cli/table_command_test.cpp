// table: the report of the record on stdout and each finding on stderr with its line, on a small
// crafted table and a full one; --strict; a table that cannot be read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/support/temp_files.h"

namespace vexil::cli {
namespace {

// The two streams are kept apart so that a test can tell the report from the findings.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command inside the test process, with string streams in place of the terminal. Language
// and encoding come from the arguments, so a test sets them without touching the environment.
Outcome RunWords(const std::vector<std::string>& words, Language language = Language::English,
                 Encoding encoding = Encoding::Utf8) {
  std::ostringstream out, err;
  Context context{out, err, language, encoding};
  const int status = Run(words, context);
  return {status, out.str(), err.str()};
}

// Every finding once, on the lines given in the comments, and a record to report.
constexpr char kCrafted[] =
    "[First]\r\n"       // 1: replaced by the name of line 12
    "*=FE\r\n"          // 2: replaced by the code of line 13
    "/=FF\r\n"          // 3: replaced by the code of line 16
    "41=A\r\n"          // 4: line 17 has its text
    "42=B\r\n"          // 5
    "4a=j\r\n"          // 6: lowercase digits match
    "41=again\r\n"      // 7: line 4 takes the key
    "x\r\n"             // 8: too short
    "garbage line\r\n"  // 9: no form
    "8140=ka\r\n"       // 10
    "(1000)Intro\r\n"   // 11
    "[Second]\r\n"      // 12
    "*=FD\r\n"          // 13
    "\r\n"              // 14: blank lines are no finding
    "4G=bad\r\n"        // 15: no hex digit
    "/FF=[end]\r\n"     // 16: read as the end code "F=[end]"
    "8141=A\r\n"        // 17
    "4A=J\r\n";         // 18: matches as line 6's key

// Holds a temporary folder for each test; the tables are written into it on demand, since every
// test needs different content.
class TableCommand : public ::testing::Test {
 protected:
  // Returns the path that the command line and the expected messages both use. The same name gives
  // the same path, so a test that needs two tables at once must name the second one.
  std::string Table(const std::string& content, const char* name = "game.tbl") {
    const std::string path = (folder_ / name).string();
    vexil::testing::WriteFile(path, content);
    return path;
  }
  vexil::testing::TempFolder folder_;
};

TEST_F(TableCommand, ReportsTheRecordAndEachFindingOnItsLine) {
  const std::string file = Table(kCrafted);
  const Outcome o = RunWords({"table", file});
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_EQ(o.out,
            "Name: Second\n"
            "Line break code (*): FD\n"
            "End code (/): F=[end]\n"
            "Entries with 1-byte keys: 6\n"
            "Entries with 2-byte keys: 2\n"
            "Entries with 3-byte keys: 0\n"
            "Entries with 4-byte keys: 0\n"
            "Bookmarks: 1\n"
            "  (1000)Intro\n"
            "Lines left out: 0\n"
            "Findings: 10\n");
  const std::string at = "vexil-cli: " + file + ":";
  EXPECT_EQ(o.err,
            at + "1: The name [First] is replaced by the name of line 12.\n" + at +
                "2: The code *=FE is replaced by the code of line 13.\n" + at +
                "3: The code /=FF is replaced by the code of line 16.\n" + at +
                "4: 41=A: The entries of lines 17 have the same text; the insert writes this "
                "entry's key, the first in the table.\n" +
                at + "7: 41=again: Never reached: the entry of line 4 already takes this key.\n" +
                at +
                "8: Line ignored: its length is 1, and a table line has 2 to 127 characters.\n" +
                at + "9: Line ignored: it is no entry, bookmark, name or code.\n" + at +
                "15: 4G=bad: Never matches a byte: the key holds characters other than the hex "
                "digits 0-9, A-F and a-f.\n" +
                at +
                "16: The code / is read as F=[end]: the line's second character is no \"=\" and "
                "is passed over; the key FF was likely meant.\n" +
                at + "18: 4A=J: Never reached: the entry of line 6 already takes this key.\n");
}

// The option changes the exit status alone: the report is compared with that of a run without it.
TEST_F(TableCommand, StrictFailsOnAnyFindingOnly) {
  const std::string crafted = Table(kCrafted);
  EXPECT_EQ(RunWords({"table", crafted, "--strict"}).status, kExitFailure);
  EXPECT_EQ(RunWords({"table", crafted, "--strict"}).out, RunWords({"table", crafted}).out);
  // A blank line and the absence of both codes are no findings, so this table passes even the
  // strict run.
  const std::string clean = Table("[Clean]\r\n41=A\r\n8140=ka\r\n\r\n(10)x\r\n", "clean.tbl");
  const Outcome o = RunWords({"table", clean, "--strict"});
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find("Findings: 0\n"), std::string::npos);
  // one finding is enough
  EXPECT_EQ(RunWords({"table", Table("41=A\r\n41=B\r\n", "twice.tbl"), "--strict"}).status,
            kExitFailure);
}

// 600 one-byte entries and 23 bookmarks: every entry is kept, the bookmarks past 20 are left out,
// each said so with its line and all of them listed in the report.
TEST_F(TableCommand, EntriesAreNeverLeftOutAndBookmarksPastTwentyAreListed) {
  std::string content;
  for (int b = 0; b < 256; ++b) {  // lines 1 to 256
    char line[16];
    std::snprintf(line, sizeof line, "%02X=%d\r\n", b, b);
    content += line;
  }
  // lines 257 to 600: 8140 again and again, each line past 257 never reached
  for (int b = 256; b < 600; ++b) content += "8140=t" + std::to_string(b) + "\r\n";
  // the bookmarks are lines 601 to 623
  for (int k = 0; k < 23; ++k)
    content.append("(").append(std::to_string(1000 + k)).append(")b\r\n");
  const std::string file = Table(content);
  const Outcome o = RunWords({"table", file});
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_NE(o.out.find("Entries with 1-byte keys: 256\nEntries with 2-byte keys: 344\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("Bookmarks: 20\n  (1000)b\n"), std::string::npos);
  EXPECT_NE(o.out.find("  (1019)b\nLines left out: 3 (lines 621, 622, 623)\nFindings: 346\n"),
            std::string::npos)
      << o.out;
  const std::string at = "vexil-cli: " + file + ":";
  EXPECT_NE(o.err.find(at + "258: 8140=t257: Never reached: the entry of line 257 already takes "
                            "this key.\n"),
            std::string::npos);
  EXPECT_TRUE(o.err.ends_with(
      at + "621: (1020)b: Bookmark left out: the table already holds 20 bookmarks.\n" + at +
      "622: (1021)b: Bookmark left out: the table already holds 20 bookmarks.\n" + at +
      "623: (1022)b: Bookmark left out: the table already holds 20 bookmarks.\n"))
      << o.err;
}

// A UTF-8 table: its texts reach a UTF-8 terminal as they are and a Windows-1250 one as far as the
// code page holds them; a mark before bytes that are no UTF-8 is a finding.
TEST_F(TableCommand, Utf8TablesAreReportedInTheirCharacters) {
  const std::string file = Table(
      "\xEF\xBB\xBF[Pok\xC3\xA9]\r\n"  // 1
      "*FE=[nl]\r\n"                   // 2
      "82a0=\xE3\x81\x82\r\n"          // 3: あ
      "A0=\xE3\x81\x82\r\n"            // 4
      "41=\xC4\x85\r\n"                // 5: ą
      "42=\xB9\r\n");                  // 6: a Windows-1250 byte in a marked file
  Outcome o = RunWords({"table", file}, Language::Polish);
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_TRUE(o.out.starts_with("Nazwa: Poké\nKod końca linii (*): E=[nl]\n")) << o.out;
  const std::string at = "vexil-cli: " + file + ":";
  EXPECT_EQ(o.err,
            at +
                "1: Plik zaczyna się znacznikiem UTF-8, ale nie jest poprawnym UTF-8 (pierwsze "
                "takie bajty w linii 6): tablica jest czytana jako UTF-8, a bajty spoza UTF-8 "
                "zostają, jakie są.\n" +
                at +
                "2: Kod * czytany jako E=[nl]: drugi znak linii nie jest \"=\" i zostaje "
                "pominięty; chodziło pewnie o klucz FE.\n" +
                at +
                "4: A0=あ: Ten sam tekst mają wpisy z linii 3; wstawianie zapisuje klucz tego "
                "wpisu, pierwszego w tablicy.\n");
  o = RunWords({"table", file, "--encoding", "cp1250"}, Language::English);
  EXPECT_TRUE(o.out.starts_with("Name: Pok\xE9\n")) << o.out;
  EXPECT_NE(o.err.find(":4: A0=?: The entries of lines 3"), std::string::npos) << o.err;
}

TEST_F(TableCommand, TextsAreConvertedForTheTerminalAndMessagesFollowTheLanguage) {
  // "Zażółć" and "ą" in Windows-1250
  const std::string file = Table("[Za\xBF\xF3\xB3\xE6]\r\n41=\xB9\r\n41=x\r\n");
  // The context asks for UTF-8, so the name's Windows-1250 bytes must be converted on the way out.
  // The table sets neither code, which brings out the placeholder in the chosen language.
  Outcome o = RunWords({"table", file}, Language::Polish);
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_TRUE(o.out.starts_with("Nazwa: Zażółć\nKod końca linii (*): (brak)\n")) << o.out;
  EXPECT_EQ(o.err, "vexil-cli: " + file +
                       ":3: 41=x: Nigdy nie jest osiągany: wpis z linii 2 ma już ten klucz.\n");
  // The option outranks the UTF-8 of the context, so the name comes out as the same bytes the file
  // holds.
  o = RunWords({"table", file, "--encoding", "cp1250"}, Language::English);
  EXPECT_TRUE(o.out.starts_with("Name: Za\xBF\xF3\xB3\xE6\nLine break code (*): (none)\n"))
      << o.out;
}

TEST_F(TableCommand, ATableThatCannotBeReadIsAFailureNamingIt) {
  const std::string missing = (folder_ / "missing.tbl").string();
  // The expected reason is taken from strerror, so the test does not depend on the system's
  // wording.
  Outcome o = RunWords({"table", missing});
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "vexil-cli: " + missing + ": " + std::strerror(ENOENT) + "\n");
  // A directory exists but cannot be read as a file, so the reason is EISDIR and not ENOENT.
  o = RunWords({"table", folder_.Path().string()});
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.err, "vexil-cli: " + folder_.Path().string() + ": " + std::strerror(EISDIR) + "\n");
  EXPECT_EQ(RunWords({"table"}).status, kExitUsage);
  // The file is missing here too, yet the result is a usage error: the surplus word counts before
  // the state of the file.
  EXPECT_EQ(RunWords({"table", missing, "extra"}).status, kExitUsage);
}

}  // namespace
}  // namespace vexil::cli
