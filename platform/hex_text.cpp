#include "platform/hex_text.h"

#include <iterator>

namespace vexil {

int HexDigitCount(std::uint32_t value) {
  int digits = 0;
  for (; value != 0; value >>= 4) ++digits;
  return digits;
}

std::string HexText(std::uint64_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[32];
  int length = 0;
  do {
    buffer[length++] = kDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (length < minDigits && length < static_cast<int>(sizeof buffer)) buffer[length++] = '0';
  return std::string(std::make_reverse_iterator(buffer + length),
                     std::make_reverse_iterator(buffer));
}

std::string HexLiteral(std::uint64_t value) {
  return "0x" + HexText(value, 1);
}

}  // namespace vexil
