#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexil {

// Strict decimal conversion: an optional "+" or "-" followed by one or more digits "0"-"9", within
// the signed 32-bit range. Anything else (blanks, hex, an empty text) raises EConvertError.
std::int32_t StrToInt(std::string_view text);

// A number as a command line gives it: decimal digits ("4096"), hex digits after "0x" or "0X"
// ("0x1000"), or hex digits followed by "h" or "H" ("1000h"); hex digits in either case. Nothing
// else: no sign, no blanks, no empty digits. Nothing when the text is no such number or its value
// does not fit in 32 bits.
std::optional<std::uint32_t> ParseNumber(std::string_view text);

// The value of a hex digit in either case, or -1 for any other character.
int HexDigitValue(char c);

}  // namespace vexil
