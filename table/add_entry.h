// Adding one entry to the table from a key given as plain hex digits, as the add-entry dialog
// does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "table/tab.h"

namespace vexil {

enum class AddEntryResult {
  Added,
  NoKeyLength,  // the key has not 2, 4, 6 or 8 characters: nothing is added
};

// Appends the entry (digits in key form, text cut to 20 characters) after all entries of its key
// length: 2 characters make a 1-byte entry, 4 a 2-byte one ("8140" is stored as "81|$40"), and so
// on. No entry with the same key is looked for; the digits are not checked.
AddEntryResult AddTableEntry(Tab& tab, std::string_view digits, std::string_view text);

// The key the add-entry dialog offers for the selected bytes: the `length` bytes of the image from
// `offset` on, in address order, two uppercase hex digits each ("8140"). A run that goes on past
// the end of its row takes the next row's bytes; bytes past the image's end are left out, so the
// key may be shorter or empty.
std::string SelectedKeyDigits(std::span<const std::uint8_t> image, std::uint64_t offset,
                              std::size_t length);

}  // namespace vexil
