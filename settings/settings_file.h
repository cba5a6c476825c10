// The settings file: where it lives, and the values it keeps from one run to the next.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace vexil {

class IniFile;

inline constexpr int kRecentFiles = 5;

// The main window's position and size.
struct WindowBounds {
  int Left = 240;
  int Top = 228;
  int Height = 374;
  int Width = 578;

  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// Everything the file holds, as plain values.
struct StoredSettings {
  WindowBounds Window;
  std::array<std::filesystem::path, kEmulatorEntries> EmulatorPaths;
  // The recent ROM files of items 1 to 5; an empty path is an item holding none.
  std::array<std::filesystem::path, kRecentFiles> RecentFiles;
  // The item that the next opened file fills; 6 stands for 1.
  std::uint8_t RecentSlot = 1;
  std::uint8_t LineLength = 32;

  friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// Reads every value. The window bounds and the emulator paths keep what `values` holds when the
// file lacks them; recent files default to none, the slot to 1, the line length to 32. A number
// that does not read counts as missing; the slot and the line length keep its low 8 bits.
void LoadSettings(const IniFile& ini, StoredSettings& values);
// The file at `file`; a missing one holds no keys.
void LoadSettings(const std::filesystem::path& file, StoredSettings& values);

// Writes all seventeen keys, in their order. A path holding a line end (CR or LF) cannot be kept
// in the file and is written empty.
void SaveSettings(IniFile& ini, const StoredSettings& values);
// Creates the file's folder when missing, keeps the file's other lines, and replaces the file
// through the safe replacement; raises EInOutError.
void SaveSettings(const std::filesystem::path& file, const StoredSettings& values);

// The caption of a recent-file item: the text after the path's last "/" or "\", so that a path
// written on Windows shows its file name too.
std::string RecentCaption(std::string_view path);

// --- where the file lives ----------------------------------------------------------------------

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// $HOME/.config; empty when neither is known. Null stands for an unset variable.
std::filesystem::path UserConfigFolder(const char* xdgConfigHome, const char* home);

// The folders that programs are installed in: /usr (with /usr/local), /opt, /bin, /sbin and the
// /lib folders. Root owns and may write them, so neither ownership nor permission tells them apart
// from a folder of its own. `folder` is absolute; compared by its components, not as text.
bool IsSystemFolder(const std::filesystem::path& folder);

// Whether the program runs from a folder of the user's own (a build tree, an unpacked copy, a
// memory stick), where its settings may stay beside it: the user owns the folder and may write it,
// and it is not a system folder. A program anywhere else is installed.
bool IsOwnProgramFolder(const std::filesystem::path& folder, bool writable, bool ownedByUser);

// The program's path with ".ini" when its folder is the user's own; otherwise that file name in
// the folder "vexil" of `configFolder`. With no configuration folder the program's folder is kept,
// and a close that cannot write there says so.
std::filesystem::path ChooseSettingsFile(const std::filesystem::path& program, bool ownFolder,
                                         const std::filesystem::path& configFolder);

// ChooseSettingsFile for this system and its environment: the program's folder with its links
// resolved, owned by the effective user; the home folder from $HOME, or from the user's account
// when $HOME is unset or empty.
std::filesystem::path SettingsFileFor(const std::filesystem::path& program);

}  // namespace vexil
