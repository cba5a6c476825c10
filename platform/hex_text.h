// Numbers as the program shows them: uppercase hexadecimal without a prefix, as addresses, offsets
// and byte values appear in the view, the dialogs' titles and the command line.
#pragma once

#include <cstdint>
#include <string>

namespace vexil {

// Significant hexadecimal digits of a value: 0x100000 gives 6, 0xFFFFF gives 5, 0 gives 0.
int HexDigitCount(std::uint32_t value);

// Uppercase hexadecimal, padded with zeros to at least `minDigits` digits; longer values keep all.
std::string HexText(std::uint64_t value, int minDigits);

// The value as the command line and the script tools write numbers: "0x" and its uppercase
// digits, 0 as "0x0".
std::string HexLiteral(std::uint64_t value);

}  // namespace vexil
