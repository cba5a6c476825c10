// What every fuzz target shares: reading its input byte by byte, and failing loudly when a property
// does not hold, so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vexil::fuzz {

// The input as a stream of decisions, taken from the front; past the end every byte reads as 0, so
// a short input still gives a whole (small) case.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A number from 0 to n - 1 (n > 0).
  std::size_t Below(std::size_t n) { return Byte() % n; }
  bool Empty() const { return at_ >= size_; }
  // The bytes not yet taken.
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_) + at_, size_ - (at_ < size_ ? at_ : size_)};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A text as a C string literal, every byte that is not plain printable ASCII as \xHH.
inline std::string Escape(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\' && c != '"') {
      out += c;
    } else {
      out += "\\x";
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    }
  }
  return out + "\"";
}

// Reports a broken property and aborts: libFuzzer saves the input that did it.
[[noreturn]] inline void Fail(std::string_view what, std::string_view details = {}) {
  std::fprintf(stderr, "\n== property failed: %.*s\n%.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(details.size()), details.data());
  std::abort();
}

inline void Require(bool holds, std::string_view what, std::string_view details = {}) {
  if (!holds) Fail(what, details);
}

}  // namespace vexil::fuzz
