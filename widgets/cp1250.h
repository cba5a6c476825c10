// Windows-1250 (Central European) text, where the program's 8-bit strings meet Qt.
//
// Our own fixed table, so that the program does not depend on the ICU converters a Qt build may
// or may not carry. The five code points the code page leaves undefined (0x81, 0x83, 0x88, 0x90,
// 0x98) become U+0081 and so on and come back as the same bytes, so every byte string survives
// the round trip. A character the code page cannot hold is dropped on the way back.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace vexil {

// queries
char16_t Cp1250ToUnicode(unsigned char byte) noexcept;
// The byte for a code point, or nothing when Windows-1250 has no such character.
std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint) noexcept;

// conversions
QString FromCp1250(std::string_view bytes);
std::string ToCp1250(QStringView text);

}  // namespace vexil
