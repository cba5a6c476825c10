// Random tables and inputs, the library against the literal oracle. A failure prints the seed;
// VEXIL_SEED=<seed> runs the same cases again (or other ones, to search further).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "table/codec.h"
#include "table/tab.h"
#include "tests/support/literal_oracle.h"

namespace vexil {
namespace {

constexpr auto kPlain = ReplaceVariant::Plain;
constexpr auto kDump = ReplaceVariant::Dump;
constexpr ReplaceVariant kVariants[] = {kPlain, kDump};

std::uint64_t BaseSeed() {
  if (const char* text = std::getenv("VEXIL_SEED")) return std::strtoull(text, nullptr, 0);
  return 0x5eed2024;
}

// ---- printing ----------------------------------------------------------------------------

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string Escape(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\' && c != '"') {
      out += c;
    } else {
      out += "\\x" + Hex2(u);
    }
  }
  return out + "\"";
}

std::string Show(const std::string& text) {
  return Escape(text);
}
std::string Show(const std::vector<std::uint8_t>& bytes) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  for (const std::uint8_t b : bytes) out << (b < 16 ? "0" : "") << static_cast<unsigned>(b) << ' ';
  return out.str();
}
std::string Show(bool value) {
  return value ? "true" : "false";
}

// The slots of n-byte entries that hold anything, in force or not.
std::size_t SlotsOf(const Tab& tab, int n) {
  return std::max({tab.Keys(n).size(), tab.Texts(n).size(), tab.Count(n)});
}

// The entries in force and the first stale slots after them, for a failure message.
std::string Describe(const Tab& tab) {
  std::ostringstream out;
  out << "  encoding " << (tab.Encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1250") << '\n';
  for (int n = 4; n >= 1; --n) {
    out << "  " << n << "-byte entries, count " << tab.Count(n) << ":\n";
    const std::size_t shown = std::min(SlotsOf(tab, n), tab.Count(n) + 3);
    for (std::size_t slot = 0; slot < shown; ++slot) {
      if (slot >= tab.Count(n) && tab.Keys(n)[slot].empty() && tab.Texts(n)[slot].empty()) continue;
      if (slot == 48 && shown > 52) {
        out << "    ...\n";
        slot = shown - 4;
        continue;
      }
      out << "    [" << slot << "] " << Escape(tab.Keys(n)[slot]) << " = "
          << Escape(tab.Texts(n)[slot].view()) << (slot >= tab.Count(n) ? "  (stale)" : "") << '\n';
    }
  }
  return out.str();
}

// Runs a check again on another table and input: the expected and the actual result, shown.
using Replay = std::function<std::pair<std::string, std::string>(const Tab&, const std::string&)>;

// The table without the entry in `slot`: the slots after it move down, as if it had never been
// there.
Tab Without(const Tab& tab, int n, std::size_t slot) {
  Tab smaller = tab;
  const std::size_t slots = SlotsOf(tab, n);
  for (std::size_t i = slot; i + 1 < slots; ++i) {
    smaller.Keys(n)[i] = tab.Keys(n)[i + 1];
    smaller.Texts(n)[i] = tab.Texts(n)[i + 1];
  }
  smaller.Keys(n)[slots - 1].clear();
  smaller.Texts(n)[slots - 1] = "";
  if (slot < smaller.Count(n)) --smaller.Counts[static_cast<std::size_t>(n - 1)];
  return smaller;
}

// Drops entries, stale slots, characters of texts and units of the input while the check still
// fails, so that the message shows a case small enough to read.
std::string Shrink(Tab tab, std::string input, std::size_t unit, const Replay& replay) {
  int budget = 3000;
  const auto fails = [&](const Tab& t, const std::string& in) {
    if (budget-- <= 0) return false;
    const auto [expected, actual] = replay(t, in);
    return expected != actual;
  };
  if (!fails(tab, input)) return "  (does not fail again on a freshly compiled table)\n";
  for (bool progress = true; progress && budget > 0;) {
    progress = false;
    for (int n = 1; n <= 4; ++n) {
      for (std::size_t slot = SlotsOf(tab, n); slot-- > 0;) {
        if (slot >= tab.Count(n) && tab.Keys(n)[slot].empty() && tab.Texts(n)[slot].empty())
          continue;
        Tab smaller = Without(tab, n, slot);
        if (fails(smaller, input)) {
          tab = std::move(smaller);
          progress = true;
        }
      }
      for (std::size_t slot = 0; slot < tab.Count(n); ++slot) {
        for (std::size_t i = 0; i < tab.Texts(n)[slot].size();) {
          Tab shorter = tab;
          std::string text = tab.Texts(n)[slot].str();
          shorter.Texts(n)[slot] = text.erase(i, 1);
          if (fails(shorter, input)) {
            tab = std::move(shorter);
            progress = true;
          } else {
            ++i;
          }
        }
      }
    }
    for (std::size_t i = 0; i < input.size();) {
      std::string shorter = input;
      shorter.erase(i, unit);
      if (fails(tab, shorter)) {
        input = std::move(shorter);
        progress = true;
      } else {
        i += unit;
      }
    }
  }
  const auto [expected, actual] = replay(tab, input);
  return "smallest failing case found:\n  input:    " + Escape(input) +
         "\n  expected: " + expected + "\n  actual:   " + actual + "\n" + Describe(tab);
}

// Compares one result with the oracle's; on a difference, reports it and a shrunk case.
template <typename T>
bool Same(const T& expected, const T& actual, std::string_view what, std::string_view input,
          const Tab& tab, const Replay& replay = {}, std::size_t unit = 1) {
  if (expected == actual) return true;
  ADD_FAILURE() << what << "\n  input:    " << Escape(input) << "\n  expected: " << Show(expected)
                << "\n  actual:   " << Show(actual) << "\n"
                << Describe(tab)
                << (replay ? Shrink(tab, std::string(input), unit, replay) : std::string());
  return false;
}

template <typename Expected, typename Actual>
Replay ReplayOf(Expected expected, Actual actual) {
  return [=](const Tab& tab, const std::string& input) {
    return std::pair{Show(expected(tab, input)), Show(actual(tab, input))};
  };
}

std::string HexDigits(const std::vector<std::uint8_t>& bytes) {
  std::string digits;
  for (const std::uint8_t b : bytes) digits += Hex2(b);
  return digits;
}

std::vector<std::uint8_t> BytesOf(const std::string& digits) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(HexPairValue(digits, i + 1));
  return bytes;
}

const char* Name(ReplaceVariant variant) {
  return variant == kPlain ? "plain" : "dump";
}

// ---- random tables and inputs ------------------------------------------------------------

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Characters of UTF-8 texts: two, three and four bytes long.
constexpr std::string_view kWide[] = {"\xC3\xA9", "\xE3\x81\x82", "\xE6\xBC\xA2", "\xEF\xBD\xB1",
                                      "\xF0\x9D\x84\x9E"};

// Bytes a table draws its keys from; few, so that keys overlap, repeat and run into each other.
constexpr std::uint8_t kBytePool[] = {0x00, 0x01, 0x0A, 0x24, 0x41, 0x42, 0x43,
                                      0x4A, 0x7C, 0x7F, 0x80, 0x81, 0xFE, 0xFF};

// Clean tables have keys of the right length in either letter case and plain texts, UTF-8
// characters among them; tricky ones add texts of characters the decoded text is full of ("#",
// "<", "!", the row separator...) and junk in the stale slots, and should still be decoded the
// fast way; messy ones put "$", "|" and pieces of tokens in texts and give keys of every wrong
// form. Marked ones are the tables translators make, with "$" and "|" among the texts: keys of the
// right form or keys that never match a byte ("dx", "[a", the empty key), texts of "$", "|",
// digits in both cases and a few letters, so that what one entry inserts is completed into a
// token by its neighbours.
enum class Kind { Clean, Tricky, Messy, Marked };

// Half of the iterations have marked tables.
Kind KindOf(std::size_t iteration) {
  static constexpr Kind kKinds[] = {Kind::Clean,  Kind::Marked, Kind::Tricky,
                                    Kind::Marked, Kind::Messy,  Kind::Marked};
  return kKinds[iteration % std::size(kKinds)];
}

class Gen {
 public:
  Gen(std::uint64_t seed, Kind kind) : rng_(seed), kind_(kind), messy_(kind == Kind::Messy) {
    const std::size_t size = Between(2, 5);
    for (std::size_t i = 0; i < size; ++i)
      alphabet_.push_back(kBytePool[Below(std::size(kBytePool))]);
  }

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  std::size_t Between(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
  }
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

  std::uint8_t Byte() {
    return Chance(90) ? alphabet_[Below(alphabet_.size())] : static_cast<std::uint8_t>(Below(256));
  }
  std::vector<std::uint8_t> Bytes(std::size_t maxSize) {
    std::vector<std::uint8_t> bytes(Between(0, maxSize));
    for (auto& b : bytes) b = Byte();
    return bytes;
  }

  std::string ProperKey(std::size_t pairs) {
    std::string key;
    for (std::size_t i = 0; i < pairs; ++i) key += (i > 0 ? "|$" : "") + Hex2(Byte());
    return key;
  }
  // A key of the right form with some of its digits in lowercase.
  std::string AnyCaseKey(std::size_t pairs) {
    std::string key = ProperKey(pairs);
    const bool all = Chance(50);
    for (char& c : key) {
      if (c >= 'A' && c <= 'F' && (all || Chance(50))) c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }
  std::string Wide() { return std::string(kWide[Below(std::size(kWide))]); }

  std::string Key(int n, const std::vector<std::string>& earlier) {
    const std::size_t pairs = static_cast<std::size_t>(n);
    const std::size_t roll = Below(100);
    if (roll < 15 && !earlier.empty()) return Pick(earlier);
    if (kind_ == Kind::Marked && !messy_) return MarkedKey(pairs);
    if (!messy_) return Chance(25) ? AnyCaseKey(pairs) : ProperKey(pairs);
    if (roll < 23) return Lower(ProperKey(pairs));
    if (roll < 29) {
      std::string key = ProperKey(pairs);
      key[Below(key.size())] = "Gx 0"[Below(4)];
      return key;
    }
    if (roll < 37) {
      std::size_t wrong = Between(0, 5);
      if (wrong == pairs) wrong = pairs + 1;
      return ProperKey(wrong);
    }
    if (roll < 41) return PlainKeyOf(ProperKey(pairs));
    if (roll < 45) {
      std::string key = ProperKey(pairs);
      key.pop_back();
      return key;
    }
    if (roll < 48) return {};
    return ProperKey(pairs);
  }

  // Mostly keys of the right form; the others can only ever match inserted text.
  std::string MarkedKey(std::size_t pairs) {
    const std::size_t roll = Below(100);
    if (roll < 80) return ProperKey(pairs);
    if (roll < 86) return AnyCaseKey(pairs);
    if (roll < 89) return "dx";
    if (roll < 92) return {};
    if (roll < 94) return "[a";
    if (roll < 97) return Hex2(Byte()).substr(1);
    return "x" + Hex2(Byte());
  }

  std::string MarkedText() {
    if (Chance(10)) return {};
    const std::string h = Hex2(Byte());
    switch (Below(20)) {
      case 0:
      case 1:
      case 2:
        return "$";
      case 3:
      case 4:
        return "|";
      case 5:
        return h.substr(0, 1);
      case 6:
        return h.substr(1) + "|";
      case 7:
        return "$" + h.substr(0, 1);
      case 8:
        return h;
      case 9:
        return "$" + h;
      case 10:
        return h + "|";
      case 11:
        return "$" + h + "|";
      case 12:
        return std::string(1, "AFxy"[Below(4)]);
      case 13:
        return Chance(50) ? "|$" : "$$";
      case 14:
        return Chance(50) ? "$Dx|" : Chance(50) ? "dx" : "Dx";
      case 15:
        return "$" + Lower(h) + "|";
      default: {
        std::string text;
        const std::size_t size = Between(1, 4);
        for (std::size_t i = 0; i < size; ++i) text += "$|0123456789ABCDEFxy"[Below(20)];
        return text;
      }
    }
  }

  std::string Text() {
    if (kind_ == Kind::Marked && !messy_) return MarkedText();
    if (Chance(12)) return {};
    std::string text;
    if (!messy_) {
      const std::size_t size = Chance(60) ? 1 : Chance(90) ? Between(2, 4) : Between(18, 25);
      const std::string_view letters =
          kind_ == Kind::Tricky ? std::string_view("abcXY41#<>!\x01\xE9 ") : "abcdeXY";
      for (std::size_t i = 0; i < size; ++i) {
        if (Chance(25))
          text += Wide();
        else
          text += letters[Below(letters.size())];
      }
      return text;
    }
    const std::size_t pieces = Between(1, 4);
    for (std::size_t i = 0; i < pieces; ++i) text += Piece();
    return text;
  }

  // A piece of entry text or token text that may interact with the tokens around it.
  std::string Piece() {
    const std::string h = Hex2(Byte());
    switch (Below(16)) {
      case 0:
        return "$";
      case 1:
        return "|";
      case 2:
        return "$" + h + "|";
      case 3:
        return "$" + h.substr(0, 1);
      case 4:
        return h.substr(1) + "|";
      case 5:
        return h + "|";
      case 6:
        return "$" + h;
      case 7:
        return "|$";
      case 8:
        return "$" + Lower(h) + "|";
      case 9:
        return std::string(1, kRowSeparator);
      case 10:
        return std::string(1, "#<>!"[Below(4)]);
      case 11:
        return Chance(50) ? "\xE9" : Wide();
      default:
        return std::string(1, "abcdeXY"[Below(7)]);
    }
  }

  // Up to maxFill entries of each length; with a larger minFill, at least that many.
  Tab Table(std::size_t maxFill, std::size_t minFill = 1) {
    Tab tab;
    tab.Encoding = Chance(50) ? TextEncoding::Utf8 : TextEncoding::Cp1250;
    for (int n = 1; n <= 4; ++n) {
      const std::size_t filled = Chance(15) && minFill <= 1 ? 0 : Between(minFill, maxFill);
      const std::size_t slots = filled + Between(0, 3);
      const std::size_t count = Chance(30) ? Between(minFill - 1, filled) : filled;
      std::vector<std::string> earlier;
      for (std::size_t slot = 0; slot < slots; ++slot) {
        messy_ = kind_ == Kind::Messy || (kind_ != Kind::Clean && slot >= count);
        tab.Keys(n)[slot] = Key(n, earlier);
        tab.Texts(n)[slot] = Text();
        earlier.push_back(tab.Keys(n)[slot]);
      }
      messy_ = kind_ == Kind::Messy;
      tab.Counts[static_cast<std::size_t>(n - 1)] = count;
    }
    // Now and then a key holding the row separator, which could match across rows.
    const int n = static_cast<int>(Between(1, 4));
    if (kind_ == Kind::Marked && tab.Count(n) > 0 && Chance(4))
      tab.Keys(n)[Below(tab.Count(n))] = std::string(1, kRowSeparator);
    return tab;
  }

  // Token text with pieces no byte gives: separators, lowercase tokens, stray "$" and "|".
  std::string TokenText() {
    std::string text;
    const std::size_t pieces = Between(0, 40);
    for (std::size_t i = 0; i < pieces; ++i) {
      text += Chance(60) ? std::string("$").append(Hex2(Byte())).append("|") : Piece();
    }
    return text;
  }

  std::string Digits() {
    std::string digits;
    const std::size_t pairs = Chance(5) ? Between(256, 400) : Between(0, 30);
    for (std::size_t i = 0; i < pairs; ++i) {
      const std::size_t roll = Below(100);
      if (roll < 75) {
        digits += Hex2(Byte());
      } else if (roll < 87) {
        digits += Lower(Hex2(Byte()));
      } else {
        for (int k = 0; k < 2; ++k) digits += "0123456789ABCDEFabcdefGz $|"[Below(27)];
      }
    }
    if (Chance(30)) digits += "0123456789ABCDEFaG"[Below(18)];
    return digits;
  }

  // Bytes made of the keys of the table's entries in force, in either case, and other bytes: a
  // large table's keys are many, and random bytes would meet few of them.
  std::vector<std::uint8_t> BytesOfKeys(const Tab& tab, std::size_t maxSize) {
    std::vector<std::uint8_t> bytes;
    const std::size_t target = Between(0, maxSize);
    while (bytes.size() < target) {
      const int n = static_cast<int>(Between(1, 4));
      if (tab.Count(n) == 0 || Chance(15)) {
        bytes.push_back(Byte());
        continue;
      }
      const std::vector<std::uint8_t> key =
          BytesOf(PlainKeyOf(MatchKeyOf(tab.Keys(n)[Below(tab.Count(n))])));
      bytes.insert(bytes.end(), key.begin(), key.end());
    }
    return bytes;
  }

  // Text made mostly of the table's own entry texts and pieces of them, so that they match.
  std::string Typed(const Tab& tab) {
    std::string text;
    const std::size_t target = Chance(6) ? Between(256, 700) : Between(0, 24);
    while (text.size() < target) {
      const int n = static_cast<int>(Between(1, 4));
      const std::size_t roll = Below(100);
      if (roll < 60 && tab.Count(n) > 0) {
        const std::string entry = tab.Texts(n)[Below(tab.Count(n))].str();
        text += roll < 45 || entry.empty() ? entry : entry.substr(Below(entry.size()));
        if (entry.empty()) text += "abcdeXY"[Below(7)];
      } else {
        if (Chance(15))
          text += Wide();
        else
          text += "abcdeXY$|#\x01\xE9 "[Below(13)];
      }
    }
    return text;
  }

 private:
  std::mt19937_64 rng_;
  Kind kind_;
  bool messy_;  // for the entry being made
  std::vector<std::uint8_t> alphabet_;
};

// Every iteration gets its own generator, so a failure names one case.
class CodecRandomTest : public testing::Test {
 protected:
  template <typename Body>
  void Run(std::uint64_t salt, std::size_t iterations, Body body) {
    const std::uint64_t base = BaseSeed();
    for (std::size_t i = 0; i < iterations && !HasFailure(); ++i) {
      SCOPED_TRACE("VEXIL_SEED=" + std::to_string(base) + ", iteration " + std::to_string(i));
      std::seed_seq seq{base, salt, static_cast<std::uint64_t>(i)};
      std::mt19937_64 seeder(seq);
      Gen gen(seeder(), KindOf(i));
      body(gen);
    }
  }
};

// What the codec gives: where its keys hold no row separator and the text is rows of tokens, it
// decodes each row on its own, so a row that outgrows its text limit is cut alone. Otherwise, and
// whenever no text outgrows its limit, this is the literal replacement of the whole text.
std::string CodecExpected(const Tab& tab, const std::string& tokens, ReplaceVariant variant) {
  if (TableCodec(tab).Indexed() && oracle::OnlyTokensAndSeparators(tokens)) {
    return oracle::ReplaceRowByRow(tab, tokens, variant);
  }
  return oracle::ReplaceByTable(tab, tokens, variant);
}

// Every route that decodes a token text, against the oracle's `expected`.
bool CheckReplace(const Tab& tab, const TableCodec& codec, const std::string& tokens,
                  ReplaceVariant variant, const std::string& expected) {
  const auto oracle = [variant](const Tab& t, const std::string& in) {
    return oracle::ReplaceByTable(t, in, variant);
  };
  const auto byCodec = [variant](const Tab& t, const std::string& in) {
    return CodecExpected(t, in, variant);
  };
  const std::string codecExpected = CodecExpected(tab, tokens, variant);
  const std::string what = std::string("ReplaceByTable, ") + Name(variant);
  return Same(codecExpected, ReplaceByTable(tab, tokens, variant), what, tokens, tab,
              ReplayOf(byCodec,
                       [variant](const Tab& t, const std::string& in) {
                         return ReplaceByTable(t, in, variant);
                       })) &&
         Same(codecExpected, codec.ReplaceByTable(tokens, variant), "TableCodec::" + what, tokens,
              tab,
              ReplayOf(byCodec,
                       [variant](const Tab& t, const std::string& in) {
                         return TableCodec(t).ReplaceByTable(in, variant);
                       })) &&
         Same(expected, LiteralReplaceByTable(tab, tokens, variant), "Literal" + what, tokens, tab,
              ReplayOf(oracle, [variant](const Tab& t, const std::string& in) {
                return LiteralReplaceByTable(t, in, variant);
              }));
}

void CheckTokens(const Tab& tab, const TableCodec& codec, const std::string& tokens) {
  for (const ReplaceVariant variant : kVariants) {
    if (!CheckReplace(tab, codec, tokens, variant, oracle::ReplaceByTable(tab, tokens, variant))) {
      return;
    }
  }
}

void CheckBytes(const Tab& tab, const TableCodec& codec, const std::vector<std::uint8_t>& bytes) {
  const std::string tokens = oracle::Tokens(bytes);
  for (const ReplaceVariant variant : kVariants) {
    const std::string expected = oracle::ReplaceByTable(tab, tokens, variant);
    if (!CheckReplace(tab, codec, tokens, variant, expected)) return;
    const auto replay = ReplayOf(
        [variant](const Tab& t, const std::string& digits) {
          return oracle::ReplaceByTable(t, oracle::Tokens(BytesOf(digits)), variant);
        },
        [variant](const Tab& t, const std::string& digits) {
          const std::vector<std::uint8_t> b = BytesOf(digits);
          return TableCodec(t).DecodeBlock(b.data(), b.size(), variant);
        });
    if (!Same(expected, codec.DecodeBlock(bytes.data(), bytes.size(), variant),
              std::string("TableCodec::DecodeBlock, ") + Name(variant) + ", bytes in hex",
              HexDigits(bytes), tab, replay, 2)) {
      return;
    }
  }
}

void CheckRows(const Tab& tab, const TableCodec& codec, const std::vector<std::uint8_t>& bytes,
               std::size_t rowLength) {
  for (const ReplaceVariant variant : kVariants) {
    const auto replay = ReplayOf(
        [variant, rowLength](const Tab& t, const std::string& digits) {
          return CodecExpected(t, oracle::RowTokens(BytesOf(digits), rowLength), variant);
        },
        [variant, rowLength](const Tab& t, const std::string& digits) {
          const std::vector<std::uint8_t> b = BytesOf(digits);
          return TableCodec(t).DecodeRows(b.data(), b.size(), rowLength, variant);
        });
    if (!Same(CodecExpected(tab, oracle::RowTokens(bytes, rowLength), variant),
              codec.DecodeRows(bytes.data(), bytes.size(), rowLength, variant),
              std::string("TableCodec::DecodeRows, ") + Name(variant) + ", rows of " +
                  std::to_string(rowLength) + ", bytes in hex",
              HexDigits(bytes), tab, replay, 2)) {
      return;
    }
  }
}

// Which routes the checks went through, so that a test can show it reached each of them: a test
// that never had the indexed route check its result, or never had it find a token, proves little.
struct Routes {
  std::size_t plain = 0;    // indexed, texts that cannot combine
  std::size_t checked = 0;  // indexed, texts that could combine, and none did
  std::size_t redone = 0;   // indexed, and some rows or blocks went the exact route
  std::size_t exact = 0;    // the exact route throughout

  void Count(const TableCodec& codec, std::size_t exactRunsBefore) {
    if (!codec.Indexed())
      ++exact;
    else if (!codec.Combines())
      ++plain;
    else if (codec.ExactRuns() == exactRunsBefore)
      ++checked;
    else
      ++redone;
  }
  void ExpectEach(std::size_t atLeast) const {
    const std::string counts = "plain " + std::to_string(plain) + ", checked " +
                               std::to_string(checked) + ", redone " + std::to_string(redone) +
                               ", exact " + std::to_string(exact);
    EXPECT_GE(plain, atLeast) << counts;
    EXPECT_GE(checked, atLeast) << counts;
    EXPECT_GE(redone, atLeast) << counts;
    EXPECT_GE(exact, atLeast) << counts;
  }
};

TEST_F(CodecRandomTest, DecodingMatchesLiteralOnSmallTables) {
  Routes routes;
  Run(1, 1500, [&routes](Gen& gen) {
    const Tab tab = gen.Table(12);
    const TableCodec codec(tab);
    const std::size_t before = codec.ExactRuns();
    for (int i = 0; i < 2; ++i) CheckBytes(tab, codec, gen.Bytes(64));
    CheckRows(tab, codec, gen.Bytes(80), gen.Between(1, 20));
    routes.Count(codec, before);
    CheckTokens(tab, codec, gen.TokenText());
  });
  routes.ExpectEach(100);
}

TEST_F(CodecRandomTest, DecodingMatchesLiteralOnFullTables) {
  Routes routes;
  Run(2, 60, [&routes](Gen& gen) {
    const Tab tab = gen.Table(kTableSlots);
    const TableCodec codec(tab);
    const std::size_t before = codec.ExactRuns();
    std::vector<std::uint8_t> page(60 * 16);
    for (auto& b : page) b = gen.Byte();
    CheckRows(tab, codec, page, 16);
    CheckBytes(tab, codec, std::vector<std::uint8_t>(page.begin(), page.begin() + 320));
    routes.Count(codec, before);
  });
  EXPECT_GE(routes.redone, 10u);
}

// Tables of thousands of entries, in every key case and with UTF-8 texts: inputs made of their
// keys, so that entries deep in each stage match.
TEST_F(CodecRandomTest, DecodingMatchesLiteralOnLargeTables) {
  Run(7, 8, [](Gen& gen) {
    const Tab tab = gen.Table(3000, 1000);
    const TableCodec codec(tab);
    CheckBytes(tab, codec, gen.BytesOfKeys(tab, 160));
    CheckRows(tab, codec, gen.BytesOfKeys(tab, 160), 16);
  });
}

// A change anywhere in a table is seen, whatever part of a key or text it touches: the same size
// with one byte changed, a key's letter case, a key of hundreds of characters.
TEST_F(CodecRandomTest, SyncFollowsRandomEdits) {
  Run(3, 200, [](Gen& gen) {
    Tab tab = gen.Table(12);
    TableCodec codec;
    for (int step = 0; step < 12 && !testing::Test::HasFailure(); ++step) {
      const int n = static_cast<int>(gen.Between(1, 4));
      const std::size_t slot = gen.Below(16);
      switch (gen.Below(9)) {
        case 0:
          tab.Counts[static_cast<std::size_t>(n - 1)] = gen.Below(17);
          break;
        case 6: {
          std::string text = tab.Texts(n)[slot].str();
          if (text.empty()) break;
          text[gen.Below(text.size())] = "$|Aa\xE9\x81"[gen.Below(6)];
          tab.Texts(n)[slot] = text;
          break;
        }
        case 7: {
          std::string key = tab.Keys(n)[slot];
          if (key.empty()) break;
          char& c = key[gen.Below(key.size())];
          if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
          } else if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
          } else {
            c = "0123456789ABCDEF"[gen.Below(16)];
          }
          tab.Keys(n)[slot] = key;
          break;
        }
        case 8:
          tab.Keys(n)[slot] = std::string(gen.Between(250, 300), 'A') + gen.Key(n, {});
          break;
        case 1:
          tab.Keys(n)[slot] = gen.Key(n, {});
          break;
        case 2:
          tab.Texts(n)[slot] = gen.Text();
          break;
        case 3:
          tab.Keys(n)[slot] = std::string(tab.Keys(n)[gen.Below(16)]);  // a copy: room may move it
          break;
        case 4:
          break;  // nothing changed
        default:
          tab = gen.Table(12);
          break;
      }
      codec.Sync(tab);
      CheckBytes(tab, codec, gen.Bytes(48));
    }
  });
}

TEST_F(CodecRandomTest, DecodeHexMatchesLiteral) {
  Run(4, 1000, [](Gen& gen) {
    const Tab tab = gen.Table(12);
    const TableCodec codec(tab);
    for (int i = 0; i < 4; ++i) {
      const std::string digits = gen.Digits();
      const bool fileOpen = gen.Chance(85);
      const std::string expected = oracle::DecodeHex(tab, digits, fileOpen);
      const std::string what = std::string("DecodeHex, fileOpen ") + (fileOpen ? "true" : "false");
      const auto oracle = [fileOpen](const Tab& t, const std::string& in) {
        return oracle::DecodeHex(t, in, fileOpen);
      };
      Same(expected, DecodeHex(tab, digits, fileOpen), what, digits, tab,
           ReplayOf(oracle, [fileOpen](const Tab& t, const std::string& in) {
             return DecodeHex(t, in, fileOpen);
           }));
      Same(expected, DecodeHex(codec, digits, fileOpen), what + ", through TableCodec", digits, tab,
           ReplayOf(oracle, [fileOpen](const Tab& t, const std::string& in) {
             return DecodeHex(TableCodec(t), in, fileOpen);
           }));
    }
  });
}

TEST_F(CodecRandomTest, EncodeTextMatchesLiteral) {
  Run(5, 1000, [](Gen& gen) {
    const Tab tab = gen.Table(12);
    for (int i = 0; i < 4; ++i) {
      const std::string text = gen.Typed(tab);
      Same(oracle::EncodeText(tab, text), EncodeText(tab, text), "EncodeText", text, tab,
           ReplayOf([](const Tab& t, const std::string& in) { return oracle::EncodeText(t, in); },
                    [](const Tab& t, const std::string& in) { return EncodeText(t, in); }));
    }
  });
}

TEST_F(CodecRandomTest, EncodeTypedTextMatchesLiteral) {
  Run(6, 2000, [](Gen& gen) {
    const Tab tab = gen.Table(12);
    for (int i = 0; i < 4; ++i) {
      const std::string text = gen.Typed(tab);
      Same(oracle::EncodeTypedText(tab, text), EncodeTypedText(tab, text), "EncodeTypedText", text,
           tab,
           ReplayOf(
               [](const Tab& t, const std::string& in) { return oracle::EncodeTypedText(t, in); },
               [](const Tab& t, const std::string& in) { return EncodeTypedText(t, in); }));
      const std::string entry = tab.Texts(1)[gen.Below(4)].str();
      const std::size_t p = gen.Below(text.size() + 3);
      Same(oracle::TextMatchesAt(text, entry, p), TextMatchesAt(text, entry, p),
           "TextMatchesAt of " + Escape(entry) + " at " + std::to_string(p), text, tab);
    }
  });
}

}  // namespace
}  // namespace vexil
