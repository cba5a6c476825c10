// Reading a typed address: decimal, or hexadecimal when the text ends in a lowercase "h".
#pragma once

#include <cstdint>
#include <string_view>

namespace vexil {

// Without a final lowercase "h" the text is a strict signed 32-bit decimal (an optional sign and
// digits, nothing else), and anything else raises EConvertError quoting it. With it, the rest is
// hex digit pairs from the left (a "0" put before an odd count), each by HexPairValue, so a
// lowercase or foreign character counts 0; the last four pairs make the value, earlier ones fall
// away. "h" alone is 0. The caller takes the value as an unsigned offset.
std::int32_t ParseAddress(std::string_view text);

}  // namespace vexil
