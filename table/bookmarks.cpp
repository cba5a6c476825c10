/*
 * Keeps bookmark keys and names in parallel arrays, packed from slot 0 under one shared count.
 */
#include "table/bookmarks.h"

#include <algorithm>

namespace vexil {

bool AddBookmark(Tab& tab, std::string_view key, std::string_view name) {
  // Counts 0 to 3 hold the entries by key length; 4 holds the bookmarks.
  auto& count = tab.Counts[4];
  if (count >= kBookmarkSlots) return false;
  tab.MarkKeys[count].Assign(key, tab.Encoding);
  tab.MarkValues[count].Assign(name, tab.Encoding);
  ++count;
  return true;
}

void DeleteBookmark(Tab& tab, std::uint8_t number) {
  auto& count = tab.Counts[4];
  if (number >= count) return;
  // With four bookmarks, deleting number 1 shifts slots 2 and 3 down to 1 and 2.
  std::move(tab.MarkKeys.begin() + number + 1, tab.MarkKeys.begin() + count,
            tab.MarkKeys.begin() + number);
  std::move(tab.MarkValues.begin() + number + 1, tab.MarkValues.begin() + count,
            tab.MarkValues.begin() + number);
  --count;
}

std::string BookmarkCaption(const Tab& tab, std::size_t k) {
  std::string caption(tab.MarkValues.at(k).view());
  caption.append(" (").append(tab.MarkKeys.at(k).view()).append(")");
  return caption;
}

}  // namespace vexil
