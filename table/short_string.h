// A text of at most N characters stored inline. Assigning a longer text keeps its first N
// characters: a well-formed UTF-8 text is cut between UTF-8 characters, any other text between
// bytes. Where the table's encoding is known, Assign(text, encoding) cuts by it instead, so that a
// Windows-1250 text whose bytes happen to form UTF-8 still keeps N bytes. The table record's
// texts, names and bookmark fields are cut, never refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text_encoding.h"

namespace vexil {

template <std::size_t N>
class ShortString {
  static_assert(N > 0 && 4 * N < 256);

 public:
  static constexpr std::size_t kCharacters = N;
  static constexpr std::size_t kCapacity = 4 * N;  // bytes: N characters of UTF-8 at most

  ShortString() = default;
  ShortString(std::string_view text) { Store(FirstCharacters(text, N)); }  // NOLINT: cut on purpose
  ShortString& operator=(std::string_view text) {
    Store(FirstCharacters(text, N));
    return *this;
  }

  // Cut as a text of a table in `encoding`: N bytes of Windows-1250, or N characters of UTF-8 where
  // a byte that begins no UTF-8 character counts as one.
  void Assign(std::string_view text, TextEncoding encoding) {
    Store(FirstCharacters(text, N, encoding));
  }

  // queries
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return data_; }
  std::string_view view() const { return {data_, length_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT: reads like a string

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  // The unused tail stays zero, so equal strings are equal bytes and arrays of them compare with
  // one memcmp.
  void Store(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    // An empty view may carry a null data(), which memmove may not be given even for 0 bytes.
    if (length_ > 0) std::memmove(data_, text.data(), length_);
    std::memset(data_ + length_, 0, kCapacity - length_);
  }

  std::uint8_t length_ = 0;
  char data_[kCapacity] = {};
};

}  // namespace vexil
