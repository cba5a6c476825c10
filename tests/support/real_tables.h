// Table files shaped like the ones translators share, made here: a Japanese table of thousands of
// two-byte entries in UTF-8 with LF line ends and some keys in lowercase, an English game table in
// UTF-8 with accented letters and kana, a table with its upper half in lowercase keys, and a
// Windows-1250 Polish table. Each comes with its entries, so a test can say what a byte must show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexil::fixtures {

struct TableEntry {
  std::string key;   // plain digits as the file writes them, in the file's letter case
  std::string text;  // in the file's encoding
};

struct TableFixture {
  std::string name;                 // the "[...]" line, empty when the file has none
  std::string lineBreak, end;       // the "*" and "/" codes, empty when the file has none
  std::vector<TableEntry> entries;  // in file order
  std::string lineEnd = "\n";
  bool byteOrderMark = false;

  // The file's bytes: the mark, the name, the codes, the entries in order, each line ended by
  // lineEnd.
  std::string FileText() const {
    std::string out;
    if (byteOrderMark) out += "\xEF\xBB\xBF";
    const auto line = [&](std::string_view text) { out.append(text).append(lineEnd); };
    if (!name.empty()) line("[" + name + "]");
    if (!lineBreak.empty()) line("*=" + lineBreak);
    if (!end.empty()) line("/=" + end);
    for (const TableEntry& e : entries) line(e.key + "=" + e.text);
    return out;
  }
};

inline std::string HexDigits(std::uint32_t value, int bytes, bool lowercase = false) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  const char* digits = lowercase ? kLower : kUpper;
  std::string out;
  for (int shift = 8 * bytes - 4; shift >= 0; shift -= 4) out += digits[value >> shift & 15];
  return out;
}

inline std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// A Japanese game's table: ASCII and half-width katakana as one-byte entries (158 of them), then
// `twoByte` two-byte entries in Shift JIS order (lead bytes 81-9F and E0-EF, trail bytes 40-FC but
// 7F), each a kanji from U+4E00 on; keys from lead 8B on are written in lowercase ("8bd5=...").
// The defaults give 7,037 entry lines.
inline TableFixture JapaneseTable(std::size_t twoByte = 6879) {
  TableFixture t;
  t.name = "Japanese";
  t.end = "FF";
  t.lineBreak = "FE";
  for (std::uint32_t b = 0x20; b <= 0x7E; ++b)
    t.entries.push_back({HexDigits(b, 1), std::string(1, static_cast<char>(b))});
  for (std::uint32_t b = 0xA1; b <= 0xDF; ++b)
    t.entries.push_back({HexDigits(b, 1), Utf8Of(0xFF61 + (b - 0xA1))});  // half-width katakana
  std::size_t made = 0;
  for (std::uint32_t lead = 0x81; lead <= 0xEF && made < twoByte; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (std::uint32_t trail = 0x40; trail <= 0xFC && made < twoByte; ++trail) {
      if (trail == 0x7F) continue;
      t.entries.push_back({HexDigits(lead << 8 | trail, 2, lead >= 0x8B),
                           Utf8Of(0x4E00 + static_cast<char32_t>(made))});
      ++made;
    }
  }
  return t;
}

// An English game's table in UTF-8 with CR LF line ends: letters, accented letters, "§", kana and
// dictionary entries of two bytes ("Poké", "the ").
inline TableFixture EnglishGameTable(bool byteOrderMark = false) {
  TableFixture t;
  t.name = "Sample Quest";
  t.lineEnd = "\r\n";
  t.byteOrderMark = byteOrderMark;
  t.lineBreak = "FE";
  t.end = "FF";
  t.entries.push_back({"00", " "});
  for (std::uint32_t i = 0; i < 26; ++i) {
    t.entries.push_back({HexDigits(0x01 + i, 1), std::string(1, static_cast<char>('A' + i))});
    t.entries.push_back({HexDigits(0x1B + i, 1), std::string(1, static_cast<char>('a' + i))});
  }
  const char32_t accented[] = {U'é', U'è', U'ê', U'ü', U'ö', U'ñ', U'ç', U'§', U'…', U'É'};
  for (std::uint32_t i = 0; i < std::size(accented); ++i)
    t.entries.push_back({HexDigits(0x40 + i, 1), Utf8Of(accented[i])});
  for (std::uint32_t i = 0; i < 46; ++i)  // あ い う ... as U+3042 on, every second code point
    t.entries.push_back({HexDigits(0x80 + i, 1), Utf8Of(0x3042 + 2 * i)});
  t.entries.push_back({"E000", "the "});
  t.entries.push_back({"E001", "Poké"});
  t.entries.push_back({"E002", "あい"});
  return t;
}

// A game table whose upper half is written with lowercase keys ("a1=0"), a few lowercase keys
// below it ("db" stands above), plain ASCII texts.
inline TableFixture LowercaseKeyTable() {
  TableFixture t;
  t.lineEnd = "\r\n";
  for (std::uint32_t b = 0x20; b <= 0x7E; ++b)
    t.entries.push_back({HexDigits(b, 1), std::string(1, static_cast<char>(b))});
  for (std::uint32_t b = 0xA0; b <= 0xFF; ++b) {
    if (b == 0xDB) continue;
    t.entries.push_back({HexDigits(b, 1, true), std::string(1, static_cast<char>('0' + b % 10))});
  }
  t.entries.push_back({"db", "$"});
  t.entries.push_back({"8bd5", "ok"});
  return t;
}

// A Polish table in Windows-1250, as today's tables are: ASCII letters and the eighteen Polish
// letters in their code page bytes, a dictionary entry holding some of them.
inline TableFixture PolishCp1250Table() {
  TableFixture t;
  t.name = "Polski";
  t.lineEnd = "\r\n";
  t.end = "00";
  for (std::uint32_t i = 0; i < 26; ++i) {
    t.entries.push_back({HexDigits(0x41 + i, 1), std::string(1, static_cast<char>('A' + i))});
    t.entries.push_back({HexDigits(0x61 + i, 1), std::string(1, static_cast<char>('a' + i))});
  }
  // ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż in Windows-1250
  const unsigned char polish[] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF,
                                  0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
  for (std::uint32_t i = 0; i < std::size(polish); ++i)
    t.entries.push_back({HexDigits(0xC0 + i, 1), std::string(1, static_cast<char>(polish[i]))});
  t.entries.push_back({"20", " "});
  t.entries.push_back({"E0E1", "si\xEA"});  // "się"
  return t;
}

}  // namespace vexil::fixtures
