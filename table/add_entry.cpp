/*
 * Appends entries to the table's arrays by key length, and spells image bytes as the digits of
 * such a key.
 */
#include "table/add_entry.h"

#include <algorithm>
#include <string>

namespace vexil {

AddEntryResult AddTableEntry(Tab& tab, std::string_view digits, std::string_view text) {
  if (digits.empty() || digits.size() > 8 || digits.size() % 2 != 0) {
    return AddEntryResult::NoKeyLength;
  }
  const int n = static_cast<int>(digits.size() / 2);
  // Held by reference, so the increment below reaches the table; until then it indexes the new
  // slot.
  std::size_t& count = tab.Counts[static_cast<std::size_t>(n - 1)];
  tab.Keys(n)[count] = KeyFormOf(digits);
  tab.Texts(n)[count].Assign(text, tab.Encoding);
  ++count;
  return AddEntryResult::Added;
}

std::string SelectedKeyDigits(std::span<const std::uint8_t> image, std::uint64_t offset,
                              std::size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string key;
  if (offset >= image.size()) return key;
  const std::size_t begin = static_cast<std::size_t>(offset);
  // Clamping before adding avoids overflow: with 10 bytes, offset 8 and length 4, end is 10.
  const std::size_t end = begin + std::min(length, image.size() - begin);
  key.reserve(2 * (end - begin));
  for (std::size_t i = begin; i < end; ++i) {
    key += kDigits[image[i] >> 4];
    key += kDigits[image[i] & 0x0F];
  }
  return key;
}

}  // namespace vexil
