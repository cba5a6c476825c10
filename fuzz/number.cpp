// Numbers as the command line reads them, against a plain reference: the form is told apart by
// its text alone ("0x"/"0X" before hex digits, "h"/"H" after them, else decimal digits), the
// digits are compared as text against the largest 32-bit value, and only then converted by the
// standard library. Every number accepted must also read back from its other forms.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "platform/convert.h"

namespace {

using vexil::fuzz::Escape;
using vexil::fuzz::Require;

bool AllOf(std::string_view digits, int (*test)(int)) {
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
    return test(static_cast<unsigned char>(c)) != 0;
  });
}

std::optional<std::uint32_t> Reference(std::string_view text) {
  int base = 10;
  std::string_view digits = text;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
    base = 16;
    digits = text.substr(0, text.size() - 1);
  }
  if (!AllOf(digits, base == 16 ? isxdigit : isdigit)) return std::nullopt;
  std::string plain(digits);
  std::transform(plain.begin(), plain.end(), plain.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  plain.erase(0, std::min(plain.find_first_not_of('0'), plain.size() - 1));
  const std::string_view limit = base == 16 ? "FFFFFFFF" : "4294967295";
  if (plain.size() > limit.size() || (plain.size() == limit.size() && plain > limit)) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), value, base);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::uint32_t> expected = Reference(text);
  const std::optional<std::uint32_t> got = vexil::ParseNumber(text);
  Require(got.has_value() == expected.has_value(),
          got ? "ParseNumber accepted a text that is no number" : "ParseNumber refused a number",
          Escape(text));
  if (!got) return 0;
  Require(*got == *expected, "ParseNumber gave another value",
          Escape(text) + " gave " + std::to_string(*got) + ", not " + std::to_string(*expected));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", *got);
  for (const std::string& form : {std::to_string(*got), "0x" + std::string(hex),
                                  "0X" + std::string(hex), std::string(hex) + "h"}) {
    Require(vexil::ParseNumber(form) == got, "a number does not read back from its other forms",
            Escape(text) + " as " + Escape(form));
  }
  return 0;
}
