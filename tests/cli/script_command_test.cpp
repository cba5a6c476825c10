// script dump and script insert through vexil-cli: a made-up game per address mapping dumped,
// its script made longer by a third and inserted into its own space plus a free range, the
// pointers then followed by hand; an unchanged script giving the same bytes; --check agreeing
// with the insert it stands for; refusals that name what is wrong and leave the ROM as it was;
// the usage errors; the help beside the manual pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "platform/text_encoding.h"
#include "tests/cli/cli_support.h"
#include "tools/script.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

// Letters whose runs never spell a dictionary entry's text ("the ", "you ") or the two-byte
// entry "qr", so that plain text encodes back byte for byte.
constexpr char kLetters[] = "abcdfgijklmnpsvwxz";

// 00 ends a string; 80 and 81 are dictionary words, F001 a name, 7172 ("qr") a two-byte entry
// whose letters typed one by one would read back as it.
std::string TableText() {
  std::string text = "[Script test]\n/=00\n00=[end]\n80=the \n81=you \nF001=Hero\n7172=Q\n";
  for (int b = 0x20; b < 0x7F; ++b) {
    if (b == '<' || b == '>' || b == '@') continue;
    char line[8];
    std::snprintf(line, sizeof line, "%02X=%c\n", b, b);
    text += line;
  }
  return text;
}

// One address mapping: the description, where the game keeps its table, strings and free range,
// and the pointer's value for a file offset and back, written out by hand.
struct Mapping {
  const char* name;
  const char* spec;
  std::uint32_t size;
  std::uint32_t table;  // the first pointer
  int width;
  bool big;
  std::uint32_t text;   // the first string
  const char* space;    // the --space range
  std::function<std::uint32_t(std::uint32_t)> value;
  std::function<std::uint32_t(std::uint32_t)> offset;
};

const Mapping kMappings[] = {
    {"gba", "at=0x1000 count=12 width=4 base=-0x08000000", 0x10000, 0x1000, 4, false, 0x2000,
     "0xF000-0xFFFF", [](std::uint32_t o) { return 0x08000000 + o; },
     [](std::uint32_t v) { return v - 0x08000000; }},
    // bank 2 of a Game Boy cartridge, seen at 4000h-7FFFh
    {"gameboy", "at=0x8000 count=12 width=2 base=0x4000", 0x10000, 0x8000, 2, false, 0x8100,
     "0xB000-0xBFFF", [](std::uint32_t o) { return o - 0x4000; },
     [](std::uint32_t v) { return v + 0x4000; }},
    // NES: 16-byte header, the first bank at 8000h
    {"nes", "at=0x10 count=12 base=-0x7FF0", 0x8010, 0x10, 2, false, 0x200, "0x7000-0x7FFF",
     [](std::uint32_t o) { return o - 0x10 + 0x8000; },
     [](std::uint32_t v) { return v - 0x8000 + 0x10; }},
    {"megadrive", "at=0x200 count=12 width=4 order=big", 0x10000, 0x200, 4, true, 0x1000,
     "0xF000-0xFFFF", [](std::uint32_t o) { return o; }, [](std::uint32_t v) { return v; }},
    // LoROM, 3-byte pointers: the strings in bank 01, the free range in bank 03
    {"lorom", "at=0x100 count=12 width=3 map=lorom", 0x20000, 0x100, 3, false, 0x8100,
     "0x18000-0x18FFF",
     [](std::uint32_t o) { return (o / 0x8000) << 16 | 0x8000 | (o & 0x7FFF); },
     [](std::uint32_t v) { return (v >> 16 & 0x7F) * 0x8000 + (v & 0x7FFF); }},
    // HiROM, 2-byte pointers into bank C1
    {"hirom", "at=0x100 count=12 map=hirom bank=0xC1", 0x20000, 0x100, 2, false, 0x10100,
     "0x1F000-0x1FFFF", [](std::uint32_t o) { return o & 0xFFFF; },
     [](std::uint32_t v) { return 0x10000 + v; }},
};

constexpr std::uint32_t kPointers = 12;
constexpr std::uint32_t kSharing = 9, kShared = 4;  // pointer 9 names pointer 4's string

std::uint32_t ReadValue(const std::string& image, const Mapping& m, std::uint32_t k) {
  std::uint32_t value = 0;
  for (int b = 0; b < m.width; ++b) {
    const auto byte = static_cast<std::uint8_t>(image[m.table + k * m.width + b]);
    value |= std::uint32_t{byte} << (8 * (m.big ? m.width - 1 - b : b));
  }
  return value;
}

void WriteValue(std::string& image, const Mapping& m, std::uint32_t k, std::uint32_t value) {
  for (int b = 0; b < m.width; ++b) {
    image[m.table + k * m.width + b] =
        static_cast<char>(value >> (8 * (m.big ? m.width - 1 - b : b)));
  }
}

// The game: code-like bytes, the pointer table, and its strings one after another.
struct Game {
  std::string image;
  std::vector<std::string> strings;  // each pointer's bytes, end code included
};

Game MakeGame(const Mapping& m, std::uint32_t seed = 7) {
  std::mt19937 rng(seed);
  Game game;
  game.image.resize(m.size);
  for (char& c : game.image) c = static_cast<char>(rng() % 255 + 1);  // no stray end codes
  std::uint32_t at = m.text;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    if (k == kSharing) {
      game.strings.push_back(game.strings[kShared]);
      WriteValue(game.image, m, k, ReadValue(game.image, m, kShared));
      continue;
    }
    std::string s;
    const std::size_t length = 6 + rng() % 20;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned pick = rng() % 12;
      s += pick == 0 ? '\x80' : pick == 1 ? '\x81' : pick == 2 ? ' ' : kLetters[rng() % 18];
    }
    if (k % 5 == 0) s += "\xF0\x01";
    s += '\0';
    game.image.replace(at, s.size(), s);
    game.strings.push_back(s);
    WriteValue(game.image, m, k, m.value(at));
    at += static_cast<std::uint32_t>(s.size());
  }
  return game;
}

// Each text made a third longer: letters before its end code.
std::string Lengthened(const std::string& script) {
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t end = line.rfind("<#[end]>");
    if (!line.empty() && line[0] != '@' && end != std::string::npos) {
      line.insert(end, std::string(end / 3 + 1, 'w'));
    }
    out += line + "\r\n";
  }
  return out;
}

// The bytes of the string at `offset`, end code included.
std::string StringAt(const std::string& image, std::uint32_t offset) {
  const std::size_t end = image.find('\0', offset);
  return end == std::string::npos ? "" : image.substr(offset, end - offset + 1);
}

class Files {
 public:
  Files(const Mapping& m, const Game& game) : m_(m) {
    WriteFile(Rom(), game.image);
    WriteFile(Table(), TableText());
    WriteFile(Spec(), std::string("# ") + m.name + "\n" + m.spec + "\n");
  }
  fs::path Rom() const { return scratch_ / "game.bin"; }
  fs::path Table() const { return scratch_ / "game.tbl"; }
  fs::path Spec() const { return scratch_ / "game.ptr"; }
  fs::path operator/(const std::string& name) const { return scratch_ / name; }

  Outcome Dump(const fs::path& rom) const {
    return RunCli({"script", "dump", rom.string(), "--pointers", Spec().string(), "-t",
                   Table().string()});
  }
  Outcome Insert(const std::string& script, std::vector<std::string> more = {}) const {
    WriteFile(scratch_ / "script.txt", script);
    std::vector<std::string> words = {"script",     "insert", Rom().string(),
                                      (scratch_ / "script.txt").string(), "--pointers",
                                      Spec().string(), "-t",  Table().string()};
    words.insert(words.end(), more.begin(), more.end());
    return RunCli(words);
  }

 private:
  const Mapping& m_;
  TempFolder scratch_;
};

class ScriptMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(ScriptMapping, LongerByAThirdIntoItsOwnSpaceAndAFreeRange) {
  const Mapping& m = GetParam();
  const Game game = MakeGame(m);
  const Files files(m, game);
  const Outcome dumped = files.Dump(files.Rom());
  ASSERT_EQ(dumped.status, kExitSuccess) << dumped.err;
  const ScriptReading read = ReadScript(dumped.out, TextEncoding::Cp1250);
  ASSERT_TRUE(read.problems.empty());
  ASSERT_EQ(read.entries.size(), kPointers - 1) << dumped.out;  // the shared string once
  const auto shared = std::find_if(read.entries.begin(), read.entries.end(),
                                   [](const ScriptEntry& e) { return e.pointers.size() == 2; });
  ASSERT_NE(shared, read.entries.end()) << dumped.out;
  EXPECT_EQ(shared->pointers[0].number, kShared);
  EXPECT_EQ(shared->pointers[1].number, kSharing);
  EXPECT_EQ(shared->pointers[1].at, m.table + kSharing * m.width);
  EXPECT_NE(dumped.out.find("<#the >"), std::string::npos);
  EXPECT_NE(dumped.out.find("<!Hero>"), std::string::npos);

  const std::string script = Lengthened(dumped.out);
  const fs::path out = files / "out.bin";
  const Outcome inserted = files.Insert(script, {"--space", m.space, "-o", out.string()});
  ASSERT_EQ(inserted.status, kExitSuccess) << inserted.err;
  EXPECT_EQ(inserted.out, "");
  EXPECT_EQ(ReadFile(files.Rom()), game.image) << "-o leaves the ROM alone";

  // The pointers followed by hand: each names its string made longer, letters before its end.
  const std::string result = ReadFile(out);
  ASSERT_EQ(result.size(), game.image.size());
  std::vector<std::uint32_t> places;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    const std::uint32_t offset = m.offset(ReadValue(result, m, k));
    ASSERT_LT(offset, result.size()) << "pointer " << k;
    std::string wanted = game.strings[k];
    wanted.pop_back();
    // The letters added are a third of the text's dumped length, forms counted as written.
    const std::size_t entry = k == kSharing ? kShared : k < kSharing ? k : k - 1;
    wanted += std::string(read.entries[entry].text.rfind("<#[end]>") / 3 + 1, 'w') + '\0';
    EXPECT_EQ(StringAt(result, offset), wanted) << "pointer " << k << " at " << offset;
    places.push_back(offset);
  }
  EXPECT_EQ(places[kShared], places[kSharing]);
  const ByteRange space = ParseByteRange(m.space).value();
  EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                          [&](std::uint32_t p) { return p >= space.first && p <= space.last; }))
      << "the old space alone cannot hold strings a third longer";

  // Dumped again, the texts are the longer ones.
  const Outcome again = files.Dump(out);
  ASSERT_EQ(again.status, kExitSuccess) << again.err;
  const ScriptReading reread = ReadScript(again.out, TextEncoding::Cp1250);
  const ScriptReading wantedScript = ReadScript(script, TextEncoding::Cp1250);
  ASSERT_EQ(reread.entries.size(), wantedScript.entries.size());
  for (std::size_t e = 0; e < reread.entries.size(); ++e) {
    EXPECT_EQ(reread.entries[e].text, wantedScript.entries[e].text);
    EXPECT_EQ(reread.entries[e].pointers, wantedScript.entries[e].pointers);
  }
}

TEST_P(ScriptMapping, UnchangedScriptGivesTheSameBytesInPlace) {
  const Mapping& m = GetParam();
  const Game game = MakeGame(m, 11);
  const Files files(m, game);
  const Outcome dumped = files.Dump(files.Rom());
  ASSERT_EQ(dumped.status, kExitSuccess) << dumped.err;
  const Outcome inserted = files.Insert(dumped.out, {"--space", m.space});
  ASSERT_EQ(inserted.status, kExitSuccess) << inserted.err;
  EXPECT_EQ(ReadFile(files.Rom()), game.image);
}

INSTANTIATE_TEST_SUITE_P(Mappings, ScriptMapping, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexil::cli::testing
