// What the dump and insert tests share: tables built in place, images loaded from bytes, the
// golden folders of tests/data, and the cap on file sizes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rom/rom_image.h"
#include "table/tab.h"
#include "tests/support/file_size_cap.h"
#include "tests/support/temp_files.h"

namespace vexil::testing {

using Bytes = std::vector<std::uint8_t>;

// One table entry; the key in key form, as the record stores it ("81|$40").
struct Entry {
  int n;
  std::string key;
  std::string text;
};

// The entries in consecutive slots of their key length, all in force.
inline Tab MakeTab(const std::vector<Entry>& entries) {
  Tab tab;
  for (const Entry& entry : entries) {
    const auto index = static_cast<std::size_t>(entry.n - 1);
    tab.Keys(entry.n)[tab.Counts[index]] = entry.key;
    tab.Texts(entry.n)[tab.Counts[index]] = entry.text;
    ++tab.Counts[index];
  }
  return tab;
}

// An image holding `bytes`, loaded from a file in `folder`.
inline void LoadImage(RomImage& rom, const TempFolder& folder,
                      const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path file = folder / "image.bin";
  WriteFile(file, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(rom.LoadRom(file));
}

inline std::vector<std::uint8_t> ImageBytes(const RomImage& rom) {
  return std::vector<std::uint8_t>(rom.RomData(), rom.RomData() + rom.RomSize());
}

inline std::filesystem::path GoldenFolder(const std::string& name) {
  return std::filesystem::path(VEXIL_TEST_DATA) / name;
}

}  // namespace vexil::testing
