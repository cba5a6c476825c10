// Opening and saving a ROM of the largest size, beside the plain system calls that do the same
// work: LoadRom against open/read/close into a fresh buffer, SaveRom (temporary file, fsync,
// rename) against open/truncate/write/fsync/close of the file itself.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rom/rom_image.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRomBytes = 40u * 1024 * 1024;

// Looks like a cartridge: code-like noise, runs of text, padding filled with FF.
std::vector<std::uint8_t> RomLikeBytes() {
  std::vector<std::uint8_t> bytes(kRomBytes);
  std::mt19937 random(1234);
  static constexpr char kText[] = "THE HERO ENTERS THE CASTLE. WHO GOES THERE? ";
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t run = std::min<std::size_t>(bytes.size() - i, 256 + random() % 4096);
    switch (random() % 4) {
      case 0:
        for (std::size_t k = 0; k < run; ++k)
          bytes[i + k] = static_cast<std::uint8_t>(kText[k % (sizeof kText - 1)]);
        break;
      case 1:
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), run, std::uint8_t{0xff});
        break;
      default:
        for (std::size_t k = 0; k < run; ++k) bytes[i + k] = static_cast<std::uint8_t>(random());
    }
    i += run;
  }
  return bytes;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::perror(what);
    std::exit(1);
  }
}

// The bench folder, its ROM file and the content, made once per run.
struct Fixture {
  fs::path dir;
  fs::path rom;
  std::vector<std::uint8_t> bytes;

  Fixture() : bytes(RomLikeBytes()) {
    std::random_device seed;
    dir = fs::temp_directory_path() /
          ("vexil-bench-rom-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directory(dir);
    rom = dir / "game.gb";
    const int fd = ::open(rom.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "open");
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    Check(::fsync(fd) == 0 && ::close(fd) == 0, "close");
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_PlainRead(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    const int fd = ::open(f.rom.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kRomBytes]);
    std::size_t done = 0;
    while (done < kRomBytes) {
      const ssize_t n = ::read(fd, buffer.get() + done, kRomBytes - done);
      Check(n > 0, "read");
      done += static_cast<std::size_t>(n);
    }
    Check(::close(fd) == 0, "close");
    benchmark::DoNotOptimize(buffer.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomBytes));
}

void BM_LoadRom(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    vexil::RomImage rom;  // a fresh image each time, as the baseline allocates afresh
    Check(rom.LoadRom(f.rom) && rom.RomSize() == kRomBytes, "LoadRom");
    benchmark::DoNotOptimize(rom.RomData());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomBytes));
}

void BM_PlainWriteFsync(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const fs::path target = f.dir / "plain.gb";
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "open");
    std::size_t done = 0;
    while (done < kRomBytes) {
      const ssize_t n = ::write(fd, f.bytes.data() + done, kRomBytes - done);
      Check(n > 0, "write");
      done += static_cast<std::size_t>(n);
    }
    Check(::fsync(fd) == 0, "fsync");
    Check(::close(fd) == 0, "close");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomBytes));
}

void BM_SaveRom(benchmark::State& state) {
  const Fixture& f = TheFixture();
  vexil::RomImage rom;
  Check(rom.LoadRom(f.rom), "LoadRom");
  const fs::path target = f.dir / "saved.gb";
  for (auto _ : state) {
    Check(rom.SaveRom(target), "SaveRom");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomBytes));
}

// Disk and page cache vary from run to run: the summary compares medians of a few repetitions.
#define VEXIL_ROM_BENCHMARK(fn)       \
  BENCHMARK(fn)                       \
      ->Unit(benchmark::kMillisecond) \
      ->UseRealTime()                 \
      ->Repetitions(5)                \
      ->ReportAggregatesOnly()

VEXIL_ROM_BENCHMARK(BM_PlainRead);
VEXIL_ROM_BENCHMARK(BM_LoadRom);
VEXIL_ROM_BENCHMARK(BM_PlainWriteFsync);
VEXIL_ROM_BENCHMARK(BM_SaveRom);

// Shows the runs as usual and keeps each benchmark's time per iteration for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions the median stands for the benchmark; without them the single run does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        const std::string name = run.run_name.function_name;
        if (median || !times_.count(name)) times_[name] = run.GetAdjustedRealTime();
      }
    }
  }

  void PrintRatio(const char* label, const std::string& target, const std::string& baseline) const {
    const auto t = times_.find(target);
    const auto b = times_.find(baseline);
    if (t == times_.end() || b == times_.end() || b->second <= 0) return;
    const double ratio = t->second / b->second;
    std::printf("%-28s %8.2f ms vs %8.2f ms (median)  ratio %.2f  (%s, limit 1.50)\n", label,
                t->second, b->second, ratio, ratio <= 1.5 ? "within" : "OVER");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheFixture();  // the file is written before anything is timed
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("LoadRom / plain read", "BM_LoadRom", "BM_PlainRead");
  reporter.PrintRatio("SaveRom / plain write+fsync", "BM_SaveRom", "BM_PlainWriteFsync");
  benchmark::Shutdown();
  return 0;
}
