// TableCodec against the literal replacement of the tests, on tables made to be hard for it: entry
// texts full of "$", "|" and uppercase hex digits (so that inserted texts form tokens again), UTF-8
// characters, keys in either letter case, keys that can never match ("dx", wrong lengths, empty,
// stray characters), empty texts, duplicate and overlapping keys, stale slots past the counts,
// and now and then thousands of entries of a key length. Every decoding route is compared in both
// variants: rows of a page, a dump block, a token text with pieces no byte gives, hex digits; then
// the record is changed and the same codec, after Sync, is compared again on rows and a block.
//
// Three tables in five are made like translators' tables with "$" and "|" among their texts: short
// pieces such as "$", "|", "$4", "1|" and "$$", with keys that never match a byte ("dx", "4a|$4x")
// beside proper ones in either case, which the indexed route decodes and checks for tokens formed
// again.
//
// Input, byte by byte: the table's style (a share of tables keeps to plain texts or proper keys, so
// that the indexed route is fuzzed without combinations as well), the size of a small byte alphabet
// and its bytes (keys and decoded bytes are mostly drawn from it, so that they meet); for each key
// length 1 to 4 the slots filled and how many of them are stale, then each slot's key shape, key
// bytes, text length and characters (a slot count of FF asks for thousands of slots, drawn from a
// seed of two bytes); the bytes to decode; the row length; pieces for the token text; the edits.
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

// UTF-8 characters of two, three and four bytes.
constexpr std::string_view kWide[] = {"\xC3\xA9", "\xE3\x81\x82", "\xE6\xBC\xA2", "\xEF\xBD\xB1",
                                      "\xF0\x9D\x84\x9E"};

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
    const std::size_t shown = std::min<std::size_t>(60, tab.Count(n) + 3);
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
    texts_ = style % 5 == 0 ? Texts::Plain : style % 5 == 1 ? Texts::Characters : Texts::Marked;
    properKeys_ = style / 5 % 2 == 0;
    utf8_ = style / 10 % 2 == 0;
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
    if (texts_ == Texts::Marked && shape > 10) return MarkedKey(pairs);
    if (properKeys_ && shape > 10) return ProperKey(pairs);
    switch (shape) {
      case 9:
      case 10:  // the same key again: only the first of them ever matches
        if (!earlier.empty()) return earlier[in_.Below(earlier.size())];
        return ProperKey(pairs);
      case 11:  // lowercase digits match as uppercase ones, in the whole key or some digits
        return in_.Byte() & 1 ? Lower(ProperKey(pairs)) : SomeLower(ProperKey(pairs));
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

  std::string SomeLower(std::string key) {
    for (char& c : key) {
      if (c >= 'A' && c <= 'F' && (in_.Byte() & 1)) c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }

  // The keys of translators' tables that never match a byte ("dx", a digit short, empty), or a
  // proper key in either case.
  std::string MarkedKey(std::size_t pairs) {
    switch (in_.Below(8)) {
      case 0:
        return "dx";
      case 1:
        return Lower(ProperKey(pairs));
      case 2:
        return ProperKey(pairs).substr(1);
      case 3:
        return {};
      default:
        return ProperKey(pairs);
    }
  }

  // A text of the short pieces translators' tables hold ("$", "|", "$4", "1|", "$$"), one to three
  // of them, so that neighbouring texts complete each other into tokens.
  std::string MarkedText() {
    const std::uint8_t size = in_.Byte();
    if (size < 32) return {};
    std::string text;
    for (std::size_t i = 0, pieces = 1 + size % 3u; i < pieces; ++i) {
      const std::string h = Hex2(Byte());
      switch (in_.Below(16)) {
        case 0:
        case 1:
        case 2:
          text += "$";
          break;
        case 3:
        case 4:
          text += "|";
          break;
        case 5:
          text += "$" + h.substr(0, 1);
          break;
        case 6:
          text += h.substr(1) + "|";
          break;
        case 7:
          text += "$$";
          break;
        case 8:
          text += h.substr(in_.Below(2), 1);
          break;
        case 9:
          text += h;
          break;
        case 10:
          text += "$" + h + (in_.Byte() & 1 ? "|" : "");
          break;
        case 11:
          text += "|$";
          break;
        case 12:
          text += in_.Byte() & 1 ? "$Dx|" : "$" + Lower(h) + "|";
          break;
        case 13:
          text += "dxD"[in_.Below(3)];
          break;
        default:
          text += "aeiXY #"[in_.Below(7)];
          break;
      }
    }
    return text;
  }

  // Texts are mostly "$", "|" and uppercase hex digits, with whole tokens of the alphabet's bytes
  // among them, so that what one stage inserts is matched by the next.
  std::string Text() {
    if (texts_ == Texts::Marked) return MarkedText();
    static constexpr std::string_view kChars = "$$$$||||0123456789ABCDEFabXY#<>!\x01 ";
    // Characters the decoded text is full of, but no "$" or "|".
    static constexpr std::string_view kPlainChars = "abcXY41F#<>!\x01\xE9 ";
    const std::uint8_t size = in_.Byte();
    if (size < 48) return {};  // one text in five: its bytes vanish, and its neighbours meet
    const std::size_t length = size % 24u;
    std::string text;
    for (std::size_t i = 0; i < length && text.size() < 24; ++i) {
      const std::uint8_t b = in_.Byte();
      if (b >= 0xE8 && b < 0xF0) {
        text += kWide[b % std::size(kWide)];
      } else if (texts_ == Texts::Plain) {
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
    if (size == 0xFF) return ManyEntries(tab, n);
    std::size_t slots = size < 0xF8 ? std::size_t{size % 12u} : 12u + in_.Byte();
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
    tab.Counts[static_cast<std::size_t>(n - 1)] = slots - stale;
  }

  // 1,000 to 9,000 slots from a seed: keys of the alphabet's and any bytes in either case,
  // repeated now and then, texts of letters and UTF-8 characters, "$" and "|" among them when the
  // table's texts are not plain.
  void ManyEntries(Tab& tab, int n) {
    std::uint32_t state = 0x9E3779B9u ^ (std::uint32_t{in_.Byte()} << 8 | in_.Byte());
    const auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state;
    };
    const std::size_t slots = 1000 + next() % 8000;
    for (std::size_t k = 0; k < slots; ++k) {
      std::string key;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t r = next();
        const auto b = static_cast<std::uint8_t>(r % 4 == 0 ? alphabet_[(r >> 8) % alphabet_.size()]
                                                            : (r >> 8) & 0xFF);
        key += (i > 0 ? "|$" : "") + ((r >> 16) % 3 == 0 ? Lower(Hex2(b)) : Hex2(b));
      }
      if (k > 0 && next() % 8 == 0) key = tab.Keys(n)[next() % k];  // copied before k is made
      tab.Keys(n)[k] = key;
      std::string text;
      for (std::uint32_t i = 0, length = next() % 4; i < length; ++i) {
        const std::uint32_t r = next();
        if (r % 3 == 0)
          text += kWide[(r >> 8) % std::size(kWide)];
        else
          text += (texts_ == Texts::Plain ? "abcXY#" : "abc$|4A")[(r >> 8) % 6];
      }
      tab.Texts(n)[k] = text;
    }
    tab.Counts[static_cast<std::size_t>(n - 1)] = slots - next() % 3;
  }

  Tab Table() {
    Tab tab;
    tab.Encoding = utf8_ ? vexil::TextEncoding::Utf8 : vexil::TextEncoding::Cp1250;
    for (int n = 1; n <= 4; ++n) Entries(tab, n);
    return tab;
  }

  std::vector<std::uint8_t> Bytes() {
    const std::uint8_t b = in_.Byte();
    const std::size_t size = b < 0xF0 ? b % 100u : 100u + in_.Byte();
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
        tab.Counts[static_cast<std::size_t>(n - 1)] = in_.Below(17);
        break;
      case 1:
        tab.Keys(n)[k] = Key(n, {});
        break;
      case 2:
        tab.Texts(n)[k] = Text();
        break;
      case 3:
        tab.Keys(n)[k] = std::string(tab.Keys(n)[in_.Below(16)]);  // a copy: room may move it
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
  // Plain texts have no "$" or "|", so that the indexed route is fuzzed alone; characters are
  // drawn one by one; marked texts are pieces such as "$4" and "1|".
  enum class Texts { Plain, Characters, Marked };
  Texts texts_ = Texts::Plain;
  bool properKeys_ = false;
  bool utf8_ = false;
  std::vector<std::uint8_t> alphabet_;
};

void Same(const std::string& expected, const std::string& actual, const std::string& what,
          const std::string& input, const Tab& tab) {
  if (expected == actual) return;
  vexil::fuzz::Fail(what, "  input:    " + input + "\n  expected: " + Escape(expected) +
                              "\n  actual:   " + Escape(actual) + "\n" + Describe(tab));
}

std::string VariantName(ReplaceVariant variant) {
  return variant == ReplaceVariant::Plain ? ", plain variant" : ", dump variant";
}

// The oracle's text for what the codec decodes: where its keys hold no row separator and the text
// is rows of tokens, each row on its own, so that a row that outgrows its text limit is cut alone;
// otherwise, and whenever no text outgrows its limit, the replacement of the whole text.
std::string CodecExpected(const Tab& tab, const TableCodec& codec, const std::string& tokens,
                          ReplaceVariant variant) {
  if (codec.Indexed() && vexil::oracle::OnlyTokensAndSeparators(tokens)) {
    return vexil::oracle::ReplaceRowByRow(tab, tokens, variant);
  }
  return vexil::oracle::ReplaceByTable(tab, tokens, variant);
}

// The oracle rewrites the whole text once per entry: each result is worked out once.
void CheckBlockAndRows(const Tab& tab, const TableCodec& codec,
                       const std::vector<std::uint8_t>& bytes, std::size_t rowLength,
                       ReplaceVariant variant, const std::string& stage,
                       const std::string& blockExpected) {
  const std::string name = stage + VariantName(variant);
  Same(blockExpected, codec.DecodeBlock(bytes.data(), bytes.size(), variant), "DecodeBlock" + name,
       HexOf(bytes), tab);
  Same(CodecExpected(tab, codec, vexil::oracle::RowTokens(bytes, rowLength), variant),
       codec.DecodeRows(bytes.data(), bytes.size(), rowLength, variant),
       "DecodeRows in rows of " + std::to_string(rowLength) + name, HexOf(bytes), tab);
}

// Every route, both variants.
void CheckAll(const Tab& tab, const TableCodec& codec, const std::vector<std::uint8_t>& bytes,
              std::size_t rowLength, const std::string& tokens) {
  const std::string blockTokens = vexil::oracle::Tokens(bytes);
  for (const ReplaceVariant variant : kVariants) {
    const std::string blockExpected = vexil::oracle::ReplaceByTable(tab, blockTokens, variant);
    CheckBlockAndRows(tab, codec, bytes, rowLength, variant, "", blockExpected);
    Same(tokens == blockTokens ? blockExpected : CodecExpected(tab, codec, tokens, variant),
         codec.ReplaceByTable(tokens, variant), "ReplaceByTable" + VariantName(variant),
         Escape(tokens), tab);
    if (variant == ReplaceVariant::Plain) {
      // the bytes' own digits are uppercase: their tokens are the block's
      std::string digits;
      for (const std::uint8_t b : bytes) digits += Hex2(b);
      Same(blockExpected, vexil::DecodeHex(codec, digits, true), "DecodeHex", digits, tab);
    }
  }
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
  CheckAll(tab, codec, bytes, rowLength, tokens);
  // What Sync recompiled shows on any route; one variant each time keeps the oracle's work down.
  for (int edit = 0; edit < 3 && !in.Empty(); ++edit) {
    make.Edit(tab);
    codec.Sync(tab);
    const ReplaceVariant variant = kVariants[in.Below(2)];
    CheckBlockAndRows(tab, codec, bytes, rowLength, variant,
                      " after Sync of edit " + std::to_string(edit + 1),
                      vexil::oracle::ReplaceByTable(tab, vexil::oracle::Tokens(bytes), variant));
  }
  return 0;
}
