// TableCodec against the literal replacement of the tests, on tables made to be hard for it: entry
// texts full of "$", "|" and uppercase hex digits (so that inserted texts form tokens again), keys
// that can never match ("db", wrong lengths, empty, stray characters), empty texts, duplicate and
// overlapping keys, stale slots past the counts. Every decoding route is compared in both variants:
// rows of a page, a dump block, a token text with pieces no byte gives, hex digits; then the record
// is changed and the same codec, after Sync, is compared again.
//
// Input, byte by byte: the table's style (a share of tables keeps to plain texts or proper keys, so
// that the indexed route is fuzzed as well), the size of a small byte alphabet and its bytes (keys
// and decoded bytes are mostly drawn from it, so that they meet); for each key length 1 to 4 the
// slots filled and how many of them are stale, then each slot's key shape, key bytes, text length
// and characters; the bytes to decode; the row length; pieces for the token text; the edits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/check.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tests/support/literal_oracle.h"

namespace {

using vexil::ReplaceVariant;
using vexil::Tab;
using vexil::TableCodec;
using vexil::fuzz::Escape;
using vexil::fuzz::Reader;

constexpr ReplaceVariant kVariants[] = {ReplaceVariant::Plain, ReplaceVariant::Dump};

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) out += Hex2(b) + " ";
  return out;
}

// The entries in force and a few stale slots after them.
std::string Describe(const Tab& tab) {
  std::string out;
  for (int n = 4; n >= 1; --n) {
    out +=
        "  " + std::to_string(n) + "-byte entries, count " + std::to_string(tab.Count(n)) + ":\n";
    const std::size_t shown = std::min(vexil::kTableSlots, tab.Count(n) + 3);
    for (std::size_t k = 0; k < shown; ++k) {
      if (k >= tab.Count(n) && tab.Keys(n)[k].empty() && tab.Texts(n)[k].empty()) continue;
      out += "    [" + std::to_string(k) + "] " + Escape(tab.Keys(n)[k]) + " = " +
             Escape(tab.Texts(n)[k].view()) + (k >= tab.Count(n) ? "  (stale)" : "") + "\n";
    }
  }
  return out;
}

class Maker {
 public:
  explicit Maker(Reader& in) : in_(in) {
    const std::uint8_t style = in_.Byte();
    plainTexts_ = style % 3 == 0;
    properKeys_ = style / 3 % 2 == 0;
    const std::size_t size = 1 + in_.Below(6);
    for (std::size_t i = 0; i < size; ++i) alphabet_.push_back(in_.Byte());
  }

  // Mostly a byte of the alphabet; 0xF0 and above bring any byte.
  std::uint8_t Byte() {
    const std::uint8_t b = in_.Byte();
    return b < 0xF0 ? alphabet_[b % alphabet_.size()] : in_.Byte();
  }

  std::string ProperKey(std::size_t pairs) {
    std::string key;
    for (std::size_t i = 0; i < pairs; ++i) key += (i > 0 ? "|$" : "") + Hex2(Byte());
    return key;
  }

  std::string Key(int n, const std::vector<std::string>& earlier) {
    const auto pairs = static_cast<std::size_t>(n);
    const std::size_t shape = in_.Below(16);
    if (properKeys_ && shape > 10) return ProperKey(pairs);
    switch (shape) {
      case 9:
      case 10:  // the same key again: only the first of them ever matches
        if (!earlier.empty()) return earlier[in_.Below(earlier.size())];
        return ProperKey(pairs);
      case 11:  // lowercase digits ("db") never match
        return Lower(ProperKey(pairs));
      case 12: {  // a key of another length than its array's
        std::size_t wrong = in_.Below(6);
        if (wrong == pairs) wrong = pairs + 1;
        return ProperKey(wrong);
      }
      case 13:
        return {};
      case 14: {  // a stray character
        std::string key = ProperKey(pairs);
        key[in_.Below(key.size())] = "Gx $|"[in_.Below(5)];
        return key;
      }
      case 15: {  // the file form, without "|$", or a digit short
        std::string key = ProperKey(pairs);
        if (in_.Byte() & 1) return vexil::PlainKeyOf(key);
        key.pop_back();
        return key;
      }
      default:
        return ProperKey(pairs);
    }
  }

  // Texts are mostly "$", "|" and uppercase hex digits, with whole tokens of the alphabet's bytes
  // among them, so that what one stage inserts is matched by the next.
  std::string Text() {
    static constexpr std::string_view kChars = "$$$$||||0123456789ABCDEFabXY#<>!\x01 ";
    // Characters the decoded text is full of, but no "$" or "|".
    static constexpr std::string_view kPlainChars = "abcXY41F#<>!\x01\xE9 ";
    const std::uint8_t size = in_.Byte();
    if (size < 48) return {};  // one text in five: its bytes vanish, and its neighbours meet
    const std::size_t length = size % 24u;
    std::string text;
    for (std::size_t i = 0; i < length && text.size() < 24; ++i) {
      const std::uint8_t b = in_.Byte();
      if (plainTexts_) {
        text += kPlainChars[b % kPlainChars.size()];
      } else if (b < 0xC0) {
        text += kChars[b % kChars.size()];
      } else if (b < 0xF0) {
        text += "$" + Hex2(Byte()) + (b & 1 ? "|" : "");
      } else {
        text += static_cast<char>(in_.Byte());
      }
    }
    return text;
  }

  void Entries(Tab& tab, int n) {
    const std::uint8_t size = in_.Byte();
    std::size_t slots =
        std::min(vexil::kTableSlots, size < 0xF8 ? std::size_t{size % 12u} : 12u + in_.Byte());
    const std::size_t staleWanted = in_.Below(4);
    std::vector<std::string> earlier;
    for (std::size_t k = 0; k < slots; ++k) {
      if (in_.Empty()) {  // past the input every slot would be the same
        slots = k;
        break;
      }
      tab.Keys(n)[k] = Key(n, earlier);
      tab.Texts(n)[k] = Text();
      earlier.push_back(tab.Keys(n)[k]);
    }
    const std::size_t stale = std::min(slots, staleWanted);
    tab.Counts[static_cast<std::size_t>(n - 1)] =
        static_cast<std::uint8_t>(std::min(vexil::kMaxEntriesPerLength, slots - stale));
  }

  Tab Table() {
    Tab tab;
    for (int n = 1; n <= 4; ++n) Entries(tab, n);
    return tab;
  }

  std::vector<std::uint8_t> Bytes() {
    const std::uint8_t b = in_.Byte();
    const std::size_t size = b < 0xF0 ? b % 100u : 100u + 4u * in_.Byte();
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = Byte();
    return bytes;
  }

  // The bytes' tokens with pieces that no byte gives: separators, lowercase tokens, stray "$"
  // and "|", tokens cut short.
  std::string TokenText(const std::vector<std::uint8_t>& bytes) {
    std::string text = vexil::oracle::Tokens(bytes);
    const std::size_t pieces = in_.Below(6);
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::size_t at = in_.Below(text.size() + 1);
      const std::string h = Hex2(Byte());
      static const std::string kPieces[] = {"$", "|", "|$", "\x01", "#"};
      std::string piece;
      switch (in_.Below(5)) {
        case 0:
          piece = "$" + Lower(h) + "|";
          break;
        case 1:
          piece = "$" + h.substr(0, 1);
          break;
        case 2:
          piece = h + "|";
          break;
        case 3:
          piece = Text();
          break;
        default:
          piece = kPieces[in_.Below(std::size(kPieces))];
          break;
      }
      text.insert(at, piece);
    }
    return text;
  }

  // One change to the record, as the table editor or a new table file would make it.
  void Edit(Tab& tab) {
    const int n = 1 + static_cast<int>(in_.Below(4));
    const std::size_t k = in_.Below(16);
    switch (in_.Below(6)) {
      case 0:
        tab.Counts[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(in_.Below(17));
        break;
      case 1:
        tab.Keys(n)[k] = Key(n, {});
        break;
      case 2:
        tab.Texts(n)[k] = Text();
        break;
      case 3:
        tab.Keys(n)[k] = tab.Keys(n)[in_.Below(16)];
        break;
      case 4:
        break;  // nothing changed: Sync keeps what it has
      default:
        Entries(tab, n);  // that key length anew, over the old slots
        break;
    }
  }

 private:
  Reader& in_;
  bool plainTexts_ = false;
  bool properKeys_ = false;
  std::vector<std::uint8_t> alphabet_;
};

void Same(const std::string& expected, const std::string& actual, const std::string& what,
          const std::string& input, const Tab& tab) {
  if (expected == actual) return;
  vexil::fuzz::Fail(what, "  input:    " + input + "\n  expected: " + Escape(expected) +
                              "\n  actual:   " + Escape(actual) + "\n" + Describe(tab));
}

void Check(const Tab& tab, const TableCodec& codec, const std::vector<std::uint8_t>& bytes,
           std::size_t rowLength, const std::string& tokens, const std::string& stage) {
  namespace oracle = vexil::oracle;
  for (const ReplaceVariant variant : kVariants) {
    const std::string name =
        stage + (variant == ReplaceVariant::Plain ? ", plain variant" : ", dump variant");
    const std::string blockTokens = oracle::Tokens(bytes);
    Same(oracle::ReplaceByTable(tab, blockTokens, variant),
         codec.DecodeBlock(bytes.data(), bytes.size(), variant), "DecodeBlock" + name, HexOf(bytes),
         tab);
    Same(oracle::ReplaceByTable(tab, oracle::RowTokens(bytes, rowLength), variant),
         codec.DecodeRows(bytes.data(), bytes.size(), rowLength, variant),
         "DecodeRows in rows of " + std::to_string(rowLength) + name, HexOf(bytes), tab);
    const std::string expected = oracle::ReplaceByTable(tab, tokens, variant);
    Same(expected, codec.ReplaceByTable(tokens, variant), "ReplaceByTable" + name, Escape(tokens),
         tab);
    Same(expected, vexil::LiteralReplaceByTable(tab, tokens, variant),
         "LiteralReplaceByTable" + name, Escape(tokens), tab);
  }
  std::string digits;
  for (const std::uint8_t b : bytes) digits += Hex2(b);
  Same(oracle::DecodeHex(tab, digits, true), vexil::DecodeHex(codec, digits, true),
       "DecodeHex" + stage, digits, tab);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Maker make(in);
  Tab tab = make.Table();
  const std::vector<std::uint8_t> bytes = make.Bytes();
  const std::size_t rowLength = in.Byte() < 0x80 ? 16 : 1 + in.Below(20);
  const std::string tokens = make.TokenText(bytes);

  TableCodec codec(tab);
  Check(tab, codec, bytes, rowLength, tokens, "");
  for (int edit = 0; edit < 3 && !in.Empty(); ++edit) {
    make.Edit(tab);
    codec.Sync(tab);
    Check(tab, codec, bytes, rowLength, tokens, " after Sync of edit " + std::to_string(edit + 1));
  }
  return 0;
}
