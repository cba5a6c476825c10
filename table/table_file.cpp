#include "table/table_file.h"

#include <string>

#include "platform/files.h"
#include "table/table_line.h"

namespace vexil {

TableLine ClassifyTableLine(std::string_view line) {
  TableLine out;
  const std::size_t len = line.size();
  if (len < kTableLineMin || len > kTableLineMax) {
    out.kind = TableLineKind::Length;
    return out;
  }
  const char first = line[0];
  if (first == '/' || first == '*') {
    out.kind = first == '/' ? TableLineKind::EndCode : TableLineKind::LineBreak;
    out.text = line.substr(2);
    return out;
  }
  // Positions are 1-based, as the file format is described; `at(p)` is the character at p.
  const auto at = [&](std::size_t p) { return line[p - 1]; };
  for (std::size_t p = 2; p <= len; ++p) {
    const char c = at(p);
    if (c == '=' && (p == 3 || p == 5 || p == 7 || p == 9)) {
      out.kind = TableLineKind::Entry;
      out.keyLength = static_cast<int>((p - 1) / 2);
      out.key = line.substr(0, p - 1);
      out.text = line.substr(p);
      return out;
    }
    if (first == '(' && c == ')') {
      out.kind = TableLineKind::Bookmark;
      out.key = line.substr(1, p - 2);
      out.text = line.substr(p);
      return out;
    }
    if (first == '[' && c == ']') {  // the last "]" wins, and an "=" after it still makes an entry
      out.kind = TableLineKind::Name;
      out.setsName = true;
      out.name = line.substr(1, p - 2);
    }
  }
  return out;
}

bool ApplyTableLine(Tab& tab, const TableLine& line) {
  if (line.setsName) tab.TableName = line.name;
  switch (line.kind) {
    case TableLineKind::EndCode:
      tab.EndCode = std::string(line.text);
      return true;
    case TableLineKind::LineBreak:
      tab.LineBreakCode = std::string(line.text);
      return true;
    case TableLineKind::Entry: {
      const int n = line.keyLength;
      auto& count = tab.Counts[static_cast<std::size_t>(n - 1)];
      if (count >= kMaxEntriesPerLength) return false;
      tab.Keys(n)[count] = KeyFormOf(line.key);
      tab.Texts(n)[count] = line.text;
      ++count;
      return true;
    }
    case TableLineKind::Bookmark: {
      auto& count = tab.Counts[4];
      if (count >= kBookmarkSlots) return false;
      tab.MarkKeys[count] = line.key;
      tab.MarkValues[count] = line.text;
      ++count;
      return true;
    }
    case TableLineKind::Length:
    case TableLineKind::Name:
    case TableLineKind::NoForm:
      return true;
  }
  return true;
}

TableLoadResult LoadTable(Tab& tab, const std::filesystem::path& file) {
  if (file.empty()) return {};
  const std::string content = ReadWholeFile(file);  // throws before anything is touched
  return LoadTableFromText(tab, content);
}

TableLoadResult LoadTableFromText(Tab& tab, std::string_view content) {
  // Nothing of the table read before stays, in force or not: a code, name or entry the new file
  // lacks would otherwise be saved into it, and the built-in table would bring old one-byte
  // slots back into force.
  tab.LineBreakCode.clear();
  tab.EndCode.clear();
  for (int n = 1; n <= 4; ++n) {
    tab.Keys(n).fill(std::string());
    tab.Texts(n).fill(EntryText());
  }
  tab.MarkValues.fill(BookmarkField());
  tab.MarkKeys.fill(BookmarkField());
  tab.TableName = std::string_view();
  tab.Counts.fill(0);

  TableLoadResult result;
  ForEachTableLine(content, [&](std::size_t, std::string_view line) {
    if (!ApplyTableLine(tab, ClassifyTableLine(line))) ++result.LinesLeftOut;
  });
  return result;
}

std::filesystem::path TableBesideRom(const std::filesystem::path& rom) {
  return ChangeFileExt(rom, ".tbl");
}

std::string TableFileText(const Tab& tab) {
  std::string out;
  const auto put = [&](std::string_view a, std::string_view b = {}, std::string_view c = {},
                       std::string_view d = {}) {
    out.append(a).append(b).append(c).append(d).append("\r\n");
  };
  if (!tab.TableName.empty()) put("[", tab.TableName, "]");
  if (!tab.LineBreakCode.empty()) put("*=", tab.LineBreakCode);
  if (!tab.EndCode.empty()) put("/=", tab.EndCode);
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k)
      put(PlainKeyOf(tab.Keys(n)[k]), "=", tab.Texts(n)[k]);
  }
  for (std::size_t k = 0; k < tab.Counts[4] && k < kBookmarkSlots; ++k) {
    put("(", tab.MarkKeys[k], ")", tab.MarkValues[k]);
  }
  out += "\r\n";
  return out;
}

void SaveTable(const Tab& tab, const std::filesystem::path& file) {
  const std::string text = TableFileText(tab);
  ReplaceFile(file, text.data(), text.size());
}

}  // namespace vexil
