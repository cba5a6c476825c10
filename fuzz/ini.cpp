// The ini file and the settings on any bytes. The whole input is the file; the same bytes, read
// from the front, choose the writes. Properties: what the reader makes of a file is kept when the
// file is written again (the text reads back to the same keys and values, and to the same text);
// keys written read back their last value whatever case their names were given in, the other keys
// keep theirs; and the settings SaveSettings writes into any file read back to the same values,
// a path holding a line end (CR or LF) as empty, both in memory and through a real file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/ini_file.h"
#include "settings/settings_file.h"

namespace {

using vexil::IniFile;
using vexil::StoredSettings;
using vexil::fuzz::Escape;
using vexil::fuzz::Fail;
using vexil::fuzz::Reader;
using vexil::fuzz::Require;
using vexil::fuzz::ScratchFolder;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Every key in force, by its names folded, with its value.
using Model = std::map<std::pair<std::string, std::string>, std::string>;

Model ModelOf(const IniFile& ini) {
  Model model;
  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) {
      Require(ini.ValueExists(section, key), "a listed key is not found",
              Escape(section) + " " + Escape(key));
      const bool fresh =
          model.emplace(std::pair(Lower(section), Lower(key)), ini.ReadString(section, key, ""))
              .second;
      Require(fresh, "a key listed twice", Escape(section) + " " + Escape(key));
    }
  }
  return model;
}

std::string Describe(const Model& model) {
  std::string out;
  for (const auto& [names, value] : model) {
    out += "  [" + Escape(names.first) + "] " + Escape(names.second) + " = " + Escape(value) + "\n";
  }
  return out;
}

void RequireSame(const Model& expected, const Model& actual, std::string_view what,
                 const std::string& text) {
  if (expected != actual) {
    Fail(what, "expected:\n" + Describe(expected) + "got:\n" + Describe(actual) +
                   "text: " + Escape(text));
  }
}

// A name in a case chosen by the input.
std::string Recase(std::string name, Reader& in) {
  for (char& c : name) {
    if (in.Byte() & 1) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

std::string Bytes(Reader& in, std::size_t most, bool lineFeeds) {
  std::string out(in.Below(most + 1), '\0');
  for (char& c : out) {
    c = static_cast<char>(in.Byte());
    if ((c == '\n' || c == '\r') && !lineFeeds) c = ' ';
  }
  return out;
}

const char* const kNames[] = {"WINDOW", "EMU", "LastFile", "Dlugosc", "Lini", "1", "", "a b"};

std::string PickSection(const IniFile& ini, Reader& in) {
  const std::vector<std::string> sections = ini.Sections();
  if (!sections.empty() && (in.Byte() & 1)) return Recase(sections[in.Below(sections.size())], in);
  return Recase(kNames[in.Below(std::size(kNames))], in);
}

std::string PickKey(const IniFile& ini, const std::string& section, Reader& in) {
  const std::vector<std::string> keys = ini.Keys(section);
  if (!keys.empty() && (in.Byte() & 1)) return Recase(keys[in.Below(keys.size())], in);
  return Recase(kNames[in.Below(std::size(kNames))], in);
}

StoredSettings RandomSettings(Reader& in) {
  const auto number = [&in] {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | in.Byte();
    return static_cast<std::int32_t>(value);
  };
  StoredSettings values;
  values.Window = {number(), number(), number(), number()};
  for (auto& path : values.EmulatorPaths) path = Bytes(in, 12, (in.Byte() & 15) == 0);
  for (auto& path : values.RecentFiles) path = Bytes(in, 12, (in.Byte() & 15) == 0);
  values.RecentSlot = in.Byte();
  values.LineLength = in.Byte();
  return values;
}

// Values that no file gives, so that a default taken instead of a value shows.
StoredSettings Unlikely() {
  StoredSettings values;
  values.Window = {-11, -22, -33, -44};
  for (auto& path : values.EmulatorPaths) path = "(default)";
  return values;
}

std::string Describe(const StoredSettings& v) {
  std::string out = "window " + std::to_string(v.Window.Left) + " " + std::to_string(v.Window.Top) +
                    " " + std::to_string(v.Window.Height) + " " + std::to_string(v.Window.Width);
  for (const auto& path : v.EmulatorPaths) out += "\n  emu " + Escape(path.string());
  for (const auto& path : v.RecentFiles) out += "\n  recent " + Escape(path.string());
  return out + "\n  slot " + std::to_string(v.RecentSlot) + " line " + std::to_string(v.LineLength);
}

void RequireSettings(const StoredSettings& expected, const StoredSettings& actual,
                     std::string_view what) {
  if (!(expected == actual)) {
    Fail(what, "expected " + Describe(expected) + "\ngot " + Describe(actual));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Reader in(data, size);

  IniFile ini("fuzz.ini", text);
  Model model = ModelOf(ini);
  {
    const std::string written = ini.Text();
    const IniFile again("fuzz.ini", written);
    RequireSame(model, ModelOf(again), "the text written reads back to other keys", written);
    Require(again.Text() == written, "the text written is written otherwise", Escape(written));
  }

  StoredSettings loaded = Unlikely();
  vexil::LoadSettings(ini, loaded);

  const std::size_t writes = in.Below(8);
  for (std::size_t i = 0; i < writes; ++i) {
    const std::string section = PickSection(ini, in);
    const std::string key = PickKey(ini, section, in);
    const std::string value = Bytes(in, 10, false);
    ini.WriteString(section, key, value);
    model[{Lower(section), Lower(key)}] = value;
  }
  const std::string written = ini.Text();
  RequireSame(model, ModelOf(ini), "the keys written are not what they were given", written);
  const IniFile again("fuzz.ini", written);
  RequireSame(model, ModelOf(again), "the keys written read back otherwise", written);
  Require(again.Text() == written, "the text written is written otherwise", Escape(written));

  const StoredSettings values = RandomSettings(in);
  StoredSettings expected = values;
  const auto unstorable = [](std::filesystem::path& path) {
    if (path.string().find_first_of("\r\n") != std::string::npos) path.clear();
  };
  for (auto& path : expected.EmulatorPaths) unstorable(path);
  for (auto& path : expected.RecentFiles) unstorable(path);
  vexil::SaveSettings(ini, values);
  StoredSettings read = Unlikely();
  vexil::LoadSettings(IniFile("fuzz.ini", ini.Text()), read);
  RequireSettings(expected, read, "the settings written read back otherwise");

  if (size > 0 && data[0] % 16 == 0) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "vexil.ini";
    IniFile(file, text).UpdateFile();
    vexil::SaveSettings(file, values);
    StoredSettings fromFile = Unlikely();
    vexil::LoadSettings(file, fromFile);
    RequireSettings(expected, fromFile, "the settings file reads back otherwise");
  }
  return 0;
}
