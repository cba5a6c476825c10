// Checking a table file: the record the reader makes of it, and a note for every line whose effect
// is not what its writer likely meant. The reader and the check share one line classifier
// (table/table_line.h), so both read every line alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "table/tab.h"

namespace vexil {

enum class TableFinding {
  ByteOrderMark,        // the file begins with the UTF-8 mark but is not valid UTF-8 (line 1)
  LineLength,           // line shorter than 2 or longer than 127 characters: ignored by the reader
  NoForm,               // not an entry, bookmark, name or code line: ignored
  CodeSecondCharacter,  // a "/" or "*" line whose second character is no "=" ("/FF=[end]"):
                        // the code is read from the third character on, a key was likely meant
  BookmarksFull,        // the 20 bookmarks were already taken: left out
  NeverMatches,         // key holds characters other than hex digits: can never match a byte
  NeverReached,         // an earlier entry of the same key length has the same key, as keys match
  SharedText,    // later entries in table order have the same text; the insert writes this key
  NameReplaced,  // a later name line replaces this one (the last name wins)
  CodeReplaced,  // a later code line of the same kind ("*" or "/") replaces this one
};

// NeverMatches and NeverReached speak of the image's bytes. Entry texts are decoded again by later
// entries, so where texts hold "$" and "|" such an entry can still match text that others insert.
struct TableNote {
  std::size_t line = 0;  // 1-based line of the file, counted by its line feeds
  TableFinding finding{};
  int keyLength = 0;            // 1-4 for entry findings, 0 otherwise
  std::size_t earlierLine = 0;  // NeverReached: the line of the entry that takes the key;
                                // NameReplaced, CodeReplaced: the line that replaces this one;
                                // ByteOrderMark: the first line with bytes that are no UTF-8
  std::size_t length = 0;       // LineLength: the line's length in characters
  // Entry findings: the key as written (plain digits) and the text as written, before the record
  // cuts it. Bookmark findings: the address and the name. NameReplaced: the name. CodeReplaced and
  // CodeSecondCharacter: key "*" or "/" and the code as read.
  std::string key, text;
  std::string meantKey;               // CodeSecondCharacter: the line from its second character
                                      // to its first "=" ("FF" of "/FF=[end]")
  std::vector<std::size_t> sameText;  // SharedText: the lines of the other entries, in table order
};

struct TableCheck {
  Tab tab;                       // the record exactly as LoadTableFromText leaves a fresh Tab
  std::size_t linesLeftOut = 0;  // == LoadTableFromText(...).LinesLeftOut
  std::vector<TableNote> notes;  // in line order; notes of one line in the order of the enum
};

// Lines empty or of spaces and tabs alone are no findings; nor is an entry with an empty text,
// which matches and makes its bytes vanish, nor do empty texts count as shared. Bookmarks left
// out get only their BookmarksFull note. Keys compare as they match (MatchKeyOf): "a1" after "A1"
// is never reached, and lowercase hex digits match. Entries whose key an earlier one of their
// length takes are no part of a SharedText note.
TableCheck CheckTableText(std::string_view content);

// The same for a file; raises EInOutError when it cannot be read.
TableCheck CheckTableFile(const std::filesystem::path& file);

}  // namespace vexil
