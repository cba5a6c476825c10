// The pattern search and the relative search against the plain scans that compare at every offset,
// on images made to be hard for a filtering scanner: long runs of one byte, a few bytes in random
// order, copies of earlier parts, blocks of a repeated motif, raw bytes. Patterns are cut from the
// image (so they hit), altered in one byte (so they nearly hit), runs with one other byte at an
// end, a motif repeated, or raw. Every hit of each pattern is followed in order with the start
// moved past the last one, and all of them from one FindAllBytes, the start is also put near and
// past the end; relative words are cut from the image with a letter shift and wildcards, and their
// hits, their count, the capacity cut and AllRelativeMatches are compared. A share of inputs goes
// through SearchState on an image loaded from a file: FindPattern's hex text (lowercase digits and
// blanks count 0, an odd last character is ignored) and its table text (refused when the table
// lacks a character), RelativeSearch with its 31-hit cap and the entries it leaves alone, and the
// letter base (-1 a base like any other) and alphabet taken from the first hit.
//
// Input, byte by byte: flags (bit 0: through SearchState); the image's pieces; the patterns, each
// with its start; the words, each with the capacity for its hits.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "tests/support/naive_search.h"

namespace {

using vexil::fuzz::Escape;
using vexil::fuzz::Fail;
using vexil::fuzz::Reader;
using vexil::fuzz::Require;
using vexil::fuzz::ScratchFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxImage = 1 << 16;

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string Show(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n; ++k) out += Hex2(bytes[k]) + " ";
  return out;
}

// The image around an offset, for the failure report.
std::string Around(const Bytes& image, std::size_t at) {
  const std::size_t from = at > 8 ? at - 8 : 0;
  const std::size_t to = std::min(image.size(), at + 24);
  return "image size " + std::to_string(image.size()) + ", bytes from " + std::to_string(from) +
         ": " + Show(image.data() + from, to - from);
}

// A length, mostly short, sometimes long.
std::size_t Length(Reader& in, std::size_t longest) {
  const std::uint8_t b = in.Byte();
  const std::size_t n = b < 192 ? b % 24 : ((std::size_t{b} & 63) << 3 | in.Below(8)) + 24;
  return std::min(n, longest);
}

// One to four bytes to repeat.
Bytes Motif(Reader& in) {
  Bytes motif(1 + in.Below(4));
  for (std::uint8_t& b : motif) b = in.Byte();
  return motif;
}

Bytes MakeImage(Reader& in) {
  Bytes image;
  const std::size_t pieces = 1 + in.Below(8);
  std::uint32_t lcg = in.Byte() * 2654435761u + 1;
  for (std::size_t p = 0; p < pieces && image.size() < kMaxImage; ++p) {
    const std::size_t kind = in.Below(5);
    std::size_t n = std::size_t{in.Byte()} << 4 | in.Below(16);  // up to 4095
    if (kind == 0) {
      n = in.Below(64);
      for (std::size_t k = 0; k < n; ++k) image.push_back(in.Byte());
    } else if (kind == 1) {
      static constexpr std::uint8_t kRun[] = {0x00, 0xFF, 0x01};
      const std::uint8_t choice = in.Byte();
      const std::uint8_t value = choice < 3 * 64 ? kRun[choice % 3] : in.Byte();
      image.insert(image.end(), n, value);
    } else if (kind == 2) {
      // a few values in a random order: candidates everywhere
      std::array<std::uint8_t, 4> alphabet{};
      const std::size_t size = 1 + in.Below(4);
      for (std::size_t k = 0; k < size; ++k) alphabet[k] = in.Byte();
      for (std::size_t k = 0; k < n; ++k) {
        lcg = lcg * 1664525u + 1013904223u;
        image.push_back(alphabet[(lcg >> 24) % size]);
      }
    } else if (kind == 3 && !image.empty()) {
      // a copy of an earlier part: periodic data
      const std::size_t from = (std::size_t{in.Byte()} << 8 | in.Byte()) % image.size();
      const std::size_t length = std::min(n, image.size() - from);
      for (std::size_t k = 0; k < n; ++k) image.push_back(image[from + k % length]);
    } else if (kind == 4) {
      // blocks of a short motif repeated, each cut by another byte: a periodic pattern longer
      // than a block passes the filter almost everywhere and fails late
      const Bytes motif = Motif(in);
      const std::uint8_t cut = in.Byte();
      const std::size_t block = 2 + in.Below(127);
      for (std::size_t k = 0; k < n; ++k) {
        image.push_back(k % block == block - 1 ? cut : motif[k % block % motif.size()]);
      }
    }
  }
  if (image.size() > kMaxImage) image.resize(kMaxImage);
  return image;
}

Bytes MakePattern(Reader& in, const Bytes& image) {
  const std::size_t kind = in.Below(5);
  std::size_t n = Length(in, 300);
  Bytes pattern;
  if (kind <= 1 && !image.empty()) {
    const std::size_t at = (std::size_t{in.Byte()} << 8 | in.Byte()) % image.size();
    n = std::min(n, image.size() - at);
    pattern.assign(image.begin() + static_cast<std::ptrdiff_t>(at),
                   image.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (kind == 1 && n > 0) pattern[in.Below(n)] ^= static_cast<std::uint8_t>(1 + in.Below(255));
  } else if (kind == 2) {
    // a run with another byte at its end or its start: the naive scanner's worst case
    pattern.assign(n, in.Byte());
    if (n > 0) {
      const std::size_t at = in.Below(2) == 0 ? n - 1 : 0;
      pattern[at] = static_cast<std::uint8_t>(pattern[at] + 1 + in.Below(255));
    }
  } else if (kind == 3) {
    // a motif repeated, perhaps with another last byte: periodic patterns
    const Bytes motif = Motif(in);
    for (std::size_t k = 0; k < n; ++k) pattern.push_back(motif[k % motif.size()]);
    if (n > 0 && in.Below(2) == 0) pattern[n - 1] = static_cast<std::uint8_t>(pattern[n - 1] + 1);
  } else {
    for (std::size_t k = 0; k < n; ++k) pattern.push_back(in.Byte());
  }
  return pattern;
}

std::string MakeWord(Reader& in, const Bytes& image) {
  const std::size_t kind = in.Below(3);
  std::size_t n = Length(in, 100);
  std::string word;
  if (kind == 0 && !image.empty()) {
    // the image's bytes shifted: a hit, unless a letter became a blank
    const std::size_t at = (std::size_t{in.Byte()} << 8 | in.Byte()) % image.size();
    n = std::min(n, image.size() - at);
    const std::uint8_t shift = in.Byte();
    for (std::size_t k = 0; k < n; ++k) {
      word += static_cast<char>(static_cast<std::uint8_t>(image[at + k] + shift));
    }
    const std::size_t blanks = n > 0 ? in.Below(3) : 0;
    for (std::size_t k = 0; k < blanks; ++k) word[in.Below(n)] = ' ';
  } else {
    static constexpr char kLetters[] = {'a', 'b', 'z', 'A', 'Z', ' ', '\x80', '\xFF', '\0', '0'};
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint8_t b = in.Byte();
      word += kind == 1 ? static_cast<char>(b) : kLetters[b % sizeof kLetters];
    }
  }
  return word;
}

// FindAllBytes is the plain scan from start, then from each hit + 1, to the end.
void CheckFindAll(const Bytes& image, const Bytes& pattern, std::uint32_t start) {
  const std::uint32_t size = static_cast<std::uint32_t>(image.size());
  const std::vector<std::uint32_t> all =
      vexil::FindAllBytes(image.data(), size, start, pattern.data(), pattern.size());
  std::size_t k = 0;
  for (std::uint32_t at =
           vexil::testing::NaiveFind(image.data(), size, start, pattern.data(), pattern.size());
       at < size;
       at = vexil::testing::NaiveFind(image.data(), size, at + 1, pattern.data(), pattern.size()),
                     ++k) {
    if (k >= all.size() || all[k] != at) {
      Fail("FindAllBytes differs from the plain scan",
           "pattern (" + std::to_string(pattern.size()) + " bytes) " +
               Show(pattern.data(), pattern.size()) + "\nfrom " + std::to_string(start) + ": hit " +
               std::to_string(k) + " expected at " + std::to_string(at) + ", given " +
               (k < all.size() ? std::to_string(all[k]) : std::string("none")) + "\n" +
               Around(image, at));
    }
  }
  Require(k == all.size(), "FindAllBytes gives more hits than the plain scan",
          std::to_string(all.size()) + " instead of " + std::to_string(k));
}

void CheckFind(const Bytes& image, const Bytes& pattern, std::uint32_t start) {
  const std::uint32_t size = static_cast<std::uint32_t>(image.size());
  CheckFindAll(image, pattern, start);
  // Every hit from start on, in order, each search starting one past the last hit.
  for (int round = 0; round < 64; ++round) {
    const std::uint32_t expected =
        vexil::testing::NaiveFind(image.data(), size, start, pattern.data(), pattern.size());
    const std::uint32_t found =
        vexil::FindBytes(image.data(), size, start, pattern.data(), pattern.size());
    if (found != expected) {
      Fail("FindBytes differs from the plain scan",
           "pattern (" + std::to_string(pattern.size()) + " bytes) " +
               Show(pattern.data(), pattern.size()) + "\nfrom " + std::to_string(start) +
               ": found " + std::to_string(found) + ", expected " + std::to_string(expected) +
               "\n" + Around(image, std::min(found, expected)));
    }
    if (found >= size) return;
    start = found + 1;
  }
}

void CheckRelative(const Bytes& image, const std::string& word, std::size_t capacity) {
  const std::uint32_t size = static_cast<std::uint32_t>(image.size());
  const std::vector<std::uint32_t> expected =
      vexil::testing::NaiveRelative(image.data(), size, word);
  constexpr std::uint32_t kUntouched = 0xDEADBEEF;
  std::array<std::uint32_t, vexil::kMaxRelResults + 1> first;
  first.fill(kUntouched);
  const std::uint32_t total =
      vexil::RelativeMatches(image.data(), size, word, first.data(), capacity);
  const std::size_t stored = std::min(expected.size(), capacity);
  const std::string details = "word " + Escape(word) + ", capacity " + std::to_string(capacity) +
                              ", image size " + std::to_string(size);
  Require(total == expected.size(), "RelativeMatches counts otherwise than the plain scan",
          details + ": " + std::to_string(total) + " hits, expected " +
              std::to_string(expected.size()));
  for (std::size_t k = 0; k < stored; ++k) {
    if (first[k] != expected[k]) {
      Fail("RelativeMatches keeps other hits than the plain scan",
           details + ": hit " + std::to_string(k) + " is " + std::to_string(first[k]) +
               ", expected " + std::to_string(expected[k]) + "\n" + Around(image, expected[k]));
    }
  }
  for (std::size_t k = stored; k < first.size(); ++k) {
    Require(first[k] == kUntouched, "RelativeMatches writes past the hits it keeps", details);
  }
  Require(vexil::AllRelativeMatches(image.data(), size, word) == expected,
          "AllRelativeMatches gives other hits than the plain scan", details);
}

// The image as the program holds it: written to a file and loaded from there.
vexil::RomImage Load(const Bytes& image) {
  const ScratchFolder folder;
  const std::filesystem::path file = folder.Path() / "rom.bin";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    if (!out.flush()) Fail("cannot write the image to a file", file.string());
  }
  vexil::RomImage rom;
  const bool loaded = rom.LoadRom(file);
  Require(loaded, "the image does not load");
  Require(rom.RomSize() == image.size(), "the loaded image has another size");
  return rom;
}

// A digit as the hex pair reading takes it: only 0-9 and A-F count.
std::uint8_t Digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return 0;
}

void CheckFindPattern(Reader& in, const vexil::RomImage& rom, const Bytes& image,
                      const Bytes& wanted) {
  // The pattern as hex pairs, with some digits spoilt the way a user can spoil them.
  std::string text;
  for (const std::uint8_t b : wanted) text += Hex2(b);
  const std::size_t spoilt = text.empty() ? 0 : in.Below(3);
  for (std::size_t k = 0; k < spoilt; ++k) {
    static constexpr char kSpoilers[] = {' ', 'a', 'f', 'G', 'h', '\xC4'};
    text[in.Below(text.size())] = kSpoilers[in.Below(sizeof kSpoilers)];
  }
  if (in.Below(4) == 0) text += static_cast<char>(in.Byte());  // an odd last character
  Bytes pattern;
  for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
    pattern.push_back(static_cast<std::uint8_t>(Digit(text[k]) << 4 | Digit(text[k + 1])));
  }

  const std::uint32_t size = rom.RomSize();
  vexil::SearchState state;
  state.SearchStart = in.Below(2) == 0 ? 0 : static_cast<std::uint32_t>(in.Byte()) * 257;
  const vexil::Tab tab;
  const std::uint32_t found = state.FindPattern(rom, tab, text, true);
  const std::uint32_t expected = vexil::testing::NaiveFind(image.data(), size, state.SearchStart,
                                                           pattern.data(), pattern.size());
  if (found != expected) {
    Fail("FindPattern differs from the plain scan",
         "hex text " + Escape(text) + " from " + std::to_string(state.SearchStart) + ": found " +
             std::to_string(found) + ", expected " + std::to_string(expected) + "\n" +
             Around(image, std::min(found, expected)));
  }
  Require(state.LastSearchText == text, "FindPattern does not keep the text it searched",
          Escape(state.LastSearchText) + " instead of " + Escape(text));
}

// Table text: a table of one-byte entries over a few letters (some given twice, where the first
// entry counts) and some two-byte ones, and a text read back from the image through them where it
// can be, with now and then a letter the table lacks. The search is refused, finding nothing,
// exactly when a letter has no entry, and finds otherwise what the plain scan finds for the
// entries' bytes: a letter's first one-byte entry, else its first two-byte one.
void CheckFindText(Reader& in, const vexil::RomImage& rom, const Bytes& image) {
  vexil::Tab tab;
  std::array<std::optional<std::uint8_t>, 256> byteOf{};  // the first entry's byte per letter
  const std::size_t entries = in.Below(12);
  for (std::size_t k = 0; k < entries; ++k) {
    const char letter = static_cast<char>('a' + in.Below(16));
    const std::uint8_t b = in.Byte();
    tab.Keys1[k] = Hex2(b);
    tab.Texts1[k] = std::string(1, letter);
    auto& first = byteOf[static_cast<unsigned char>(letter)];
    if (!first) first = b;
  }
  tab.Counts[0] = static_cast<std::uint8_t>(entries);
  std::array<std::optional<std::uint16_t>, 256> pairOf{};  // the first two-byte entry per letter
  const std::size_t pairs = in.Below(4);
  for (std::size_t k = 0; k < pairs; ++k) {
    const char letter = static_cast<char>('a' + in.Below(20));
    const std::uint8_t hi = in.Byte(), lo = in.Byte();
    tab.Keys2[k] = Hex2(hi) + "|$" + Hex2(lo);
    tab.Texts2[k] = std::string(1, letter);
    auto& first = pairOf[static_cast<unsigned char>(letter)];
    if (!first) first = static_cast<std::uint16_t>(hi << 8 | lo);
  }
  tab.Counts[1] = pairs;

  const auto letterOf = [&byteOf](std::uint8_t b) -> std::optional<char> {
    for (int c = 'a'; c < 'a' + 16; ++c) {
      if (byteOf[static_cast<std::size_t>(c)] == b) return static_cast<char>(c);
    }
    return std::nullopt;
  };
  std::string text;
  const std::size_t length = in.Below(7);
  const std::size_t from = image.empty() ? 0 : in.Below(image.size());
  for (std::size_t k = 0; k < length; ++k) {
    std::optional<char> letter;
    if (in.Below(8) != 0 && from + k < image.size()) letter = letterOf(image[from + k]);
    text += letter ? *letter : static_cast<char>('a' + in.Below(20));
  }

  std::optional<std::string> uncovered;
  Bytes pattern;
  for (const char c : text) {
    const auto b = byteOf[static_cast<unsigned char>(c)];
    const auto pair = pairOf[static_cast<unsigned char>(c)];
    if (b) {
      pattern.push_back(*b);
    } else if (pair) {
      pattern.push_back(static_cast<std::uint8_t>(*pair >> 8));
      pattern.push_back(static_cast<std::uint8_t>(*pair & 0xFF));
    } else if (!uncovered) {
      uncovered = std::string(1, c);
    }
  }
  const std::string details = "text " + Escape(text) + " through " + std::to_string(entries) +
                              " one-byte and " + std::to_string(pairs) +
                              " two-byte entries, image size " + std::to_string(image.size());
  Require(vexil::UncoveredCharacter(tab, text) == uncovered,
          "UncoveredCharacter names another character", details);
  const std::uint32_t size = rom.RomSize();
  vexil::SearchState state;
  state.SearchStart = in.Below(2) == 0 ? 0 : static_cast<std::uint32_t>(in.Byte()) * 257;
  const std::uint32_t found = state.FindPattern(rom, tab, text, false);
  const std::uint32_t expected =
      uncovered ? size
                : vexil::testing::NaiveFind(image.data(), size, state.SearchStart, pattern.data(),
                                            pattern.size());
  Require(found == expected, "FindPattern in text mode differs from the plain scan",
          details + " from " + std::to_string(state.SearchStart) + ": found " +
              std::to_string(found) + ", expected " + std::to_string(expected));
  Require(state.LastSearchText == text, "FindPattern does not keep the text it refused or searched",
          details);
}

void CheckRelativeSearch(Reader& in, const vexil::RomImage& rom, const Bytes& image,
                         const std::string& word) {
  vexil::SearchState state;
  // What an earlier search left: entries from the new count on must stay.
  std::array<std::uint32_t, vexil::kMaxRelResults> before;
  for (std::uint32_t& entry : before) entry = 0xA0000000u | in.Byte();
  state.RelResults = before;
  state.RelCount = static_cast<std::uint8_t>(in.Below(32));
  // Bases an earlier search left, -1 among them, or none.
  const auto someBase = [&in]() -> vexil::LetterBase {
    const int value = in.Byte();
    if (value == 255) return std::nullopt;
    return static_cast<std::int16_t>(value - 40);
  };
  const vexil::LetterBase lower = someBase();
  const vexil::LetterBase upper = someBase();
  state.LowerBase = lower;
  state.UpperBase = upper;

  const std::uint32_t first = state.RelativeSearch(rom, word);
  const std::vector<std::uint32_t> expected =
      vexil::testing::NaiveRelative(image.data(), static_cast<std::uint32_t>(image.size()), word);
  const std::size_t count = std::min(expected.size(), vexil::kMaxRelResults);
  const std::string details = "word " + Escape(word) + ", image size " +
                              std::to_string(image.size()) + ", " +
                              std::to_string(expected.size()) + " hits";
  Require(state.RelCount == count, "RelativeSearch keeps another number of hits",
          details + ", RelCount " + std::to_string(state.RelCount));
  Require(state.RelTotal == expected.size(), "RelativeSearch counts otherwise", details);
  for (std::size_t k = 0; k < vexil::kMaxRelResults; ++k) {
    const std::uint32_t want = k < count ? expected[k] : before[k];
    Require(state.RelResults[k] == want, "RelativeSearch leaves another RelResults",
            details + ": entry " + std::to_string(k) + " is " +
                std::to_string(state.RelResults[k]) + ", expected " + std::to_string(want));
  }
  Require(first == state.RelResults[0], "RelativeSearch gives another offset than its entry 1",
          details);
  if (count == 0) return;

  state.FindLetterBase(rom, word, first);
  const int c = static_cast<unsigned char>(word[0]);
  const int b = image[first];
  const vexil::LetterBase wantLower =
      c >= 97 ? vexil::LetterBase(static_cast<std::int16_t>(b - (c - 97))) : lower;
  const vexil::LetterBase wantUpper =
      c >= 97   ? std::nullopt
      : c >= 65 ? vexil::LetterBase(static_cast<std::int16_t>(b - (c - 65)))
                : upper;
  const auto show = [](const vexil::LetterBase& base) {
    return base ? std::to_string(*base) : std::string("none");
  };
  Require(state.LowerBase == wantLower && state.UpperBase == wantUpper,
          "FindLetterBase sets other bases",
          details + ": LowerBase " + show(state.LowerBase) + " (expected " + show(wantLower) +
              "), UpperBase " + show(state.UpperBase) + " (expected " + show(wantUpper) + ")");

  // The alphabet's keys, read back as 32-bit numbers, are the bases counted up; any base gives
  // one, -1 too.
  const std::optional<vexil::Alphabet> alphabet =
      vexil::AlphabetFor(state.LowerBase, state.UpperBase);
  if (!state.LowerBase && !state.UpperBase) {
    Require(!alphabet.has_value(), "an alphabet without a base", details);
    return;
  }
  Require(alphabet.has_value(), "no alphabet from a base", details);
  const bool upperCase = state.UpperBase.has_value();
  const int base = upperCase ? *state.UpperBase : *state.LowerBase;
  for (int k = 0; k < 26; ++k) {
    const vexil::AlphabetEntry& entry = (*alphabet)[static_cast<std::size_t>(k)];
    const std::uint32_t key = static_cast<std::uint32_t>(std::stoul(entry.key, nullptr, 16));
    const bool width = entry.key.size() == (base + k < 0 ? 8u : base + k > 255 ? 3u : 2u);
    Require(key == static_cast<std::uint32_t>(base + k) && width &&
                entry.letter == static_cast<char>((upperCase ? 'A' : 'a') + k),
            "the alphabet's entry is not its base counted up",
            details + ": entry " + std::to_string(k) + " is " + Escape(entry.key) + " " +
                Escape(std::string(1, entry.letter)) + ", base " + std::to_string(base));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const std::uint8_t flags = in.Byte();
  const Bytes image = MakeImage(in);
  const std::uint32_t imageSize = static_cast<std::uint32_t>(image.size());
  const bool throughState = (flags & 1) != 0;
  std::optional<vexil::RomImage> rom;
  if (throughState) rom.emplace(Load(image));

  const std::size_t patterns = 1 + in.Below(4);
  for (std::size_t p = 0; p < patterns; ++p) {
    const Bytes pattern = MakePattern(in, image);
    const std::size_t n = pattern.size();
    std::uint32_t start = 0;
    switch (in.Below(4)) {
      case 0:
        break;
      case 1:
        start = static_cast<std::uint32_t>(std::size_t{in.Byte()} << 8 | in.Byte());
        break;
      case 2:  // about where the pattern stops fitting
        start = static_cast<std::uint32_t>(
            std::max<std::int64_t>(0, std::int64_t{imageSize} - std::int64_t(n) - 2 + in.Below(5)));
        break;
      default:
        start = imageSize + in.Below(3);
        break;
    }
    CheckFind(image, pattern, start);
    if (throughState) CheckFindPattern(in, *rom, image, pattern);
  }
  if (throughState) CheckFindText(in, *rom, image);

  const std::size_t words = 1 + in.Below(3);
  for (std::size_t w = 0; w < words; ++w) {
    const std::string word = MakeWord(in, image);
    const std::uint8_t choice = in.Byte();
    CheckRelative(image, word, choice < 128 ? vexil::kMaxRelResults : choice % 33);
    if (throughState) CheckRelativeSearch(in, *rom, image, word);
  }
  return 0;
}
