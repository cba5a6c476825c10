// The texts the window and the command line both show: the refusals of loading, dumping and
// inserting, and the warning about a table's lines left out, in Polish (the window's language) and
// English side by side.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/insert.h"

namespace vexil {

enum class Language { Polish, English };

struct Message {
  std::string_view Polish;
  std::string_view English;

  std::string_view In(Language language) const {
    return language == Language::English ? English : Polish;
  }
};

// The pattern with "%1" to "%9" replaced by the arguments; other text, and a "%" followed by
// anything else or by a number past the arguments, stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// The window breaks this one over two lines of its box.
inline constexpr Message kRomTooLargeText{
    "Nieobsługuje większych\r\n plików niż 40MB.",
    "Files larger than\r\n 40MB are not supported.",
};

inline constexpr Message kEndBeforeStartText{
    "Adres końca jest przed adresem startu.",
    "The end address lies before the start address.",
};

// "%1": the number of lines.
inline constexpr Message kLinesLeftOutText{
    "Pominięto %1 wpisów: tablica mieści 255 wpisów każdej długości i 20 zakładek.",
    "Left out %1 entries: a table holds 255 entries of each length and 20 bookmarks.",
};

// The refusal of an insert, for the three results that refuse; empty texts for Written and NoImage.
Message InsertRefusalText(InsertResult result);

// The window program started with no display to show on; printed after "vexil: ".
inline constexpr Message kNoDisplayText{
    "potrzebny jest ekran graficzny (nie ustawiono DISPLAY ani WAYLAND_DISPLAY); bez niego działa "
    "vexil-cli",
    "a graphical display is needed (neither DISPLAY nor WAYLAND_DISPLAY is set); vexil-cli works "
    "without one",
};

// The language of the programs' messages on a terminal: English when the first non-empty of
// LC_ALL, LC_MESSAGES and LANG begins with "en", else Polish, as the window speaks.
Language MessageLanguage(std::string_view lcAll, std::string_view lcMessages,
                         std::string_view lang);

}  // namespace vexil
