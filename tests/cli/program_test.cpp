// The built vexil-cli as a script runs it: exit status, results on standard output and messages
// on standard error, the language and the encoding from the environment, and nothing left on disk
// by a command that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_support.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder with a 64-byte ROM, so 63 (3F) is the last offset inside it, and a
// table for the four text bytes at its start. Start passes no locale settings unless a test gives
// some, so a test that names none sees the program's defaults.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // "żółw" in Windows-1250 through the table beside the ROM.
    WriteFile(scratch_ / "game.bin", std::string("\x01\x02\x03\x04", 4) + std::string(60, '\0'));
    // The table is itself Windows-1250: BF, F3 and B3 are ż, ó and ł there, and would not be valid
    // UTF-8.
    WriteFile(scratch_ / "game.tbl", "01=\xBF\r\n02=\xF3\r\n03=\xB3\r\n04=w\r\n");
  }
  std::string Rom() const { return (scratch_ / "game.bin").string(); }
  Outcome Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunProgram(args, env, scratch_.Path());
  }

  TempFolder scratch_;
};

TEST_F(Program, ExitStatusAndStreams) {
  const Outcome help = Start({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("decode"), std::string::npos);
  EXPECT_EQ(help.err, "");

  // An argument is missing, so this is a usage error with status 2 and a pointer to the help.
  const Outcome usage = Start({"dump", Rom(), "0"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_NE(usage.err.find("vexil-cli dump --help"), std::string::npos) << usage.err;

  // These arguments are well formed, but 0x20 lies after 0: a refusal with status 1, not a usage
  // error.
  const Outcome refusal = Start({"dump", Rom(), "0x20", "0"});
  EXPECT_EQ(refusal.status, 1);
  EXPECT_EQ(refusal.out, "");
  EXPECT_EQ(refusal.err, "vexil-cli: " + Rom() + ": Adres końca jest przed adresem startu.\n");

  // A whole dump file, CR LF and all, through standard output untouched.
  const fs::path golden = GoldenFolder("dump_every_form");
  const Outcome dump = Start(
      {"dump", (golden / "rom.bin").string(), "0", "63", "-t", (golden / "table.tbl").string()});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, ReadFile(golden / "expected.txt"));
  EXPECT_EQ(dump.err, "");
}

// LC_ALL and LC_MESSAGES each outrank LANG. Both no setting at all and the C locale give Polish.
TEST_F(Program, LanguageFromTheLocale) {
  struct Case {
    std::vector<std::string> env;
    const char* message;
  };
  const char* const polish = "Adres końca jest przed adresem startu.";
  const char* const english = "The end address lies before the start address.";
  const Case cases[] = {
      {{}, polish},
      {{"LANG=C"}, polish},
      {{"LANG=pl_PL.UTF-8"}, polish},
      {{"LANG=en_US.UTF-8"}, english},
      {{"LANG=pl_PL.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, english},
      {{"LANG=en_US.UTF-8", "LC_ALL=pl_PL.UTF-8"}, polish},
      {{"LANG=en_US.UTF-8", "LC_ALL="}, english},  // an empty one does not count
  };
  for (const Case& c : cases) {
    const Outcome o = Start({"dump", Rom(), "0x20", "0"}, c.env);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vexil-cli: " + Rom() + ": " + c.message + "\n")
        << (c.env.empty() ? "" : c.env.back());
  }
  EXPECT_NE(Start({"--help"}, {"LANG=en_US.UTF-8"}).out.find("Usage: vexil-cli"),
            std::string::npos);
  EXPECT_NE(Start({"--help"}).out.find("Użycie: vexil-cli"), std::string::npos);
}

// A UTF-8 locale gives UTF-8 output; LANG=C or no locale gives the Windows-1250 bytes BF F3 B3.
// The --encoding option wins over the locale.
TEST_F(Program, TextEncodingFromTheLocale) {
  const std::vector<std::string> decode = {"decode", Rom(), "0", "4"};
  EXPECT_EQ(Start(decode, {"LANG=pl_PL.UTF-8"}).out, "żółw\n");
  EXPECT_EQ(Start(decode, {"LC_ALL=C.UTF-8"}).out, "żółw\n");
  EXPECT_EQ(Start(decode, {"LANG=C"}).out, "\xBF\xF3\xB3w\n");
  EXPECT_EQ(Start(decode, {}).out, "\xBF\xF3\xB3w\n");
  std::vector<std::string> forced = decode;
  forced.insert(forced.end(), {"--encoding", "utf8"});
  EXPECT_EQ(Start(forced, {"LANG=C"}).out, "żółw\n");
}

// The text is two bytes long and starts at 63: ż would take the last byte and w would land at 64.
TEST_F(Program, AFailedCommandLeavesEveryFileAsItWas) {
  WriteFile(scratch_ / "dump.txt",
            "Start: 3F ( 63 )  End: 3F ( 63 )\r\n\r\n\r\n\xBFw\r\n<END>");  // one past the end
  // Ageing comes before the facts are recorded, so that it cannot itself count as a change.
  AgeFile(scratch_ / "game.bin");
  const FileFacts before = FileFacts::Of(scratch_ / "game.bin");
  // Listed after dump.txt exists and before the first run, so a leftover temporary file or a
  // new.bin would show as an extra name.
  const auto names = vexil::testing::NamesIn(scratch_.Path());
  for (const bool toOutput : {false, true}) {
    std::vector<std::string> args = {"insert", Rom(), (scratch_ / "dump.txt").string()};
    if (toOutput) args.insert(args.end(), {"-o", (scratch_ / "new.bin").string()});
    const Outcome o = Start(args, {"LANG=en_US.UTF-8"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vexil-cli: " + (scratch_ / "dump.txt").string() +
                         ": The text does not fit in the ROM file: it runs past its end.\n");
    EXPECT_TRUE(FileFacts::Of(scratch_ / "game.bin") == before);
    EXPECT_EQ(vexil::testing::NamesIn(scratch_.Path()), names);
  }
}

// On Linux every write to /dev/full fails for want of space. The decoding itself is valid, so the
// failure can come only from writing the result.
TEST_F(Program, AResultThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const Outcome o =
      RunProgram({"decode", Rom(), "0", "4"}, {"LANG=en_US.UTF-8"}, scratch_.Path(), "/dev/full");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vexil-cli: standard output: Writing failed: No space left on device\n");
}

}  // namespace
}  // namespace vexil::cli::testing
