// The table codec against the literal staged replacement it must equal: a page of the text column
// (60 rows of 16 bytes) and the dump of a whole 40 MiB image in blocks of 320 bytes, through a full
// table built from the image itself. Each fast figure is printed beside the literal one of the
// same run, with their ratio at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "table/codec.h"
#include "table/tab.h"

namespace {

using vexil::ReplaceVariant;
using vexil::Tab;
using vexil::TableCodec;

constexpr std::uint64_t kSeed = 0xC0DEC;
constexpr std::size_t kImageSize = 40u * 1024 * 1024;
constexpr std::size_t kRowLength = 16;
constexpr std::size_t kPageRows = 60;
constexpr std::size_t kPageSize = kRowLength * kPageRows;
constexpr std::size_t kBlockSize = 320;
constexpr std::size_t kLiteralBlocks = 256;
constexpr std::size_t kPages = 64;

using vexil::bench::Bytes;
using vexil::bench::RandomImage;
using vexil::bench::RomLikeImage;
using vexil::bench::TableFor;

struct Fixture {
  const char* name;
  Bytes image;
  Tab tab;
  std::vector<std::size_t> pages;  // page offsets visited in turn
};

std::vector<Fixture>& Fixtures() {
  static std::vector<Fixture> fixtures = [] {
    std::vector<Fixture> all;
    std::mt19937_64 rng(kSeed);
    all.push_back({"rom", RomLikeImage(rng, kImageSize), {}, {}});
    all.push_back({"random", RandomImage(rng, kImageSize), {}, {}});
    for (Fixture& f : all) {
      f.tab = TableFor(f.image, rng);
      for (std::size_t i = 0; i < kPages; ++i)
        f.pages.push_back(rng() % (f.image.size() / kPageSize) * kPageSize);
    }
    return all;
  }();
  return fixtures;
}

// The text column's token text of one page.
std::string PageTokens(const std::uint8_t* page) {
  std::string tokens;
  for (std::size_t row = 0; row < kPageRows; ++row) {
    vexil::AppendTokens(tokens, page + row * kRowLength, kRowLength);
    tokens += vexil::kRowSeparator;
  }
  return tokens;
}

void PageCounters(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageSize));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void PageFastSynced(benchmark::State& state, const Fixture* f) {
  TableCodec codec(f->tab);
  state.counters["indexed"] = codec.Indexed() ? 1 : 0;
  std::size_t i = 0;
  for (auto _ : state) {
    codec.Sync(f->tab);
    const std::uint8_t* page = &f->image[f->pages[i++ % kPages]];
    benchmark::DoNotOptimize(codec.DecodeRows(page, kPageSize, kRowLength, ReplaceVariant::Plain));
  }
  PageCounters(state);
}

// The same without Sync, to show what checking the record costs on each page.
void PageFastPrepared(benchmark::State& state, const Fixture* f) {
  const TableCodec codec(f->tab);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint8_t* page = &f->image[f->pages[i++ % kPages]];
    benchmark::DoNotOptimize(codec.DecodeRows(page, kPageSize, kRowLength, ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void PageFastCompiledPerCall(benchmark::State& state, const Fixture* f) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint8_t* page = &f->image[f->pages[i++ % kPages]];
    benchmark::DoNotOptimize(
        vexil::ReplaceByTable(f->tab, PageTokens(page), ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void PageLiteral(benchmark::State& state, const Fixture* f) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint8_t* page = &f->image[f->pages[i++ % kPages]];
    benchmark::DoNotOptimize(
        vexil::LiteralReplaceByTable(f->tab, PageTokens(page), ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void DumpFastWholeImage(benchmark::State& state, const Fixture* f) {
  TableCodec codec(f->tab);
  state.counters["indexed"] = codec.Indexed() ? 1 : 0;
  std::size_t outputSize = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < f->image.size(); at += kBlockSize) {
      const std::size_t size = std::min(kBlockSize, f->image.size() - at);
      outputSize += codec.DecodeBlock(&f->image[at], size, ReplaceVariant::Dump).size();
    }
  }
  benchmark::DoNotOptimize(outputSize);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f->image.size()));
  state.counters["blocks"] = static_cast<double>((f->image.size() + kBlockSize - 1) / kBlockSize);
}

void DumpLiteralSlice(benchmark::State& state, const Fixture* f) {
  std::size_t outputSize = 0;
  const std::size_t stride = f->image.size() / kLiteralBlocks / kBlockSize * kBlockSize;
  for (auto _ : state) {
    for (std::size_t block = 0; block < kLiteralBlocks; ++block) {
      const std::string tokens = vexil::TokenText(&f->image[block * stride], kBlockSize);
      outputSize += vexil::LiteralReplaceByTable(f->tab, tokens, ReplaceVariant::Dump).size();
    }
  }
  benchmark::DoNotOptimize(outputSize);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * kLiteralBlocks * kBlockSize));
  state.counters["blocks"] = kLiteralBlocks;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<Fixture>& fixtures = Fixtures();
  for (const Fixture& f : fixtures) {
    const std::string image = f.name;
    benchmark::RegisterBenchmark(("page/fast_synced/" + image).c_str(), PageFastSynced, &f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("page/fast_without_sync/" + image).c_str(), PageFastPrepared, &f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("page/fast_compiled_per_call/" + image).c_str(),
                                 PageFastCompiledPerCall, &f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("page/literal/" + image).c_str(), PageLiteral, &f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("dump/fast_whole_image/" + image).c_str(), DumpFastWholeImage, &f)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("dump/literal_256_blocks/" + image).c_str(), DumpLiteralSlice, &f)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Fixture& f : fixtures) {
    std::printf("%-6s table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes, %s route\n", f.name,
                f.tab.Count(1), f.tab.Count(2), f.tab.Count(3), f.tab.Count(4),
                TableCodec(f.tab).Indexed() ? "indexed" : "literal");
  }
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n");
  for (const Fixture& f : fixtures) {
    const std::string image = f.name;
    const double synced = collector.Seconds("page/fast_synced/" + image);
    const double compiled = collector.Seconds("page/fast_compiled_per_call/" + image);
    const double prepared = collector.Seconds("page/fast_without_sync/" + image);
    const double literal = collector.Seconds("page/literal/" + image);
    if (synced > 0 && literal > 0) {
      const auto ratio = [literal](double fast) { return fast > 0 ? literal / fast : 0.0; };
      std::printf(
          "%-6s page: literal %.1f us; fast with Sync %.2f us (%.0fx), without Sync %.2f us "
          "(%.0fx), compiled per call %.2f us (%.0fx)\n",
          f.name, literal * 1e6, synced * 1e6, ratio(synced), prepared * 1e6, ratio(prepared),
          compiled * 1e6, ratio(compiled));
    }
    const double whole = collector.Seconds("dump/fast_whole_image/" + image);
    const double slice = collector.Seconds("dump/literal_256_blocks/" + image);
    if (whole > 0 && slice > 0) {
      const double blocks = static_cast<double>((f.image.size() + kBlockSize - 1) / kBlockSize);
      const double fastBlock = whole / blocks;
      const double literalBlock = slice / kLiteralBlocks;
      std::printf(
          "%-6s dump: 40 MiB in %.3f s, %.2f us a block; literal %.1f us a block (%.0fx), "
          "so %.0f s for the image\n",
          f.name, whole, fastBlock * 1e6, literalBlock * 1e6, literalBlock / fastBlock,
          literalBlock * blocks);
    }
  }
  benchmark::Shutdown();
  return 0;
}
