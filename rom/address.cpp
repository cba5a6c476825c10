#include "rom/address.h"

#include <string>

#include "platform/convert.h"
#include "table/codec.h"

namespace vexil {

std::int32_t ParseAddress(std::string_view text) {
  if (text.empty() || text.back() != 'h') return StrToInt(text);
  std::string digits(text.substr(0, text.size() - 1));
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  const std::size_t pairs = digits.size() / 2;
  std::uint32_t value = 0;
  // Only the last four pairs fit; shifting a byte by 32 bits or more would leave nothing anyway.
  for (std::size_t k = pairs > 4 ? pairs - 4 : 0; k < pairs; ++k) {
    value = value << 8 | HexPairValue(digits, 2 * k + 1);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace vexil
