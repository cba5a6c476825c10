#include "table/table_check.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/files.h"
#include "table/table_file.h"
#include "table/table_line.h"

namespace vexil {
namespace {

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The token text writes bytes with these digits only, so a key with any other character, once
// lowercase hex is read as uppercase, never stands for bytes of the image.
bool MatchesBytes(std::string_view key) {
  return MatchKeyOf(key).find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The line (counted as the reader counts them) of the first byte that begins no UTF-8 character,
// or 0 when the content is well-formed throughout.
std::size_t FirstIllFormedLine(std::string_view content) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t length = Utf8CharacterLength(content, at);
    if (length == 0) return line;
    if (content[at] == '\n') ++line;
    at += length;
  }
  return 0;
}

// The key the writer of "/FF=[end]" likely meant: from the second character to the first "=".
std::string_view MeantKey(std::string_view line, TextEncoding encoding) {
  const std::size_t from = CharacterLength(line, 0, encoding);
  const std::size_t equals = line.find('=', from);
  return line.substr(from,
                     equals == std::string_view::npos ? std::string_view::npos : equals - from);
}

// A line whose effect a later line of the same kind undoes.
struct Replaceable {
  std::size_t line = 0;  // 0 while there is none
  std::string key, text;
};

// An entry as the shared-text search needs it: where it stands in the table and in the file.
struct EntryAt {
  int keyLength = 0;
  std::size_t slot = 0;
  std::size_t line = 0;
  std::size_t note = 0;  // index of the note template in `entries` of CheckTableText
};

}  // namespace

TableCheck CheckTableText(std::string_view content) {
  TableCheck out;
  std::unordered_map<std::string, std::size_t> firstLine[4];  // by match key
  // Entries that take their key, by text: the insert writes the first in table order.
  std::unordered_map<std::string, std::vector<EntryAt>> byText;
  std::vector<TableNote> entryNotes;  // key and text of each entry in byText, for its note
  Replaceable name, lineBreak, endCode;
  const auto note = [&](std::size_t line, TableFinding finding) -> TableNote& {
    TableNote& n = out.notes.emplace_back();
    n.line = line;
    n.finding = finding;
    return n;
  };
  const auto replace = [&](Replaceable& old, TableFinding finding, std::size_t line,
                           std::string_view key, std::string_view text) {
    if (old.line != 0) {
      TableNote& n = note(old.line, finding);
      n.earlierLine = line;
      n.key = std::move(old.key);
      n.text = std::move(old.text);
    }
    old = {line, std::string(key), std::string(text)};
  };

  const TableFileEncoding encoding = TableFileEncodingOf(content);
  out.tab.Encoding = encoding.encoding;
  out.tab.ByteOrderMark = encoding.byteOrderMark;
  content.remove_prefix(encoding.byteOrderMark ? kUtf8ByteOrderMark.size() : 0);
  if (encoding.byteOrderMark) {
    if (const std::size_t bad = FirstIllFormedLine(content))
      note(1, TableFinding::ByteOrderMark).earlierLine = bad;
  }
  ForEachTableLine(content, [&](std::size_t number, std::string_view text) {
    const TableLine line = ClassifyTableLine(text, out.tab.Encoding);
    const std::size_t slot = line.kind == TableLineKind::Entry ? out.tab.Count(line.keyLength) : 0;
    const bool kept = ApplyTableLine(out.tab, line);
    if (!kept) ++out.linesLeftOut;
    if (line.setsName) replace(name, TableFinding::NameReplaced, number, {}, line.name);
    switch (line.kind) {
      case TableLineKind::Length:
        if (!Blank(text))
          note(number, TableFinding::LineLength).length = CharacterCount(text, out.tab.Encoding);
        break;
      case TableLineKind::NoForm:
        if (!Blank(text)) note(number, TableFinding::NoForm);
        break;
      case TableLineKind::LineBreak:
      case TableLineKind::EndCode: {
        const bool end = line.kind == TableLineKind::EndCode;
        const std::string_view kind = end ? "/" : "*";
        if (text[1] != '=') {
          TableNote& n = note(number, TableFinding::CodeSecondCharacter);
          n.key = kind;
          n.text = line.text;
          n.meantKey = MeantKey(text, out.tab.Encoding);
        }
        replace(end ? endCode : lineBreak, TableFinding::CodeReplaced, number, kind, line.text);
        break;
      }
      case TableLineKind::Name:
        break;
      case TableLineKind::Bookmark:
        if (!kept) {
          TableNote& n = note(number, TableFinding::BookmarksFull);
          n.key = line.key;
          n.text = line.text;
        }
        break;
      case TableLineKind::Entry: {
        const auto entryNote = [&](TableFinding finding) -> TableNote& {
          TableNote& n = note(number, finding);
          n.keyLength = line.keyLength;
          n.key = line.key;
          n.text = line.text;
          return n;
        };
        if (!MatchesBytes(line.key)) entryNote(TableFinding::NeverMatches);
        const auto [first, isFirst] =
            firstLine[line.keyLength - 1].try_emplace(MatchKeyOf(line.key), number);
        if (!isFirst) {
          entryNote(TableFinding::NeverReached).earlierLine = first->second;
        } else if (!line.text.empty()) {
          // Texts compare as the record holds them, cut, since that is what the insert looks for.
          const EntryText stored = out.tab.Texts(line.keyLength)[slot];
          byText[stored.str()].push_back({line.keyLength, slot, number, entryNotes.size()});
          TableNote& n = entryNotes.emplace_back();
          n.line = number;
          n.finding = TableFinding::SharedText;
          n.keyLength = line.keyLength;
          n.key = line.key;
          n.text = line.text;
        }
        break;
      }
    }
  });

  for (auto& [text, entries] : byText) {
    if (entries.size() < 2) continue;
    std::sort(entries.begin(), entries.end(), [](const EntryAt& a, const EntryAt& b) {
      return a.keyLength != b.keyLength ? a.keyLength < b.keyLength : a.slot < b.slot;
    });
    TableNote& n = out.notes.emplace_back(std::move(entryNotes[entries.front().note]));
    for (std::size_t k = 1; k < entries.size(); ++k) n.sameText.push_back(entries[k].line);
  }

  std::stable_sort(out.notes.begin(), out.notes.end(), [](const TableNote& a, const TableNote& b) {
    return a.line != b.line ? a.line < b.line : a.finding < b.finding;
  });
  return out;
}

TableCheck CheckTableFile(const std::filesystem::path& file) {
  return CheckTableText(ReadWholeFile(file));
}

}  // namespace vexil
