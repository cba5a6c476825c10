// The two encodings a table's texts come in: Windows-1250, or UTF-8 when the table file is UTF-8.
// Texts stay bytes in their table's encoding; these turn them into UTF-8 and back where they meet a
// terminal or Qt, and count characters where a limit is in characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexil {

enum class TextEncoding { Cp1250, Utf8 };

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// queries
// The well-formed UTF-8 character that begins at `at`: its code point and its bytes; length 0
// when none does there (shortest forms only, no surrogates, nothing past U+10FFFF).
struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;
};
Utf8Character DecodeUtf8(std::string_view text, std::size_t at) noexcept;
// Shortest forms only; no surrogates, nothing past U+10FFFF.
bool IsWellFormedUtf8(std::string_view text) noexcept;
// The bytes of the well-formed UTF-8 character that begins at `at`, or 0 when none does there.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) noexcept;
// The bytes of the character at `at`: a UTF-8 sequence (a lone byte where the text is not
// well-formed there) or one byte of Windows-1250. 0 at the text's end.
std::size_t CharacterLength(std::string_view text, std::size_t at, TextEncoding encoding) noexcept;
// Characters in the text, counted as CharacterLength steps.
std::size_t CharacterCount(std::string_view text, TextEncoding encoding) noexcept;
// The first `max` characters of a text (all of it when it has no more): a well-formed UTF-8 text
// counts in UTF-8 characters and is never cut inside one, any other text counts in bytes.
std::string_view FirstCharacters(std::string_view text, std::size_t max) noexcept;
// The first `max` characters of a text in a known encoding: Windows-1250 counts bytes; UTF-8 counts
// CharacterLength steps, so a well-formed character is never cut in two, even in a text that is
// not well-formed throughout.
std::string_view FirstCharacters(std::string_view text, std::size_t max,
                                 TextEncoding encoding) noexcept;
// Whether every character of the UTF-8 text has a byte in Windows-1250.
bool FitsCp1250(std::string_view utf8);

// conversions
// The text as UTF-8: Windows-1250 through the code page's table; UTF-8 as it is.
std::string EncodedToUtf8(std::string_view text, TextEncoding encoding);
// A UTF-8 text in the encoding; nothing when it is not well-formed or holds a character the
// encoding cannot.
std::optional<std::string> Utf8ToEncoded(std::string_view utf8, TextEncoding encoding);

}  // namespace vexil
