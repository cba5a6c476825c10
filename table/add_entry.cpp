/*
 * Half the digit count picks the key and text arrays, and that length's count is the next free
 * slot: "8140" goes to the 2-byte arrays, counted in Counts[1].
 */
#include "table/add_entry.h"

#include <string>

namespace vexil {

AddEntryResult AddTableEntry(Tab& tab, std::string_view digits, std::string_view text) {
  if (digits.empty() || digits.size() > 8 || digits.size() % 2 != 0) {
    return AddEntryResult::NoKeyLength;
  }
  const int n = static_cast<int>(digits.size() / 2);
  std::uint8_t& count = tab.Counts[static_cast<std::size_t>(n - 1)];
  if (count >= kMaxEntriesPerLength) return AddEntryResult::Full;
  tab.Keys(n)[count] = KeyFormOf(digits);
  tab.Texts(n)[count] = text;
  ++count;
  return AddEntryResult::Added;
}

}  // namespace vexil
