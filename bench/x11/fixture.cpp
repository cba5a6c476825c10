// The image the key-to-screen measurement and the held-key test open: a made-up ROM of text,
// padding and code-like noise, and beside it the full table a translator would build for it.
//
//   vexil_x11_fixture ROM [SIZE]   writes ROM (SIZE bytes, 1 MiB if none) and the .tbl beside it
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>

#include "bench/support/rom_fixtures.h"
#include "platform/files.h"
#include "table/table_file.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vexil_x11_fixture ROM [SIZE]\n");
    return 2;
  }
  std::size_t size = 1u << 20;
  if (argc == 3) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[2], &end, 0);
    if (end == argv[2] || *end != '\0' || value < 16 || value > (1ull << 31)) {
      std::fprintf(stderr, "vexil_x11_fixture: not a size from 16 bytes to 2 GiB: %s\n", argv[2]);
      return 2;
    }
    size = static_cast<std::size_t>(value);
  }
  try {
    const std::filesystem::path rom = argv[1];
    std::mt19937_64 rng(0x9A6E);
    const vexil::bench::Bytes image = vexil::bench::RomLikeImage(rng, size);
    vexil::ReplaceFile(rom, image.data(), image.size());
    vexil::SaveTable(vexil::bench::TableFor(image, rng), vexil::TableBesideRom(rom));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexil_x11_fixture: %s\n", error.what());
    return 1;
  }
  return 0;
}
