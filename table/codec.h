// Decoding bytes to text and encoding text to bytes through the table.
//
// Decoding is defined on a token text, where every byte stands as "$", two uppercase hex digits and
// "|": the 4-, 3-, 2- and 1-byte entries in force replace every occurrence of "$" + key + "|", the
// key as it matches (MatchKeyOf: "a" to "f" as "A" to "F"), left to right, without overlap, entry
// by entry in slot order; then every token left becomes the
// replacement for an uncovered byte. TableCodec gives exactly that text without rewriting the text
// once per entry. Inserted texts stay in the text for the later entries, so "$" and "|" in them can
// combine with their neighbours into a token that a later entry matches; TableCodec finds the rows
// and blocks where that can happen and decodes only those through its exact route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/tab.h"

namespace vexil {

constexpr char kUnknownChar = '#';      // a byte that no entry covers, in the plain variant
constexpr char kRowSeparator = '\x01';  // ends each row of the text column's token text

enum class ReplaceVariant {
  Plain,  // entry texts, and kUnknownChar for uncovered bytes
  Dump,   // "<!text>" for multi-byte entries; for one-byte ones the text when it is one character
          // (one UTF-8 character in a UTF-8 table), else "<#text>"; "<$HH>"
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

// Entry texts that hold tokens are decoded again, so a table can multiply the text at every entry
// ("41=$41|$41|$41|$41|$41|" twenty times over would make one byte 5^20 characters). A decoding
// whose text grows longer than this, for a token text of `tokenTextSize` characters, applies no
// entry after the one that made it so; its uncovered tokens still become the replacement for
// uncovered bytes, and the result is cut to this length. Real tables never come near it.
constexpr std::size_t DecodedTextLimit(std::size_t tokenTextSize) {
  return 16 * tokenTextSize + 1024;
}

// The staged replacement done literally, one replace-all per entry, within DecodedTextLimit.
// Exact for every input; slow.
std::string LiteralReplaceByTable(const Tab& tab, std::string_view tokenText,
                                  ReplaceVariant variant);

// A table compiled for decoding: entries indexed by their key bytes. It copies what it needs, so it
// stays valid while the record changes; Sync() recompiles only when the entries in force changed.
// One instance serves one thread: decoding reuses its working memory.
//
// Routes. The indexed one lets entries claim bytes in stage and slot order, every inserted text a
// barrier. A key with characters other than hex digits in a pair ("dg", "4a|$4x") can only match
// inserted text, and the index leaves it out. When entry texts hold both "$" and "|" the
// indexed route checks its result: a token that it left standing inside inserted text, or a piece
// that such a key needs, is where the staged replacement could differ, and that row or block is
// decoded again through the exact route, which rewrites the text entry by entry with whole tokens
// as units. Tables with keys that the index cannot hold at all (tokens of another number than the
// key length, or stray "$" and "|" next to a token) take the exact route for everything.
class TableCodec {
 public:
  TableCodec() { Compile(Tab{}); }
  explicit TableCodec(const Tab& tab) { Compile(tab); }

  // commands
  void Compile(const Tab& tab);
  // Recompiles when the encoding, the counts, keys or texts in force differ from the compiled
  // ones. While the record has the revision seen last (Tab::Revision), that is all it checks;
  // otherwise the slots in force are compared against a packed copy in one pass, so that a write
  // of what a slot already held costs a comparison, not a compile.
  void Sync(const Tab& tab);

  // queries
  // True when the indexed route applies; false for tables that take the exact route throughout.
  bool Indexed() const { return indexed_; }
  // True when the entry texts in force could combine into tokens, so that the indexed route
  // checks its results.
  bool Combines() const { return combines_; }
  // How many rows, blocks or texts were decoded through the exact route since the last Compile:
  // for tests and benchmarks, to see how little of the text needed it.
  std::size_t ExactRuns() const { return exactRuns_; }

  // Same result as LiteralReplaceByTable on any token text, but for the text limit: on the indexed
  // route a text of tokens and row separators is decoded row by row, each row within the limit of
  // its own tokens and followed by its separator, so one row that outgrows it leaves the others
  // whole. (No key that can match holds a separator there, so rows never meet otherwise.)
  std::string ReplaceByTable(std::string_view tokenText, ReplaceVariant variant) const;
  // The decoded text of `size` bytes in rows of `rowLength` (the last may be shorter), each row
  // followed by kRowSeparator: the text column's decoding of a page.
  std::string DecodeRows(const std::uint8_t* bytes, std::size_t size, std::size_t rowLength,
                         ReplaceVariant variant) const;
  // The decoded text of `size` bytes with no separators: a dump block.
  std::string DecodeBlock(const std::uint8_t* bytes, std::size_t size,
                          ReplaceVariant variant) const;

 private:
  // Entry and slot numbers: any count a table can hold, kNone for none.
  using Index = std::uint32_t;
  static constexpr Index kNone = 0xFFFFFFFF;
  // A piece of output: offset into texts_ << 8 | length, and kHoldsDollar when it is an entry's
  // replacement with a "$" in it. A replacement is at most "<!" + 80 bytes + ">".
  using PieceRef = std::uint64_t;
  static constexpr PieceRef kHoldsDollar = PieceRef{1} << 63;
  static PieceRef Piece(std::size_t offset, std::size_t length) {
    return static_cast<PieceRef>(offset) << 8 | length;
  }
  static std::size_t PieceOffset(PieceRef piece) {
    return static_cast<std::size_t>((piece & ~kHoldsDollar) >> 8);
  }
  static std::size_t PieceSize(PieceRef piece) { return piece & 255; }
  struct Entry {
    std::uint32_t key = 0;
    Index slot = 0;
    Index nextSameKey = kNone;  // the next entry with this key
    PieceRef pieces[2] = {};    // the replacements of both variants
  };
  struct Stage {
    int length = 1;
    std::vector<Entry> entries;           // slot order
    std::vector<std::uint32_t> hashKeys;  // open addressing over the entries' keys
    std::vector<Index> hashFirst;         // first entry (lowest slot) of the key, kNone if empty
    std::uint32_t hashShift = 32;
    std::vector<std::uint64_t> leading;  // first two bytes of the keys, as a bit set (n > 2)
    std::vector<Index> direct;           // n <= 2: the first entry of every key value
    // The entry with the lowest slot among those whose key is `key`, or kNone.
    Index First(std::uint32_t key) const {
      if (length <= 2) return direct[key];
      const std::uint32_t lead = key >> (8 * (length - 2));
      if ((leading[lead >> 6] >> (lead & 63) & 1) == 0) return kNone;
      const std::uint32_t mask = (1u << (32 - hashShift)) - 1;
      for (std::uint32_t h = (key * 2654435761u) >> hashShift;; h = (h + 1) & mask) {
        const Index e = hashFirst[h];
        if (e == kNone || hashKeys[h] == key) return e;
      }
    }
  };

  // Item kinds of the indexed route.
  enum : std::uint8_t {
    kLive,       // a byte no entry has taken yet
    kSeparator,  // a row separator: no match spans it
    kTaken,      // taken by an entry whose replacement is not empty: a barrier too
    kVanished    // taken by an entry with an empty replacement: its neighbours meet
  };
  // An entry whose key is not its length's run of tokens: the exact route matches its pattern
  // ("$" + key + "|" as nodes, below) wherever it stands.
  struct OddEntry {
    Index slot = 0;
    PieceRef pieces[2] = {};
    std::vector<std::uint16_t> pattern;
  };

  struct Window {
    std::int32_t item[4];
    Index entry;
  };
  // Working memory of one decoding, kept between calls so that a page costs no allocation.
  struct Scratch {
    std::vector<std::uint8_t> bytes, kind;
    std::vector<std::int32_t> prev, next;
    std::vector<Window> found, ordered, joined;
    struct Candidate {
      std::int32_t start;
      Index entry;
    };
    std::vector<Candidate> candidates[5];  // by key length
    std::vector<std::int32_t> starts[5];   // by key length
    std::vector<std::uint8_t> taken;
    std::vector<PieceRef> pieces;
    std::vector<std::uint32_t> perEntry;
    std::vector<std::pair<std::size_t, std::size_t>> recheck;  // item ranges for the exact route
    std::string middle;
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
  // The exact route's text: nodes in a list, each a whole token or one other character.
  static constexpr std::uint16_t kToken = 0x100;  // kToken | byte: the node of a token "$HH|"
  struct ExactText {
    std::vector<std::uint16_t> symbol;  // kToken | byte, or the character
    std::vector<std::int32_t> prev, next;
    std::vector<std::int32_t> merged;  // for a character merged into a token: the token's node
    std::vector<std::uint64_t> order;  // increases along the list
    std::int32_t head = -1;
    std::vector<std::vector<std::int32_t>> starts;  // per slot of the stage: where it may match
    std::vector<Index> pending;  // a min-heap of the slots whose starts are not empty
    struct Site {
      std::int32_t left, first, last;  // the node before a replacement, and its new nodes or -1
    };
    std::vector<Site> sites;
    std::size_t length = 0;  // of the text, in characters
    std::size_t limit = 0;   // DecodedTextLimit of the text it began as
    bool stopped = false;    // the text outgrew the limit: no entry applies any more
    std::string out;
  };
  // What Sync compares with: the counts, and per key length a copy of every key and text in force
  // at a fixed stride, so that the comparisons of one slot do not wait for the last one's. A key
  // or text too long for its room is kept whole in `longer`, its size written as kLonger.
  struct SlotCopy {
    static constexpr std::uint8_t kLonger = 255;
    std::uint8_t keySize = 0, textSize = 0;
    char key[14] = {};  // a four-byte key in key form is 14 characters
    char text[16] = {};
  };
  struct Snapshot {
    // The record's revision when last compared: while it stays, no slot needs comparing.
    std::uint64_t revision = 0;
    TextEncoding encoding = TextEncoding::Cp1250;
    std::size_t counts[4] = {};
    std::vector<SlotCopy> slots[4];
    std::vector<std::string> longer;
  };

  std::string Run(ReplaceVariant variant) const;
  void ClaimJoining() const;  // plain text, where some multi-byte entries vanish
  void ClaimSimple(ReplaceVariant variant) const;
  void FindCombinations() const;
  bool FormsToken(std::size_t item) const;
  std::string Emit(ReplaceVariant variant) const;

  // The exact route (codec_exact.cpp).
  std::string ExactFromItems(std::size_t from, std::size_t to, ReplaceVariant variant) const;
  std::string ExactFromText(std::string_view tokenText, ReplaceVariant variant) const;
  std::string RunExact(ReplaceVariant variant) const;
  void ExactStage(int n, int variant) const;
  void Discover(int n, std::int32_t node, std::size_t fromSlot) const;
  void AddStart(std::size_t slot, std::int32_t node) const;
  std::size_t MatchAt(int n, std::size_t slot, std::int32_t node) const;
  void Replace(std::int32_t node, std::size_t nodes, PieceRef piece) const;
  bool SiteNodes(const ExactText::Site& site, std::int32_t& first, std::int32_t& last) const;
  void Collapse(const ExactText::Site& site) const;
  void Relabel() const;
  // "$" + key + "|" as nodes.
  static std::vector<std::uint16_t> PatternOf(std::string_view key);
  static std::size_t NodeAt(std::string_view text, std::size_t at, std::uint16_t& symbol);
  enum class KeyKind {
    Bytes,     // n uppercase pairs joined by "|$": matches exactly n whole tokens
    Inserted,  // holds a "$...|" that is no token: only matches where inserted text stands
    Other      // tokens of another number, or with stray characters: only the exact route has it
  };
  static KeyKind ClassifyKey(const std::vector<std::uint16_t>& pattern, int n, std::uint32_t& value,
                             std::string& middle);

  bool indexed_ = true;
  bool joins_ = false;     // a multi-byte entry's text is empty: in plain text its neighbours meet
  bool combines_ = false;  // texts of entries that can match hold "$" and "|"
  Stage stages_[4];        // stages_[n - 1] holds the n-byte entries
  std::vector<OddEntry> odd_[4];
  // The odd entries of a stage by the first node of their pattern, each group in slot order:
  // oddOrder_ indices from oddStart_[symbol] to oddStart_[symbol + 1].
  std::vector<Index> oddOrder_[4];
  std::vector<Index> oddStart_[4];
  std::vector<std::int32_t>
      slotEntry_[4];            // per slot: index into stages_ entries, or ~index into odd_
  std::size_t widest_[4] = {};  // the longest pattern of the stage, in nodes
  std::vector<std::string>
      insertedKeys_;  // sorted: what "$...|" keys only inserted text matches hold
  std::size_t longestMiddle_ = 2;
  std::string texts_;
  std::size_t entryTexts_ = 0;       // where the entries' replacements begin in texts_
  std::vector<std::uint8_t> leads_;  // for each byte pair, bit n: an n-byte key begins with it
  std::size_t widestPiece_ = 0;      // the longest replacement, in bytes
  PieceRef separatorPiece_ = 0;
  PieceRef emptyPiece_ = 0;
  PieceRef lonePieces_[2][256] = {};  // per variant: what a byte no longer key took becomes
  Snapshot snapshot_;                 // what was compiled, for Sync
  mutable Scratch scratch_;
  mutable ExactText exact_;
  mutable std::size_t exactRuns_ = 0;
};

// Decoding through a table compiled for this call only.
std::string ReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant);

// The plain decoding of hex digit pairs ("4142"); an odd last digit is ignored. Empty when no image
// is open.
std::string DecodeHex(const Tab& tab, std::string_view digits, bool fileOpen);
std::string DecodeHex(const TableCodec& codec, std::string_view digits, bool fileOpen);

// A search text (in the table's encoding) as hex digits through the one-byte entries: each
// character becomes the key of the first entry whose text is exactly that character, with "$" and
// "|" left out and "a" to "f" as "A" to "F"; characters no entry covers add nothing. A character
// is CharacterLength bytes in the table's encoding: one UTF-8 character of a UTF-8 table.
std::string EncodeText(const Tab& tab, std::string_view text);

// Whether `entryText` stands in `text` at position p (from 0). An empty entry text matches at every
// position within the text.
bool TextMatchesAt(std::string_view text, std::string_view entryText, std::size_t p);

// A typed text as key bytes, by a greedy scan in passes over the 4-, 3-, 2- and 1-byte entries; a
// pass that ends on a failed test skips one character (CharacterLength bytes in the table's
// encoding) when no entry at all matches there, and otherwise leaves it to the next pass, so that
// a character only a longer entry writes ("二" after "一", both two-byte) is written, not lost.
// Key digits "a" to "f" give the bytes of "A" to "F". Entries with an empty text are passed over:
// they would match everywhere without moving on.
std::vector<std::uint8_t> EncodeTypedText(const Tab& tab, std::string_view text);

// Where EncodeTypedText skips characters: the byte each begins at, in order; empty when the whole
// text is written.
std::vector<std::size_t> SkippedCharacters(const Tab& tab, std::string_view text);

}  // namespace vexil
