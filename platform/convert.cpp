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
  if (value > std::int64_t{2147483647}) throw EConvertError(text);
  return static_cast<std::int32_t>(value);
}

}  // namespace vexil
