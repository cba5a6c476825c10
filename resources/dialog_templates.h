// The program's dialog templates: a dialog and its controls in dialog units, as the dialog
// runtime builds them. Plain data without Qt; texts are UTF-8.
//
// Dialog units scale with the template's font: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height. The dialog's size is that of
// its client area. A control id of -1 marks a control nobody addresses (labels, the icon).
#pragma once

#include <span>
#include <string_view>

namespace vexil {

enum class ControlKind {
  LeftText,      // static text, left-aligned
  CenteredText,  // static text, centred
  Edit,          // one-line edit
  PushButton,
  DefaultPushButton,  // Enter presses it when no other button has the focus
  Icon,               // an icon resource, shown at its own size
};

struct ControlTemplate {
  ControlKind kind = ControlKind::LeftText;
  int id = -1;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::string_view text;     // caption or initial text
  bool autoHScroll = false;  // an edit that scrolls as the user types past its right edge
  int iconId = 0;            // the icon resource of an Icon control
  int maxChars = 0;          // the most characters an edit takes; 0 for no limit of its own
  // An edit for a file path: it takes every character, since paths are native names and not
  // 8-bit texts of the program.
  bool filePath = false;
};

struct DialogTemplate {
  int id = 0;
  std::string_view caption;
  int x = 0;  // from the owner's origin, unless centred
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::string_view fontFace;
  int fontPoints = 8;
  bool centred = false;    // on the owner's screen instead of at (x, y)
  bool systemMenu = true;  // caption with a close box; every template has a modal frame
  std::span<const ControlTemplate> controls;
};

// Template and control ids, as the dialog procedures address them.
namespace res {

inline constexpr int kAddEntryDialog = 101;
inline constexpr int kAddEntryKey = 1000;   // the key's hex digits
inline constexpr int kAddEntryText = 1001;  // the text the user types

inline constexpr int kProgramIcon = 102;

inline constexpr int kAboutBox = 105;
inline constexpr int kAboutVersion = 1998;
inline constexpr int kAboutDate = 1999;

inline constexpr int kEmulatorSettings = 109;
inline constexpr int kEmulatorPathEdit = 1000;      // + entry 0 to 5
inline constexpr int kEmulatorBrowseButton = 1010;  // + entry 0 to 5
inline constexpr int kEmulatorEntries = 6;
inline constexpr int kEmulatorPathMax = 255;  // characters a path edit takes

// The command ids of the default push button and of cancelling (Escape, the close box).
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

}  // namespace res

// The template with that id, or nullptr when the program has none.
const DialogTemplate* FindDialogTemplate(int id);
// Every template, in id order.
std::span<const DialogTemplate> DialogTemplates();

}  // namespace vexil
