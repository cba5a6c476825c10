// The dump and the insert on a 40 MiB image with a full table built from the image itself.
//
// dump: DumpText of the whole image, the file written and flushed to disk, beside the codec's
// decoding of the same blocks alone and a plain write of a file of the same size, so that the
// figure splits into decoding, assembling and writing. Both dump figures again with a Japanese
// game's UTF-8 table (158 one-byte and 6,879 two-byte entries, kanji texts, lowercase keys), beside
// the full table's.
// insert: InsertFromFile of a dump whose text line is 1 MiB long (written through a table whose
// texts the insert reads back), beside the reading of that line alone (no file), a raw read of the
// same file, and the codec decoding the bytes the line stands for.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "platform/files.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace {

using vexil::ReplaceVariant;
using vexil::RomImage;
using vexil::Tab;
using vexil::TableCodec;
using vexil::bench::Bytes;

constexpr std::uint64_t kSeed = 0xD0117;
constexpr std::size_t kImageSize = 40u * 1024 * 1024;
constexpr std::size_t kInsertText = 1024 * 1024;

struct Fixture {
  std::filesystem::path folder;
  RomImage rom;
  Tab tab;
  Tab japanese;
  std::uint32_t end = 0;     // the end mark of the whole image
  std::size_t dumpSize = 0;  // bytes of the whole image's dump
  std::filesystem::path insertFile;
  Tab insertTab;             // the table with texts that read back: see InsertTable
  std::string insertText;    // line 4 of the insert file, 1 MiB
  Bytes insertBytes;         // what it stands for
  std::size_t readBack = 0;  // of them, how many are the image's own from its start
};

// The table with "<" and ">" on other one-byte texts: as bare characters of the text they start
// and end forms ("<" before "#" reads as a name), and an insert refuses a name no entry has.
Tab InsertTable(Tab tab) {
  for (std::size_t k = 0; k < tab.Count(1); ++k) {
    if (tab.Texts1[k].view() == "<") tab.Texts1[k] = "\xAB";
    if (tab.Texts1[k].view() == ">") tab.Texts1[k] = "\xBB";
  }
  return tab;
}

Fixture& TheFixture() {
  static Fixture f = [] {
    Fixture fixture;
    fixture.folder =
        std::filesystem::temp_directory_path() / ("vexil-bench-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(fixture.folder);
    std::mt19937_64 rng(kSeed);
    const Bytes image = vexil::bench::RomLikeImage(rng, kImageSize);
    fixture.tab = vexil::bench::TableFor(image, rng);
    vexil::LoadTableFromText(fixture.japanese, vexil::fixtures::JapaneseTable().FileText());
    const auto romFile = fixture.folder / "image.bin";
    vexil::ReplaceFile(romFile, image.data(), image.size());
    fixture.rom.LoadRom(romFile);
    fixture.end = static_cast<std::uint32_t>(kImageSize - 1);

    // The insert's line: decoded blocks from the start of the image, joined into one line.
    fixture.insertTab = InsertTable(fixture.tab);
    const TableCodec codec(fixture.insertTab);
    std::size_t at = 0;
    while (fixture.insertText.size() < kInsertText) {
      fixture.insertText +=
          codec.DecodeBlock(&image[at], vexil::kDumpBlockSize, ReplaceVariant::Dump);
      at += vexil::kDumpBlockSize;
    }
    const std::string file = vexil::DumpHeader(0, static_cast<std::uint32_t>(at - 1)) +
                             "\r\n\r\n\r\n" + fixture.insertText + "\r\n<END>";
    fixture.insertFile = fixture.folder / "insert.txt";
    vexil::ReplaceFile(fixture.insertFile, file.data(), file.size());
    fixture.insertBytes = vexil::InsertBytes(fixture.insertTab, fixture.insertText).bytes;
    const std::size_t common = std::min(fixture.insertBytes.size(), image.size());
    fixture.readBack =
        static_cast<std::size_t>(std::mismatch(fixture.insertBytes.begin(),
                                               fixture.insertBytes.begin() + common, image.begin())
                                     .first -
                                 fixture.insertBytes.begin());
    return fixture;
  }();
  return f;
}

void DumpWholeImage(benchmark::State& state, bool japanese) {
  Fixture& f = TheFixture();
  TableCodec codec;
  const auto file = f.folder / "whole.txt";
  for (auto _ : state) {
    vexil::DumpText(file, f.rom, japanese ? f.japanese : f.tab, codec, 0, f.end);
  }
  if (!japanese) f.dumpSize = std::filesystem::file_size(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

// The same blocks through the codec, nothing assembled or written.
void DumpCodecAlone(benchmark::State& state, bool japanese) {
  Fixture& f = TheFixture();
  const TableCodec codec(japanese ? f.japanese : f.tab);
  const std::uint32_t blocks = vexil::DumpBlockCount(0, f.end);
  std::size_t out = 0;
  for (auto _ : state) {
    for (std::size_t b = 0; b < blocks; ++b) {
      out += codec
                 .DecodeBlock(f.rom.RomData() + b * vexil::kDumpBlockSize, vexil::kDumpBlockSize,
                              ReplaceVariant::Dump)
                 .size();
    }
  }
  benchmark::DoNotOptimize(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

// Writing a file of the dump's size safely, with nothing to decode.
void DumpWriteAlone(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string text(f.dumpSize > 0 ? f.dumpSize : kImageSize, 'x');
  const auto file = f.folder / "plain.txt";
  for (auto _ : state) vexil::ReplaceFile(file, text.data(), text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void InsertFile(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::size_t written = 0;
  vexil::InsertResult result = vexil::InsertResult::NoImage;
  // As the window inserts: through the undo history.
  vexil::EditHistory history(f.rom);
  for (auto _ : state) {
    const vexil::InsertPlan plan =
        vexil::InsertFromFile(f.insertFile, f.insertTab, history, "Wstaw z pliku");
    written = plan.bytes.size();
    result = plan.result;
  }
  if (result != vexil::InsertResult::Written) state.SkipWithError("the insert was refused");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInsertText));
  state.counters["bytes_written"] = static_cast<double>(written);
}

void InsertReadingAlone(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) benchmark::DoNotOptimize(vexil::InsertBytes(f.insertTab, f.insertText));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInsertText));
}

void InsertRawRead(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) benchmark::DoNotOptimize(vexil::ReadWholeFile(f.insertFile));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInsertText));
}

// The other direction over the same bytes: the codec decoding them in dump blocks.
void InsertCodecAlone(benchmark::State& state) {
  Fixture& f = TheFixture();
  const TableCodec codec(f.insertTab);
  const std::size_t size = f.insertBytes.size();
  std::size_t out = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < size; at += vexil::kDumpBlockSize) {
      out += codec
                 .DecodeBlock(f.rom.RomData() + at, std::min(vexil::kDumpBlockSize, size - at),
                              ReplaceVariant::Dump)
                 .size();
    }
  }
  benchmark::DoNotOptimize(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInsertText));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Fixture& f = TheFixture();
  std::printf("table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes; files in %s\n", f.tab.Count(1),
              f.tab.Count(2), f.tab.Count(3), f.tab.Count(4), f.folder.c_str());
  for (const bool japanese : {false, true}) {
    const std::string suffix = japanese ? "/japanese" : "";
    benchmark::RegisterBenchmark(("dump/whole_image_to_file" + suffix).c_str(), DumpWholeImage,
                                 japanese)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("dump/codec_alone" + suffix).c_str(), DumpCodecAlone, japanese)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RegisterBenchmark("dump/safe_write_alone", DumpWriteAlone)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("insert/1MiB_from_file", InsertFile)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("insert/reading_alone", InsertReadingAlone)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("insert/raw_file_read", InsertRawRead)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("insert/codec_alone_same_bytes", InsertCodecAlone)
      ->Unit(benchmark::kMillisecond);
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double dump = collector.Seconds("dump/whole_image_to_file");
  const double codec = collector.Seconds("dump/codec_alone");
  const double write = collector.Seconds("dump/safe_write_alone");
  if (dump > 0 && codec > 0) {
    std::printf(
        "\ndump of 40 MiB: %.3f s with the file written (%.1f MiB); codec alone %.3f s, safe write "
        "alone %.3f s, the rest %.3f s\n",
        dump, static_cast<double>(f.dumpSize) / (1 << 20), codec, write,
        std::max(0.0, dump - codec - write));
  }
  const double dumpJapanese = collector.Seconds("dump/whole_image_to_file/japanese");
  const double codecJapanese = collector.Seconds("dump/codec_alone/japanese");
  if (dump > 0 && dumpJapanese > 0) {
    std::printf(
        "dump of 40 MiB with the Japanese table: %.3f s with the file written (%.2fx the full "
        "table's), codec alone %.3f s (%.2fx)\n",
        dumpJapanese, dumpJapanese / dump, codecJapanese, codec > 0 ? codecJapanese / codec : 0.0);
  }
  const double insert = collector.Seconds("insert/1MiB_from_file");
  const double reading = collector.Seconds("insert/reading_alone");
  const double raw = collector.Seconds("insert/raw_file_read");
  const double insertCodec = collector.Seconds("insert/codec_alone_same_bytes");
  if (insert > 0 && reading > 0) {
    std::printf(
        "insert of 1 MiB of text (%zu bytes, the first %zu of them the image's own): %.2f ms from "
        "the file; reading the line alone %.2f ms, raw file read %.2f ms; the codec decoding the "
        "same bytes %.2f ms\n",
        f.insertBytes.size(), f.readBack, insert * 1e3, reading * 1e3, raw * 1e3,
        insertCodec * 1e3);
  }
  std::error_code ec;
  std::filesystem::remove_all(f.folder, ec);
  benchmark::Shutdown();
  return 0;
}
