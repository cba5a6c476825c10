#include "table/table_edit.h"

namespace vexil {
namespace {

bool IsEntryView(int view) {
  return view >= 1 && view <= 4;
}

// The key form of a key cell in the n-byte view: the first 2n characters, two a byte.
std::string KeyOfCell(std::string_view cell, int n, TextEncoding encoding) {
  if (n == 1) return std::string(cell);
  return KeyFormOf(FirstCharacters(cell, static_cast<std::size_t>(2 * n), encoding), encoding);
}

// Every row deleted, or every cell of the rows left emptied.
bool IsEmptied(const std::vector<EditRow>& rows) {
  for (const EditRow& row : rows) {
    if (!row.Key.empty() || !row.Value.empty()) return false;
  }
  return true;
}

std::optional<ApplyRefusal> FirstRowRefused(int n, const std::vector<EditRow>& rows,
                                            TextEncoding encoding) {
  const std::size_t keyLength = static_cast<std::size_t>(2 * n);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ApplyRefusal refusal;
    refusal.Row = r + 1;
    refusal.Rows = rows.size();
    refusal.KeyLength = keyLength;
    if (n >= 2 && CharacterCount(rows[r].Key, encoding) < keyLength) {
      refusal.Why = ApplyRefusal::Reason::ShortKey;
      return refusal;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string RemoveKeyJoins(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both characters are skipped in the source and `out` is not searched again; a "|" without "$"
    // after it stays.
    if (text[i] == '|' && i + 1 < text.size() && text[i + 1] == '$') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<EditRow> ViewRows(const Tab& tab, int view) {
  std::vector<EditRow> rows;
  if (IsEntryView(view)) {
    const std::size_t count = tab.Count(view);
    rows.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
      // Only the key loses its joins: a text that holds "|$" is shown, and applied, whole.
      rows.push_back({RemoveKeyJoins(tab.Keys(view)[k]), std::string(tab.Texts(view)[k].view())});
    }
  } else if (view == kCodesView && (!tab.LineBreakCode.empty() || !tab.EndCode.empty())) {
    // Both rows appear even if one code is empty, so that row 1 stays the line break and row 2 the
    // end code.
    rows.push_back({tab.LineBreakCode, std::string(kLineBreakRowName)});
    rows.push_back({tab.EndCode, std::string(kEndRowName)});
  }
  return rows;
}

std::optional<ApplyRefusal> ApplyView(Tab& tab, int view, std::string_view name,
                                      const std::vector<EditRow>& rows) {
  tab.TableName.Assign(name, tab.Encoding);
  if (IsEmptied(rows)) {
    // The user took the whole group away: the last entry of a length goes as any other does.
    if (IsEntryView(view)) {
      tab.Counts[static_cast<std::size_t>(view - 1)] = 0;
    } else if (view == kCodesView) {
      tab.LineBreakCode.clear();
      tab.EndCode.clear();
    }
    return std::nullopt;
  }
  if (rows.front().Key.empty()) return std::nullopt;

  if (IsEntryView(view)) {
    if (auto refusal = FirstRowRefused(view, rows, tab.Encoding)) return refusal;
    KeyArray& keys = tab.Keys(view);
    TextArray& texts = tab.Texts(view);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      keys[r] = KeyOfCell(rows[r].Key, view, tab.Encoding);
      texts[r].Assign(rows[r].Value, tab.Encoding);
    }
    tab.Counts[static_cast<std::size_t>(view - 1)] = rows.size();
  } else if (view == kCodesView) {
    tab.LineBreakCode = rows[0].Key;
    if (rows.size() > 1 && !rows[1].Key.empty()) tab.EndCode = rows[1].Key;
  }
  return std::nullopt;
}

}  // namespace vexil
