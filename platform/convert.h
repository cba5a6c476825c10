#pragma once

#include <cstdint>
#include <string_view>

namespace vexil {

// Strict decimal conversion: an optional "+" or "-" followed by one or more digits "0"-"9", within
// the signed 32-bit range. Anything else (blanks, hex, an empty text) raises EConvertError.
std::int32_t StrToInt(std::string_view text);

}  // namespace vexil
