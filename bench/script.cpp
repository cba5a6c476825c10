// The script workflow on a made-up Game Boy Advance image of 4 MiB: 10,000 strings (1 MiB of text)
// behind a table of 4-byte pointers, dumped to a script and inserted back unchanged, through
// `vexil-cli script` in this process (files read and written as a makefile's run would) and
// through the core's calls alone. Beside them, in the same run, the block dump of the same bytes
// (the 1 MiB the strings take, dumped in 320-byte blocks to a file) and the block insert of that
// dump, so that the pointer-following figures can be held against the plain ones.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/collector.h"
#include "cli/cli.h"
#include "platform/files.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tools/dump.h"
#include "tools/insert.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kSeed = 0x5C217;
constexpr std::size_t kImageSize = 4u * 1024 * 1024;
constexpr std::size_t kStrings = 10'000;
constexpr std::size_t kTextBytes = 1024 * 1024;
constexpr std::uint32_t kPointerTable = 0x0E0000;
constexpr std::uint32_t kTextStart = 0x100000;
constexpr std::uint32_t kCartridgeBase = 0x08000000;  // where the console maps the image's byte 0
// Past the strings: 2 MiB of the image that a translation may use.
constexpr char kFreeSpace[] = "0x200000-0x3FFFFF";

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "script benchmark: %s\n", what.c_str());
    std::exit(1);
  }
}

// ASCII letters and punctuation as themselves (not "<" and ">", which open and close the dump's
// forms), 80h-9Fh as one-byte dictionary words, F0xx as two-byte words, 00 the end code: the
// shape of a translator's table for an English script.
std::string TableText() {
  std::string text = "[Script bench]\n/=00\n00=[end]\n";
  char line[64];
  for (int b = 0x20; b < 0x7F; ++b) {
    if (b == '<' || b == '>') continue;
    std::snprintf(line, sizeof line, "%02X=%c\n", b, b);
    text += line;
  }
  const char* const words[] = {"the ", "you ", "and ",  "ing",    "er",     "th",    "ou", "in",
                               "Hero", "King", "sword", "castle", "dragon", "gold ", "! ", "? "};
  for (int k = 0; k < 32; ++k) {
    std::snprintf(line, sizeof line, "%02X=%s%s\n", 0x80 + k, words[k % 16], k < 16 ? "" : "s");
    text += line;
  }
  for (int k = 0; k < 64; ++k) {
    std::snprintf(line, sizeof line, "F0%02X=[name%d]\n", k, k);
    text += line;
  }
  return text;
}

// One string's bytes, its end code included: letters and blanks, dictionary bytes now and then,
// a two-byte name now and then.
Bytes MakeString(std::mt19937_64& rng, std::size_t length) {
  Bytes out;
  out.reserve(length);
  while (out.size() + 1 < length) {
    const unsigned pick = static_cast<unsigned>(rng() % 100);
    if (pick < 8 && out.size() + 3 < length) {
      out.push_back(0xF0);
      out.push_back(static_cast<std::uint8_t>(rng() % 64));
    } else if (pick < 25) {
      out.push_back(static_cast<std::uint8_t>(0x80 + rng() % 32));
    } else if (pick < 40) {
      out.push_back(' ');
    } else {
      out.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
    }
  }
  out.push_back(0x00);
  return out;
}

struct Fixture {
  std::filesystem::path folder;
  std::filesystem::path rom, table, pointers, script, longer, blockDump, out;
  std::uint32_t textEnd = 0;  // the last byte of the strings
  std::string pointerDescription;
};

Fixture& TheFixture() {
  static Fixture f = [] {
    Fixture fixture;
    fixture.folder = std::filesystem::temp_directory_path() /
                     ("vexil-bench-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(fixture.folder);
    std::mt19937_64 rng(kSeed);
    Bytes image(kImageSize);
    for (auto& b : image) b = static_cast<std::uint8_t>(rng());  // code and graphics
    // String lengths around 105 bytes, scaled so that they add up to exactly 1 MiB.
    std::vector<std::size_t> lengths(kStrings);
    std::size_t sum = 0;
    for (auto& length : lengths) sum += length = 20 + rng() % 170;
    std::size_t total = 0;
    for (auto& length : lengths)
      total += length = std::max<std::size_t>(4, length * kTextBytes / sum);
    lengths.back() += kTextBytes - total;
    std::uint32_t at = kTextStart;
    for (std::size_t k = 0; k < kStrings; ++k) {
      const Bytes text = MakeString(rng, lengths[k]);
      std::copy(text.begin(), text.end(), image.begin() + at);
      const std::uint32_t value = kCartridgeBase + at;
      for (int b = 0; b < 4; ++b) {
        image[kPointerTable + 4 * k + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(value >> (8 * b));
      }
      at += static_cast<std::uint32_t>(text.size());
    }
    fixture.textEnd = at - 1;
    Check(at - kTextStart == kTextBytes, "the strings do not take 1 MiB");

    fixture.rom = fixture.folder / "game.gba";
    fixture.table = fixture.folder / "game.tbl";
    fixture.pointers = fixture.folder / "game.ptr";
    fixture.script = fixture.folder / "script.txt";
    fixture.blockDump = fixture.folder / "blocks.txt";
    fixture.out = fixture.folder / "game-out.gba";
    fixture.longer = fixture.folder / "script-longer.txt";
    fixture.pointerDescription = "at=" + std::to_string(kPointerTable) +
                                 " count=" + std::to_string(kStrings) + " width=4 base=-0x08000000";
    vexil::ReplaceFile(fixture.rom, image.data(), image.size());
    const std::string table = TableText();
    vexil::ReplaceFile(fixture.table, table.data(), table.size());
    return fixture;
  }();
  return f;
}

std::vector<std::string> Words(std::initializer_list<std::string> words) {
  return std::vector<std::string>(words);
}

// A run of vexil-cli in this process; its output is dropped, a failure ends the program.
void RunCommand(const std::vector<std::string>& words) {
  std::ostringstream out, err;
  vexil::cli::Context context{out, err, vexil::Language::English, vexil::cli::Encoding::Utf8};
  const int status = vexil::cli::Run(words, context);
  Check(status == vexil::cli::kExitSuccess,
        "vexil-cli " + words[0] + " " + words[1] + ": " + err.str());
}

std::vector<std::string> DumpWords(const Fixture& f) {
  return Words({"script", "dump", f.rom.string(), "--pointers", f.pointerDescription, "-t",
                f.table.string(), "-o", f.script.string()});
}

std::vector<std::string> InsertWords(const Fixture& f, const std::filesystem::path& script,
                                     bool space) {
  std::vector<std::string> words = {"script",       "insert",
                                    f.rom.string(), script.string(),
                                    "--pointers",   f.pointerDescription,
                                    "-t",           f.table.string(),
                                    "-o",           f.out.string()};
  if (space) {
    words.push_back("--space");
    words.push_back(kFreeSpace);
  }
  return words;
}

// Every text of the script made longer by a third, as a translation makes it.
std::string Lengthened(const std::string& script) {
  std::string out;
  out.reserve(script.size() * 3 / 2);
  std::size_t from = 0;
  while (from < script.size()) {
    std::size_t end = script.find('\n', from);
    if (end == std::string::npos) end = script.size() - 1;
    std::string line = script.substr(from, end + 1 - from);
    from = end + 1;
    const std::size_t code = line.rfind("<#[end]>");
    if (line[0] != '@' && code != std::string::npos)
      line.insert(code, std::string(code / 3 + 1, 'w'));
    out += line;
  }
  return out;
}

struct Loaded {
  vexil::RomImage rom;
  vexil::Tab tab;
  std::vector<vexil::PointerTable> tables;
  vexil::EndCodes ends;
  std::string script;
};

Loaded& TheLoaded() {
  static Loaded loaded = [] {
    Fixture& f = TheFixture();
    Loaded l;
    l.rom.LoadRom(f.rom);
    vexil::LoadTableFromText(l.tab, vexil::ReadWholeFile(f.table));
    l.tables = vexil::ParsePointerDescription(f.pointerDescription).tables;
    l.ends = vexil::EndCodesOfTable(l.tab).value();
    RunCommand(DumpWords(f));
    l.script = vexil::ReadWholeFile(f.script);
    return l;
  }();
  return loaded;
}

void ScriptDumpCommand(benchmark::State& state) {
  Fixture& f = TheFixture();
  const auto words = DumpWords(f);
  for (auto _ : state) RunCommand(words);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
  state.counters["script_MiB"] =
      static_cast<double>(std::filesystem::file_size(f.script)) / (1 << 20);
}

void ScriptDumpCore(benchmark::State& state) {
  Loaded& l = TheLoaded();
  const vexil::TableCodec codec(l.tab);
  std::size_t size = 0;
  for (auto _ : state) {
    const vexil::ScriptStrings strings =
        vexil::CollectStrings(l.tables, l.rom.RomData(), l.rom.RomSize(), l.ends);
    size = vexil::ScriptText(strings, l.rom.RomData(), codec).size();
  }
  benchmark::DoNotOptimize(size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

// The baseline: the window's dump of the same 1 MiB, in 320-byte blocks, to a file.
void BlockDumpSameBytes(benchmark::State& state) {
  Fixture& f = TheFixture();
  Loaded& l = TheLoaded();
  const vexil::TableCodec codec(l.tab);
  for (auto _ : state) {
    vexil::WriteDumpFile(f.blockDump, l.rom.RomData(), l.rom.RomSize(), codec, kTextStart,
                         f.textEnd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

void ScriptInsertCommand(benchmark::State& state, bool changed) {
  Fixture& f = TheFixture();
  TheLoaded();
  const auto words = InsertWords(f, changed ? f.longer : f.script, changed);
  for (auto _ : state) RunCommand(words);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

void ScriptInsertCore(benchmark::State& state) {
  Loaded& l = TheLoaded();
  const vexil::TableCodec codec(l.tab);
  std::vector<std::uint8_t> image(l.rom.RomData(), l.rom.RomData() + l.rom.RomSize());
  for (auto _ : state) {
    const vexil::ScriptReading script = vexil::ReadScript(l.script, l.tab.Encoding);
    const vexil::ScriptPlan plan =
        vexil::PlanScriptInsert(l.tab, codec, l.tables, l.ends, image.data(),
                                static_cast<std::uint32_t>(image.size()), script, {});
    if (!plan.Ok()) state.SkipWithError("the insert was refused");
    vexil::ApplyScriptPlan(plan, image.data(), static_cast<std::uint32_t>(image.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

// The baseline of the insert: the window's insert of the block dump of the same bytes, planned.
void BlockInsertSameBytes(benchmark::State& state) {
  Fixture& f = TheFixture();
  Loaded& l = TheLoaded();
  const vexil::TableCodec codec(l.tab);
  vexil::WriteDumpFile(f.blockDump, l.rom.RomData(), l.rom.RomSize(), codec, kTextStart, f.textEnd);
  const std::string dump = vexil::ReadWholeFile(f.blockDump);
  for (auto _ : state) {
    const vexil::InsertPlan plan =
        vexil::PlanInsert(l.tab, dump, l.rom.RomSize(), vexil::InsertLines::All);
    if (plan.result != vexil::InsertResult::Written) state.SkipWithError("the insert was refused");
    benchmark::DoNotOptimize(plan.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Fixture& f = TheFixture();
  Loaded& l = TheLoaded();
  // The translation: every text a third longer, laid out with the free range at the image's end.
  const std::string longer = Lengthened(l.script);
  vexil::ReplaceFile(f.longer, longer.data(), longer.size());
  std::printf(
      "image %zu MiB, %zu strings (%zu bytes of text) behind %zu pointers; script %zu "
      "bytes, translated %zu bytes; files in %s\n",
      kImageSize >> 20, kStrings, kTextBytes, kStrings, l.script.size(), longer.size(),
      f.folder.c_str());
  const auto ms = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MinTime(0.5);
  };
  ms(benchmark::RegisterBenchmark("script/dump_command", ScriptDumpCommand));
  ms(benchmark::RegisterBenchmark("script/dump_core", ScriptDumpCore));
  ms(benchmark::RegisterBenchmark("block/dump_same_bytes", BlockDumpSameBytes));
  ms(benchmark::RegisterBenchmark("script/insert_command", ScriptInsertCommand, false));
  ms(benchmark::RegisterBenchmark("script/insert_core", ScriptInsertCore));
  ms(benchmark::RegisterBenchmark("script/insert_translation_command", ScriptInsertCommand, true));
  ms(benchmark::RegisterBenchmark("block/insert_same_bytes", BlockInsertSameBytes));
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const auto at = [&](const char* name) { return collector.Seconds(name) * 1e3; };
  const auto verdict = [](double ms) {
    return ms > 0 && ms < 200 ? "under 200 ms" : "OVER 200 ms";
  };
  std::printf(
      "\nscript dump of 10,000 strings, 1 MiB of text: %.1f ms as vexil-cli runs it (%s), %.1f ms "
      "in the core alone; the block dump of the same bytes %.1f ms\n",
      at("script/dump_command"), verdict(at("script/dump_command")), at("script/dump_core"),
      at("block/dump_same_bytes"));
  std::printf(
      "script insert, unchanged: %.1f ms as vexil-cli runs it (%s), %.1f ms in the core alone; "
      "longer by a third into a free range: %.1f ms (%s); the block insert of the same bytes "
      "%.1f ms\n",
      at("script/insert_command"), verdict(at("script/insert_command")), at("script/insert_core"),
      at("script/insert_translation_command"), verdict(at("script/insert_translation_command")),
      at("block/insert_same_bytes"));
  std::error_code ec;
  std::filesystem::remove_all(f.folder, ec);
  benchmark::Shutdown();
  return 0;
}
