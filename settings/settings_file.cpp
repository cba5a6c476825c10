/*
 * Carries the stored settings between memory and an INI file, and chooses where that file lives.
 * Loading and saving walk the same sections and key tables, so a value goes back into the field it
 * came from. The overloads taking a path open the INI file and hand over to those taking an
 * IniFile. SettingsFileFor gathers the facts about folder, owner and environment, and the small
 * functions above it decide from their arguments alone.
 */
#include "settings/settings_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace vexil {

namespace {

// Shared by loading and saving: a changed spelling leaves the values in existing files unread.
constexpr std::string_view kWindow = "WINDOW";
constexpr std::string_view kEmu = "EMU";
constexpr std::string_view kLastFile = "LastFile";
constexpr std::string_view kDlugosc = "Dlugosc";

// The position is the index into EmulatorPaths, so the order must match the entry numbers in
// kEmulatorExtensions: ".smc" has entry 2, stored under "SNES".
constexpr std::array<std::string_view, kEmulatorEntries> kEmulatorKeys = {"GBA",  "NES", "SNES",
                                                                          "SEGA", "N64", "Other"};
constexpr std::array<std::string_view, kRecentFiles> kRecentKeys = {"1", "2", "3", "4", "5"};

// Wraps modulo 256 instead of clamping: 300 becomes 44 and -1 becomes 255.
std::uint8_t LowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// stat follows links, so the owner compared is the target's. A folder that cannot be examined
// counts as not owned.
bool OwnedByUser(const std::filesystem::path& folder) {
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::geteuid();
}

// $HOME, else the home folder of the effective user's account; empty when neither is known.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // No matching account is reported as success with a null result, so both are tested.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  // pw_dir points into the local buffer; the returned string copies it before the buffer goes.
  return found->pw_dir;
}

// An INI value ends with its line, so a path holding a line break is stored as empty rather than
// spilling into further lines.
std::string StoredPath(const std::filesystem::path& path) {
  std::string bytes = path.string();
  if (bytes.find_first_of("\r\n") != std::string::npos) bytes.clear();
  return bytes;
}

}  // namespace

// Missing window and emulator values keep what the caller put in `values`; missing recent files
// become empty, and the last two numbers fall back to 1 and 32.
void LoadSettings(const IniFile& ini, StoredSettings& values) {
  WindowBounds& window = values.Window;
  window.Left = ini.ReadInteger(kWindow, "Left", window.Left);
  window.Top = ini.ReadInteger(kWindow, "Top", window.Top);
  window.Height = ini.ReadInteger(kWindow, "Height", window.Height);
  window.Width = ini.ReadInteger(kWindow, "Width", window.Width);
  for (std::size_t i = 0; i < kEmulatorKeys.size(); ++i) {
    values.EmulatorPaths[i] =
        ini.ReadString(kEmu, kEmulatorKeys[i], values.EmulatorPaths[i].string());
  }
  for (std::size_t i = 0; i < kRecentKeys.size(); ++i) {
    values.RecentFiles[i] = ini.ReadString(kLastFile, kRecentKeys[i], "");
  }
  values.RecentSlot = LowByte(ini.ReadInteger(kLastFile, "Actual", 1));
  values.LineLength = LowByte(ini.ReadInteger(kDlugosc, "Lini", 32));
}

void LoadSettings(const std::filesystem::path& file, StoredSettings& values) {
  LoadSettings(IniFile(file), values);
}

void SaveSettings(IniFile& ini, const StoredSettings& values) {
  ini.WriteInteger(kWindow, "Left", values.Window.Left);
  ini.WriteInteger(kWindow, "Top", values.Window.Top);
  ini.WriteInteger(kWindow, "Height", values.Window.Height);
  ini.WriteInteger(kWindow, "Width", values.Window.Width);
  for (std::size_t i = 0; i < kEmulatorKeys.size(); ++i) {
    ini.WriteString(kEmu, kEmulatorKeys[i], StoredPath(values.EmulatorPaths[i]));
  }
  for (std::size_t i = 0; i < kRecentKeys.size(); ++i) {
    ini.WriteString(kLastFile, kRecentKeys[i], StoredPath(values.RecentFiles[i]));
  }
  ini.WriteInteger(kLastFile, "Actual", values.RecentSlot);
  ini.WriteInteger(kDlugosc, "Lini", values.LineLength);
}

void SaveSettings(const std::filesystem::path& file, const StoredSettings& values) {
  const std::filesystem::path folder = file.parent_path();
  // A bare file name has no parent folder, and there is nothing to create.
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw EInOutError(error.value(), folder);
  }
  IniFile ini(file);
  SaveSettings(ini, values);
  ini.UpdateFile();
}

std::string RecentCaption(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A relative or empty XDG value is passed over in favour of the home folder. An empty result makes
// ChooseSettingsFile stay beside the program.
std::filesystem::path UserConfigFolder(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute()) return xdgConfigHome;
  if (home && *home) return std::filesystem::path(home) / ".config";
  return {};
}

// Only the first component below the root counts, compared whole: "/usr/local/bin" is a system
// folder, "/home/usr" and "/opt2" are not.
bool IsSystemFolder(const std::filesystem::path& folder) {
  static constexpr std::array<std::string_view, 8> kSystemFolders = {
      "usr", "opt", "bin", "sbin", "lib", "lib32", "lib64", "libx32"};
  if (!folder.is_absolute()) return false;
  const std::filesystem::path relative = folder.relative_path();
  if (relative.empty()) return false;
  const std::string top = relative.begin()->string();
  return std::find(kSystemFolders.begin(), kSystemFolders.end(), top) != kSystemFolders.end();
}

// Ownership and write access are not enough: run as root, the program would pass both in /usr/bin.
bool IsOwnProgramFolder(const std::filesystem::path& folder, bool writable, bool ownedByUser) {
  return writable && ownedByUser && !IsSystemFolder(folder);
}

// For "/usr/bin/prog" and the configuration folder "/home/u/.config", the second return gives
// "/home/u/.config/vexil/prog.ini".
std::filesystem::path ChooseSettingsFile(const std::filesystem::path& program, bool ownFolder,
                                         const std::filesystem::path& configFolder) {
  const std::filesystem::path beside = ChangeFileExt(program, ".ini");
  if (ownFolder || configFolder.empty()) return beside;
  return configFolder / "vexil" / beside.filename();
}

std::filesystem::path SettingsFileFor(const std::filesystem::path& program) {
  std::filesystem::path folder = program.parent_path();
  // A program path without a folder is judged by the current one.
  if (folder.empty()) folder = ".";
  std::error_code error;
  // Links resolved: a folder that leads into /usr is a system folder whatever it is called.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  if (!error) folder = resolved;
  const bool own = IsOwnProgramFolder(folder, FolderWritable(folder), OwnedByUser(folder));
  const std::string home = HomeFolder();
  return ChooseSettingsFile(program, own,
                            UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), home.c_str()));
}

}  // namespace vexil
