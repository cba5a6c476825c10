// ParseAddress against a reference of its two forms. Without a final lowercase "h": an optional
// sign and decimal digits in the signed 32-bit range, checked as text; anything else raises the
// conversion error quoting the whole text. With it: the digits before the "h" taken one by one from
// the right, the k-th from the right (counted from 0) worth its value times 16^k while that fits in
// 32 bits, where only 0-9 and A-F count and every other character is 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "fuzz/support/decimal_reference.h"
#include "platform/errors.h"
#include "rom/address.h"

namespace {

using vexil::fuzz::Escape;
using vexil::fuzz::Require;
using vexil::fuzz::StrictDecimal;

std::uint32_t Hexadecimal(std::string_view digits) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < digits.size() && k < 8; ++k) {
    const char c = digits[digits.size() - 1 - k];
    const std::uint32_t digit = c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
                                : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                                       : 0;
    value |= digit << (4 * k);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text.back() == 'h') {
    const std::uint32_t expected = Hexadecimal(std::string_view(text).substr(0, text.size() - 1));
    std::int32_t value = 0;
    try {
      value = vexil::ParseAddress(text);
    } catch (const std::exception& e) {
      vexil::fuzz::Fail("ParseAddress refused a hexadecimal address",
                        Escape(text) + ": " + Escape(e.what()));
    }
    Require(static_cast<std::uint32_t>(value) == expected,
            "ParseAddress reads a hexadecimal address otherwise",
            Escape(text) + " gave " + std::to_string(static_cast<std::uint32_t>(value)) + ", not " +
                std::to_string(expected));
    return 0;
  }

  const std::optional<std::int64_t> expected = StrictDecimal(text);
  try {
    const std::int32_t value = vexil::ParseAddress(text);
    Require(expected.has_value(), "ParseAddress accepted a text that is no decimal address",
            Escape(text) + " gave " + std::to_string(value));
    Require(*expected == value, "ParseAddress reads a decimal address otherwise",
            Escape(text) + " gave " + std::to_string(value) + ", not " + std::to_string(*expected));
  } catch (const vexil::EConvertError& e) {
    Require(!expected.has_value(), "ParseAddress refused a decimal address",
            Escape(text) + " is " + std::to_string(expected.value_or(0)));
    // what() is a C string: a text with a NUL in it reads as far as that NUL.
    const std::string message = "'" + text + "' is not a valid integer value";
    Require(std::strcmp(e.what(), message.c_str()) == 0,
            "the conversion error does not quote the text",
            "got " + Escape(e.what()) + "\nnot " + Escape(message));
  }
  return 0;
}
