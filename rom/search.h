// Searches over the ROM image: the pattern search, the relative search by the differences between a
// word's letters with the provisional alphabet built from its first hit, and the pointer text.
//
// The scans run at memory speed: the pattern search filters offsets on the pattern's rarest bytes
// and verifies the candidates, and falls back to the linear two-way scan when candidates come too
// thick; the relative search compares byte differences 32 offsets at a time. Both give exactly
// what a byte-by-byte scan from every offset gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/rom_image.h"
#include "table/tab.h"

namespace vexil {

// ---- pattern search ----------------------------------------------------------------------------

// The offset of the first occurrence of the n bytes of `pattern` that starts at or after `start`
// and ends within the `size` bytes of `data`; `size` when there is none, when n is 0 or when
// start + n exceeds size.
std::uint32_t FindBytes(const std::uint8_t* data, std::uint32_t size, std::uint32_t start,
                        const std::uint8_t* pattern, std::size_t n);

// Every offset at or after `start` where the pattern stands, overlapping ones too, ascending:
// FindBytes from `start` and then from each hit + 1, in one scan. Nothing where FindBytes finds
// nothing.
std::vector<std::uint32_t> FindAllBytes(const std::uint8_t* data, std::uint32_t size,
                                        std::uint32_t start, const std::uint8_t* pattern,
                                        std::size_t n);

// The bytes a search text stands for: in hex mode the text's digit pairs as they stand (a space or
// a lowercase digit counts 0, a last odd character is ignored); otherwise the text, in the table's
// encoding, encoded through the table's one-byte entries (EncodeText: keys in either letter case
// give the same bytes), leaving out characters no entry covers (which the searches refuse first,
// see UncoveredCharacter). A text with a character that only a longer entry has as its whole text
// (a kanji of a two-byte entry) is encoded character by character instead: each the key of the
// first one-byte entry with that text, else of the first two-, three- or four-byte one. Patterns
// longer than the prompt allows (long one-byte keys) are kept whole.
std::string PatternHexText(const Tab& tab, std::string_view text, bool hexMode);

// Cells selected on a hit: half the text's characters in hex mode, one per character otherwise
// (characters of the table's encoding: a UTF-8 character is one), whatever the table encodes the
// characters to.
std::uint32_t FindSelectionLength(std::string_view text, bool hexMode,
                                  TextEncoding encoding = TextEncoding::Cp1250);

// The first character of a table text that no entry of any key length has as its whole text, as
// its bytes in the table's encoding (a whole UTF-8 character in a UTF-8 table): the pattern would
// leave it out and so find other bytes than the user asked for. Nothing when every character is
// covered.
std::optional<std::string> UncoveredCharacter(const Tab& tab, std::string_view text);

// ---- relative search ---------------------------------------------------------------------------

constexpr std::size_t kMaxRelResults = 31;

// Every offset i with i + L <= size where the word's letter differences equal the byte differences
// modulo 256: for each neighbouring pair j, j + 1 of `text` (neither a space), data[i + j] equals
// data[i + j + 1] plus text[j] - text[j + 1]. A text shorter than two characters matches nowhere; a
// text of spaces only matches everywhere. The first `capacity` matching offsets go to `first` in
// ascending order; the result counts them all, the scan always covering the whole image.
std::uint32_t RelativeMatches(const std::uint8_t* data, std::uint32_t size, std::string_view text,
                              std::uint32_t* first, std::size_t capacity);

// Every offset that RelativeMatches counts, ascending, from the same single scan.
std::vector<std::uint32_t> AllRelativeMatches(const std::uint8_t* data, std::uint32_t size,
                                              std::string_view text);

// One alphabet entry: a key in the table's one-byte form and its one-letter text.
struct AlphabetEntry {
  std::string key;
  char letter = 0;
};
using Alphabet = std::array<AlphabetEntry, 26>;

// A letter base: the byte value that stands for "a" or "A", or none. Any value is a base, -1 too
// ("b" found on the byte 00).
using LetterBase = std::optional<std::int16_t>;

// The provisional alphabet from the letter bases: with a lower base, "a" to "z" on the keys
// lowerBase to lowerBase + 25; then, with an upper base, "A" to "Z" on upperBase onwards over the
// same entries. A key is the value in uppercase hex with at least two digits, a negative value the
// eight digits of its 32-bit two's complement ("FFFFFFEC"), a value past FF as many digits as it
// needs ("119"). Nothing when there is neither base.
std::optional<Alphabet> AlphabetFor(LetterBase lowerBase, LetterBase upperBase);

// Writes AlphabetFor's entries into one-byte slots 0 to 25 of the table and sets their count to 26;
// entries 26 and above, the other key lengths and everything else stay as they were. False, with
// nothing written, when there is no alphabet.
bool WriteAlphabet(Tab& tab, LetterBase lowerBase, LetterBase upperBase);

// ---- pointer search ----------------------------------------------------------------------------

// The hex digits of a little-endian 16-bit pointer to `offset`: its low byte, then the byte above
// it ("3412" for 1234h); the bits above the low 16 play no part.
std::string PointerText(std::uint32_t offset);

// ---- the search state of a run -----------------------------------------------------------------

// What the searches keep between commands. One instance per run, owned by the application.
class SearchState {
 public:
  // Where FindPattern starts: 0 except while a find-next runs.
  std::uint32_t SearchStart = 0;
  // The text of the last FindPattern call, found or not: the find prompt's text and F3's pattern.
  std::string LastSearchText;
  // The encoding of the table it was searched through.
  TextEncoding LastSearchEncoding = TextEncoding::Cp1250;

  // Hits of the last relative search in ascending order; the design's entry k is RelResults[k - 1].
  // Entries from RelCount on keep what an earlier search left.
  std::array<std::uint32_t, kMaxRelResults> RelResults{};
  std::uint8_t RelCount = 0;  // valid entries of RelResults, 0 to 31
  std::uint8_t RelIndex = 0;  // 0-based number of the current hit for stepping
  // Byte values that stand for "a" and "A", or none. They may lie outside 0 to 255.
  LetterBase LowerBase = 0;
  LetterBase UpperBase = 0;
  // Every match of the last relative search, also those past the 31st that were dropped.
  std::uint32_t RelTotal = 0;

  // commands

  // The first match of the search text at or after SearchStart, or the image's size for none; in
  // text mode also the image's size, with nothing searched, when the table lacks a character of
  // the text (UncoveredCharacter). Sets LastSearchText to `text` and LastSearchEncoding to the
  // table's in every case.
  std::uint32_t FindPattern(const RomImage& rom, const Tab& tab, std::string_view text,
                            bool hexMode);

  // The last search text in `encoding`: as it was when the table's encoding has not changed since,
  // else converted, character for character; as it was when the encoding cannot hold it.
  std::string LastSearchTextIn(TextEncoding encoding) const;

  // Scans the whole image for the word and keeps its first 31 hits. Gives RelResults' entry 1,
  // which means something only when RelCount is above 0 (else it is an earlier search's).
  std::uint32_t RelativeSearch(const RomImage& rom, std::string_view text);
  // Stores the offset as the next hit while fewer than 31 are stored; otherwise drops it.
  void AddRelResult(std::uint32_t offset);
  // Sets the base of the letter case that the text's first character has, from the byte at the
  // first hit: a lowercase first letter (code 97 and above) sets LowerBase and clears UpperBase;
  // an uppercase one (65 to 96) sets UpperBase only; anything lower changes neither. Nothing
  // changes for an empty text or a hit outside the image.
  void FindLetterBase(const RomImage& rom, std::string_view text, std::uint32_t firstHit);

  // What "Znajdź następny" (forward) and "Znajdź poprzedni" of the relative search do: RelIndex
  // moves as a byte (0 - 1 is 255) unless there is exactly one hit, and goes back to 0 when it
  // passes RelCount - 1 (always so when there are no hits).
  struct Step {
    std::string status;        // "Szukane %d/%d": RelIndex + 1 and RelCount
    bool jump = false;         // there are hits to show
    std::uint32_t offset = 0;  // the hit to show when jump is true
  };
  Step StepRelIndex(bool forward);
};

}  // namespace vexil
