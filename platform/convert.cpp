/*
 * Turns text into 32-bit numbers with two parsers that fail differently: StrToInt throws
 * EConvertError, ParseNumber returns nothing. ParseNumber and HexDigitValue share DigitValue,
 * which judges a character against a base. Both parsers accumulate in 64 bits and check the limit
 * after each digit, so a long text cannot overflow.
 */
#include "platform/convert.h"

#include "platform/errors.h"

namespace vexil {

std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Also catches a lone sign, which the step above has already passed.
  if (i == text.size()) throw EConvertError(text);
  // Stop as soon as the magnitude passes 2^31: nothing overflows and INT32_MIN still fits.
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') throw EConvertError(text);
    value = value * 10 + (c - '0');
    if (value > std::int64_t{2147483648}) throw EConvertError(text);
  }
  if (negative) value = -value;
  // The loop lets 2147483648 through for the sake of the minus sign; without one it is refused
  // here.
  if (value > std::int64_t{2147483647}) throw EConvertError(text);
  return static_cast<std::int32_t>(value);
}

namespace {

int DigitValue(char c, int base) {
  // 99 lies above either base, so a character that is no digit ends as -1, as does 'a' in base 10.
  int value = 99;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

}  // namespace

int HexDigitValue(char c) {
  return DigitValue(c, 16);
}

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
  int base = 10;
  // "0x" alone is too short for this branch: it is read as decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    base = 16;
    text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace vexil
