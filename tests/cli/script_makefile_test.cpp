// The makefile of the manual pages' SCRIPTS section, taken from the pages as they are written and
// run by make against a made-up Game Boy Advance image built for the description the page gives:
// the first make dumps the script and builds a copy equal to the ROM; a translation longer by a
// third is laid out in the page's free range and reads back through the pointers; a translation
// that cannot fit stops make and leaves the copy as it was.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "tests/cli/cli_support.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

fs::path ManPage(const std::string& name) {
  return fs::path(VEXIL_TEST_DATA) / ".." / ".." / "cli" / name;
}

// A line of the page as it reads in the rendered page: the escapes that the examples use.
std::string Unescaped(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(dq", "\""}, {"\\&", ""}, {"\\e", "\\"}};
  for (const auto& [from, to] : escapes) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
      line.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return line;
}

// Every .EX ... .EE block of the page, unescaped.
std::vector<std::string> ExampleBlocks(const std::string& page) {
  std::vector<std::string> blocks;
  std::istringstream in(page);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == ".EX") {
      inside = true;
      blocks.emplace_back();
    } else if (line == ".EE") {
      inside = false;
    } else if (inside) {
      blocks.back() += Unescaped(line) + "\n";
    }
  }
  return blocks;
}

// "NAME = value" lines of a makefile.
std::map<std::string, std::string> Variables(const std::string& makefile) {
  std::map<std::string, std::string> out;
  std::istringstream in(makefile);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos || line.empty() || line[0] == '\t') continue;
    std::string name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string value = line.substr(equals + 3);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    out[name] = value;
  }
  return out;
}

struct MakeRun {
  int status = -1;
  std::string output;
};

// make in `folder`, with the built vexil-cli first on PATH, its output caught in a file.
MakeRun Make(const fs::path& folder, const fs::path& scratch) {
  const std::string log = (scratch / "make.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args = {"make", "-C", folder.string()};
  std::vector<std::string> env = {
      "PATH=" + fs::path(VEXIL_CLI_PATH).parent_path().string() + ":/usr/local/bin:/usr/bin:/bin",
      "LANG=en_US.UTF-8"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  MakeRun run;
  const int spawned = posix_spawnp(&pid, "make", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "make is not installed (scripts/install-deps.sh installs it)";
  if (spawned != 0) return run;
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = ReadFile(log);
  return run;
}

constexpr char kTable[] = "[Makefile test]\n/=00\n00=[end]\n80=the \n81=you \nF001=Hero\n";

std::string TableText() {
  return ScriptTableText(kTable);
}

// The image the description fits: every pointer of every table names a string of the text area
// (one in eight the string of the pointer before it), the rest code-like bytes, up to the end of
// the free range.
std::string MakeImage(const std::vector<PointerTable>& tables, std::uint32_t size) {
  std::mt19937 rng(0x5C21F);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(rng());
  std::uint32_t text = 0x100000, last = 0;
  for (const PointerTable& table : tables) {
    for (std::uint32_t k = 0; k < table.count; ++k) {
      std::uint32_t target = last;
      if (last == 0 || rng() % 8 != 0) {
        target = text;
        const std::size_t length = 8 + rng() % 40;
        for (std::size_t i = 0; i < length; ++i) {
          const unsigned pick = rng() % 20;
          image[text++] = pick == 0   ? '\x80'
                          : pick == 1 ? '\x81'
                          : pick < 5  ? ' '
                                      : static_cast<char>('a' + rng() % 26);
        }
        image[text++] = '\0';
      }
      last = target;
      const std::optional<std::uint32_t> value = ValueForOffset(table, target, 0);
      EXPECT_TRUE(value.has_value()) << "the page's description cannot name " << target;
      WritePointerValue(table, reinterpret_cast<std::uint8_t*>(&image[table.PointerAt(k)]),
                        value.value_or(0));
    }
  }
  return image;
}

// The script with every text made longer by a third (letters before its end code form), or with
// only the first text made `first` letters longer.
std::string Lengthened(const std::string& script, std::size_t first = 0) {
  std::istringstream in(script);
  std::string line, out;
  bool done = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t end = line.rfind("<#[end]>");
    if (!line.empty() && line[0] != '@' && end != std::string::npos && !done) {
      line.insert(end, std::string(first != 0 ? first : end / 3 + 1, 'z'));
      done = first != 0;
    }
    out += line + "\r\n";
  }
  return out;
}

class ManPageMakefile : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPageMakefile, DumpsChecksAndInsertsAsWritten) {
  const std::vector<std::string> blocks = ExampleBlocks(ReadFile(ManPage(GetParam())));
  std::size_t makefileAt = blocks.size();
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].find("all: $(OUT)") != std::string::npos) makefileAt = k;
  }
  ASSERT_LT(makefileAt, blocks.size()) << "no makefile in " << GetParam();
  ASSERT_GT(makefileAt, 0u);
  const std::string& makefile = blocks[makefileAt];
  const std::string& descriptionBlock = blocks[makefileAt - 1];  // the block just before it
  auto vars = Variables(makefile);
  for (const char* name : {"ROM", "TABLE", "POINTERS", "FREE", "SCRIPT", "TRANSLATION", "OUT"}) {
    ASSERT_FALSE(vars[name].empty()) << name << " in " << GetParam();
  }
  EXPECT_NE(descriptionBlock.find("# " + vars["POINTERS"]), std::string::npos)
      << "the description block names its file";
  const PointerDescriptionReading reading = ParsePointerDescription(descriptionBlock);
  ASSERT_FALSE(reading.error) << descriptionBlock;
  const std::optional<ByteRange> free = ParseByteRange(vars["FREE"]);
  ASSERT_TRUE(free);

  TempFolder scratch;
  const fs::path dir = scratch / "translation";
  fs::create_directories(dir);
  WriteFile(dir / "Makefile", makefile);
  WriteFile(dir / vars["POINTERS"], descriptionBlock);
  WriteFile(dir / vars["TABLE"], TableText());
  const std::string image = MakeImage(reading.tables, free->last + 1);
  WriteFile(dir / vars["ROM"], image);

  // The first make: the script dumped, the translation started from it, a copy equal to the ROM.
  const MakeRun first = Make(dir, scratch.Path());
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string script = ReadFile(dir / vars["SCRIPT"]);
  EXPECT_NE(script.find("@0 at "), std::string::npos);
  EXPECT_EQ(ReadFile(dir / vars["TRANSLATION"]), script);
  EXPECT_EQ(ReadFile(dir / vars["OUT"]), image);

  // A translation longer by a third, newer than the copy.
  const std::string translated = Lengthened(script);
  WriteFile(dir / vars["TRANSLATION"], translated);
  fs::last_write_time(dir / vars["TRANSLATION"],
                      fs::last_write_time(dir / vars["OUT"]) + std::chrono::seconds(5));
  const MakeRun second = Make(dir, scratch.Path());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("new bytes"), std::string::npos) << second.output;
  EXPECT_EQ(ReadFile(dir / vars["TRANSLATION"]), translated) << "make overwrote the translation";
  EXPECT_EQ(ReadFile(dir / vars["ROM"]), image);
  const fs::path out = dir / vars["OUT"];
  const Outcome again =
      RunCli({"script", "dump", out.string(), "--pointers", (dir / vars["POINTERS"]).string(), "-t",
              (dir / vars["TABLE"]).string()});
  ASSERT_EQ(again.status, kExitSuccess) << again.err;
  const ScriptReading wanted = ReadScript(translated, TextEncoding::Cp1250);
  const ScriptReading got = ReadScript(again.out, TextEncoding::Cp1250);
  ASSERT_EQ(got.entries.size(), wanted.entries.size());
  for (std::size_t k = 0; k < got.entries.size(); ++k) {
    EXPECT_EQ(got.entries[k].text, wanted.entries[k].text) << "entry " << k;
    EXPECT_EQ(got.entries[k].pointers, wanted.entries[k].pointers) << "entry " << k;
  }

  // A string that fits nowhere stops make at the check; the copy stays as it was.
  AgeFile(out);
  const FileFacts before = FileFacts::Of(out);
  WriteFile(dir / vars["TRANSLATION"], Lengthened(script, 70000));
  fs::last_write_time(dir / vars["TRANSLATION"], fs::last_write_time(out) + std::chrono::hours(2));
  const MakeRun third = Make(dir, scratch.Path());
  EXPECT_NE(third.status, 0) << third.output;
  EXPECT_NE(third.output.find("No room for the text of pointer 0"), std::string::npos)
      << third.output;
  EXPECT_TRUE(FileFacts::Of(out) == before);
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPageMakefile,
                         ::testing::Values("vexil-cli.1", "vexil-cli.pl.1"));

}  // namespace
}  // namespace vexil::cli::testing
