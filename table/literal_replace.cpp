/*
 * Turns token text, in which a byte is written like "$8B|", into readable text by repeated search
 * and replace over the whole string. Table entries go first, longest keys before shorter ones,
 * then the byte tokens left over. Each pass works on the result of the one before, so their order
 * decides the outcome.
 */
#include <string>

#include "table/codec.h"

namespace vexil {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Every occurrence of `pattern`, left to right and without overlap, in the text as it stood.
void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  // The pattern must not be empty, or `from` would never advance; the patterns built below hold at
  // least "$" and "|".
  std::size_t hit = text.find(pattern);
  if (hit == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  while (hit != std::string::npos) {
    out.append(text, from, hit - from).append(replacement);
    from = hit + pattern.size();
    hit = text.find(pattern, from);
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
}

std::string EntryReplacement(std::string_view text, int n, ReplaceVariant variant,
                             TextEncoding encoding) {
  if (variant == ReplaceVariant::Plain) return std::string(text);
  if (n > 1) return "<!" + std::string(text) + ">";
  if (!text.empty() && CharacterLength(text, 0, encoding) == text.size()) return std::string(text);
  return "<#" + std::string(text) + ">";
}

}  // namespace

std::string LiteralReplaceByTable(const Tab& tab, std::string_view tokenText,
                                  ReplaceVariant variant) {
  std::string text(tokenText);
  std::string pattern;
  const std::size_t limit = DecodedTextLimit(tokenText.size());
  bool stopped = false;
  for (int n = 4; n >= 1 && !stopped; --n) {
    for (std::size_t k = 0; k < tab.Count(n) && !stopped; ++k) {
      // Key "81|$40" gives "$81|$40|", which has to be replaced before a one-byte "$81|" takes its
      // first half.
      pattern = "$" + MatchKeyOf(tab.Keys(n)[k]) + "|";
      ReplaceAll(text, pattern, EntryReplacement(tab.Texts(n)[k], n, variant, tab.Encoding));
      stopped = text.size() > limit;
    }
  }
  for (int b = 0; b < 256; ++b) {
    const char digits[2] = {kHex[b >> 4], kHex[b & 15]};
    pattern = {'$', digits[0], digits[1], '|'};
    if (variant == ReplaceVariant::Plain) {
      ReplaceAll(text, pattern, std::string_view(&kUnknownChar, 1));
    } else {
      ReplaceAll(text, pattern, std::string{'<', '$', digits[0], digits[1], '>'});
    }
  }
  // The byte pass may already have shortened the text below the limit: Plain turns four bytes into
  // one.
  if (stopped && text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace vexil
