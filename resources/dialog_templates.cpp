#include "resources/dialog_templates.h"

#include <algorithm>
#include <array>

namespace vexil {
namespace {

using enum ControlKind;

// "Dodaj znak lub DTE": the selected bytes' digits and the text they stand for.
constexpr std::array<ControlTemplate, 4> kAddEntryControls{{
    {CenteredText, res::kAddEntryKey, 3, 6, 58, 13, ""},
    // Scrolls, so that a text longer than the edit can be typed and then cut to 20 characters.
    {Edit, res::kAddEntryText, 64, 6, 80, 14, "", true},
    {DefaultPushButton, res::kOk, 10, 27, 50, 14, "&Dodaj"},
    {PushButton, res::kCancel, 88, 27, 50, 14, "&Anuluj"},
}};

constexpr std::array<ControlTemplate, 5> kAboutControls{{
    {Icon, -1, 5, 9, 0, 0, "", false, res::kProgramIcon},
    {CenteredText, -1, 33, 6, 87, 8, "Vexil - Rom Hex Edytor"},
    {CenteredText, res::kAboutVersion, 40, 15, 70, 8, "Wersja"},
    {CenteredText, res::kAboutDate, 53, 25, 43, 8, ""},
    {DefaultPushButton, res::kOk, 51, 59, 50, 14, "OK"},
}};

// One row per emulator group: label, path edit, browse button. Labels sit 3 units below the top
// of their row, centred on the edit's height. Every edit scrolls, so that it takes a whole path
// up to the limit whatever its width.
struct EmulatorRow {
  std::string_view label;
  int top;
};
constexpr std::array<EmulatorRow, res::kEmulatorEntries> kEmulatorRows{{
    {"GB(C/A):", 7},
    {"NES:", 26},
    {"SNES:", 45},
    {"SEGA:", 64},
    {"N64:", 83},
    {"INNY:", 101},
}};

constexpr auto kEmulatorControls = [] {
  std::array<ControlTemplate, res::kEmulatorEntries * 3 + 2> controls{};
  std::size_t n = 0;
  for (int i = 0; i < res::kEmulatorEntries; ++i) {
    const EmulatorRow& row = kEmulatorRows[static_cast<std::size_t>(i)];
    controls[n++] = {LeftText, -1, 7, row.top + 3, 40, 8, row.label};
    controls[n++] = {Edit, res::kEmulatorPathEdit + i, 49,  row.top, 121, 14, "", true,
                     0,    res::kEmulatorPathMax,      true};
    controls[n++] = {PushButton,     res::kEmulatorBrowseButton + i, 174, row.top, 50, 14,
                     "Przeglądaj..."};
  }
  controls[n++] = {DefaultPushButton, res::kOk, 49, 124, 50, 14, "OK"};
  controls[n++] = {PushButton, res::kCancel, 120, 124, 50, 14, "Anuluj"};
  return controls;
}();

constexpr std::array<DialogTemplate, 3> kTemplates{{
    {res::kAddEntryDialog, "Dodaj znak lub DTE", 10, 10, 149, 44, "MS SANS SERIF", 8, false, true,
     kAddEntryControls},
    {res::kAboutBox, "O Vexil", 0, 0, 152, 77, "MS Sans Serif", 8, true, true, kAboutControls},
    {res::kEmulatorSettings, "Ustawienia emulatorów", 0, 0, 232, 141, "MS Sans Serif", 8, true,
     true, kEmulatorControls},
}};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  const auto at = std::find_if(kTemplates.begin(), kTemplates.end(),
                               [id](const DialogTemplate& t) { return t.id == id; });
  return at == kTemplates.end() ? nullptr : &*at;
}

std::span<const DialogTemplate> DialogTemplates() {
  return kTemplates;
}

}  // namespace vexil
