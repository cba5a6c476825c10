#include "table/table_file.h"

#include <string>

#include "platform/files.h"

namespace vexil {
namespace {

constexpr std::size_t kMinLine = 2;
constexpr std::size_t kMaxLine = 127;
constexpr char kEndOfFile = 26;  // Ctrl+Z

// Applies one line; returns false when it had to be left out because its array was full.
bool ApplyLine(Tab& tab, std::string_view line) {
  const std::size_t len = line.size();
  if (len < kMinLine || len > kMaxLine) return true;
  const char first = line[0];
  if (first == '/') {
    tab.EndCode = std::string(line.substr(2));
    return true;
  }
  if (first == '*') {
    tab.LineBreakCode = std::string(line.substr(2));
    return true;
  }
  // Positions are 1-based, as the file format is described; `at(p)` is the character at p.
  const auto at = [&](std::size_t p) { return line[p - 1]; };
  for (std::size_t p = 2; p <= len; ++p) {
    const char c = at(p);
    if (c == '=' && (p == 3 || p == 5 || p == 7 || p == 9)) {
      const int n = static_cast<int>((p - 1) / 2);
      auto& count = tab.Counts[static_cast<std::size_t>(n - 1)];
      if (count >= kMaxEntriesPerLength) return false;
      tab.Keys(n)[count] = KeyFormOf(line.substr(0, p - 1));
      tab.Texts(n)[count] = line.substr(p);
      ++count;
      return true;
    }
    if (first == '(' && c == ')') {
      auto& count = tab.Counts[4];
      if (count >= kBookmarkSlots) return false;
      tab.MarkKeys[count] = line.substr(1, p - 2);
      tab.MarkValues[count] = line.substr(p);
      ++count;
      return true;
    }
    if (first == '[' && c == ']') tab.TableName = line.substr(1, p - 2);  // the last "]" wins
  }
  return true;
}

}  // namespace

TableLoadResult LoadTable(Tab& tab, const std::filesystem::path& file) {
  if (file.empty()) return {};
  const std::string content = ReadWholeFile(file);  // throws before anything is touched
  return LoadTableFromText(tab, content);
}

TableLoadResult LoadTableFromText(Tab& tab, std::string_view content) {
  tab.TableName = std::string_view();
  tab.Counts.fill(0);

  TableLoadResult result;
  std::string line;
  line.reserve(kMaxLine + 1);
  const auto endLine = [&] {
    if (!ApplyLine(tab, line)) ++result.LinesLeftOut;
    line.clear();
  };
  std::size_t i = 0;
  for (; i < content.size(); ++i) {
    const char c = content[i];
    if (c == kEndOfFile) break;
    if (c == '\n') {
      endLine();
    } else if (c != '\r') {  // CR LF ends a line at its LF; a lone CR is dropped
      line += c;
    }
  }
  if (!line.empty()) endLine();
  return result;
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
