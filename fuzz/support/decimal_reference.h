// The strict decimal form, read the plain way: an optional sign and decimal digits only, within
// the signed 32-bit range; anything else is no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexil::fuzz {

inline std::optional<std::int64_t> StrictDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Compared as text, so that no arithmetic of the reference can overflow.
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (text.size() > limit.size() || (text.size() == limit.size() && text > limit)) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

}  // namespace vexil::fuzz
