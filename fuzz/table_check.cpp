// The table check on any bytes. Its record is the reader's, field by field and slot by slot; it
// leaves out as many lines as the reader, one EntriesFull or BookmarksFull note for each; and its
// notes are exactly those of a plain reference that splits the bytes into lines and tells each
// line's kind on its own, so every note stands on a line of the kind it claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/support/check.h"
#include "table/tab.h"
#include "table/table_check.h"
#include "table/table_file.h"
#include "tests/support/same_record.h"

namespace {

using vexil::TableFinding;
using vexil::fuzz::Escape;
using vexil::fuzz::Fail;

struct Note {
  std::size_t line;
  TableFinding finding;
  int keyLength;
  std::size_t earlierLine, length;
  std::string key, text;
  bool operator==(const Note&) const = default;
};

std::string Describe(const std::vector<Note>& notes) {
  std::string out;
  for (const Note& n : notes) {
    out += "  line " + std::to_string(n.line) + " finding " +
           std::to_string(static_cast<int>(n.finding)) + " n " + std::to_string(n.keyLength) +
           " earlier " + std::to_string(n.earlierLine) + " length " + std::to_string(n.length) +
           " key " + Escape(n.key) + " text " + Escape(n.text) + "\n";
  }
  return out;
}

// The reference: lines as the reader's rules describe them, each told apart by where its "=",
// ")" and "]" stand rather than by a scan.
std::vector<std::string> Lines(std::string_view input) {
  std::vector<std::string> lines;
  std::string line;
  for (const char ch : input) {
    if (ch == 26) break;
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

enum class Kind { Length, Code, Entry, Bookmark, Name, NoForm };

struct Form {
  Kind kind = Kind::NoForm;
  std::size_t eq = 0;     // Entry: 1-based position of its "="
  std::size_t close = 0;  // Bookmark: of its ")"
  bool names = false;     // the line sets the name
  std::string name;
};

Form FormOf(const std::string& line) {
  Form f;
  const std::size_t len = line.size();
  if (len < 2 || len > 127) {
    f.kind = Kind::Length;
    return f;
  }
  if (line[0] == '/' || line[0] == '*') {
    f.kind = Kind::Code;
    return f;
  }
  for (const std::size_t p : {3, 5, 7, 9}) {
    if (p <= len && line[p - 1] == '=') {
      f.eq = p;
      break;
    }
  }
  const std::size_t paren = line[0] == '(' ? line.find(')', 1) : std::string::npos;
  if (paren != std::string::npos && (f.eq == 0 || paren + 1 < f.eq)) {
    f.kind = Kind::Bookmark;
    f.close = paren + 1;
    return f;
  }
  if (f.eq != 0) f.kind = Kind::Entry;
  if (line[0] == '[') {
    // the last "]" from position 2 on, and before the "=" of an entry
    const std::string scanned = f.eq != 0 ? line.substr(0, f.eq - 1) : line;
    const std::size_t bracket = scanned.rfind(']');
    if (bracket != std::string::npos && bracket >= 1) {
      f.names = true;
      f.name = line.substr(1, bracket - 1);
      if (f.kind != Kind::Entry) f.kind = Kind::Name;
    }
  }
  return f;
}

std::vector<Note> ReferenceNotes(std::string_view input) {
  const std::vector<std::string> lines = Lines(input);
  std::vector<Form> forms;
  for (const std::string& line : lines) forms.push_back(FormOf(line));
  // For each line, the next line that names the table, and the next code line of its kind.
  std::vector<std::size_t> nextName(lines.size(), 0), nextCode(lines.size(), 0);
  std::size_t name = 0, code[2] = {};
  for (std::size_t i = lines.size(); i-- > 0;) {
    nextName[i] = name;
    if (forms[i].names) name = i + 1;
    if (forms[i].kind == Kind::Code) {
      const int which = lines[i][0] == '*';
      nextCode[i] = code[which];
      code[which] = i + 1;
    }
  }
  std::vector<Note> notes;
  std::size_t entries[4] = {};
  std::size_t bookmarks = 0;
  std::map<std::string, std::size_t> first[4];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t number = i + 1;
    const Form& f = forms[i];
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    if (f.names && nextName[i] != 0) {
      notes.push_back({number, TableFinding::NameReplaced, 0, nextName[i], 0, "", f.name});
    }
    switch (f.kind) {
      case Kind::Length:
        if (!blank) notes.push_back({number, TableFinding::LineLength, 0, 0, line.size(), "", ""});
        break;
      case Kind::NoForm:
        if (!blank) notes.push_back({number, TableFinding::NoForm, 0, 0, 0, "", ""});
        break;
      case Kind::Code:
        if (nextCode[i] != 0) {
          notes.push_back({number, TableFinding::CodeReplaced, 0, nextCode[i], 0, line.substr(0, 1),
                           line.substr(2)});
        }
        break;
      case Kind::Name:
        break;
      case Kind::Bookmark: {
        if (bookmarks++ >= 20) {
          notes.push_back({number, TableFinding::BookmarksFull, 0, 0, 0,
                           line.substr(1, f.close - 2), line.substr(f.close)});
        }
        break;
      }
      case Kind::Entry: {
        const int n = static_cast<int>((f.eq - 1) / 2);
        const std::string key = line.substr(0, f.eq - 1);
        const std::string text = line.substr(f.eq);
        if (entries[n - 1]++ >= 255) {
          notes.push_back({number, TableFinding::EntriesFull, n, 0, 0, key, text});
          break;
        }
        bool hex = true;
        for (const char c : key) hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        if (!hex) notes.push_back({number, TableFinding::NeverMatches, n, 0, 0, key, text});
        const auto [at, isNew] = first[n - 1].emplace(key, number);
        if (!isNew)
          notes.push_back({number, TableFinding::NeverReached, n, at->second, 0, key, text});
        break;
      }
    }
  }
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
    return std::tie(a.line, a.finding) < std::tie(b.line, b.finding);
  });
  return notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const vexil::TableCheck check = vexil::CheckTableText(input);

  vexil::Tab tab;
  const vexil::TableLoadResult result = vexil::LoadTableFromText(tab, input);
  if (!vexil::testing::SameRecord(tab, check.tab))
    Fail("the check's record is not the reader's", Escape(input));
  if (check.linesLeftOut != result.LinesLeftOut) {
    Fail("the check leaves out another number of lines than the reader",
         Escape(input) + "\n  " + std::to_string(check.linesLeftOut) + ", not " +
             std::to_string(result.LinesLeftOut));
  }
  std::size_t full = 0;
  std::vector<Note> notes;
  for (const vexil::TableNote& n : check.notes) {
    full += n.finding == TableFinding::EntriesFull || n.finding == TableFinding::BookmarksFull;
    notes.push_back({n.line, n.finding, n.keyLength, n.earlierLine, n.length, n.key, n.text});
  }
  if (full != check.linesLeftOut) {
    Fail("the lines left out are not the lines noted as left out", Escape(input));
  }
  const std::vector<Note> expected = ReferenceNotes(input);
  if (notes != expected) {
    Fail("the notes are not the reference's", "input " + Escape(input) + "\nexpected\n" +
                                                  Describe(expected) + "got\n" + Describe(notes));
  }
  return 0;
}
