#include "table/table_file.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "table/table_line.h"

namespace vexil {

TableLine ClassifyTableLine(std::string_view line, TextEncoding encoding) {
  TableLine out;
  const std::size_t characters = CharacterCount(line, encoding);
  if (characters < kTableLineMin || characters > kTableLineMax) {
    out.kind = TableLineKind::Length;
    return out;
  }
  const char first = line[0];
  if (first == '/' || first == '*') {
    // The second character is passed over whatever it is; the writer puts "=" there.
    out.kind = first == '/' ? TableLineKind::EndCode : TableLineKind::LineBreak;
    out.text = line.substr(1 + CharacterLength(line, 1, encoding));
    return out;
  }
  // p is the 1-based position of the character that begins at byte `at`: the "=" of an entry is
  // found by its position in characters, so a UTF-8 key that is no hex reads as in Windows-1250.
  std::size_t p = 2;
  for (std::size_t at = CharacterLength(line, 0, encoding); at < line.size();
       at += CharacterLength(line, at, encoding), ++p) {
    const char c = line[at];
    if (c == '=' && (p == 3 || p == 5 || p == 7 || p == 9)) {
      out.kind = TableLineKind::Entry;
      out.keyLength = static_cast<int>((p - 1) / 2);
      out.key = line.substr(0, at);
      out.text = line.substr(at + 1);
      return out;
    }
    if (first == '(' && c == ')') {
      out.kind = TableLineKind::Bookmark;
      out.key = line.substr(1, at - 1);
      out.text = line.substr(at + 1);
      return out;
    }
    if (first == '[' && c == ']') {  // the last "]" wins, and an "=" after it still makes an entry
      out.kind = TableLineKind::Name;
      out.setsName = true;
      out.name = line.substr(1, at - 1);
    }
  }
  return out;
}

bool ApplyTableLine(Tab& tab, const TableLine& line) {
  const TextEncoding encoding = tab.Encoding;
  if (line.setsName) tab.TableName.Assign(line.name, encoding);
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
      tab.Keys(n)[count] = KeyFormOf(line.key, encoding);
      tab.Texts(n)[count].Assign(line.text, encoding);
      ++count;
      return true;
    }
    case TableLineKind::Bookmark: {
      auto& count = tab.Counts[4];
      if (count >= kBookmarkSlots) return false;
      tab.MarkKeys[count].Assign(line.key, encoding);
      tab.MarkValues[count].Assign(line.text, encoding);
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
    tab.Keys(n).clear();
    tab.Texts(n).clear();
  }
  tab.MarkValues.fill(BookmarkField());
  tab.MarkKeys.fill(BookmarkField());
  tab.TableName = std::string_view();
  tab.Counts.fill(0);
  const TableFileEncoding encoding = TableFileEncodingOf(content);
  tab.Encoding = encoding.encoding;
  tab.ByteOrderMark = encoding.byteOrderMark;
  content.remove_prefix(encoding.byteOrderMark ? kUtf8ByteOrderMark.size() : 0);

  TableLoadResult result;
  ForEachTableLine(content, [&](std::size_t, std::string_view line) {
    if (!ApplyTableLine(tab, ClassifyTableLine(line, tab.Encoding))) ++result.LinesLeftOut;
  });
  return result;
}

std::filesystem::path TableBesideRom(const std::filesystem::path& rom) {
  return ChangeFileExt(rom, ".tbl");
}

TableFileEncoding TableFileEncodingOf(std::string_view content) {
  if (content.starts_with(kUtf8ByteOrderMark)) return {TextEncoding::Utf8, true};
  const bool high = std::any_of(content.begin(), content.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (high && IsWellFormedUtf8(content)) return {TextEncoding::Utf8, false};
  return {TextEncoding::Cp1250, false};
}

std::string TableFileText(const Tab& tab) {
  std::string out;
  if (tab.Encoding == TextEncoding::Utf8 && tab.ByteOrderMark) out += kUtf8ByteOrderMark;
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
