// Decoding bytes to text and encoding text to bytes through the table.
//
// Decoding is defined on a token text, where every byte stands as "$", two uppercase hex digits and
// "|": the 4-, 3-, 2- and 1-byte entries in force replace every occurrence of "$" + key + "|" (left to
// right, without overlap, entry by entry in slot order), then every token left becomes the
// replacement for an uncovered byte. TableCodec gives exactly that text without rewriting the text
// once per entry; tables whose texts or keys could interact with the tokens ("$" or "|" in an entry
// text, a key that is not its length's uppercase hex pairs) take the literal route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/tab.h"

namespace vexil {

constexpr char kUnknownChar = '#';   // a byte that no entry covers, in the plain variant
constexpr char kRowSeparator = '\x01';  // ends each row of the text column's token text

enum class ReplaceVariant {
  Plain,  // entry texts, and kUnknownChar for uncovered bytes
  Dump,   // "<!text>" for multi-byte entries, the text or "<#text>" for one-byte ones, "<$HH>"
};

// The byte given by characters p and p + 1 of `text`, p counted from 1: "0"-"9" and "A"-"F" are
// their values, any other character (lowercase letters too, or none) counts as 0.
std::uint8_t HexPairValue(std::string_view text, std::size_t p);

// The bytes of a text of two-digit pairs ("4142" gives 41 42), each by HexPairValue; a last odd
// character is not a pair and gives nothing.
std::vector<std::uint8_t> HexPairBytes(std::string_view text);

// "$41|$42|" for the bytes 41 42.
void AppendTokens(std::string& out, const std::uint8_t* bytes, std::size_t size);
std::string TokenText(const std::uint8_t* bytes, std::size_t size);

// The staged replacement done literally, one replace-all per entry. Exact for every input; slow.
std::string LiteralReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant);

// A table compiled for decoding: entries indexed by their key bytes. It copies what it needs, so it
// stays valid while the record changes; Sync() recompiles only when the entries in force changed.
// One instance serves one thread: decoding reuses its working memory.
class TableCodec {
 public:
  TableCodec() { Compile(Tab{}); }
  explicit TableCodec(const Tab& tab) { Compile(tab); }

  // commands
  void Compile(const Tab& tab);
  // Recompiles when the counts, keys or texts in force differ from the compiled ones.
  void Sync(const Tab& tab);

  // queries
  // True when the indexed route applies; false for tables that need the literal one.
  bool Indexed() const { return indexed_; }

  // Same result as LiteralReplaceByTable on any token text.
  std::string ReplaceByTable(std::string_view tokenText, ReplaceVariant variant) const;
  // The decoded text of `size` bytes in rows of `rowLength` (the last may be shorter), each row
  // followed by kRowSeparator: the text column's decoding of a page.
  std::string DecodeRows(const std::uint8_t* bytes, std::size_t size, std::size_t rowLength,
                         ReplaceVariant variant) const;
  // The decoded text of `size` bytes with no separators: a dump block.
  std::string DecodeBlock(const std::uint8_t* bytes, std::size_t size, ReplaceVariant variant) const;

 private:
  struct Entry {
    std::uint32_t key = 0;
    std::uint16_t slot = 0;
    std::uint16_t nextSameKey = 0;  // index of the next entry with this key, kNone when last
    std::uint32_t textOffset = 0;   // into texts_
    std::uint8_t textSize = 0;
    std::uint32_t dumpOffset = 0;   // the dump variant's replacement, into texts_
    std::uint8_t dumpSize = 0;
    std::uint32_t pieces[2] = {};   // the replacements of both variants as pieces (below)
  };
  // A piece of output: offset into texts_ << 5 | length (replacements are at most 23 long).
  static std::uint32_t Piece(std::size_t offset, std::size_t length) {
    return static_cast<std::uint32_t>(offset << 5 | length);
  }
  struct Stage {
    int length = 1;
    std::vector<Entry> entries;             // slot order
    std::vector<std::uint32_t> hashKeys;    // open addressing over the entries' keys
    std::vector<std::uint16_t> hashFirst;   // first entry (lowest slot) of the key, kNone if empty
    std::uint32_t hashShift = 32;
    std::vector<std::uint64_t> leading;     // first two bytes of the keys, as a bit set (n > 2)
    std::vector<std::uint16_t> direct;      // n <= 2: the first entry of every key value
    // The entry with the lowest slot among those whose key is `key`, or kNone.
    std::uint16_t First(std::uint32_t key) const {
      if (length <= 2) return direct[key];
      const std::uint32_t lead = key >> (8 * (length - 2));
      if ((leading[lead >> 6] >> (lead & 63) & 1) == 0) return kNone;
      const std::uint32_t mask = (1u << (32 - hashShift)) - 1;
      for (std::uint32_t h = (key * 2654435761u) >> hashShift;; h = (h + 1) & mask) {
        const std::uint16_t e = hashFirst[h];
        if (e == kNone || hashKeys[h] == key) return e;
      }
    }
  };
  static constexpr std::uint16_t kNone = 0xFFFF;

  struct Window {
    std::int32_t item[4];
    std::uint16_t entry;
  };
  // Working memory of one decoding, kept between calls so that a page costs no allocation.
  struct Scratch {
    std::vector<std::uint8_t> bytes, kind;
    std::vector<std::int32_t> prev, next;
    std::vector<std::uint32_t> claim;
    std::vector<Window> found, ordered, joined;
    struct Candidate {
      std::int32_t start;
      std::uint16_t entry;
    };
    std::vector<Candidate> candidates[5];  // by key length
    std::vector<std::int32_t> starts[5];   // by key length
    std::vector<std::uint8_t> taken;
    std::vector<std::uint32_t> pieces;
    std::vector<std::uint32_t> perEntry;
    std::vector<char> out;
    void Clear() {
      bytes.clear();
      kind.clear();
    }
    void Add(std::uint8_t byte, std::uint8_t itemKind) {
      bytes.push_back(byte);
      kind.push_back(itemKind);
    }
  };

  std::string Run(ReplaceVariant variant) const;
  std::string RunJoining() const;  // plain text, where some multi-byte entries vanish
  std::string RunSimple(ReplaceVariant variant) const;
  std::string Literal(std::string_view tokenText, ReplaceVariant variant) const;
  std::string_view TextOf(const Entry& entry) const {
    return std::string_view(texts_).substr(entry.textOffset, entry.textSize);
  }

  bool indexed_ = true;
  bool joins_ = false;  // a multi-byte entry's text is empty: in plain text its neighbours meet
  Stage stages_[4];  // stages_[n - 1] holds the n-byte entries
  std::string texts_;
  std::vector<std::uint8_t> leads_;  // for each byte pair, bit n: an n-byte key begins with it
  std::uint32_t separatorPiece_ = 0;
  std::uint32_t emptyPiece_ = 0;
  std::uint32_t lonePieces_[2][256] = {};  // per variant: what a byte no longer key took becomes
  Tab snapshot_;     // what was compiled, for Sync and the literal route
  mutable Scratch scratch_;
};

// Decoding through a table compiled for this call only.
std::string ReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant);

// The plain decoding of hex digit pairs ("4142"); an odd last digit is ignored. Empty when no image
// is open.
std::string DecodeHex(const Tab& tab, std::string_view digits, bool fileOpen);
std::string DecodeHex(const TableCodec& codec, std::string_view digits, bool fileOpen);

// A search text as hex digits through the one-byte entries: each character becomes the key of the
// first entry whose text is exactly that character; characters no entry covers add nothing.
std::string EncodeText(const Tab& tab, std::string_view text);

// Whether `entryText` stands in `text` at position p (from 0). An empty entry text matches at every
// position within the text.
bool TextMatchesAt(std::string_view text, std::string_view entryText, std::size_t p);

// A typed text as key bytes, by a greedy scan in passes over the 4-, 3-, 2- and 1-byte entries.
// Entries with an empty text are passed over: they would match everywhere without moving on.
std::vector<std::uint8_t> EncodeTypedText(const Tab& tab, std::string_view text);

}  // namespace vexil
