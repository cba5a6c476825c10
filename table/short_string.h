// A string of at most N bytes stored inline. Assigning a longer text keeps its first N bytes: the
// table record's texts, names and bookmark fields are cut, never refused.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vexil {

template <std::size_t N>
class ShortString {
  static_assert(N > 0 && N < 256);

 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: cut on purpose
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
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
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    // An empty view may carry a null data(), which memmove may not be given even for 0 bytes.
    if (length_ > 0) std::memmove(data_, text.data(), length_);
    std::memset(data_ + length_, 0, N - length_);
  }

  std::uint8_t length_ = 0;
  char data_[N] = {};
};

}  // namespace vexil
