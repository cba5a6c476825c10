// The texts the window and the command line both show: the refusals of loading, dumping,
// inserting and searching, the warning about a table's lines left out and the count of relative
// hits, in Polish (the window's language) and English side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/dump.h"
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

// The bookmark lines past the 20th a table file holds; "%1": how many.
inline constexpr Message kLinesLeftOutText{
    "Pominięte zakładki: %1. Tablica mieści 20 zakładek.",
    "Bookmarks left out: %1. A table holds 20 bookmarks.",
};

// The refusal of a search text the table cannot encode; "%1": the character.
inline constexpr Message kUncoveredCharacterText{
    "Tablica nie ma wpisu dla znaku \"%1\": tekstu nie szukano.",
    "The table has no entry for the character \"%1\": the text was not searched for.",
};

// After a relative search with more hits than the 31 the window keeps; "%1": how many in all.
inline constexpr Message kRelativeTotalText{
    "Pasujących miejsc w sumie: %1.",
    "Places that match in all: %1.",
};

// The refusal of an insert with fixed words (the header's and the image's); empty texts for the
// others, which InsertRefusal fills in.
Message InsertRefusalText(InsertResult result);

// "%1": by how many bytes, as ByteCountText gives it.
inline constexpr Message kInsertPastRangeText{
    "Tekst jest za długi o %1: sięga za zakres z pierwszej linii pliku.",
    "The text is %1 too long: it runs past the range in the file's first line.",
};

// Text that no entry writes; "%1" the line, "%2" the column, "%3" the text.
inline constexpr Message kInsertCharacterText{
    "Linia %1, kolumna %2: żaden wpis tablicy nie zapisuje znaku \"%3\".",
    "Line %1, column %2: no table entry writes the character \"%3\".",
};
inline constexpr Message kInsertNameText{
    "Linia %1, kolumna %2: \"%3\" nie nazywa żadnego wpisu tablicy.",
    "Line %1, column %2: \"%3\" names no table entry.",
};
inline constexpr Message kInsertHexText{
    "Linia %1, kolumna %2: \"%3\" nie jest bajtem: po <$ stoją dwie cyfry szesnastkowe.",
    "Line %1, column %2: \"%3\" is no byte: <$ takes two hex digits.",
};

// "1 bajt", "3 bajty", "5 bajtów"; "1 byte", "3 bytes".
std::string ByteCountText(std::uint64_t count, Language language);

// The whole refusal of a plan that is not Written, its fault's text as the plan holds it; empty
// for Written and NoImage.
std::string InsertRefusal(const InsertPlan& plan, Language language);

inline constexpr Message kEmptyImageText{
    "Plik ROM jest pusty: nie ma czego zrzucić.",
    "The ROM file is empty: there is nothing to dump.",
};

// The refusal of a dump range; empty texts for Written.
Message DumpRefusalText(DumpResult result);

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
