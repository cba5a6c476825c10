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

using Bytes = std::vector<std::uint8_t>;

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string KeyOf(const std::uint8_t* bytes, std::size_t n) {
  std::string key;
  for (std::size_t i = 0; i < n; ++i) key += (i > 0 ? "|$" : "") + Hex2(bytes[i]);
  return key;
}

// Long runs of 00 and FF, script text made of a skewed vocabulary, and code-like noise.
Bytes RomLikeImage(std::mt19937_64& rng) {
  std::vector<Bytes> words(400);
  std::discrete_distribution<int> letter(
      {8, 2, 3, 4, 12, 2, 2, 6, 7, 1, 1, 4, 3, 7, 8, 2, 1, 6, 6, 9, 3, 1, 2, 1, 2, 1});
  for (Bytes& word : words) {
    word.resize(2 + rng() % 8);
    for (auto& b : word)
      b = static_cast<std::uint8_t>((rng() % 3 == 0 ? 0x41 : 0x61) + letter(rng));
  }
  std::vector<double> weights(words.size());
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 1);
  std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());

  Bytes image;
  image.reserve(kImageSize + 20000);
  while (image.size() < kImageSize) {
    const auto kind = rng() % 10;
    if (kind < 2) {
      image.insert(image.end(), 16 + rng() % 8192, kind == 0 ? 0x00 : 0xFF);
    } else if (kind < 6) {
      const std::size_t end = image.size() + 64 + rng() % 4096;
      while (image.size() < end) {
        const Bytes& word = words[pickWord(rng)];
        image.insert(image.end(), word.begin(), word.end());
        const auto after = rng() % 16;
        image.push_back(after == 0 ? 0xFE : after == 1 ? 0x00 : 0x20);
      }
    } else {
      const std::size_t size = 256 + rng() % 16384;
      for (std::size_t i = 0; i < size; ++i) image.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  image.resize(kImageSize);
  return image;
}

Bytes RandomImage(std::mt19937_64& rng) {
  Bytes image(kImageSize);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  return image;
}

// A full table as a translator would build it for this image: one-byte entries for most byte
// values, the 255 most common pairs as two-byte entries (dual tile encoding), and 3- and 4-byte
// dictionary entries for pieces that occur in the image.
Tab TableFor(const Bytes& image, std::mt19937_64& rng) {
  static const char* const kSyllables[] = {"ka", "shi", "tsu", "ne", "mo", "ri", "yo", "n",
                                           "wa", "ga",  "de",  "pu", "zo", "e",  "hi", "ku"};
  Tab tab;
  std::string oneByte[256];
  for (int b = 1; b < 256; ++b) {
    std::string text;
    if (b == '$' || b == '|') {
      // "$" or "|" in a text would send the whole table down the literal route
      text = std::string(1, b == '$' ? '\xA4' : '\xA6');
    } else if (b >= 0x20 && b < 0x7F) {
      text = std::string(1, static_cast<char>(b));
    } else {
      text = kSyllables[b % 16];
    }
    oneByte[b] = text;
    const auto slot = static_cast<std::size_t>(b - 1);
    tab.Keys1[slot] = Hex2(static_cast<std::uint8_t>(b));
    tab.Texts1[slot] = text;
  }
  tab.Counts[0] = 255;  // byte 00 stays uncovered
  const auto textOf = [&](const std::uint8_t* bytes, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
      text += bytes[i] == 0 ? std::string("_") : oneByte[bytes[i]];
    return text;
  };

  std::unordered_map<std::uint32_t, std::size_t> pairCount;
  for (std::size_t i = 0; i + 1 < image.size(); i += 7) {
    const std::uint8_t a = image[i], b = image[i + 1];
    if (a == 0x00 || a == 0xFF || b == 0x00 || b == 0xFF) continue;  // padding, not text
    ++pairCount[static_cast<std::uint32_t>(a << 8 | b)];
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> pairs;
  for (const auto& [pair, count] : pairCount) pairs.emplace_back(count, pair);
  std::sort(pairs.rbegin(), pairs.rend());
  for (std::size_t slot = 0; slot < 255 && slot < pairs.size(); ++slot) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(pairs[slot].second >> 8),
                                   static_cast<std::uint8_t>(pairs[slot].second)};
    tab.Keys2[slot] = KeyOf(bytes, 2);
    tab.Texts2[slot] = textOf(bytes, 2);
    tab.Counts[1] = static_cast<std::uint8_t>(slot + 1);
  }

  for (int n = 3; n <= 4; ++n) {
    std::unordered_set<std::string> seen;
    std::size_t slot = 0;
    for (int attempt = 0; slot < 255 && attempt < 1000000; ++attempt) {
      const std::size_t at = rng() % (image.size() - 4);
      const std::uint8_t* bytes = &image[at];
      if (std::any_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0x00 || b == 0xFF; })) {
        continue;
      }
      std::string key = KeyOf(bytes, static_cast<std::size_t>(n));
      if (!seen.insert(key).second) continue;
      tab.Keys(n)[slot] = std::move(key);
      tab.Texts(n)[slot] = textOf(bytes, static_cast<std::size_t>(n));
      ++slot;
    }
    tab.Counts[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(slot);
  }
  return tab;
}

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
    all.push_back({"rom", RomLikeImage(rng), {}, {}});
    all.push_back({"random", RandomImage(rng), {}, {}});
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

// Forwards to the console and keeps each benchmark's real time, for the ratios printed at the end.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // with repetitions, the median stands for the benchmark
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)) ||
          median) {
        seconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (median) medians_.insert(run.run_name.function_name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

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
  Collector collector;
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
