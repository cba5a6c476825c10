/*
 * Converts between Windows-1250 bytes and Unicode by table. A byte from 0x80 up indexes kHigh
 * directly; the way back is a binary search in kReverse, which is built from kHigh at compile
 * time, so the two directions cannot drift apart. The string conversions pass their input through
 * these lookups character by character: Cp1250ToUtf8 accepts any bytes, while Utf8ToCp1250 gives
 * up at the first malformed sequence.
 */
#include "platform/cp1250.h"

#include <algorithm>
#include <array>

#include "platform/text_encoding.h"

namespace vexil {
namespace {

// Bytes 0x80 to 0xFF; below 0x80 the code page is ASCII.
// clang-format off
constexpr std::array<char16_t, 128> kHigh = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

struct ReverseEntry {
  char16_t unicode;
  unsigned char byte;
};

// The high half sorted by code point, for the way back.
constexpr std::array<ReverseEntry, 128> MakeReverse() {
  std::array<ReverseEntry, 128> reverse{};
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    // The index gives the byte: kHigh[0] is 0x20AC, so the first entry pairs U+20AC with 0x80.
    reverse[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
  }
  // The binary search in UnicodeToCp1250 relies on this order.
  std::sort(reverse.begin(), reverse.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
  return reverse;
}

constexpr std::array<ReverseEntry, 128> kReverse = MakeReverse();

}  // namespace

char16_t Cp1250ToUnicode(unsigned char byte) noexcept {
  return byte < 0x80 ? char16_t{byte} : kHigh[byte - 0x80];
}

std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint) noexcept {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  // The table holds 16-bit values, so nothing larger can match.
  if (codePoint > 0xFFFF) return std::nullopt;
  const auto it = std::lower_bound(
      kReverse.begin(), kReverse.end(), codePoint,
      [](const ReverseEntry& entry, char32_t value) { return entry.unicode < value; });
  // The search stops at the first entry not below codePoint, which may be a larger one: U+0082
  // lands on U+0083 and gives nothing.
  if (it == kReverse.end() || it->unicode != codePoint) return std::nullopt;
  return it->byte;
}

namespace {

// Three bytes are enough because Cp1250ToUnicode yields 16-bit values. U+0141 becomes C5 81: 0xC0
// | 5, then 0x80 | 1.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view bytes) {
  std::string out;
  // An estimate, not a limit: a high byte takes two or three bytes in UTF-8, and the string grows
  // if there are many.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) AppendUtf8(out, Cp1250ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf8ToCp1250(std::string_view text) {
  std::string bytes;
  // Each character gives at most one byte, so the result is never longer than the text.
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8(text, i);
    // Must leave here: with a length of zero, i would not advance and the loop would not end.
    if (c.length == 0) return std::nullopt;
    if (const auto byte = UnicodeToCp1250(c.codePoint)) bytes.push_back(static_cast<char>(*byte));
    i += c.length;
  }
  return bytes;
}

}  // namespace vexil
