// The settings the program keeps in memory while it runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace vexil {

inline constexpr int kEmulatorEntries = 6;

struct Settings {
  // The emulator programs by family (GB/GBC/GBA, NES, SNES, SEGA, N64, any other extension); an
  // empty path means none is set.
  std::array<std::filesystem::path, kEmulatorEntries> EmulatorPaths;
  // Characters in a line of the game's text box, against which text entry counts.
  std::uint8_t LineLength = 32;
};

}  // namespace vexil
