// The line rules of table files, once: how the content splits into lines and what each line is.
// The reader applies them and the check reports on them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/tab.h"

namespace vexil {

constexpr std::size_t kTableLineMin = 2;
constexpr std::size_t kTableLineMax = 127;
constexpr char kTableEndOfFile = 26;  // Ctrl+Z

enum class TableLineKind {
  Length,     // fewer than 2 or more than 127 characters: ignored
  EndCode,    // "/" line
  LineBreak,  // "*" line
  Entry,
  Bookmark,
  Name,
  NoForm,  // none of the forms: ignored
};

// Views into the line given to ClassifyTableLine.
struct TableLine {
  TableLineKind kind = TableLineKind::NoForm;
  int keyLength = 0;      // Entry: 1 to 4
  std::string_view key;   // Entry: the key as written; Bookmark: the address
  std::string_view text;  // Entry: its text; Bookmark: the name; EndCode, LineBreak: the code
  // The name the line sets: every Name line, and an Entry line that begins with "[" and holds a
  // "]" before its "=" ("[ab]=x" names the table "ab" and is a 2-byte entry).
  bool setsName = false;
  std::string_view name;
};

// Lengths and positions count characters: UTF-8 characters in a UTF-8 table (a byte that begins
// none counts as one), bytes otherwise.
TableLine ClassifyTableLine(std::string_view line, TextEncoding encoding = TextEncoding::Cp1250);

// Applies a classified line to the record; false when it is a bookmark left out because the
// bookmarks are full (a name it carries is still set).
bool ApplyTableLine(Tab& tab, const TableLine& line);

// Calls f(number, line) for every line of a table file's content, numbered from 1: a line ends at
// LF, a CR is dropped wherever it stands (so a lone CR ends no line), Ctrl+Z ends the content, and
// a last line without LF counts when it holds anything.
template <class F>
void ForEachTableLine(std::string_view content, F&& f) {
  std::string line;
  line.reserve(kTableLineMax + 1);
  std::size_t number = 1;
  for (const char c : content) {
    if (c == kTableEndOfFile) break;
    if (c == '\n') {
      f(number, std::string_view(line));
      line.clear();
      ++number;
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) f(number, std::string_view(line));
}

}  // namespace vexil
