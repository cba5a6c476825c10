// Loading a table file: a Japanese UTF-8 table of 7,037 entries (6,879 of them two-byte) beside
// today's full table of 255 entries of each key length, through LoadTableFromText and through
// LoadTable from a file, with a raw read of the same file as the baseline. The record's memory
// (its own size, its slot arrays and the keys' heap) is printed for both, as counters and in the
// summary, so that it can be seen to follow the entries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/collector.h"
#include "platform/files.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"

namespace {

namespace fs = std::filesystem;
using vexil::Tab;

// Today's largest table: 255 entries of each key length, Windows-1250 texts with Polish letters.
std::string FullTableText() {
  std::string out = "[Pe\xB3na]\r\n*=FE\r\n/=FF\r\n";
  const char* texts[] = {"a", "\xB9", "\xE6\xEA", "the ", "\xBF\xF3\xB3\xE6", "Pok\xE9mon"};
  for (int n = 1; n <= 4; ++n) {
    for (std::uint32_t k = 0; k < 255; ++k) {
      out += vexil::fixtures::HexDigits(n == 1 ? k : 0x8000u << (8 * (n - 2)) | k, n);
      out += "=";
      out += texts[k % 6];
      out += "\r\n";
    }
  }
  return out;
}

std::size_t StringHeap(const std::string& s) {
  static const std::size_t inline_capacity = std::string().capacity();
  return s.capacity() > inline_capacity ? s.capacity() + 1 : 0;
}

// Bytes the record holds: itself, its slot arrays and what its strings keep on the heap.
std::size_t RecordBytes(const Tab& tab) {
  std::size_t bytes = sizeof(Tab) + StringHeap(tab.TableFile) + StringHeap(tab.LineBreakCode) +
                      StringHeap(tab.EndCode);
  for (int n = 1; n <= 4; ++n) {
    const vexil::KeyArray& keys = tab.Keys(n);
    bytes += keys.capacity() * sizeof(std::string);
    for (std::size_t k = 0; k < keys.size(); ++k) bytes += StringHeap(keys[k]);
    bytes += tab.Texts(n).capacity() * sizeof(vexil::EntryText);
  }
  return bytes;
}

struct Case {
  const char* name;
  std::string text;
  fs::path file;
  std::size_t entries = 0;
  std::size_t recordBytes = 0;
};

std::vector<Case>& Cases() {
  static std::vector<Case> cases;
  return cases;
}

void LoadText(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    Tab tab;
    vexil::LoadTableFromText(tab, c->text);
    benchmark::DoNotOptimize(tab.Counts);
  }
  state.counters["record_bytes"] = static_cast<double>(c->recordBytes);
  state.counters["entries"] = static_cast<double>(c->entries);
}

void LoadFile(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    Tab tab;
    vexil::LoadTable(tab, c->file);
    benchmark::DoNotOptimize(tab.Counts);
  }
}

void RawRead(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    const std::string bytes = vexil::ReadWholeFile(c->file);
    benchmark::DoNotOptimize(bytes.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder =
      fs::temp_directory_path() / ("vexil-bench-table-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<Case>& cases = Cases();
  cases.push_back({"full_255", FullTableText(), folder / "full.tbl"});
  cases.push_back(
      {"japanese_7037", vexil::fixtures::JapaneseTable().FileText(), folder / "ja.tbl"});
  for (Case& c : cases) {
    std::ofstream(c.file, std::ios::binary) << c.text;
    Tab tab;
    vexil::LoadTableFromText(tab, c.text);
    for (int n = 1; n <= 4; ++n) c.entries += tab.Count(n);
    c.recordBytes = RecordBytes(tab);
    const std::string name = c.name;
    benchmark::RegisterBenchmark(("load_text/" + name).c_str(), LoadText, &c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load_file/" + name).c_str(), LoadFile, &c)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("raw_read/" + name).c_str(), RawRead, &c)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  // Each table beside the full one: "x full" is the time over the full table's. The target for
  // the Japanese table is under 10 ms from its file.
  std::printf("\n%-14s %8s %10s %10s %10s %8s %12s %10s\n", "table", "entries", "text ms",
              "file ms", "raw ms", "x full", "record KiB", "B/entry");
  const double fullFile = collector.Seconds("load_file/full_255");
  for (const Case& c : cases) {
    const double text = collector.Seconds(std::string("load_text/") + c.name);
    const double file = collector.Seconds(std::string("load_file/") + c.name);
    const double raw = collector.Seconds(std::string("raw_read/") + c.name);
    if (text <= 0 && file <= 0) continue;  // left out by a filter
    std::printf("%-14s %8zu %10.3f %10.3f %10.3f %8.2f %12.1f %10.1f\n", c.name, c.entries,
                text * 1e3, file * 1e3, raw * 1e3, fullFile > 0 ? file / fullFile : 0.0,
                static_cast<double>(c.recordBytes) / 1024.0,
                static_cast<double>(c.recordBytes) / static_cast<double>(c.entries));
  }
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
