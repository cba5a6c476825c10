// Windows-1250 (Central European), the code page of the program's 8-bit strings: our own fixed
// table, so that nothing depends on the converters a system may or may not carry. The five bytes
// the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for U+0081 and so on and come
// back as the same bytes, so every byte string survives the round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexil {

// queries
char16_t Cp1250ToUnicode(unsigned char byte) noexcept;
// The byte for a code point, or nothing when Windows-1250 has no such character.
std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint) noexcept;

// conversions
std::string Cp1250ToUtf8(std::string_view bytes);
// Nothing when the text is not well-formed UTF-8; a character the code page cannot hold is dropped.
std::optional<std::string> Utf8ToCp1250(std::string_view text);

}  // namespace vexil
