// The table codec against the literal staged replacement it must equal: a page of the text column
// (60 rows of 16 bytes, Sync with the record included) and the dump of a whole 40 MiB image in
// blocks of 320 bytes. Each fast figure is printed beside the literal one of the same run, and
// each table beside the table it is measured against (its base), with their ratios at the end.
// The tables:
//   full      a full table built from the image itself, 255 entries of each key length, no "$" or
//             "|" in any text;
//   full$|    the same with "$" and "|" as the texts of the bytes 24 and 7C, and of the longer
//             entries that hold those bytes (base: full);
//   japanese  a Japanese game's table read from its UTF-8 file: 158 one-byte and 6,879 two-byte
//             entries, kanji texts, keys from lead 8B on in lowercase (base: full);
//   fan       a table as fan translators make them, 183 one-byte and 60 two-byte entries, 00 as
//             "|" and A4 as "$" (base: fan_nomarks);
//   fan_nomarks  the same with other texts for 00 and A4;
//   fan+dx    fan with one more entry that can never match a byte, "dx=$" (base: fan).
// The literal dump takes minutes for the whole image: it is measured on 256 blocks spread over it,
// and the summary scales that up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"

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

struct Image {
  const char* name;
  Bytes bytes;
  Tab full;                        // the table built from the image
  std::vector<std::size_t> pages;  // page offsets visited in turn
};

// One table on one image.
struct Case {
  const Image* image;
  std::string table;
  Tab tab;
  std::string base;  // the table it is measured against, or empty
  std::string Name(const char* what) const {
    return std::string(what) + "/" + image->name + "/" + table;
  }
};

std::vector<Image>& Images() {
  static std::vector<Image> images = [] {
    std::vector<Image> all;
    std::mt19937_64 rng(kSeed);
    all.push_back({"rom", RomLikeImage(rng, kImageSize), {}, {}});
    all.push_back({"random", RandomImage(rng, kImageSize), {}, {}});
    for (Image& image : all) {
      image.full = TableFor(image.bytes, rng);
      for (std::size_t i = 0; i < kPages; ++i)
        image.pages.push_back(rng() % (image.bytes.size() / kPageSize) * kPageSize);
    }
    return all;
  }();
  return images;
}

// The full table's stand-ins for "$" and "|" (the texts of the bytes 24 and 7C, and so of the
// longer entries that hold them) become "$" and "|".
Tab WithMarks(Tab tab) {
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      std::string text = tab.Texts(n)[k].str();
      std::replace(text.begin(), text.end(), '\xA4', '$');
      std::replace(text.begin(), text.end(), '\xA6', '|');
      tab.Texts(n)[k] = text;
    }
  }
  return tab;
}

std::string Hex2(unsigned b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4 & 15], kDigits[b & 15]};
}

// A fan translation's table, in the order of its file: 00 as the end of a string, printable ASCII
// but 24 and 7C as themselves, 80 to D6 as the code page's accented letters with A4 as the money
// sign, FE and FF; then 60 two-byte entries for common letter pairs. With `marks` 00 is "|" and A4
// is "$"; without, they are "¶" and "¤". `neverKey` adds "dx=$" among the one-byte entries, a key
// that only inserted text can match.
Tab FanTable(bool marks, bool neverKey) {
  Tab tab;
  std::size_t slot = 0;
  const auto add = [&](unsigned byte, std::string text) {
    tab.Keys1[slot] = Hex2(byte);
    tab.Texts1[slot++] = text;
  };
  add(0x00, marks ? "|" : "\xB6");
  for (unsigned b = 0x20; b < 0x7F; ++b) {
    if (b != 0x24 && b != 0x7C) add(b, std::string(1, static_cast<char>(b)));
  }
  for (unsigned b = 0x80; b <= 0xD6; ++b) {
    add(b, b == 0xA4 ? (marks ? "$" : "\xA4") : std::string(1, static_cast<char>(0xC0 + b % 64)));
  }
  if (neverKey) {
    tab.Keys1[slot] = "dx";
    tab.Texts1[slot++] = "$";
  }
  add(0xFE, "/");
  add(0xFF, "~");
  tab.Counts[0] = slot;
  static const char* const kPairs[] = {
      "ch", "er", "re", "la", "di", "to", "co", "no", "on", "ri", "ra", "ta", "an", "in", "en",
      "ti", "te", "or", "ar", "io", "li", "ne", "at", "ro", "ni", "al", "st", "es", "le", "de",
      "it", "na", "ca", "se", "ma", "si", "pe", "nt", "ve", "lo", "mo", "sa", "pa", "tr", "gl",
      "ol", "so", "po", "ia", "he", "th", "ou", "ed", "ha", "nd", "is", "ll", "me", "ac", "us"};
  for (std::size_t k = 0; k < std::size(kPairs); ++k) {
    tab.Keys2[k] = Hex2(static_cast<unsigned char>(kPairs[k][0])) + "|$" +
                   Hex2(static_cast<unsigned char>(kPairs[k][1]));
    tab.Texts2[k] = kPairs[k];
  }
  tab.Counts[1] = std::size(kPairs);
  return tab;
}

Tab JapaneseTable() {
  Tab tab;
  vexil::LoadTableFromText(tab, vexil::fixtures::JapaneseTable().FileText());
  return tab;
}

std::vector<Case>& Cases() {
  static std::vector<Case> cases = [] {
    std::vector<Case> all;
    const Tab japanese = JapaneseTable();
    for (const Image& image : Images()) {
      all.push_back({&image, "full", image.full, ""});
      all.push_back({&image, "full$|", WithMarks(image.full), "full"});
      all.push_back({&image, "japanese", japanese, "full"});
      all.push_back({&image, "fan_nomarks", FanTable(false, false), ""});
      all.push_back({&image, "fan", FanTable(true, false), "fan_nomarks"});
      all.push_back({&image, "fan+dx", FanTable(true, true), "fan"});
    }
    return all;
  }();
  return cases;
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

const std::uint8_t* PageAt(const Case* c, std::size_t i) {
  return &c->image->bytes[c->image->pages[i % kPages]];
}

void PageCounters(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageSize));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// How the codec went: 1 for the indexed route, and the rows or blocks it decoded again through
// the exact route, per iteration.
void RouteCounters(benchmark::State& state, const TableCodec& codec) {
  state.counters["indexed"] = codec.Indexed() ? 1 : 0;
  state.counters["exact_runs"] =
      static_cast<double>(codec.ExactRuns()) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// As the text column decodes a page: Sync with the record first.
void PageFastSynced(benchmark::State& state, const Case* c) {
  TableCodec codec(c->tab);
  std::size_t i = 0;
  for (auto _ : state) {
    codec.Sync(c->tab);
    benchmark::DoNotOptimize(
        codec.DecodeRows(PageAt(c, i++), kPageSize, kRowLength, ReplaceVariant::Plain));
  }
  PageCounters(state);
  RouteCounters(state, codec);
}

// The same without Sync, to show what checking the record costs on each page.
void PageFastPrepared(benchmark::State& state, const Case* c) {
  const TableCodec codec(c->tab);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        codec.DecodeRows(PageAt(c, i++), kPageSize, kRowLength, ReplaceVariant::Plain));
  }
  PageCounters(state);
}

// Sync alone, the record unchanged: what checking it costs when nothing else competes for the
// caches.
void SyncAlone(benchmark::State& state, const Case* c) {
  TableCodec codec(c->tab);
  for (auto _ : state) {
    codec.Sync(c->tab);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The baseline of both: a slot written again with what it held before every page, so that the
// revision differs and Sync compares every key and text in force with its copy, as it did on
// every page before the record had a revision.
void RewriteFirstText(Tab& tab) {
  for (int n = 1; n <= 4; ++n) {
    if (tab.Count(n) == 0) continue;
    const std::string text = tab.Texts(n)[0].str();
    tab.Texts(n)[0] = text;
    return;
  }
}

void PageFullCompare(benchmark::State& state, const Case* c) {
  Tab tab = c->tab;
  TableCodec codec(tab);
  std::size_t i = 0;
  for (auto _ : state) {
    RewriteFirstText(tab);
    codec.Sync(tab);
    benchmark::DoNotOptimize(
        codec.DecodeRows(PageAt(c, i++), kPageSize, kRowLength, ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void SyncFullCompare(benchmark::State& state, const Case* c) {
  Tab tab = c->tab;
  TableCodec codec(tab);
  for (auto _ : state) {
    RewriteFirstText(tab);
    codec.Sync(tab);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void PageFastCompiledPerCall(benchmark::State& state, const Case* c) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vexil::ReplaceByTable(c->tab, PageTokens(PageAt(c, i++)), ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void PageLiteral(benchmark::State& state, const Case* c) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vexil::LiteralReplaceByTable(c->tab, PageTokens(PageAt(c, i++)), ReplaceVariant::Plain));
  }
  PageCounters(state);
}

void DumpFastWholeImage(benchmark::State& state, const Case* c) {
  const Bytes& image = c->image->bytes;
  TableCodec codec(c->tab);
  std::size_t outputSize = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < image.size(); at += kBlockSize) {
      const std::size_t size = std::min(kBlockSize, image.size() - at);
      outputSize += codec.DecodeBlock(&image[at], size, ReplaceVariant::Dump).size();
    }
  }
  benchmark::DoNotOptimize(outputSize);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
  state.counters["blocks"] = static_cast<double>((image.size() + kBlockSize - 1) / kBlockSize);
  RouteCounters(state, codec);
}

// 256 blocks spread evenly over the image.
void DumpLiteralSlice(benchmark::State& state, const Case* c) {
  const Bytes& image = c->image->bytes;
  std::size_t outputSize = 0;
  const std::size_t stride = image.size() / kLiteralBlocks / kBlockSize * kBlockSize;
  for (auto _ : state) {
    for (std::size_t block = 0; block < kLiteralBlocks; ++block) {
      const std::string tokens = vexil::TokenText(&image[block * stride], kBlockSize);
      outputSize += vexil::LiteralReplaceByTable(c->tab, tokens, ReplaceVariant::Dump).size();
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
  const std::vector<Case>& cases = Cases();
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark(c.Name("page/fast_synced").c_str(), PageFastSynced, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/fast_without_sync").c_str(), PageFastPrepared, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/sync_alone").c_str(), SyncAlone, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/synced_full_compare").c_str(), PageFullCompare, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/sync_full_compare").c_str(), SyncFullCompare, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/fast_compiled_per_call").c_str(),
                                 PageFastCompiledPerCall, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("page/literal").c_str(), PageLiteral, &c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(c.Name("dump/fast_whole_image").c_str(), DumpFastWholeImage, &c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(c.Name("dump/literal_256_blocks").c_str(), DumpLiteralSlice, &c)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Case& c : cases) {
    const TableCodec codec(c.tab);
    std::printf("%-6s %-11s table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes, %s route%s\n",
                c.image->name, c.table.c_str(), c.tab.Count(1), c.tab.Count(2), c.tab.Count(3),
                c.tab.Count(4), codec.Indexed() ? "indexed" : "exact",
                codec.Combines() ? ", checked for tokens its texts form" : "");
  }
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  // Times per page and for the whole image, each beside the literal time (scaled up from its
  // slice for the dump) and the times of the table it is measured against: "x base" is the time
  // over that table's. The page is the synced one; "no sync" is its decoding alone; "compare" the
  // page when Sync compares every slot, and "sync us" / "cmp us" Sync alone both ways.
  std::printf("\n%-6s %-11s | %8s %8s %8s %8s %8s %10s %8s | %7s %9s %8s | %s\n", "image", "table",
              "page us", "no sync", "compare", "sync us", "cmp us", "literal us", "x base",
              "dump s", "literal s", "x base", "base table");
  const auto ratio = [](double a, double b) {
    char text[16] = "       -";
    if (a > 0 && b > 0) std::snprintf(text, sizeof text, "%8.2f", a / b);
    return std::string(text);
  };
  for (const Case& c : cases) {
    const double page = collector.Seconds(c.Name("page/fast_synced"));
    const double pageAlone = collector.Seconds(c.Name("page/fast_without_sync"));
    const double pageCompare = collector.Seconds(c.Name("page/synced_full_compare"));
    const double sync = collector.Seconds(c.Name("page/sync_alone"));
    const double syncCompare = collector.Seconds(c.Name("page/sync_full_compare"));
    const double pageLiteral = collector.Seconds(c.Name("page/literal"));
    const double dump = collector.Seconds(c.Name("dump/fast_whole_image"));
    const double blocks =
        static_cast<double>((c.image->bytes.size() + kBlockSize - 1) / kBlockSize);
    const double dumpLiteral =
        collector.Seconds(c.Name("dump/literal_256_blocks")) / kLiteralBlocks * blocks;
    if (page <= 0 && dump <= 0) continue;  // left out by a filter
    double pageBase = 0, dumpBase = 0;
    for (const Case& other : cases) {
      if (other.image != c.image || other.table != c.base) continue;
      pageBase = collector.Seconds(other.Name("page/fast_synced"));
      dumpBase = collector.Seconds(other.Name("dump/fast_whole_image"));
    }
    std::printf("%-6s %-11s | %8.2f %8.2f %8.2f %8.3f %8.3f %10.1f %s | %7.3f %9.1f %s | %s\n",
                c.image->name, c.table.c_str(), page * 1e6, pageAlone * 1e6, pageCompare * 1e6,
                sync * 1e6, syncCompare * 1e6, pageLiteral * 1e6, ratio(page, pageBase).c_str(),
                dump, dumpLiteral, ratio(dump, dumpBase).c_str(),
                c.base.empty() ? "-" : c.base.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
