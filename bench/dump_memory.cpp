// The memory a dump of a 40 MiB image takes beside the image, with a full table built from the
// image itself: the dump streamed to disk as it is decoded (DumpText) beside the whole text built
// first and then written (DumpFileText and ReplaceFile).
//
// Every allocation of this program goes through the counting operator new below, which keeps the
// bytes held (as malloc_usable_size gives them) and their peak. A benchmark's figure is its peak
// minus what was held when it began: the image, the table and the codec are held already, so it is
// the heap the dump itself takes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "platform/files.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/dump.h"

// This operator new is malloc, so its delete frees: GCC pairs new with free when it inlines
// them and warns all the same.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Counted(void* p) {
  if (p == nullptr) return p;
  const std::size_t now = heldBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  heldBytes.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

void* Allocate(std::size_t size) {
  return Counted(std::malloc(size == 0 ? 1 : size));
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  void* p = nullptr;
  const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
  if (::posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) return nullptr;
  return Counted(p);
}

// The heap held now, and the peak from now on measured from it.
std::size_t StartMeasuring() {
  const std::size_t now = heldBytes.load();
  peakBytes.store(now);
  return now;
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  void* p = AllocateAligned(size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}

namespace {

using vexil::RomImage;
using vexil::Tab;
using vexil::TableCodec;

constexpr std::uint64_t kSeed = 0xD0117;
constexpr std::size_t kImageSize = 40u * 1024 * 1024;

struct Fixture {
  std::filesystem::path folder;
  RomImage rom;
  Tab tab;
  TableCodec codec;
  std::uint32_t end = 0;  // the end mark of the whole image
};

Fixture& TheFixture() {
  static Fixture f = [] {
    Fixture fixture;
    fixture.folder = std::filesystem::temp_directory_path() /
                     ("vexil-bench-dump-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(fixture.folder);
    std::mt19937_64 rng(kSeed);
    const vexil::bench::Bytes image = vexil::bench::RomLikeImage(rng, kImageSize);
    fixture.tab = vexil::bench::TableFor(image, rng);
    const auto romFile = fixture.folder / "image.bin";
    vexil::ReplaceFile(romFile, image.data(), image.size());
    fixture.rom.LoadRom(romFile);
    fixture.end = static_cast<std::uint32_t>(kImageSize - 1);
    return fixture;
  }();
  return f;
}

struct Figures {
  std::size_t peakAbove = 0;  // the most heap held during one dump beyond what was held before
  std::uintmax_t fileSize = 0;
};
Figures streamed, wholeString;

void Report(benchmark::State& state, Figures& figures, std::size_t peakAbove,
            const std::filesystem::path& file) {
  figures.peakAbove = std::max(figures.peakAbove, peakAbove);
  figures.fileSize = std::filesystem::file_size(file);
  state.counters["peak_heap_MiB"] = static_cast<double>(figures.peakAbove) / (1 << 20);
  state.counters["file_MiB"] = static_cast<double>(figures.fileSize) / (1 << 20);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}

// What the window and vexil-cli do: DumpText, the blocks going to disk as they are decoded.
void DumpStreamed(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.codec.Sync(f.tab);  // decoded once before measuring, as the window's codec already is
  const auto file = f.folder / "streamed.txt";
  std::size_t peakAbove = 0;
  for (auto _ : state) {
    const std::size_t before = StartMeasuring();
    vexil::DumpText(file, f.rom, f.tab, f.codec, 0, f.end);
    peakAbove = std::max(peakAbove, peakBytes.load() - before);
  }
  Report(state, streamed, peakAbove, file);
}

// The baseline: the whole text in one string, then one safe write of it.
void DumpWholeString(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.codec.Sync(f.tab);
  const auto file = f.folder / "whole.txt";
  std::size_t peakAbove = 0;
  for (auto _ : state) {
    const std::size_t before = StartMeasuring();
    const std::string text =
        vexil::DumpFileText(f.rom.RomData(), f.rom.RomSize(), f.codec, 0, f.end);
    vexil::ReplaceFile(file, text.data(), text.size());
    peakAbove = std::max(peakAbove, peakBytes.load() - before);
  }
  Report(state, wholeString, peakAbove, file);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Fixture& f = TheFixture();
  std::printf("table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes; files in %s\n", f.tab.Count(1),
              f.tab.Count(2), f.tab.Count(3), f.tab.Count(4), f.folder.c_str());
  benchmark::RegisterBenchmark("dump_memory/streamed", DumpStreamed)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark("dump_memory/whole_string_then_write", DumpWholeString)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  if (streamed.fileSize > 0 && wholeString.fileSize > 0) {
    const bool same = vexil::ReadWholeFile(f.folder / "streamed.txt") ==
                      vexil::ReadWholeFile(f.folder / "whole.txt");
    std::printf(
        "\ndump of a %zu-byte image (%ju-byte file, %s both ways): peak heap beside the image "
        "%zu bytes streamed, %zu bytes as one string (%.1f times as much); %.3f s and %.3f s\n",
        kImageSize, streamed.fileSize, same ? "the same" : "NOT THE SAME", streamed.peakAbove,
        wholeString.peakAbove,
        static_cast<double>(wholeString.peakAbove) / static_cast<double>(streamed.peakAbove),
        collector.Seconds("dump_memory/streamed"),
        collector.Seconds("dump_memory/whole_string_then_write"));
  }
  std::error_code ec;
  std::filesystem::remove_all(f.folder, ec);
  benchmark::Shutdown();
  return 0;
}
