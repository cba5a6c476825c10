// ParseAddress against a reference of its two forms. Without a final lowercase "h": an optional
// sign and decimal digits in the signed 32-bit range, checked as text; anything else raises the
// conversion error quoting the whole text. With it: the digits before the "h" taken one by one from
// the right, the k-th from the right (counted from 0) worth its value times 16^k while that fits in
// 32 bits, where only 0-9 and A-F count and every other character is 0.
#include <cstddef>
#include <cstdint>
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

  vexil::fuzz::CheckStrictDecimalReading(
      "ParseAddress", text, [](const std::string& t) { return vexil::ParseAddress(t); });
  return 0;
}
