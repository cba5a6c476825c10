/*
 * Decodes and encodes table text by replacing tokens in a string. For decoding, Pattern wraps two
 * digits per byte and ReplaceByTable swaps the tokens for entry texts; DecodeHex and
 * ReplaceRowByRow both feed it. EncodeText goes the other way, wrapping characters and replacing
 * them by key digits, while EncodeTypedText walks the text by position without tokens. Keys pass
 * through MatchingKey before use, since TwoDigits writes uppercase.
 */
#include "tests/support/literal_oracle.h"

#include <algorithm>

namespace vexil::oracle {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

std::string TwoDigits(unsigned value) {
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

// A key of several bytes holds "|$" between them, so wrapping it gives a run of single tokens:
// "81|$40" becomes "$81|$40|".
std::string Pattern(std::string_view inner) {
  std::string pattern(1, '$');  // appended: GCC 12 falsely warns (-Wrestrict) on "$" + std::string
  pattern.append(inner.data(), inner.size()).push_back('|');
  return pattern;
}

// A key as it matches: "a" to "f" as "A" to "F", every other character as it is.
std::string MatchingKey(std::string_view key) {
  std::string out(key);
  for (char& c : out) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The bytes of the character at `at`: a whole well-formed UTF-8 sequence in a UTF-8 table, else
// one byte.
std::size_t CharacterAt(std::string_view text, std::size_t at, TextEncoding encoding) {
  if (encoding != TextEncoding::Utf8) return 1;
  const std::size_t length = Utf8CharacterLength(text, at);
  // A length of 0 becomes 1, so loops stepping by the result always move on.
  return length == 0 ? 1 : length;
}

unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 0;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = text.find(pattern, from);
    if (found == std::string_view::npos) break;
    out += text.substr(from, found - from);
    out += replacement;
    // Going on after the hit keeps hits from overlapping; an empty pattern would leave from in
    // place and loop forever.
    from = found + pattern.size();
  }
  out += text.substr(from);
  return out;
}

namespace {

// Most patterns are not in the text at all; copying the text for each of them would dominate.
void ReplaceIn(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (text.find(pattern) != std::string::npos) text = ReplaceAll(text, pattern, replacement);
}

}  // namespace

std::string Tokens(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) out += Pattern(TwoDigits(b));
  return out;
}

std::string RowTokens(const std::vector<std::uint8_t>& bytes, std::size_t rowLength) {
  std::string out;
  // rowLength must be above 0, or row never advances. Five bytes in rows of two make rows of 2, 2
  // and 1.
  for (std::size_t row = 0; row < bytes.size(); row += rowLength) {
    for (std::size_t i = row; i < row + rowLength && i < bytes.size(); ++i) {
      out += Pattern(TwoDigits(bytes[i]));
    }
    out += kRowSeparator;
  }
  return out;
}

std::uint8_t HexPairValue(std::string_view text, std::size_t p) {
  // p counts from 1; a character that is not there counts as 0
  const auto at = [&](std::size_t position) -> unsigned {
    if (position < 1 || position > text.size()) return 0;
    return DigitValue(text[position - 1]);
  };
  // "4A" at p = 1 gives 4 * 16 + 10 = 74; at p = 2 the missing second digit makes it 160.
  return static_cast<std::uint8_t>(at(p) * 16 + at(p + 1));
}

std::string ReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant,
                           bool* stopped) {
  std::string text(tokenText);
  const std::size_t limit = 16 * tokenText.size() + 1024;  // DecodedTextLimit, restated
  bool tooLong = false;
  // Longer keys go first, so "$81|$40|" meets an entry for 8140 before one for 81 can take its
  // first half. Later passes search inserted texts too, so a text reading "$41|" can be replaced
  // again.
  for (int n = 4; n >= 1 && !tooLong; --n) {
    for (std::size_t slot = 0; slot < tab.Count(n) && !tooLong; ++slot) {
      const std::string entryText = tab.Texts(n)[slot].str();
      std::string replacement;
      if (variant == ReplaceVariant::Plain) {
        replacement = entryText;
      } else if (n > 1) {
        replacement = "<!" + entryText + ">";
      } else if (!entryText.empty() &&
                 CharacterAt(entryText, 0, tab.Encoding) == entryText.size()) {
        replacement = entryText;  // one character: a whole UTF-8 one in a UTF-8 table
      } else {
        replacement = "<#" + entryText + ">";
      }
      ReplaceIn(text, Pattern(MatchingKey(tab.Keys(n)[slot])), replacement);
      // The flag ends both loops, so the remaining entries are not applied.
      tooLong = text.size() > limit;
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    const std::string replacement =
        variant == ReplaceVariant::Plain ? std::string(1, kUnknownChar) : "<$" + TwoDigits(b) + ">";
    ReplaceIn(text, Pattern(TwoDigits(b)), replacement);
  }
  // Replacing leftover tokens can shrink the text below the limit again; without the min, resize
  // would pad it with null characters.
  if (tooLong) text.resize(std::min(text.size(), limit));
  if (stopped != nullptr) *stopped = tooLong;
  return text;
}

std::string ReplaceRowByRow(const Tab& tab, std::string_view tokenText, ReplaceVariant variant) {
  std::string out;
  for (std::size_t from = 0;;) {
    const std::size_t end = tokenText.find(kRowSeparator, from);
    // On the last row end is npos, and substr clamps the huge count to what is left.
    out += oracle::ReplaceByTable(tab, tokenText.substr(from, end - from), variant);
    if (end == std::string_view::npos) break;
    out += kRowSeparator;
    from = end + 1;
  }
  return out;
}

bool OnlyTokensAndSeparators(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == kRowSeparator) {
      ++i;
      continue;
    }
    const auto upper = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    // The length test comes first, so lookups up to i + 3 stay inside the text.
    if (i + 4 > text.size() || text[i] != '$' || !upper(text[i + 1]) || !upper(text[i + 2]) ||
        text[i + 3] != '|') {
      return false;
    }
    i += 4;
  }
  return true;
}

std::string DecodeHex(const Tab& tab, std::string_view digits, bool fileOpen) {
  if (!fileOpen) return {};
  std::string tokens;
  // A last odd digit is dropped: "414" gives only the token for 41.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) tokens += Pattern(digits.substr(i, 2));
  return oracle::ReplaceByTable(tab, tokens, ReplaceVariant::Plain);
}

std::string EncodeText(const Tab& tab, std::string_view text) {
  std::string work;
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    characters.push_back(text.substr(at, CharacterAt(text, at, tab.Encoding)));
    work += Pattern(characters.back());
    at += characters.back().size();
  }
  for (std::size_t slot = 0; slot < tab.Count(1); ++slot) {
    // The first slot with a given text wins, since its tokens are gone when a later slot looks.
    // With 41 for "A", "$A|$?|" becomes "41$?|".
    ReplaceIn(work, Pattern(tab.Texts1[slot].view()), PlainKeyOf(MatchingKey(tab.Keys1[slot])));
  }
  // Characters without a one-byte entry are still wrapped and now vanish: "41$?|" ends as "41".
  for (unsigned value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    ReplaceIn(work, Pattern(std::string_view(&c, 1)), "");
  }
  // then the tokens of the text's longer characters, in the text's order
  for (const std::string_view character : characters) {
    if (character.size() > 1) ReplaceIn(work, Pattern(character), "");
  }
  return work;
}

bool TextMatchesAt(std::string_view text, std::string_view entryText, std::size_t p) {
  // This also keeps substr from throwing when p is past the end.
  if (p + entryText.size() > text.size()) return false;
  return text.substr(p, entryText.size()) == entryText;
}

std::vector<std::uint8_t> EncodeTypedText(const Tab& tab, std::string_view text) {
  std::vector<std::uint8_t> out;
  std::size_t p = 0;
  do {
    bool anyTest = false;
    bool lastTest = false;
    for (int n = 4; n >= 1; --n) {
      for (std::size_t slot = 0; slot < tab.Count(n); ++slot) {
        const std::string_view entryText = tab.Texts(n)[slot].view();
        if (entryText.empty()) continue;  // would match everywhere without moving on
        anyTest = true;
        lastTest = TextMatchesAt(text, entryText, p);
        if (lastTest) {
          const std::string digits = PlainKeyOf(MatchingKey(tab.Keys(n)[slot]));
          for (int i = 0; i < n; ++i) {
            out.push_back(HexPairValue(digits, static_cast<std::size_t>(2 * i + 1)));
          }
          p += entryText.size();
          // Leaves only the slot loop: shorter keys are tried next at the new p, so lastTest
          // describes the last test made, not the whole pass.
          break;
        }
      }
    }
    // with no test at all (no entries) the character is skipped as well, and only a character
    // that no entry of any length starts is ever skipped
    bool written = false;
    // With "A" under 8140 and "B" under 41, the first pass over "AA" writes one A, then fails on
    // "B". This search finds an entry for the second A, which therefore waits for the next pass
    // instead of being skipped.
    for (int n = 1; n <= 4 && !written; ++n) {
      for (std::size_t slot = 0; slot < tab.Count(n) && !written; ++slot) {
        const std::string_view entryText = tab.Texts(n)[slot].view();
        written = !entryText.empty() && TextMatchesAt(text, entryText, p);
      }
    }
    if ((!anyTest || !lastTest) && p < text.size() && !written)
      p += CharacterAt(text, p, tab.Encoding);
  } while (p < text.size());
  return out;
}

}  // namespace vexil::oracle
