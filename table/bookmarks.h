// The bookmarks of the table: named addresses kept in the record and its file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/tab.h"

namespace vexil {

// Appends bookmark (key, name) after the ones in force, each cut to 30 characters. False, with
// nothing changed, when the record already holds kBookmarkSlots.
bool AddBookmark(Tab& tab, std::string_view key, std::string_view name);

// Removes bookmark `number` (counted from 0): the later ones move down a slot, order kept. A number
// that is no bookmark's removes nothing. Slots past the new count keep their old contents.
void DeleteBookmark(Tab& tab, std::uint8_t number);

// The menu caption of bookmark k: its name, then its address in brackets, "Intro (001A2Bh)".
std::string BookmarkCaption(const Tab& tab, std::size_t k);

}  // namespace vexil
