/*
 * Produces benchmark input: synthetic images, and a Tab filled from samples of such an image.
 * Randomness comes from the generator passed in, so a result depends on its state and on the order
 * of calls. TableFor works from short keys to long ones, because the texts of the longer entries
 * are composed from the one-byte texts.
 */
#include "bench/support/rom_fixtures.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vexil::bench {
namespace {

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// Joins the hex pairs with "|$": the bytes 41 42 43 give "41|$42|$43".
std::string KeyOf(const std::uint8_t* bytes, std::size_t n) {
  std::string key;
  for (std::size_t i = 0; i < n; ++i) key += (i > 0 ? "|$" : "") + Hex2(bytes[i]);
  return key;
}

}  // namespace

// Long runs of 00 and FF, script text made of a skewed vocabulary, and code-like noise.
Bytes RomLikeImage(std::mt19937_64& rng, std::size_t size) {
  std::vector<Bytes> words(400);
  // There are 26 weights, so a draw is an index from 0 to 25; index 4, the letter e, has the
  // largest weight.
  std::discrete_distribution<int> letter(
      {8, 2, 3, 4, 12, 2, 2, 6, 7, 1, 1, 4, 3, 7, 8, 2, 1, 6, 6, 9, 3, 1, 2, 1, 2, 1});
  for (Bytes& word : words) {
    word.resize(2 + rng() % 8);
    // About one letter in three is a capital.
    for (auto& b : word)
      b = static_cast<std::uint8_t>((rng() % 3 == 0 ? 0x41 : 0x61) + letter(rng));
  }
  std::vector<double> weights(words.size());
  // The first word is drawn twice as often as the second and 400 times as often as the last.
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 1);
  std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());

  Bytes image;
  // The last block may overshoot `size`. The longest, 16639 bytes of noise, fits in the spare
  // 20000, so the vector need not reallocate.
  image.reserve(size + 20000);
  while (image.size() < size) {
    // Of ten kinds, one gives zeros, one FF, four text and four noise. These are shares of blocks,
    // not of bytes.
    const auto kind = rng() % 10;
    if (kind < 2) {
      image.insert(image.end(), 16 + rng() % 8192, kind == 0 ? 0x00 : 0xFF);
    } else if (kind < 6) {
      const std::size_t end = image.size() + 64 + rng() % 4096;
      while (image.size() < end) {
        const Bytes& word = words[pickWord(rng)];
        image.insert(image.end(), word.begin(), word.end());
        const auto after = rng() % 16;
        image.push_back(after == 0 ? 0xFE : after == 1 ? 0x00 : 0x20);
      }
    } else {
      // This `size` is the block's own and hides the parameter inside this branch.
      const std::size_t size = 256 + rng() % 16384;
      for (std::size_t i = 0; i < size; ++i) image.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  image.resize(size);
  return image;
}

Bytes RandomImage(std::mt19937_64& rng, std::size_t size) {
  Bytes image(size);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  return image;
}

// A full table as a translator would build it for this image: one-byte entries for most byte
// values, the 255 most common pairs as two-byte entries (dual tile encoding), and 3- and 4-byte
// dictionary entries for pieces that occur in the image.
Tab TableFor(const Bytes& image, std::mt19937_64& rng) {
  static const char* const kSyllables[] = {"ka", "shi", "tsu", "ne", "mo", "ri", "yo", "n",
                                           "wa", "ga",  "de",  "pu", "zo", "e",  "hi", "ku"};
  Tab tab;
  std::string oneByte[256];
  for (int b = 1; b < 256; ++b) {
    std::string text;
    if (b == '$' || b == '|') {
      // "$" or "|" in a text would send the whole table down the literal route
      text = std::string(1, b == '$' ? '\xA4' : '\xA6');
    } else if (b >= 0x20 && b < 0x7F) {
      text = std::string(1, static_cast<char>(b));
    } else {
      // These texts repeat: bytes 01 and 11 both get "shi".
      text = kSyllables[b % 16];
    }
    oneByte[b] = text;
    const auto slot = static_cast<std::size_t>(b - 1);
    tab.Keys1[slot] = Hex2(static_cast<std::uint8_t>(b));
    tab.Texts1[slot] = text;
  }
  tab.Counts[0] = 255;  // byte 00 stays uncovered
  const auto textOf = [&](const std::uint8_t* bytes, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
      text += bytes[i] == 0 ? std::string("_") : oneByte[bytes[i]];
    return text;
  };

  std::unordered_map<std::uint32_t, std::size_t> pairCount;
  // The odd step samples pairs at even and odd offsets alike.
  for (std::size_t i = 0; i + 1 < image.size(); i += 7) {
    const std::uint8_t a = image[i], b = image[i + 1];
    if (a == 0x00 || a == 0xFF || b == 0x00 || b == 0xFF) continue;  // padding, not text
    ++pairCount[static_cast<std::uint32_t>(a << 8 | b)];
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> pairs;
  for (const auto& [pair, count] : pairCount) pairs.emplace_back(count, pair);
  // Reverse iterators sort descending: highest count first, then the higher pair value, so the
  // map's iteration order has no influence.
  std::sort(pairs.rbegin(), pairs.rend());
  for (std::size_t slot = 0; slot < 255 && slot < pairs.size(); ++slot) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(pairs[slot].second >> 8),
                                   static_cast<std::uint8_t>(pairs[slot].second)};
    tab.Keys2[slot] = KeyOf(bytes, 2);
    tab.Texts2[slot] = textOf(bytes, 2);
    // A count is one byte, which is why each key length stops at 255 entries.
    tab.Counts[1] = static_cast<std::uint8_t>(slot + 1);
  }

  for (int n = 3; n <= 4; ++n) {
    std::unordered_set<std::string> seen;
    std::size_t slot = 0;
    // The attempt limit ends the search in images with too few distinct pieces.
    for (int attempt = 0; slot < 255 && attempt < 1000000; ++attempt) {
      // The image must hold more than 4 bytes, as size - 4 is the divisor. A 4-byte piece then
      // stays inside the image.
      const std::size_t at = rng() % (image.size() - 4);
      const std::uint8_t* bytes = &image[at];
      if (std::any_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0x00 || b == 0xFF; })) {
        continue;
      }
      std::string key = KeyOf(bytes, static_cast<std::size_t>(n));
      // A repeated piece uses an attempt but no slot.
      if (!seen.insert(key).second) continue;
      tab.Keys(n)[slot] = std::move(key);
      tab.Texts(n)[slot] = textOf(bytes, static_cast<std::size_t>(n));
      ++slot;
    }
    tab.Counts[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(slot);
  }
  return tab;
}

}  // namespace vexil::bench
