// Which of the six emulator programs a ROM file is started in, by its file's extension.
#pragma once

#include <array>
#include <string_view>

#include "settings/settings.h"

namespace vexil {

struct EmulatorExtension {
  std::string_view extension;
  int entry;  // into Settings::EmulatorPaths
};

// Compared exactly, case included: "game.GBA" is none of these and falls to the last entry.
inline constexpr std::array<EmulatorExtension, 11> kEmulatorExtensions{{
    {".gba", 0},
    {".gbc", 0},
    {".gb", 0},
    {".nes", 1},
    {".smc", 2},
    {".bin", 3},
    {".smd", 3},
    {".ggd", 3},
    {".n64", 4},
    {".rom", 4},
    {".v64", 4},
}};
// Any other extension, or none.
inline constexpr int kOtherEmulator = kEmulatorEntries - 1;

// The text from the last "." of the path's file-name part on, the dot included; empty when the
// file name has no ".". The folders never count, even when a folder's name holds a ".".
constexpr std::string_view FileExtension(std::string_view path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

constexpr int EmulatorEntryFor(std::string_view path) {
  const std::string_view extension = FileExtension(path);
  for (const EmulatorExtension& known : kEmulatorExtensions) {
    if (known.extension == extension) return known.entry;
  }
  return kOtherEmulator;
}

}  // namespace vexil
