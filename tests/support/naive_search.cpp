/*
 * Compares bytes at one offset after another, for an exact pattern or for the differences between
 * neighbouring letters, and keeps no state between calls.
 */
#include "tests/support/naive_search.h"

namespace vexil::testing {

std::uint32_t NaiveFind(const std::uint8_t* data, std::uint32_t size, std::uint32_t start,
                        const std::uint8_t* pattern, std::size_t n) {
  if (n == 0) return size;
  // The 64-bit index keeps i + n from wrapping when start is near the top of the 32-bit range.
  for (std::uint64_t i = start; i + n <= size; ++i) {
    std::size_t k = 0;
    while (k < n && data[i + k] == pattern[k]) ++k;
    if (k == n) return static_cast<std::uint32_t>(i);
  }
  return size;
}

std::vector<std::uint32_t> NaiveFindAll(const std::uint8_t* data, std::uint32_t size,
                                        std::uint32_t start, const std::uint8_t* pattern,
                                        std::size_t n) {
  std::vector<std::uint32_t> hits;
  // A result equal to size means no further hit and ends the loop. A hit is below size, so at + 1
  // cannot overflow.
  for (std::uint32_t at = NaiveFind(data, size, start, pattern, n); at < size;
       at = NaiveFind(data, size, at + 1, pattern, n)) {
    hits.push_back(at);
  }
  return hits;
}

std::vector<std::uint32_t> NaiveRelative(const std::uint8_t* data, std::uint32_t size,
                                         std::string_view text) {
  // Lies outside -255 to 255, the range of real differences, so no letter pair can be mistaken for
  // it.
  constexpr int kWildcard = -1000;
  std::vector<std::uint32_t> hits;
  const std::size_t length = text.size();
  if (length < 2) return hits;
  std::vector<int> differences;
  for (std::size_t j = 0; j + 1 < length; ++j) {
    const int c = static_cast<unsigned char>(text[j]);
    const int d = static_cast<unsigned char>(text[j + 1]);
    differences.push_back(c == ' ' || d == ' ' ? kWildcard : c - d);
  }
  for (std::uint64_t i = 0; i + length <= size; ++i) {
    bool match = true;
    for (std::size_t j = 0; j < differences.size() && match; ++j) {
      if (differences[j] == kWildcard) continue;
      // The mask makes differences wrap: "ab" gives -1, so the bytes FF 00 match, since 0 - 1 is
      // FF in the low byte.
      match = data[i + j] == ((data[i + j + 1] + differences[j]) & 0xFF);
    }
    if (match) hits.push_back(static_cast<std::uint32_t>(i));
  }
  return hits;
}

}  // namespace vexil::testing
