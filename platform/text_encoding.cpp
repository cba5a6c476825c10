#include "platform/text_encoding.h"

#include <algorithm>

#include "platform/cp1250.h"

namespace vexil {

Utf8Character DecodeUtf8(std::string_view text, std::size_t at) noexcept {
  if (at >= text.size()) return {};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;  // shorter forms of a code point are malformed
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {};
    c = c << 6 | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, length};
}

bool IsWellFormedUtf8(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) noexcept {
  if (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) return 1;
  return DecodeUtf8(text, at).length;
}

std::size_t CharacterLength(std::string_view text, std::size_t at, TextEncoding encoding) noexcept {
  if (at >= text.size()) return 0;
  if (encoding == TextEncoding::Cp1250) return 1;
  const std::size_t length = Utf8CharacterLength(text, at);
  return length == 0 ? 1 : length;
}

std::size_t CharacterCount(std::string_view text, TextEncoding encoding) noexcept {
  if (encoding == TextEncoding::Cp1250) return text.size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i, encoding)) ++count;
  return count;
}

std::string_view FirstCharacters(std::string_view text, std::size_t max) noexcept {
  if (text.size() <= max) return text;
  if (!IsWellFormedUtf8(text)) return text.substr(0, max);
  std::size_t end = 0;
  for (std::size_t count = 0; count < max && end < text.size(); ++count)
    end += Utf8CharacterLength(text, end);
  return text.substr(0, end);
}

std::string_view FirstCharacters(std::string_view text, std::size_t max,
                                 TextEncoding encoding) noexcept {
  if (encoding == TextEncoding::Cp1250) return text.substr(0, std::min(max, text.size()));
  std::size_t end = 0;
  for (std::size_t count = 0; count < max && end < text.size(); ++count)
    end += CharacterLength(text, end, encoding);
  return text.substr(0, end);
}

bool FitsCp1250(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character d = DecodeUtf8(utf8, i);
    if (d.length == 0 || !UnicodeToCp1250(d.codePoint)) return false;
    i += d.length;
  }
  return true;
}

std::string EncodedToUtf8(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::string(text);
  return Cp1250ToUtf8(text);
}

std::optional<std::string> Utf8ToEncoded(std::string_view utf8, TextEncoding encoding) {
  if (!IsWellFormedUtf8(utf8)) return std::nullopt;
  if (encoding == TextEncoding::Utf8) return std::string(utf8);
  if (!FitsCp1250(utf8)) return std::nullopt;
  return Utf8ToCp1250(utf8);
}

}  // namespace vexil
