// The table check on any bytes. Its record is the reader's, field by field and slot by slot; it
// leaves out as many lines as the reader, one BookmarksFull note for each; and its notes are
// exactly those of a plain reference that splits the bytes into lines, reads them in the file's
// encoding (UTF-8 characters or bytes) and tells each line's kind on its own, so every note stands
// on a line of the kind it claims: lowercase keys match, keys compare as they match, texts that
// several entries share are noted once, on the entry the insert writes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/support/check.h"
#include "platform/text_encoding.h"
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
  std::string meantKey{};
  std::vector<std::size_t> sameText{};
  bool operator==(const Note&) const = default;
};

std::string Describe(const std::vector<Note>& notes) {
  std::string out;
  for (const Note& n : notes) {
    out += "  line " + std::to_string(n.line) + " finding " +
           std::to_string(static_cast<int>(n.finding)) + " n " + std::to_string(n.keyLength) +
           " earlier " + std::to_string(n.earlierLine) + " length " + std::to_string(n.length) +
           " key " + Escape(n.key) + " text " + Escape(n.text) + " meant " + Escape(n.meantKey) +
           " same";
    for (const std::size_t line : n.sameText) out += " " + std::to_string(line);
    out += "\n";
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

// A line's characters (UTF-8 sequences, a byte that begins none alone; or bytes), and the line
// with each character that is not ASCII as one 0x80 byte, so that positions in it are positions in
// characters and no character but ASCII can be taken for "=", ")" or "]".
struct Chars {
  std::vector<std::string> chars;
  std::string proxy;
  // The characters [from, to) (to clamped), at most `max` of them.
  std::string Join(std::size_t from, std::size_t to = std::string::npos,
                   std::size_t max = std::string::npos) const {
    std::string out;
    for (std::size_t i = from; i < to && i < chars.size() && i - from < max; ++i) out += chars[i];
    return out;
  }
};

Chars CharsOf(std::string_view line, bool utf8) {
  Chars c;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = utf8 ? vexil::Utf8CharacterLength(line, at) : 1;
    if (length == 0) length = 1;
    c.chars.emplace_back(line.substr(at, length));
    c.proxy += static_cast<unsigned char>(line[at]) < 0x80 ? line[at] : '\x80';
    at += length;
  }
  return c;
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
  std::vector<Note> notes;
  const bool mark = input.starts_with("\xEF\xBB\xBF");
  if (mark) input.remove_prefix(3);
  bool high = false;
  for (const char ch : input) high = high || static_cast<unsigned char>(ch) >= 0x80;
  const bool utf8 = mark || (high && vexil::IsWellFormedUtf8(input));
  if (mark) {
    // no character holds a line feed, so the file is UTF-8 exactly when each of its lines is
    std::size_t number = 1, from = 0;
    for (std::size_t to = 0; to <= input.size(); ++to) {
      if (to < input.size() && input[to] != '\n') continue;
      if (!vexil::IsWellFormedUtf8(input.substr(from, to - from))) {
        notes.push_back({1, TableFinding::ByteOrderMark, 0, number, 0, "", ""});
        break;
      }
      ++number;
      from = to + 1;
    }
  }
  const std::vector<std::string> lines = Lines(input);
  std::vector<Chars> chars;
  std::vector<Form> forms;
  for (const std::string& line : lines) {
    chars.push_back(CharsOf(line, utf8));
    forms.push_back(FormOf(chars.back().proxy));
  }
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
  const auto matchKey = [](std::string key) {
    for (char& c : key) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
  };
  struct Taken {
    int n;
    std::size_t slot, line;
    Note note;
  };
  std::map<std::string, std::vector<Taken>> byText;
  std::size_t slots[4] = {};
  std::size_t bookmarks = 0;
  std::map<std::string, std::size_t> first[4];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const Chars& c = chars[i];
    const std::size_t number = i + 1;
    const Form& f = forms[i];
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    if (f.names && nextName[i] != 0) {
      // the name's characters are those between "[" and its "]", cut to 40
      const std::string named = c.Join(1, 1 + f.name.size());
      notes.push_back({number, TableFinding::NameReplaced, 0, nextName[i], 0, "", named});
    }
    switch (f.kind) {
      case Kind::Length:
        if (!blank)
          notes.push_back({number, TableFinding::LineLength, 0, 0, c.chars.size(), "", ""});
        break;
      case Kind::NoForm:
        if (!blank) notes.push_back({number, TableFinding::NoForm, 0, 0, 0, "", ""});
        break;
      case Kind::Code: {
        const std::string kind = line.substr(0, 1);
        if (c.chars[1] != "=") {
          const std::size_t equals = c.proxy.find('=', 1);
          notes.push_back({number, TableFinding::CodeSecondCharacter, 0, 0, 0, kind, c.Join(2),
                           c.Join(1, equals)});
        }
        if (nextCode[i] != 0) {
          notes.push_back({number, TableFinding::CodeReplaced, 0, nextCode[i], 0, kind, c.Join(2)});
        }
        break;
      }
      case Kind::Name:
        break;
      case Kind::Bookmark: {
        if (bookmarks++ >= 20) {
          notes.push_back({number, TableFinding::BookmarksFull, 0, 0, 0, c.Join(1, f.close - 1),
                           c.Join(f.close)});
        }
        break;
      }
      case Kind::Entry: {
        const int n = static_cast<int>((f.eq - 1) / 2);
        const std::string key = c.Join(0, f.eq - 1);
        const std::string text = c.Join(f.eq);
        const std::size_t slot = slots[n - 1]++;
        bool hex = true;
        for (const char ch : matchKey(key))
          hex = hex && ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'));
        if (!hex) notes.push_back({number, TableFinding::NeverMatches, n, 0, 0, key, text});
        const auto [at, isNew] = first[n - 1].emplace(matchKey(key), number);
        if (!isNew) {
          notes.push_back({number, TableFinding::NeverReached, n, at->second, 0, key, text});
        } else if (!text.empty()) {
          byText[c.Join(f.eq, std::string::npos, 20)].push_back(
              {n, slot, number, {number, TableFinding::SharedText, n, 0, 0, key, text}});
        }
        break;
      }
    }
  }
  for (auto& [text, taken] : byText) {
    if (taken.size() < 2) continue;
    std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
      return std::tie(a.n, a.slot) < std::tie(b.n, b.slot);
    });
    Note note = taken.front().note;
    for (std::size_t k = 1; k < taken.size(); ++k) note.sameText.push_back(taken[k].line);
    notes.push_back(note);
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
    full += n.finding == TableFinding::BookmarksFull;
    notes.push_back({n.line, n.finding, n.keyLength, n.earlierLine, n.length, n.key, n.text,
                     n.meantKey, n.sameText});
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
