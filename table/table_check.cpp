#include "table/table_check.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/files.h"
#include "table/table_line.h"

namespace vexil {
namespace {

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The token text writes bytes with these digits only, so a key with any other character never
// stands for bytes of the image.
bool MatchesBytes(std::string_view key) {
  return key.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// A line whose effect a later line of the same kind undoes.
struct Replaceable {
  std::size_t line = 0;  // 0 while there is none
  std::string key, text;
};

}  // namespace

TableCheck CheckTableText(std::string_view content) {
  TableCheck out;
  // Keys are compared as written: the key form of the same digits is the same, and different
  // digits give different token patterns, lowercase ones too.
  std::unordered_map<std::string, std::size_t> firstLine[4];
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

  ForEachTableLine(content, [&](std::size_t number, std::string_view text) {
    const TableLine line = ClassifyTableLine(text);
    const bool kept = ApplyTableLine(out.tab, line);
    if (!kept) ++out.linesLeftOut;
    if (line.setsName) replace(name, TableFinding::NameReplaced, number, {}, line.name);
    switch (line.kind) {
      case TableLineKind::Length:
        if (!Blank(text)) note(number, TableFinding::LineLength).length = text.size();
        break;
      case TableLineKind::NoForm:
        if (!Blank(text)) note(number, TableFinding::NoForm);
        break;
      case TableLineKind::LineBreak:
        replace(lineBreak, TableFinding::CodeReplaced, number, "*", line.text);
        break;
      case TableLineKind::EndCode:
        replace(endCode, TableFinding::CodeReplaced, number, "/", line.text);
        break;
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
        if (!kept) {
          entryNote(TableFinding::EntriesFull);
          break;
        }
        if (!MatchesBytes(line.key)) entryNote(TableFinding::NeverMatches);
        const auto [first, isFirst] =
            firstLine[line.keyLength - 1].try_emplace(std::string(line.key), number);
        if (!isFirst) entryNote(TableFinding::NeverReached).earlierLine = first->second;
        break;
      }
    }
  });

  std::stable_sort(out.notes.begin(), out.notes.end(), [](const TableNote& a, const TableNote& b) {
    return a.line != b.line ? a.line < b.line : a.finding < b.finding;
  });
  return out;
}

TableCheck CheckTableFile(const std::filesystem::path& file) {
  return CheckTableText(ReadWholeFile(file));
}

}  // namespace vexil
