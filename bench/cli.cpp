// The command-line program as a script runs it, beside the same core calls in this process and
// beside the program's bare start-up: `vexil-cli dump` of a whole 40 MiB image with a full table,
// `find` of a word through the table and `relsearch` of the same word over it. Each program run is
// a real process (posix_spawn, its output to a file of a temporary folder or to /dev/null); each
// in-process run loads the ROM and the table from the same files and makes the same call, so the
// difference between the two is what the program adds, to be held against its start-up
// (`vexil-cli --help` > /dev/null).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "platform/files.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tools/dump.h"

extern char** environ;

namespace {

using vexil::bench::Bytes;

constexpr std::uint64_t kSeed = 0xC11;
constexpr std::size_t kImageSize = vexil::kMaxRomSize;  // 40 MiB

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "cli benchmark: %s\n", what.c_str());
    std::exit(1);
  }
}

struct Fixture {
  std::filesystem::path folder;
  std::filesystem::path rom, table, dumpOut, findOut, relOut, errors;
  std::string end;   // the image's last offset, as the command line gives it
  std::string word;  // script text of the image, for find and relsearch
};

// The first run of at least `length` lowercase letters of the image, cut to `length`. Not "e" or
// "n": the table gives these texts to other bytes first, so find would encode them otherwise.
std::string ScriptWord(const Bytes& image, std::size_t length) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const bool letter = image[i] >= 'a' && image[i] <= 'z' && image[i] != 'e' && image[i] != 'n';
    run = letter ? run + 1 : 0;
    if (run == length) return std::string(image.begin() + (i + 1 - length), image.begin() + i + 1);
  }
  return "hello";
}

Fixture& TheFixture() {
  static Fixture f = [] {
    Fixture fixture;
    std::string folder =
        (std::filesystem::temp_directory_path() / "vexil-bench-cli-XXXXXX").string();
    Check(::mkdtemp(folder.data()) != nullptr, "cannot make a temporary folder");
    fixture.folder = folder;
    fixture.rom = fixture.folder / "image.bin";
    fixture.table = fixture.folder / "image.tbl";
    fixture.dumpOut = fixture.folder / "dump.txt";
    fixture.findOut = fixture.folder / "find.out";
    fixture.relOut = fixture.folder / "relsearch.out";
    fixture.errors = fixture.folder / "stderr.txt";
    std::mt19937_64 rng(kSeed);
    const Bytes image = vexil::bench::RomLikeImage(rng, kImageSize);
    vexil::ReplaceFile(fixture.rom, image.data(), image.size());
    vexil::SaveTable(vexil::bench::TableFor(image, rng), fixture.table);
    fixture.end = std::to_string(kImageSize - 1);
    fixture.word = ScriptWord(image, 6);
    return fixture;
  }();
  return f;
}

// Runs the program with the arguments, its standard output to `out`; false unless it exits with
// `expected`.
bool Spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
           int expected = 0) {
  const Fixture& f = TheFixture();
  std::vector<std::string> all{VEXIL_CLI_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, f.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

// Runs the program and stops the benchmark with what it said when it fails.
void SpawnOrExit(const std::vector<std::string>& args, const std::filesystem::path& out,
                 const char* command) {
  if (!Spawn(args, out)) {
    Check(false, std::string(command) + " failed: " + vexil::ReadWholeFile(TheFixture().errors));
  }
}

void RunProgram(benchmark::State& state, std::vector<std::string> args, std::filesystem::path out) {
  for (auto _ : state) {
    if (!Spawn(args, out)) {
      state.SkipWithError(
          ("the program failed: " + vexil::ReadWholeFile(TheFixture().errors)).c_str());
      break;
    }
  }
}

void ProgramStartUp(benchmark::State& state) {
  RunProgram(state, {"--help"}, "/dev/null");
}

void ProgramDump(benchmark::State& state) {
  const Fixture& f = TheFixture();
  RunProgram(state,
             {"dump", f.rom.string(), "0", f.end, "-t", f.table.string(), "-o", f.dumpOut.string()},
             "/dev/null");
}

void ProgramFind(benchmark::State& state) {
  const Fixture& f = TheFixture();
  RunProgram(state, {"find", f.rom.string(), f.word, "-t", f.table.string()}, "/dev/null");
}

void ProgramRelsearch(benchmark::State& state) {
  const Fixture& f = TheFixture();
  RunProgram(state, {"relsearch", f.rom.string(), f.word}, "/dev/null");
}

// What the subcommands do in the core, from the same files.
struct Loaded {
  vexil::RomImage rom;
  vexil::Tab tab;
};

void Load(Loaded& loaded, bool withTable) {
  const Fixture& f = TheFixture();
  Check(loaded.rom.LoadRom(f.rom), "cannot load the image");
  if (withTable) vexil::LoadTable(loaded.tab, f.table);
}

std::string CoreDump() {
  Loaded loaded;
  Load(loaded, true);
  const vexil::TableCodec codec(loaded.tab);
  return vexil::DumpFileText(loaded.rom.RomData(), loaded.rom.RomSize(), codec, 0,
                             static_cast<std::uint32_t>(kImageSize - 1));
}

std::vector<std::uint32_t> CoreFind() {
  Loaded loaded;
  Load(loaded, true);
  const std::vector<std::uint8_t> pattern =
      vexil::HexPairBytes(vexil::PatternHexText(loaded.tab, TheFixture().word, false));
  return vexil::FindAllBytes(loaded.rom.RomData(), loaded.rom.RomSize(), 0, pattern.data(),
                             pattern.size());
}

std::vector<std::uint32_t> CoreRelsearch() {
  Loaded loaded;
  Load(loaded, false);
  return vexil::AllRelativeMatches(loaded.rom.RomData(), loaded.rom.RomSize(), TheFixture().word);
}

void InProcessDump(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    const std::string text = CoreDump();
    vexil::ReplaceFile(f.dumpOut, text.data(), text.size());
  }
}

void InProcessFind(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CoreFind());
}

void InProcessRelsearch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CoreRelsearch());
}

// The program's lines for a list of hits: HEX<TAB>DECIMAL.
std::string HitLines(const std::vector<std::uint32_t>& hits) {
  std::string text;
  char line[32];
  for (const std::uint32_t at : hits) {
    text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%06X\t%u\n",
                                                             static_cast<unsigned>(at),
                                                             static_cast<unsigned>(at))));
  }
  return text;
}

// The program and the core give the same results before anything is timed.
void CheckAgreement(std::size_t& dumpBytes, std::size_t& findHits, std::size_t& relHits) {
  const Fixture& f = TheFixture();
  SpawnOrExit(
      {"dump", f.rom.string(), "0", f.end, "-t", f.table.string(), "-o", f.dumpOut.string()},
      "/dev/null", "dump");
  const std::string dump = CoreDump();
  Check(vexil::ReadWholeFile(f.dumpOut) == dump, "the program's dump differs from the core's");
  dumpBytes = dump.size();

  SpawnOrExit({"find", f.rom.string(), f.word, "-t", f.table.string()}, f.findOut, "find");
  const std::vector<std::uint32_t> found = CoreFind();
  Check(vexil::ReadWholeFile(f.findOut) == HitLines(found),
        "the program's find differs from the core's");
  findHits = found.size();

  SpawnOrExit({"relsearch", f.rom.string(), f.word}, f.relOut, "relsearch");
  const std::vector<std::uint32_t> matches = CoreRelsearch();
  Check(vexil::ReadWholeFile(f.relOut) == HitLines(matches),
        "the program's relsearch differs from the core's");
  relHits = matches.size();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture& f = TheFixture();
  std::size_t dumpBytes = 0, findHits = 0, relHits = 0;
  CheckAgreement(dumpBytes, findHits, relHits);
  std::printf("%s; word \"%s\": dump %.1f MiB, find %zu hits, relsearch %zu hits\n",
              VEXIL_CLI_PROGRAM, f.word.c_str(), static_cast<double>(dumpBytes) / (1 << 20),
              findHits, relHits);

  // Writing 130 MiB and flushing it to disk varies from run to run: the median of single runs.
  const auto slow = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly();
  };
  const auto fast = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
  };
  fast(benchmark::RegisterBenchmark("program/start-up", ProgramStartUp));
  slow(benchmark::RegisterBenchmark("program/dump", ProgramDump));
  slow(benchmark::RegisterBenchmark("in-process/dump", InProcessDump));
  fast(benchmark::RegisterBenchmark("program/find", ProgramFind));
  fast(benchmark::RegisterBenchmark("in-process/find", InProcessFind));
  fast(benchmark::RegisterBenchmark("program/relsearch", ProgramRelsearch));
  fast(benchmark::RegisterBenchmark("in-process/relsearch", InProcessRelsearch));
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double startUp = collector.Seconds("program/start-up");
  std::printf("\nstart-up (vexil-cli --help > /dev/null): %.2f ms\n", startUp * 1e3);
  for (const char* command : {"dump", "find", "relsearch"}) {
    const double program = collector.Seconds(std::string("program/") + command);
    const double core = collector.Seconds(std::string("in-process/") + command);
    if (program <= 0 || core <= 0) continue;
    std::printf(
        "%-9s program %8.2f ms, in-process %8.2f ms: the program adds %6.2f ms (start-up %.2f "
        "ms)\n",
        command, program * 1e3, core * 1e3, (program - core) * 1e3, startUp * 1e3);
  }
  std::error_code ignored;
  std::filesystem::remove_all(f.folder, ignored);
  benchmark::Shutdown();
  return 0;
}
