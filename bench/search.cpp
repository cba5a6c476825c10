// The searches over 40 MiB images beside their baselines in the same run: FindPattern (in hex
// mode) against the C library's memmem, RelativeSearch against the plain scan that compares at
// every offset, and both against one memchr pass over an image of the same size. The images are
// held the way the program holds them, loaded from a file into a RomImage, and the baselines read
// the same bytes. The images look like ROMs, or are the worst cases of naive scanners (all 00, a
// pattern of 00 with one 01 at its end or its start) and of filtering ones (runs of 00 cut by 01
// and a pattern of 00 one longer than the runs; random 00 and 01 and a pattern of them).
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "table/tab.h"

namespace {

using vexil::bench::Bytes;

constexpr std::size_t kImageSize = vexil::kMaxRomSize;  // 40 MiB
constexpr std::uint64_t kSeed = 0x5EA4C4;

struct Image {
  Image(const char* n, Bytes b = {}) : name(n), bytes(std::move(b)) {}
  const char* name;
  Bytes bytes;  // while the fixtures are made
  vexil::RomImage rom;
  const std::uint8_t* data() const { return rom.RomData(); }
  std::uint32_t size() const { return rom.RomSize(); }
};

std::string HexText(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

struct PatternCase {
  PatternCase(std::string n, const Image* i, Bytes p)
      : name(std::move(n)), image(i), pattern(std::move(p)), hexText(HexText(pattern)) {}
  std::string name;
  const Image* image;
  Bytes pattern;
  std::string hexText;  // what FindPattern is given: the pattern's digit pairs
};

struct WordCase {
  std::string name;
  const Image* image;
  std::string word;
};

struct Fixtures {
  Image rom{"rom"};
  Image zeros{"zeros", Bytes(kImageSize, 0x00)};
  Image runs{"runs"};
  Image bits{"bits"};
  std::vector<PatternCase> patterns;
  std::vector<WordCase> words;
};

// A pattern made of the image's own bytes that the image does not hold before its last bytes,
// where it is put: the search has to cross the whole image.
Bytes PlantedAtEnd(Image& image, Bytes pattern) {
  image.bytes.resize(kImageSize - pattern.size());
  image.bytes.insert(image.bytes.end(), pattern.begin(), pattern.end());
  return pattern;
}

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "search benchmark: %s\n", what.c_str());
    std::exit(1);
  }
}

// Writes the bytes to a file of a fresh folder, loads it as the program would, and removes both.
void Load(Image& image) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "vexil-bench-search-XXXXXX").string();
  Check(::mkdtemp(folder.data()) != nullptr, "cannot make a temporary folder");
  const std::filesystem::path file = std::filesystem::path(folder) / "rom.bin";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    Check(static_cast<bool>(out.flush()), "cannot write " + file.string());
  }
  Check(image.rom.LoadRom(file) && image.rom.RomSize() == image.bytes.size(),
        "cannot load " + file.string());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  Bytes().swap(image.bytes);
}

Fixtures& TheFixtures() {
  static Fixtures f = [] {
    Fixtures all;
    std::mt19937_64 rng(kSeed);
    all.rom.bytes = vexil::bench::RomLikeImage(rng, kImageSize);
    while (all.runs.bytes.size() < kImageSize) {
      all.runs.bytes.insert(all.runs.bytes.end(), 99, 0x00);
      all.runs.bytes.push_back(0x01);
    }
    all.runs.bytes.resize(kImageSize);
    all.bits.bytes.resize(kImageSize);
    for (auto& b : all.bits.bytes) b = static_cast<std::uint8_t>(rng() & 1);

    // ROM-like: words of the script (with a letter the vocabulary never puts there), a pointer,
    // a run of padding ending in a code byte, and a longer piece of text.
    const auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
    all.patterns.push_back({"word", &all.rom, PlantedAtEnd(all.rom, text("Kastlez"))});
    all.patterns.push_back({"pointer", &all.rom, {0xFE, 0x7F}});
    Bytes padding(24, 0xFF);
    padding.push_back(0x4C);
    all.patterns.push_back({"padding", &all.rom, padding});
    all.patterns.push_back(
        {"sentence", &all.rom, text("the hero enters the castle and finds nothing")});
    // The worst cases of a naive scanner, and of a filter whose candidates all fail late.
    Bytes zerosThen01(63, 0x00);
    zerosThen01.push_back(0x01);
    Bytes oneThenZeros(1, 0x01);
    oneThenZeros.insert(oneThenZeros.end(), 63, 0x00);
    all.patterns.push_back({"00..01", &all.zeros, zerosThen01});
    all.patterns.push_back({"01..00", &all.zeros, oneThenZeros});
    all.patterns.push_back({"100x00", &all.runs, Bytes(100, 0x00)});
    Bytes bits(48);
    for (auto& b : bits) b = static_cast<std::uint8_t>(rng() & 1);
    all.patterns.push_back({"48bits", &all.bits, PlantedAtEnd(all.bits, bits)});

    all.words.push_back({"hello", &all.rom, "hello"});
    all.words.push_back({"he lo", &all.rom, "he lo"});
    all.words.push_back({"aaaab", &all.zeros, "aaaab"});  // fails at the last pair everywhere
    all.words.push_back({"baaaa", &all.zeros, "baaaa"});  // and at the first
    all.words.push_back({"aa ab", &all.zeros, "aa ab"});
    all.words.push_back({"aaaaa", &all.zeros, "aaaaa"});  // matches everywhere

    for (Image* image : {&all.rom, &all.zeros, &all.runs, &all.bits}) Load(*image);
    return all;
  }();
  return f;
}

void Bytes40(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

// One memchr pass: a byte that the image of zeros does not hold. memchr's speed does not depend
// on the bytes it passes over, only on the hits, so this is the pass over any 40 MiB image.
void MemchrPass(benchmark::State& state) {
  const Image& zeros = TheFixtures().zeros;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(zeros.data(), 0x01, zeros.size()));
  }
  Bytes40(state);
}

void FindFast(benchmark::State& state, const PatternCase* c) {
  vexil::SearchState search;
  const vexil::Tab tab;
  std::uint32_t found = 0;
  for (auto _ : state) {
    found = search.FindPattern(c->image->rom, tab, c->hexText, true);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found_at"] = found;
  Bytes40(state);
}

std::uint32_t Memmem(const PatternCase& c) {
  const void* hit = memmem(c.image->data(), c.image->size(), c.pattern.data(), c.pattern.size());
  return hit ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) - c.image->data())
             : c.image->size();
}

void FindMemmem(benchmark::State& state, const PatternCase* c) {
  std::uint32_t found = 0;
  for (auto _ : state) {
    found = Memmem(*c);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found_at"] = found;
  Bytes40(state);
}

void RelativeFast(benchmark::State& state, const WordCase* c) {
  vexil::SearchState search;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search.RelativeSearch(c->image->rom, c->word));
  }
  state.counters["hits"] = search.RelTotal;
  Bytes40(state);
}

// The plain scan: at each offset, the pairs in order until the first that differs.
std::uint32_t NaiveRelative(const std::uint8_t* data, std::uint32_t size, const std::string& word,
                            std::uint32_t* first) {
  constexpr int kWildcard = -1000;
  int differences[100];
  const std::size_t pairs = word.size() - 1;
  for (std::size_t j = 0; j < pairs; ++j) {
    const int a = static_cast<unsigned char>(word[j]), b = static_cast<unsigned char>(word[j + 1]);
    differences[j] = a == ' ' || b == ' ' ? kWildcard : a - b;
  }
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i + word.size() <= size; ++i) {
    std::size_t j = 0;
    while (j < pairs && (differences[j] == kWildcard ||
                         data[i + j] == ((data[i + j + 1] + differences[j]) & 0xFF))) {
      ++j;
    }
    if (j == pairs && total++ < vexil::kMaxRelResults) first[total - 1] = i;
  }
  return total;
}

void RelativeNaive(benchmark::State& state, const WordCase* c) {
  std::uint32_t first[vexil::kMaxRelResults];
  std::uint32_t total = 0;
  for (auto _ : state) {
    total = NaiveRelative(c->image->data(), c->image->size(), c->word, first);
    benchmark::DoNotOptimize(first);
  }
  state.counters["hits"] = total;
  Bytes40(state);
}

void CheckAgreement(const Fixtures& f) {
  const vexil::Tab tab;
  for (const PatternCase& c : f.patterns) {
    vexil::SearchState search;
    const std::uint32_t found = search.FindPattern(c.image->rom, tab, c.hexText, true);
    Check(found == Memmem(c), "FindPattern and memmem differ on " + c.name);
    std::printf("find %-6s %-9s %3zu bytes, first at %u of %u\n", c.image->name, c.name.c_str(),
                c.pattern.size(), found, c.image->size());
  }
  for (const WordCase& c : f.words) {
    vexil::SearchState search;
    search.RelativeSearch(c.image->rom, c.word);
    std::uint32_t naive[vexil::kMaxRelResults];
    const std::uint32_t total = NaiveRelative(c.image->data(), c.image->size(), c.word, naive);
    Check(search.RelTotal == total && search.RelCount == std::min<std::uint32_t>(total, 31) &&
              std::equal(naive, naive + search.RelCount, search.RelResults.begin()),
          "RelativeSearch and the plain scan differ on " + c.name);
    std::printf("relative %-6s \"%s\": %u hits\n", c.image->name, c.word.c_str(), total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixtures& f = TheFixtures();
  CheckAgreement(f);

  const auto repeat = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
  };
  repeat(benchmark::RegisterBenchmark("memchr_pass", MemchrPass));
  for (const PatternCase& c : f.patterns) {
    const std::string id = std::string(c.image->name) + "/" + c.name;
    repeat(benchmark::RegisterBenchmark(("find/FindPattern/" + id).c_str(), FindFast, &c));
    repeat(benchmark::RegisterBenchmark(("find/memmem/" + id).c_str(), FindMemmem, &c));
  }
  for (const WordCase& c : f.words) {
    const std::string id = std::string(c.image->name) + "/" + c.word;
    repeat(
        benchmark::RegisterBenchmark(("relative/RelativeSearch/" + id).c_str(), RelativeFast, &c));
    repeat(benchmark::RegisterBenchmark(("relative/naive/" + id).c_str(), RelativeNaive, &c));
  }
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double pass = collector.Seconds("memchr_pass");
  std::printf("\none memchr pass over 40 MiB: %.2f ms\n", pass * 1e3);
  if (pass <= 0) return 0;
  for (const PatternCase& c : f.patterns) {
    const std::string id = std::string(c.image->name) + "/" + c.name;
    const double fast = collector.Seconds("find/FindPattern/" + id);
    const double memmem = collector.Seconds("find/memmem/" + id);
    if (fast <= 0 || memmem <= 0) continue;
    std::printf(
        "find %-16s FindPattern %7.2f ms = %5.2f passes; memmem %8.2f ms = %6.2f passes, "
        "%.1fx FindPattern\n",
        id.c_str(), fast * 1e3, fast / pass, memmem * 1e3, memmem / pass, memmem / fast);
  }
  for (const WordCase& c : f.words) {
    const std::string id = std::string(c.image->name) + "/" + c.word;
    const double fast = collector.Seconds("relative/RelativeSearch/" + id);
    const double naive = collector.Seconds("relative/naive/" + id);
    if (fast <= 0 || naive <= 0) continue;
    std::printf(
        "relative %-12s RelativeSearch %6.2f ms = %5.2f passes; plain scan %8.2f ms, "
        "%.1fx RelativeSearch\n",
        id.c_str(), fast * 1e3, fast / pass, naive * 1e3, naive / fast);
  }
  benchmark::Shutdown();
  return 0;
}
