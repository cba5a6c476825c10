// The strict decimal form, read the plain way: an optional sign and decimal digits only, within
// the signed 32-bit range; anything else is no number.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "platform/errors.h"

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

// Checks a reader of the strict decimal form on `text`: it gives StrictDecimal's value, or raises
// the conversion error quoting the text exactly when StrictDecimal gives none. `name` names the
// reader in the failure messages.
template <class Read>
void CheckStrictDecimalReading(const char* name, const std::string& text, Read read) {
  const std::string reader(name);
  const std::optional<std::int64_t> expected = StrictDecimal(text);
  try {
    const std::int32_t value = read(text);
    Require(expected.has_value(), reader + " accepted a text that is no decimal number",
            Escape(text) + " gave " + std::to_string(value));
    Require(*expected == value, reader + " reads a decimal number otherwise",
            Escape(text) + " gave " + std::to_string(value) + ", not " + std::to_string(*expected));
  } catch (const vexil::EConvertError& e) {
    Require(!expected.has_value(), reader + " refused a decimal number",
            Escape(text) + " is " + std::to_string(expected.value_or(0)));
    // what() is a C string: a text with a NUL in it reads as far as that NUL.
    const std::string message = "'" + text + "' is not a valid integer value";
    Require(std::strcmp(e.what(), message.c_str()) == 0,
            "the conversion error does not quote the text",
            "got " + Escape(e.what()) + "\nnot " + Escape(message));
  }
}

}  // namespace vexil::fuzz
