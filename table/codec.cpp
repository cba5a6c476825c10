#include "table/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vexil {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Value of an uppercase hex digit, or -1: lowercase digits never form a token.
constexpr std::array<std::int8_t, 256> MakeDigitValues() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int c = '0'; c <= '9'; ++c)
    values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c)
    values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  return values;
}
constexpr auto kDigitValue = MakeDigitValues();

int DigitValue(char c) {
  return kDigitValue[static_cast<unsigned char>(c)];
}

std::uint64_t Load8(const char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  return v;
}
std::uint32_t Load4(const char* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

// Whether the n bytes (at most 16) at a and b are equal, reading no byte outside either: a call
// to memcmp for each of thousands of keys would cost more than Sync may.
inline bool SameShort(const char* a, const char* b, std::size_t n) {
  if (n >= 8) return ((Load8(a) ^ Load8(b)) | (Load8(a + n - 8) ^ Load8(b + n - 8))) == 0;
  if (n >= 4) return ((Load4(a) ^ Load4(b)) | (Load4(a + n - 4) ^ Load4(b + n - 4))) == 0;
  if (n == 0) return true;
  return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

}  // namespace

std::uint8_t HexPairValue(std::string_view text, std::size_t p) {
  const auto digit = [&](std::size_t position) {
    if (position < 1 || position > text.size()) return 0;
    const int v = DigitValue(text[position - 1]);
    return v < 0 ? 0 : v;
  };
  return static_cast<std::uint8_t>(digit(p) * 16 + digit(p + 1));
}

std::vector<std::uint8_t> HexPairBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = HexPairValue(text, 2 * i + 1);
  return bytes;
}

void AppendTokens(std::string& out, const std::uint8_t* bytes, std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + size * 4);
  char* o = out.data() + start;
  for (std::size_t i = 0; i < size; ++i) {
    o[0] = '$';
    o[1] = kHex[bytes[i] >> 4];
    o[2] = kHex[bytes[i] & 15];
    o[3] = '|';
    o += 4;
  }
}

std::string TokenText(const std::uint8_t* bytes, std::size_t size) {
  std::string out;
  AppendTokens(out, bytes, size);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Compiling

// `value` gets the bytes of a Bytes key; `middle` the inside of an Inserted key's first "$...|"
// that is no token, which every occurrence of the key holds.
TableCodec::KeyKind TableCodec::ClassifyKey(const std::vector<std::uint16_t>& pattern, int n,
                                            std::uint32_t& value, std::string& middle) {
  const auto token = [](std::uint16_t symbol) { return symbol >= kToken; };
  if (pattern.size() == static_cast<std::size_t>(n) &&
      std::all_of(pattern.begin(), pattern.end(), token)) {
    value = 0;
    for (const std::uint16_t symbol : pattern) value = value << 8 | (symbol & 0xFF);
    return KeyKind::Bytes;
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '$') continue;
    std::size_t j = i + 1;
    while (j < pattern.size() && !token(pattern[j]) && pattern[j] != '$' && pattern[j] != '|') ++j;
    if (j == pattern.size() || pattern[j] != '|') continue;
    middle.clear();
    for (std::size_t k = i + 1; k < j; ++k) middle += static_cast<char>(pattern[k]);
    return KeyKind::Inserted;
  }
  return KeyKind::Other;
}

void TableCodec::Compile(const Tab& tab) {
  snapshot_.revision = tab.Revision();
  snapshot_.encoding = tab.Encoding;
  snapshot_.longer.clear();
  // The place of a text in `longer`, in the room it would have had.
  const auto keepLonger = [&](std::string_view text, char* room) {
    const auto at = static_cast<std::uint32_t>(snapshot_.longer.size());
    snapshot_.longer.emplace_back(text);
    std::memcpy(room, &at, sizeof at);
    return SlotCopy::kLonger;
  };
  for (int n = 1; n <= 4; ++n) {
    const std::size_t count = tab.Count(n);
    std::vector<SlotCopy>& slots = snapshot_.slots[n - 1];
    snapshot_.counts[n - 1] = count;
    slots.assign(count, SlotCopy{});
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view key = tab.Keys(n)[k];
      const std::string_view text = tab.Texts(n)[k];
      SlotCopy& copy = slots[k];
      if (key.size() <= sizeof copy.key) {
        copy.keySize = static_cast<std::uint8_t>(key.size());
        if (!key.empty()) std::memcpy(copy.key, key.data(), key.size());
      } else {
        copy.keySize = keepLonger(key, copy.key);
      }
      if (text.size() <= sizeof copy.text) {
        copy.textSize = static_cast<std::uint8_t>(text.size());
        if (!text.empty()) std::memcpy(copy.text, text.data(), text.size());
      } else {
        copy.textSize = keepLonger(text, copy.text);
      }
    }
  }
  indexed_ = true;
  joins_ = false;
  combines_ = false;
  exactRuns_ = 0;
  insertedKeys_.clear();
  longestMiddle_ = 2;
  leads_.assign(65536, 0);
  texts_.clear();
  // Fixed pieces first: the separator, the plain and the dump forms of a lone byte. Everything
  // from entryTexts_ on is an entry's replacement, which is what the check for tokens looks at.
  texts_.push_back(kRowSeparator);
  separatorPiece_ = Piece(0, 1);
  texts_.push_back(kUnknownChar);
  for (int b = 0; b < 256; ++b) {
    lonePieces_[0][b] = Piece(1, 1);
    lonePieces_[1][b] = Piece(texts_.size(), 5);
    texts_ += {'<', '$', kHex[b >> 4], kHex[b & 15], '>'};
  }
  widestPiece_ = 5;
  entryTexts_ = texts_.size();
  emptyPiece_ = Piece(entryTexts_, 0);
  const auto addPieces = [&](std::string_view text, int n, PieceRef(&pieces)[2]) {
    static_assert(EntryText::kCapacity + 3 <= 255, "a replacement's length fits its piece");
    const PieceRef dollar = text.find('$') != std::string_view::npos ? kHoldsDollar : 0;
    pieces[0] = Piece(texts_.size(), text.size()) | dollar;
    texts_.append(text);
    // A one-byte entry of one character (a whole UTF-8 one in a UTF-8 table) dumps as is.
    const bool bare =
        n == 1 && !text.empty() && CharacterLength(text, 0, tab.Encoding) == text.size();
    const std::size_t dump = texts_.size();
    texts_.append(bare ? "" : n > 1 ? "<!" : "<#").append(text).append(bare ? "" : ">");
    pieces[1] = Piece(dump, texts_.size() - dump) | dollar;
    widestPiece_ = std::max(widestPiece_, texts_.size() - dump);
  };

  bool dollars = false, bars = false, separatorKey = false;
  std::string middle;
  for (int n = 1; n <= 4; ++n) {
    Stage& stage = stages_[n - 1];
    stage.length = n;
    stage.entries.clear();
    odd_[n - 1].clear();
    slotEntry_[n - 1].clear();
    widest_[n - 1] = 0;
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      const std::string_view text = tab.Texts(n)[k];
      const std::string_view keyText = tab.Keys(n)[k];
      std::vector<std::uint16_t> pattern = PatternOf(MatchKeyOf(keyText));
      std::uint32_t key = 0;
      const KeyKind kind = ClassifyKey(pattern, n, key, middle);
      if (kind != KeyKind::Bytes) {
        if (kind == KeyKind::Other) indexed_ = false;
        if (kind == KeyKind::Inserted) {
          insertedKeys_.push_back(middle);
          longestMiddle_ = std::max(longestMiddle_, middle.size());
          separatorKey = separatorKey || keyText.find(kRowSeparator) != std::string_view::npos;
        }
        OddEntry odd;
        odd.slot = static_cast<Index>(k);
        addPieces(text, n, odd.pieces);
        odd.pattern = std::move(pattern);
        widest_[n - 1] = std::max(widest_[n - 1], odd.pattern.size());
        slotEntry_[n - 1].push_back(~static_cast<std::int32_t>(odd_[n - 1].size()));
        odd_[n - 1].push_back(std::move(odd));
        continue;
      }
      // Only the texts of entries that can match real tokens count: an entry whose key can only
      // match inserted text never inserts anything unless these already combine.
      dollars = dollars || text.find('$') != std::string_view::npos;
      bars = bars || text.find('|') != std::string_view::npos;
      if (n > 1 && text.empty()) joins_ = true;
      Entry entry;
      entry.key = key;
      entry.slot = static_cast<Index>(k);
      entry.nextSameKey = kNone;
      addPieces(text, n, entry.pieces);
      widest_[n - 1] = std::max(widest_[n - 1], static_cast<std::size_t>(n));
      slotEntry_[n - 1].push_back(static_cast<std::int32_t>(stage.entries.size()));
      stage.entries.push_back(entry);
    }

    // The odd entries grouped by the first node of their pattern, slot order kept in each group.
    std::vector<Index>& oddStart = oddStart_[n - 1];
    std::vector<Index>& oddOrder = oddOrder_[n - 1];
    oddStart.assign(2 * kToken + 1, 0);
    oddOrder.resize(odd_[n - 1].size());
    for (const OddEntry& odd : odd_[n - 1]) ++oddStart[odd.pattern[0] + 1u];
    for (std::size_t symbol = 1; symbol < oddStart.size(); ++symbol)
      oddStart[symbol] += oddStart[symbol - 1];
    {
      std::vector<Index> fill(oddStart.begin(), oddStart.end() - 1);
      for (std::size_t o = 0; o < odd_[n - 1].size(); ++o)
        oddOrder[fill[odd_[n - 1][o].pattern[0]]++] = static_cast<Index>(o);
    }

    // Chains of entries sharing a key run in slot order from the key's first entry.
    if (n <= 2) {
      stage.direct.assign(std::size_t{1} << (8 * n), kNone);
      for (std::size_t e = stage.entries.size();
           e-- > 0;) {  // backwards: chains come out ascending
        const std::uint32_t key = stage.entries[e].key;
        if (n == 2) leads_[key] |= 1u << 2;
        stage.entries[e].nextSameKey = stage.direct[key];
        stage.direct[key] = static_cast<Index>(e);
      }
      continue;
    }
    int bits = 4;
    while ((std::size_t{1} << bits) < stage.entries.size() * 2) ++bits;
    const std::uint32_t capacity = 1u << bits;
    const std::uint32_t mask = capacity - 1;
    stage.hashShift = static_cast<std::uint32_t>(32 - bits);
    stage.hashKeys.assign(capacity, 0);
    stage.hashFirst.assign(capacity, kNone);
    stage.leading.assign(65536 / 64, 0);
    std::vector<Index> last(capacity, kNone);
    for (std::size_t e = 0; e < stage.entries.size(); ++e) {
      const std::uint32_t key = stage.entries[e].key;
      const std::uint32_t lead = key >> (8 * (n - 2));
      stage.leading[lead >> 6] |= std::uint64_t{1} << (lead & 63);
      leads_[lead] |= static_cast<std::uint8_t>(1u << n);
      std::uint32_t h = (key * 2654435761u) >> stage.hashShift;
      while (stage.hashFirst[h] != kNone && stage.hashKeys[h] != key) h = (h + 1) & mask;
      if (stage.hashFirst[h] == kNone) {
        stage.hashKeys[h] = key;
        stage.hashFirst[h] = static_cast<Index>(e);
      } else {
        stage.entries[last[h]].nextSameKey = static_cast<Index>(e);
      }
      last[h] = static_cast<Index>(e);
    }
  }
  for (int b = 0; b < 256; ++b) {
    const Index e = stages_[0].direct[static_cast<std::size_t>(b)];
    if (e == kNone) continue;
    lonePieces_[0][b] = stages_[0].entries[e].pieces[0];
    lonePieces_[1][b] = stages_[0].entries[e].pieces[1];
  }
  std::sort(insertedKeys_.begin(), insertedKeys_.end());
  // With no "$" or no "|" to insert, inserted text never forms a token, and keys that can only
  // match inserted text never match. A key with a row separator could match across rows, which
  // the check, row by row, does not look for: such keys only come from hand edits.
  combines_ = dollars && bars;
  if (combines_ && separatorKey) indexed_ = false;
  texts_.append(32, '\0');  // output copies short pieces 24 bytes at a time
}

void TableCodec::Sync(const Tab& tab) {
  const std::uint64_t revision = tab.Revision();
  if (revision == snapshot_.revision) return;
  if (tab.Encoding != snapshot_.encoding) return Compile(tab);
  for (int n = 1; n <= 4; ++n) {
    if (tab.Count(n) != snapshot_.counts[n - 1]) return Compile(tab);
  }
  // A text's unused tail is zero, so one of 16 bytes or fewer compares as its first 16 bytes.
  static_assert(EntryText::kCapacity >= sizeof(SlotCopy::text));
  const auto longer = [this](std::string_view now, const char* room) {
    std::uint32_t at = 0;
    std::memcpy(&at, room, sizeof at);
    return now == snapshot_.longer[at];
  };
  // The slots a SlotArray holds lie side by side; reading them through a pointer spares the
  // bound check of every access, which costs as much as the comparison. Slots it does not hold
  // read empty.
  const auto slotsOf = [](const auto& array, std::size_t count) {
    return std::min(count, array.size()) > 0 ? array.data() : nullptr;
  };
  for (int n = 1; n <= 4; ++n) {
    const std::size_t count = snapshot_.counts[n - 1];
    const KeyArray& keys = tab.Keys(n);
    const TextArray& texts = tab.Texts(n);
    const SlotCopy* copy = snapshot_.slots[n - 1].data();
    const std::string* keySlots = slotsOf(keys, count);
    const EntryText* textSlots = slotsOf(texts, count);
    const std::size_t direct = keySlots != nullptr && textSlots != nullptr
                                   ? std::min({count, keys.size(), texts.size()})
                                   : 0;
    bool same = true;
    for (std::size_t k = 0; k < count && same; ++k) {
      const SlotCopy& c = copy[k];
      const std::string& key = k < direct ? keySlots[k] : keys[k];
      const EntryText& text = k < direct ? textSlots[k] : texts[k];
      if (c.keySize != SlotCopy::kLonger) {
        same = key.size() == c.keySize && SameShort(key.data(), c.key, c.keySize);
      } else {
        same = longer(key, c.key);
      }
      if (c.textSize != SlotCopy::kLonger) {
        const char* t = text.data();
        same = same && text.size() == c.textSize &&
               ((Load8(t) ^ Load8(c.text)) | (Load8(t + 8) ^ Load8(c.text + 8))) == 0;
      } else {
        same = same && longer(text, c.text);
      }
    }
    if (!same) return Compile(tab);
  }
  snapshot_.revision = revision;  // written again with what it held
}

// ---------------------------------------------------------------------------------------------
// Decoding: the indexed route
//
// The token text is modelled as items (bytes and separators). An entry's replace-all is a match of
// its key against runs of live bytes: a taken byte with a non-empty replacement is a barrier, as if
// no entry text held "$" or "|"; a byte taken by an empty replacement vanishes, and the bytes on
// either side of it become neighbours for every entry that runs later. Entries run in stage and
// slot order, each taking its windows left to right among those that are whole when it starts. The
// result is a piece of output for every item.
//
// Where texts hold "$" and "|" this model is exact until the first match that takes inserted
// characters. Such a match holds a token "$HH|" made wholly of inserted characters standing
// together (a real token's characters always stand together, and its "$" only begins a token), or,
// for a key that can only match inserted text, its first "$...|" that is no token, made wholly of
// them. The model never takes inserted characters, so those stay together to its end: checking its
// output for them finds every row or block where the model could be wrong.

namespace {

// Heap order of the windows still to try: entry (slot) first, then text position.
struct Later {
  template <typename W>
  bool operator()(const W& a, const W& b) const {
    return a.entry != b.entry ? a.entry > b.entry : a.item[0] > b.item[0];
  }
};

std::uint32_t PackKey(const std::uint8_t* bytes, const std::int32_t* items, int n) {
  std::uint32_t key = 0;
  for (int j = 0; j < n; ++j) key = (key << 8) | bytes[static_cast<std::size_t>(items[j])];
  return key;
}

}  // namespace

std::string TableCodec::Run(ReplaceVariant variant) const {
  if (!indexed_) return ExactFromItems(0, scratch_.bytes.size(), variant);
  // Only plain text has empty replacements: the dump's are never empty.
  if (joins_ && variant == ReplaceVariant::Plain) {
    ClaimJoining();
  } else {
    ClaimSimple(variant);
  }
  return Emit(variant);
}

// With no byte vanishing, taken bytes are barriers and windows never change: an entry's windows
// are runs of n untaken bytes, and a window's fate depends only on the windows that overlap it. So
// each cluster of overlapping windows is settled on its own, in entry order, then text order.
void TableCodec::ClaimSimple(ReplaceVariant variant) const {
  // Every array is reached through a local pointer: a store of a byte may alias anything, and
  // would otherwise make each iteration load the vectors' addresses again.
  Scratch& s = scratch_;
  const std::size_t size = s.bytes.size();
  const std::uint8_t* bytes = s.bytes.data();
  const std::uint8_t* kind = s.kind.data();
  const int v = variant == ReplaceVariant::Plain ? 0 : 1;
  // taken: 0 for a free byte, else a barrier (a separator, or a byte an entry took). Padded so that
  // four bytes can always be read.
  s.taken.resize(size + 4);
  std::uint8_t* taken = s.taken.data();
  s.pieces.resize(size);
  PieceRef* piece = s.pieces.data();  // what each item becomes in the output
  const PieceRef* lone = lonePieces_[v];
  const PieceRef separatorPiece = separatorPiece_;
  const PieceRef emptyPiece = emptyPiece_;
  for (std::size_t i = 0; i < size; ++i) {
    const bool separator = kind[i] == kSeparator;
    taken[i] = separator;
    piece[i] = separator ? separatorPiece : lone[bytes[i]];
  }
  std::memset(taken + size, 1, 4);

  // Where a multi-byte key may start: the pair there begins some key of that length.
  std::size_t startCount[5] = {};
  std::int32_t* starts[5] = {};
  if (!stages_[1].entries.empty() || !stages_[2].entries.empty() || !stages_[3].entries.empty()) {
    for (int n = 2; n <= 4; ++n) {
      s.starts[n].resize(size);
      starts[n] = s.starts[n].data();
    }
    const std::uint8_t* leads = leads_.data();
    std::size_t count2 = 0, count3 = 0, count4 = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
      const std::uint8_t lengths =
          (taken[i] | taken[i + 1]) ? 0
                                    : leads[static_cast<std::size_t>(bytes[i]) << 8 | bytes[i + 1]];
      const auto at = static_cast<std::int32_t>(i);
      starts[2][count2] = at;
      starts[3][count3] = at;
      starts[4][count4] = at;
      count2 += lengths >> 2 & 1;
      count3 += lengths >> 3 & 1;
      count4 += lengths >> 4 & 1;
    }
    startCount[2] = count2;
    startCount[3] = count3;
    startCount[4] = count4;
  }

  for (int n = 4; n >= 2; --n) {
    const Stage& stage = stages_[n - 1];
    auto& candidates = s.candidates[n];
    candidates.resize(startCount[n]);
    Scratch::Candidate* found = candidates.data();
    std::size_t foundCount = 0;
    const std::uint32_t freeMask = n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
    const std::int32_t* stageStarts = starts[n];
    for (std::size_t k = 0; k < startCount[n]; ++k) {
      const auto i = static_cast<std::size_t>(stageStarts[k]);
      std::uint32_t window;
      std::memcpy(&window, taken + i, 4);
      if ((window & freeMask) != 0) continue;  // a longer entry took one of its bytes
      std::uint32_t key = 0;
      for (int j = 0; j < n; ++j) key = key << 8 | bytes[i + static_cast<std::size_t>(j)];
      const Index e = stage.First(key);
      found[foundCount] = {static_cast<std::int32_t>(i), e};
      foundCount += e != kNone;
    }
    const Entry* entries = stage.entries.data();
    const auto take = [&](const Scratch::Candidate& c) {
      const auto i = static_cast<std::size_t>(c.start);
      piece[i] = entries[c.entry].pieces[v];
      taken[i] = 1;
      for (std::size_t j = 1; j < static_cast<std::size_t>(n); ++j) {
        piece[i + j] = emptyPiece;
        taken[i + j] = 1;
      }
    };
    for (std::size_t a = 0; a < foundCount;) {
      std::size_t b = a + 1;
      while (b < foundCount && found[b].start - found[b - 1].start < n) ++b;
      if (b == a + 1) {
        take(found[a]);
      } else {
        // Entry order, then text order; clusters are short, so insertion sort.
        for (std::size_t k = a + 1; k < b; ++k) {
          const auto c = found[k];
          std::size_t j = k;
          for (; j > a && (found[j - 1].entry > c.entry ||
                           (found[j - 1].entry == c.entry && found[j - 1].start > c.start));
               --j) {
            found[j] = found[j - 1];
          }
          found[j] = c;
        }
        for (std::size_t k = a; k < b; ++k) {
          std::uint32_t window;
          std::memcpy(&window, taken + found[k].start, 4);
          if ((window & freeMask) == 0) take(found[k]);
        }
      }
      a = b;
    }
  }
}

void TableCodec::ClaimJoining() const {
  Scratch& s = scratch_;
  const auto size = static_cast<std::int32_t>(s.bytes.size());
  s.prev.resize(s.bytes.size());
  s.next.resize(s.bytes.size());
  s.pieces.assign(s.bytes.size(), emptyPiece_);  // continuations of a taken key stay empty
  for (std::int32_t i = 0; i < size; ++i) {
    s.prev[static_cast<std::size_t>(i)] = i - 1;
    s.next[static_cast<std::size_t>(i)] = i + 1 < size ? i + 1 : -1;
  }
  std::int32_t head = size > 0 ? 0 : -1;
  const auto at = [](auto& v, std::int32_t i) -> auto& {
    return v[static_cast<std::size_t>(i)];
  };

  auto& found = s.found;
  auto& ordered = s.ordered;
  auto& perEntry = s.perEntry;
  auto& joined = s.joined;  // a heap, by Later
  joined.clear();

  for (int n = 4; n >= 1; --n) {
    const Stage& stage = stages_[n - 1];
    if (stage.entries.empty()) continue;

    // Windows of n neighbouring live bytes, each with the first entry of its key.
    found.clear();
    Window w{};
    int run = 0;
    for (std::int32_t i = head; i != -1; i = at(s.next, i)) {
      if (at(s.kind, i) != kLive) {
        run = 0;
        continue;
      }
      if (run == n)
        std::copy(w.item + 1, w.item + n, w.item);
      else
        ++run;
      w.item[run - 1] = i;
      if (run < n) continue;
      const Index e = stage.First(PackKey(s.bytes.data(), w.item, n));
      if (e == kNone) continue;
      w.entry = e;
      found.push_back(w);
    }
    if (found.empty()) continue;

    // Entry order first, text order within an entry (found is in text order already).
    perEntry.assign(stage.entries.size() + 1, 0);
    for (const Window& f : found) ++perEntry[f.entry + 1u];
    for (std::size_t e = 1; e < perEntry.size(); ++e) perEntry[e] += perEntry[e - 1];
    ordered.resize(found.size());
    for (const Window& f : found) ordered[perEntry[f.entry]++] = f;

    std::size_t next = 0;
    while (next < ordered.size() || !joined.empty()) {
      Window c;
      if (!joined.empty() && (next == ordered.size() || Later()(ordered[next], joined.front()))) {
        std::pop_heap(joined.begin(), joined.end(), Later());
        c = joined.back();
        joined.pop_back();
      } else {
        c = ordered[next++];
      }
      bool whole = true;
      for (int j = 0; j < n; ++j) whole = whole && at(s.kind, c.item[j]) == kLive;
      if (!whole) continue;

      const Entry& entry = stage.entries[c.entry];
      const bool vanishes = PieceSize(entry.pieces[0]) == 0;
      at(s.pieces, c.item[0]) = entry.pieces[0];
      for (int j = 0; j < n; ++j) at(s.kind, c.item[j]) = vanishes ? kVanished : kTaken;
      if (!vanishes) continue;

      // Unlink the vanished bytes (neighbours in the list already) and join their neighbours.
      const std::int32_t left = at(s.prev, c.item[0]);
      const std::int32_t right = at(s.next, c.item[n - 1]);
      if (left == -1)
        head = right;
      else
        at(s.next, left) = right;
      if (right != -1) at(s.prev, right) = left;
      if (n == 1 || left == -1 || right == -1 || at(s.kind, left) != kLive ||
          at(s.kind, right) != kLive) {
        continue;
      }
      // Windows that hold both `left` and `right` are new; entries after this one may take them.
      std::int32_t seq[6];
      int leftCount = 0;
      for (std::int32_t i = left; i != -1 && leftCount < n - 1 && at(s.kind, i) == kLive;
           i = at(s.prev, i)) {
        ++leftCount;
      }
      int filled = 0;
      {
        std::int32_t i = left;
        for (int j = leftCount - 1; j >= 0; --j) {
          seq[j] = i;
          i = at(s.prev, i);
        }
        filled = leftCount;
      }
      for (std::int32_t i = right; i != -1 && filled - leftCount < n - 1 && at(s.kind, i) == kLive;
           i = at(s.next, i)) {
        seq[filled++] = i;
      }
      for (int start = std::max(0, leftCount - n + 1); start < leftCount && start + n <= filled;
           ++start) {
        Window j{};
        std::copy(seq + start, seq + start + n, j.item);
        Index e = stage.First(PackKey(s.bytes.data(), j.item, n));
        while (e != kNone && e <= c.entry) e = stage.entries[e].nextSameKey;
        if (e == kNone) continue;
        j.entry = e;
        joined.push_back(j);
        std::push_heap(joined.begin(), joined.end(), Later());
      }
    }
  }

  for (std::size_t i = 0; i < s.bytes.size(); ++i) {
    if (s.kind[i] == kSeparator)
      s.pieces[i] = separatorPiece_;
    else if (s.kind[i] == kLive)
      s.pieces[i] = Piece(1, 1);  // uncovered: kUnknownChar
  }
}

// Rows (or the block) where the model's output holds a token, or "$" + a key that only inserted
// text can match + "|", made wholly of entry replacements that stand together.
void TableCodec::FindCombinations() const {
  Scratch& s = scratch_;
  const std::size_t size = s.bytes.size();
  for (std::size_t i = 0; i < size; ++i) {
    if ((s.pieces[i] & kHoldsDollar) == 0 || !FormsToken(i)) continue;
    std::size_t from = i, to = i;
    while (from > 0 && s.kind[from - 1] != kSeparator) --from;
    while (to < size && s.kind[to] != kSeparator) ++to;
    s.recheck.emplace_back(from, to);  // the separator after it stays, however long the row grows
    i = to - 1;
  }
}

bool TableCodec::FormsToken(std::size_t item) const {
  Scratch& s = scratch_;
  const std::size_t size = s.pieces.size();
  const char* base = texts_.data();
  const PieceRef first = s.pieces[item];
  for (std::size_t j = 0; j < PieceSize(first); ++j) {
    if (base[PieceOffset(first) + j] != '$') continue;
    // The characters after this "$" through the replacements that follow it; a separator or an
    // uncovered byte ends them.
    std::size_t at = item;
    std::size_t offset = PieceOffset(first) + j + 1;
    std::size_t end = PieceOffset(first) + PieceSize(first);
    s.middle.clear();
    for (;;) {
      while (offset == end && ++at < size && PieceOffset(s.pieces[at]) >= entryTexts_) {
        offset = PieceOffset(s.pieces[at]);
        end = offset + PieceSize(s.pieces[at]);
      }
      if (offset == end) break;
      const char c = base[offset++];
      if (c == '|') {
        const std::string_view middle = s.middle;
        if ((middle.size() == 2 && DigitValue(middle[0]) >= 0 && DigitValue(middle[1]) >= 0) ||
            std::binary_search(insertedKeys_.begin(), insertedKeys_.end(), middle)) {
          return true;
        }
        break;
      }
      if (c == '$' || s.middle.size() == longestMiddle_) break;
      s.middle += c;
    }
  }
  return false;
}

std::string TableCodec::Emit(ReplaceVariant variant) const {
  Scratch& s = scratch_;
  const std::size_t size = s.bytes.size();
  s.recheck.clear();
  if (combines_) FindCombinations();
  // Pieces of 24 characters or fewer are copied 24 at a time, which keeps the loop free of
  // branches where every piece is that short (texts of eight UTF-8 characters at most). The buffer
  // grows a stretch of items at a time, so that long texts do not reserve the widest piece for
  // every item at once.
  std::vector<char>& buffer = s.out;
  std::size_t used = 0;
  const char* base = texts_.data();
  const PieceRef* pieces = s.pieces.data();  // not reloaded after every copy, which may alias it
  const std::size_t widest = std::max<std::size_t>(24, widestPiece_);
  const auto copy = [&](std::size_t from, std::size_t to) {
    constexpr std::size_t kStretch = 4096;
    for (std::size_t at = from; at < to;) {
      const std::size_t end = std::min(to, at + kStretch);
      const std::size_t need = used + (end - at) * widest + 24;
      if (buffer.size() < need) buffer.resize(need);
      char* o = buffer.data() + used;
      if (widestPiece_ <= 24) {
        for (std::size_t i = at; i < end; ++i) {
          const PieceRef p = pieces[i];
          std::memcpy(o, base + PieceOffset(p), 24);
          o += PieceSize(p);
        }
      } else {
        for (std::size_t i = at; i < end; ++i) {
          const PieceRef p = pieces[i];
          const std::size_t size = PieceSize(p);
          std::memcpy(o, base + PieceOffset(p), size <= 24 ? 24 : size);
          o += size;
        }
      }
      used = static_cast<std::size_t>(o - buffer.data());
      at = end;
    }
  };
  std::size_t done = 0;
  for (const auto& [from, to] : s.recheck) {
    copy(done, from);
    const std::string exact = ExactFromItems(from, to, variant);
    if (!exact.empty()) {
      if (buffer.size() < used + exact.size()) buffer.resize(used + exact.size());
      std::memcpy(buffer.data() + used, exact.data(), exact.size());
      used += exact.size();
    }
    done = to;
  }
  copy(done, size);
  return used == 0 ? std::string() : std::string(buffer.data(), used);
}

std::string TableCodec::ReplaceByTable(std::string_view tokenText, ReplaceVariant variant) const {
  Scratch& s = scratch_;
  s.Clear();
  for (std::size_t i = 0; i < tokenText.size();) {
    const char c = tokenText[i];
    if (c == kRowSeparator) {
      s.Add(0, kSeparator);
      ++i;
      continue;
    }
    // Anything but whole uppercase tokens and separators is text only the exact route models.
    if (c != '$' || i + 3 >= tokenText.size() || tokenText[i + 3] != '|') {
      return ExactFromText(tokenText, variant);
    }
    const int hi = DigitValue(tokenText[i + 1]);
    const int lo = DigitValue(tokenText[i + 2]);
    if (hi < 0 || lo < 0) return ExactFromText(tokenText, variant);
    s.Add(static_cast<std::uint8_t>(hi * 16 + lo), kLive);
    i += 4;
  }
  return Run(variant);
}

std::string TableCodec::DecodeRows(const std::uint8_t* bytes, std::size_t size,
                                   std::size_t rowLength, ReplaceVariant variant) const {
  if (rowLength == 0) rowLength = size > 0 ? size : 1;
  Scratch& s = scratch_;
  const std::size_t rows = (size + rowLength - 1) / rowLength;
  s.bytes.resize(size + rows);
  s.kind.resize(size + rows);
  std::size_t at = 0;
  for (std::size_t row = 0; row < size; row += rowLength) {
    const std::size_t length = std::min(rowLength, size - row);
    std::memcpy(s.bytes.data() + at, bytes + row, length);
    std::memset(s.kind.data() + at, kLive, length);
    at += length;
    s.bytes[at] = 0;
    s.kind[at++] = kSeparator;
  }
  return Run(variant);
}

std::string TableCodec::DecodeBlock(const std::uint8_t* bytes, std::size_t size,
                                    ReplaceVariant variant) const {
  Scratch& s = scratch_;
  s.bytes.assign(bytes, bytes + size);
  s.kind.assign(size, kLive);
  return Run(variant);
}

std::string ReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant) {
  return TableCodec(tab).ReplaceByTable(tokenText, variant);
}

namespace {

std::string HexTokens(std::string_view digits) {
  std::string tokens;
  tokens.reserve(digits.size() * 2);
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    tokens += '$';
    tokens += digits[i];
    tokens += digits[i + 1];
    tokens += '|';
  }
  return tokens;
}

}  // namespace

std::string DecodeHex(const TableCodec& codec, std::string_view digits, bool fileOpen) {
  if (!fileOpen) return {};
  return codec.ReplaceByTable(HexTokens(digits), ReplaceVariant::Plain);
}

std::string DecodeHex(const Tab& tab, std::string_view digits, bool fileOpen) {
  if (!fileOpen) return {};
  return DecodeHex(TableCodec(tab), digits, fileOpen);
}

// ---------------------------------------------------------------------------------------------
// Encoding

namespace {

void ReplaceEvery(std::string& text, std::string_view pattern, std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t hit = text.find(pattern); hit != std::string::npos;
       hit = text.find(pattern, from)) {
    out.append(text, from, hit - from).append(replacement);
    from = hit + pattern.size();
  }
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text.swap(out);
}

}  // namespace

std::string EncodeText(const Tab& tab, std::string_view text) {
  // Search texts are short; this follows the definition step by step, since characters such as
  // "$" and "|" in the text or in entry texts make the tokens interact.
  std::string tokens;
  tokens.reserve(text.size() * 3);
  std::vector<std::string_view> wide;  // the text's characters of more than one byte
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(text, at, tab.Encoding);
    const std::string_view character = text.substr(at, length);
    tokens += '$';
    tokens += character;
    tokens += '|';
    if (length > 1) wide.push_back(character);
    at += length;
  }
  std::string pattern;
  for (std::size_t k = 0; k < tab.Count(1); ++k) {
    const std::string_view entryText = tab.Texts1[k];
    pattern.assign(1, '$').append(entryText.data(), entryText.size()).push_back('|');
    ReplaceEvery(tokens, pattern, PlainKeyOf(MatchKeyOf(tab.Keys1[k])));
  }
  for (int c = 0; c < 256; ++c) {
    const char token[3] = {'$', static_cast<char>(c), '|'};
    ReplaceEvery(tokens, std::string_view(token, 3), {});
  }
  for (const std::string_view character : wide) {  // in the text's order
    pattern.assign(1, '$').append(character.data(), character.size()).push_back('|');
    ReplaceEvery(tokens, pattern, {});
  }
  return tokens;
}

bool TextMatchesAt(std::string_view text, std::string_view entryText, std::size_t p) {
  if (p > text.size() || entryText.size() > text.size() - p) return false;
  return text.compare(p, entryText.size(), entryText) == 0;
}

namespace {

bool AnyEntryMatchesAt(const Tab& tab, std::string_view text, std::size_t p) {
  for (int n = 4; n >= 1; --n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      const std::string_view entryText = tab.Texts(n)[k];
      if (!entryText.empty() && TextMatchesAt(text, entryText, p)) return true;
    }
  }
  return false;
}

// The passes of EncodeTypedText: written(n, k) for every entry written, skipped(p) for every
// character skipped; skipped returning true stops the scan.
template <class Written, class Skipped>
void TypedTextPasses(const Tab& tab, std::string_view text, Written&& written, Skipped&& skipped) {
  std::size_t p = 0;
  while (p < text.size()) {
    bool lastFailed = true;  // a pass that tries nothing ends on a failure
    for (int n = 4; n >= 1; --n) {
      for (std::size_t k = 0; k < tab.Count(n); ++k) {
        const std::string_view entryText = tab.Texts(n)[k];
        if (entryText.empty()) continue;
        lastFailed = !TextMatchesAt(text, entryText, p);
        if (lastFailed) continue;
        written(n, k);
        p += entryText.size();
        break;
      }
    }
    // A character that a longer entry writes is the next pass's to take: skipping it would
    // drop text the table can write ("XYXY" with an entry for "XY" is that entry twice).
    if (lastFailed && p < text.size() && !AnyEntryMatchesAt(tab, text, p)) {
      if (skipped(p)) return;
      p += CharacterLength(text, p, tab.Encoding);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeTypedText(const Tab& tab, std::string_view text) {
  std::vector<std::uint8_t> out;
  TypedTextPasses(
      tab, text,
      [&](int n, std::size_t k) {
        const std::string digits = PlainKeyOf(MatchKeyOf(tab.Keys(n)[k]));
        for (int b = 0; b < n; ++b)
          out.push_back(HexPairValue(digits, static_cast<std::size_t>(2 * b + 1)));
      },
      [](std::size_t) { return false; });
  return out;
}

std::vector<std::size_t> SkippedCharacters(const Tab& tab, std::string_view text) {
  std::vector<std::size_t> skipped;
  TypedTextPasses(
      tab, text, [](int, std::size_t) {},
      [&](std::size_t p) {
        skipped.push_back(p);
        return false;
      });
  return skipped;
}

}  // namespace vexil
