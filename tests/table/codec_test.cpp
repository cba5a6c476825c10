/*
 * Checks the table codec with cases written out by hand: a small table, an input and the exact
 * text or bytes it must give. MakeTab builds the record from lists of entries, and the
 * parameterised tests pass each case through the library and through a literal oracle, so a wrong
 * expectation can be told from a wrong codec. Later tests keep one TableCodec while its Tab is
 * edited: the codec works from its own copy and takes up an edit at the next Sync. The last tests
 * decode pages built from fixture tables and a stage of some seventy thousand entries, with the
 * expected text worked out from the entries themselves.
 */
#include "table/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <map>
#include <random>

#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/literal_oracle.h"
#include "tests/support/real_tables.h"

namespace vexil {
namespace {

// One table entry; the key is written in key form, exactly as the record stores it.
struct Entry {
  // The key length whose slots the entry goes to, 1 to 4. It need not agree with the pairs in the
  // key: some cases put a two-pair key among the one-byte entries on purpose.
  int n;
  std::string key;
  std::string text;
};

// Writes the slot and leaves the counts alone, so the entry is in force only if the caller also
// raises the count past it. That is what lets MakeTab use it for stale entries too.
void Put(Tab& tab, const Entry& entry, std::size_t slot) {
  tab.Keys(entry.n)[slot] = entry.key;
  tab.Texts(entry.n)[slot] = entry.text;
}

// The entries go to consecutive slots of their key length and are in force; `stale` entries go to
// the slots after them without raising the counts, as an earlier table would have left them.
Tab MakeTab(const std::vector<Entry>& entries, const std::vector<Entry>& stale = {}) {
  Tab tab;
  for (const Entry& entry : entries) {
    const auto index = static_cast<std::size_t>(entry.n - 1);
    // The count before it is raised is the next free slot, so list order becomes slot order within
    // a key length. Two entries with n = 2 land in slots 0 and 1 and leave Counts[1] at 2.
    Put(tab, entry, tab.Counts[index]);
    ++tab.Counts[index];
  }
  // Taken after the entries in force are placed, so stale entries start right behind them. With
  // one two-byte entry in force, the first stale two-byte entry goes to slot 1 while Counts[1]
  // stays 1.
  std::size_t next[4] = {tab.Counts[0], tab.Counts[1], tab.Counts[2], tab.Counts[3]};
  for (const Entry& entry : stale) Put(tab, entry, next[entry.n - 1]++);
  return tab;
}

// Reads the digits with std::stoi rather than the library's HexPairBytes, so the tests of that
// function do not lean on it. An unpaired last digit is dropped, and a pair that starts with no
// hex digit makes std::stoi throw.
std::vector<std::uint8_t> Bytes(std::string_view digits) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// The bytes of a key in key form, in either letter case.
std::vector<std::uint8_t> BytesOfKey(std::string_view key) {
  // MatchKeyOf has to come first, because HexPairBytes counts lowercase digits as 0: without it a
  // key "8b|$d5" would not give the bytes 8B D5. PlainKeyOf then takes out the "|$" between the
  // pairs, which would otherwise be read as digits.
  return HexPairBytes(PlainKeyOf(MatchKeyOf(key)));
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within an instantiation, so the name field of a case must keep to that.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

constexpr auto kPlain = ReplaceVariant::Plain;
// Dump shows where a text came from: the text of a longer key is put in <!...>, a one-byte entry's
// text in <#...> unless it is a single character, and an uncovered byte becomes <$hh>. Plain puts
// the texts in bare and shows an uncovered byte as "#".
constexpr auto kDump = ReplaceVariant::Dump;

// ---- decoding of bytes: every route must give the hand-written text --------------------------

struct ByteCase {
  std::string name;
  std::vector<Entry> entries;
  // Entries put behind the counts. They must leave the result as if they were not there, even
  // where their keys match the input.
  std::vector<Entry> stale;
  std::string bytes;  // hex digits
  ReplaceVariant variant;
  std::string expected;
};

class CodecBytesTest : public testing::TestWithParam<ByteCase> {};

// The oracle is asked first. If the oracle and the library agree with each other but not with the
// case, the hand-written text is the one to look at. If only one library route differs, its label
// names it.
TEST_P(CodecBytesTest, EveryRouteGivesTheText) {
  const ByteCase& c = GetParam();
  const Tab tab = MakeTab(c.entries, c.stale);
  const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
  const std::string tokens = TokenText(bytes.data(), bytes.size());
  // The calls below take this token text as their input, so a difference here ends the test at
  // once instead of showing up as a row of misleading decoding failures.
  ASSERT_EQ(tokens, oracle::Tokens(bytes));

  EXPECT_EQ(oracle::ReplaceByTable(tab, tokens, c.variant), c.expected) << "oracle";
  EXPECT_EQ(LiteralReplaceByTable(tab, tokens, c.variant), c.expected) << "literal";
  EXPECT_EQ(ReplaceByTable(tab, tokens, c.variant), c.expected) << "free function";
  const TableCodec codec(tab);
  EXPECT_EQ(codec.ReplaceByTable(tokens, c.variant), c.expected) << "codec";
  EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), c.variant), c.expected) << "block";
  // DecodeHex has no variant argument and gives the plain text, so dump cases skip it. The digits
  // of the cases are in uppercase because DecodeHex takes them as they stand and a lowercase pair
  // would not become a byte's token.
  if (c.variant == kPlain) {
    EXPECT_EQ(DecodeHex(tab, c.bytes, true), c.expected) << "hex";
    EXPECT_EQ(DecodeHex(codec, c.bytes, true), c.expected) << "hex through codec";
  }
}

// Stages run from four-byte keys down to one-byte keys, and within a stage the entries take their
// turns in slot order over the whole text. For 41 42 43 41 42 with "42|$43" in slot 0, that entry
// leaves $41|B$41|$42|, then "41|$42" takes the last pair, and the 41 left over gives "#BA". Since
// each turn sees what earlier ones left, a text that vanishes joins its neighbours: 41 42 43 44 45
// loses its middle to a three-byte entry, and 41 45 then matches in the two-byte stage.
INSTANTIATE_TEST_SUITE_P(
    Stages, CodecBytesTest,
    testing::Values(
        ByteCase{"EmptyTableGivesUnknownForEveryByte", {}, {}, "4142", kPlain, "##"},
        ByteCase{"OneByteEntry", {{1, "41", "A"}}, {}, "414241", kPlain, "A#A"},
        ByteCase{"EmptyInputGivesEmptyText", {{1, "41", "A"}}, {}, "", kPlain, ""},
        ByteCase{"PrefixKeyMatchesOnlyWhereTheLongerDidNot",
                 {{2, "81|$40", "x"}, {3, "81|$40|$41", "y"}},
                 {},
                 "814041814042",
                 kPlain,
                 "yx#"},
        ByteCase{"LongerKeyWinsAndTextIsNotParsedFromTheLeft",
                 {{2, "01|$02", "P"}, {4, "02|$03|$04|$05", "Q"}, {1, "01", "a"}},
                 {},
                 "0102030405",
                 kPlain,
                 "aQ"},
        ByteCase{"LowerSlotWinsForTheSameKey",
                 {{2, "41|$42", "first"}, {2, "41|$42", "second"}},
                 {},
                 "4142",
                 kPlain,
                 "first"},
        ByteCase{"FirstOverlappingKeyTakesItsOccurrencesEverywhere",
                 {{2, "42|$43", "B"}, {2, "41|$42", "A"}},
                 {},
                 "4142434142",
                 kPlain,
                 "#BA"},
        ByteCase{"OverlappingKeysInTheOtherSlotOrder",
                 {{2, "41|$42", "A"}, {2, "42|$43", "B"}},
                 {},
                 "4142434243",
                 kPlain,
                 "A#B"},
        ByteCase{"OccurrencesOfOneKeyDoNotOverlap",
                 {{2, "01|$01", "D"}, {1, "01", "s"}},
                 {},
                 "010101",
                 kPlain,
                 "Ds"},
        ByteCase{"RepeatedKeyMatchesBackToBack",
                 {{2, "01|$01", "D"}, {1, "01", "s"}},
                 {},
                 "0101010101",
                 kPlain,
                 "DDs"},
        ByteCase{"EmptyTextMakesBytesVanish", {{1, "41", ""}}, {}, "42414142", kPlain, "##"},
        ByteCase{"VanishedBytesLetTheirNeighboursMatchInALaterStage",
                 {{3, "42|$43|$44", ""}, {2, "41|$45", "J"}},
                 {},
                 "4142434445",
                 kPlain,
                 "J"},
        ByteCase{"VanishedFourBytesJoinAThreeByteKey",
                 {{4, "10|$11|$12|$13", ""}, {3, "01|$02|$03", "T"}},
                 {},
                 "01021011121303",
                 kPlain,
                 "T"},
        ByteCase{"VanishedBytesLetAKeyOfALaterSlotMatch",
                 {{2, "42|$43", ""}, {2, "41|$44", "K"}},
                 {},
                 "41424344",
                 kPlain,
                 "K"},
        ByteCase{"VanishedBytesDoNotHelpAnEarlierSlot",
                 {{2, "41|$44", "K"}, {2, "42|$43", ""}},
                 {},
                 "41424344",
                 kPlain,
                 "##"},
        ByteCase{"InsertedTokenIsDecodedByALaterStage",
                 {{2, "41|$42", "$43|"}, {1, "43", "C"}},
                 {},
                 "4142",
                 kPlain,
                 "C"},
        ByteCase{"InsertedTokenJoinsTheTokenAfterIt",
                 {{3, "01|$02|$03", "$45|"}, {2, "45|$46", "EF"}},
                 {},
                 "01020346",
                 kPlain,
                 "EF"},
        ByteCase{"PiecesOfTwoInsertedTextsFormAToken",
                 {{2, "01|$02", "$4"}, {2, "03|$04", "1|"}, {1, "41", "A"}},
                 {},
                 "01020304",
                 kPlain,
                 "A"},
        ByteCase{"InsertedTokenOfAnUncoveredByteBecomesUnknown",
                 {{1, "41", "$7F|"}},
                 {},
                 "41",
                 kPlain,
                 "#"},
        ByteCase{"InsertedLowercaseTokenStays", {{1, "41", "$7f|"}}, {}, "41", kPlain, "$7f|"},
        ByteCase{"InsertedTextIsNotSearchedAgainByItsOwnEntry",
                 {{1, "41", "$41|"}},
                 {},
                 "41",
                 kPlain,
                 "#"},
        ByteCase{"LowercaseKeysMatchTheirBytes",
                 {{1, "4a", "x"}, {2, "4a|$4A", "y"}, {2, "4A|$4B", "z"}},
                 {},
                 "4A4A4A4C4A4B",
                 kPlain,
                 "yx#z"},
        ByteCase{"KeysInEitherCaseAreOneKey",  // the first in slot order wins, whatever its case
                 {{2, "8b|$d5", "a"}, {2, "8B|$D5", "b"}, {1, "fF", "c"}, {1, "FF", "d"}},
                 {},
                 "8BD5FF",
                 kPlain,
                 "ac"},
        ByteCase{"NonHexKeyNeverMatches",
                 {{1, "G1", "x"}, {2, "41|$4Z", "y"}, {1, " 41", "z"}},
                 {},
                 "4141",
                 kPlain,
                 "##"},
        ByteCase{"ShortKeyMatchesNoByte", {{1, "4", "x"}}, {}, "0441", kPlain, "##"},
        ByteCase{"KeyWithoutSeparatorsNeverMatches", {{2, "4142", "x"}}, {}, "4142", kPlain, "##"},
        ByteCase{"EmptyKeyNeverMatches", {{1, "", "x"}}, {}, "41", kPlain, "#"},
        ByteCase{"TwoPairKeyInTheOneByteStage", {{1, "41|$42", "w"}}, {}, "414243", kPlain, "w#"},
        ByteCase{"SlotsPastTheCountHaveNoEffect",
                 {},
                 {{2, "41|$42", "AB"}, {1, "41", "A"}},
                 "4142",
                 kPlain,
                 "##"},
        ByteCase{"OnlySlotsBelowTheCountAreInForce",
                 {{1, "41", "A"}, {4, "41|$42|$43|$44", "Q"}},
                 {{1, "42", "B"}, {4, "41|$42|$43|$45", "R"}, {2, "43|$45", "S"}},
                 "41424345",
                 kPlain,
                 "A###"},
        ByteCase{"DumpOneCharacterTextStandsAlone", {{1, "41", "A"}}, {}, "41", kDump, "A"},
        ByteCase{"DumpLongerOneByteTextIsMarked", {{1, "41", "ch"}}, {}, "41", kDump, "<#ch>"},
        ByteCase{"DumpEmptyOneByteText", {{1, "41", ""}}, {}, "41", kDump, "<#>"},
        ByteCase{"DumpTwoByteEntry", {{2, "41|$42", "the"}}, {}, "4142", kDump, "<!the>"},
        ByteCase{"DumpMultiByteEntryOfOneCharacterIsMarked",
                 {{2, "41|$42", "x"}},
                 {},
                 "4142",
                 kDump,
                 "<!x>"},
        ByteCase{"DumpUncoveredByte", {}, {}, "7F00FF", kDump, "<$7F><$00><$FF>"},
        ByteCase{"DumpFourAndThreeByteEntries",
                 {{4, "01|$02|$03|$04", "a"}, {3, "05|$06|$07", ""}},
                 {},
                 "01020304050607FF",
                 kDump,
                 "<!a><!><$FF>"},
        ByteCase{"DumpInsertedTokenIsDecodedAgain",
                 {{2, "01|$02", "$41|"}, {1, "41", "ch"}},
                 {},
                 "010241",
                 kDump,
                 "<!<#ch>><#ch>"},
        ByteCase{"DumpInsertedUncoveredToken", {{1, "41", "$00|"}}, {}, "41", kDump, "<#<$00>>"}),
    CaseName<ByteCase>);

// ---- decoding of token texts that bytes alone cannot give ------------------------------------

struct TokenCase {
  std::string name;
  std::vector<Entry> entries;
  // Token text handed over directly, since stray characters, lowercase tokens and unfinished
  // tokens cannot come out of bytes. For that reason the test has no DecodeBlock or DecodeHex
  // call.
  std::string tokens;
  ReplaceVariant variant;
  std::string expected;
};

class CodecTokenTextTest : public testing::TestWithParam<TokenCase> {};

TEST_P(CodecTokenTextTest, EveryRouteGivesTheText) {
  const TokenCase& c = GetParam();
  const Tab tab = MakeTab(c.entries);
  EXPECT_EQ(oracle::ReplaceByTable(tab, c.tokens, c.variant), c.expected) << "oracle";
  EXPECT_EQ(LiteralReplaceByTable(tab, c.tokens, c.variant), c.expected) << "literal";
  EXPECT_EQ(ReplaceByTable(tab, c.tokens, c.variant), c.expected) << "free function";
  EXPECT_EQ(TableCodec(tab).ReplaceByTable(c.tokens, c.variant), c.expected) << "codec";
}

// What is not a whole uppercase token passes through untouched. In "$$41||" the token $41| sits
// inside a stray "$" and "|", so with an empty table the result is "$#|". In the dump of "<$41|>"
// the outer brackets are the input's own and the inner ones come from the uncovered byte, hence
// "<<$41>>". The row separator between $41| and $42| keeps a two-byte key from matching because
// the key's literal text no longer occurs.
INSTANTIATE_TEST_SUITE_P(
    Stages, CodecTokenTextTest,
    testing::Values(
        TokenCase{"EmptyText", {{1, "41", "A"}}, "", kPlain, ""},
        TokenCase{"SeparatorSplitsAKey", {{2, "41|$42", "AB"}}, "$41|\x01$42|", kPlain, "#\x01#"},
        TokenCase{
            "SeparatorStaysInTheText", {{2, "41|$42", "AB"}}, "$41|$42|\x01", kPlain, "AB\x01"},
        TokenCase{"LowercaseTokenIsNoByte", {}, "$4a|", kPlain, "$4a|"},
        // A key matches in uppercase; "$4a|" is no token and stays as it is
        TokenCase{
            "LowercaseKeyMatchesTheUppercaseToken", {{1, "4a", "x"}}, "$4a|$4A|", kPlain, "$4a|x"},
        TokenCase{"CharactersAroundTokensStay", {{1, "41", "A"}}, "x$41|y", kPlain, "xAy"},
        TokenCase{"UnfinishedTokenStays", {{1, "41", "A"}}, "$41|$41", kPlain, "A$41"},
        TokenCase{"TokenInsideStrayCharacters", {}, "$$41||", kPlain, "$#|"},
        TokenCase{"DumpKeepsStrayCharacters", {}, "<$41|>", kDump, "<<$41>>"}),
    CaseName<TokenCase>);

// ---- the text column's rows -----------------------------------------------------------------

struct RowCase {
  std::string name;
  std::vector<Entry> entries;
  std::string bytes;
  // Bytes per row. The last row may be shorter and still gets its separator.
  std::size_t rowLength;
  ReplaceVariant variant;
  std::string expected;
};

class CodecRowsTest : public testing::TestWithParam<RowCase> {};

// The oracle replaces over the whole token text while DecodeRows works from bytes and a row
// length. Both must give one text, because the keys of these cases hold no separator and so cannot
// match across a row's end.
TEST_P(CodecRowsTest, RowsAreDecodedApart) {
  const RowCase& c = GetParam();
  const Tab tab = MakeTab(c.entries);
  const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
  const std::string tokens = oracle::RowTokens(bytes, c.rowLength);
  EXPECT_EQ(oracle::ReplaceByTable(tab, tokens, c.variant), c.expected) << "oracle";
  const TableCodec codec(tab);
  EXPECT_EQ(codec.DecodeRows(bytes.data(), bytes.size(), c.rowLength, c.variant), c.expected);
  EXPECT_EQ(codec.ReplaceByTable(tokens, c.variant), c.expected) << "codec on the token text";
}

// The row length alone changes what matches. The bytes 00 01 02 03 04 in rows of 4 break the key
// 01 02 03 04 after 03, so 01 falls to the one-byte entry and the result is "#a##", separator,
// "#", separator. In one row of 5 the key is whole and gives "#Q". An emptied row keeps its
// separator, so later rows stay in their places, while no bytes at all give no separator.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodecRowsTest,
    testing::Values(
        RowCase{"KeyAcrossRowsDoesNotMatch",
                {{2, "41|$42", "AB"}},
                "00414200",
                2,
                kPlain,
                "##\x01##\x01"},
        RowCase{"KeyWithinARowMatches", {{2, "41|$42", "AB"}}, "00414200", 4, kPlain, "#AB#\x01"},
        RowCase{"LastRowIsShorter", {{2, "41|$42", "AB"}}, "00414200", 3, kPlain, "#AB\x01#\x01"},
        RowCase{"FourByteKeyRunningOverTheRowEnd",
                {{4, "01|$02|$03|$04", "Q"}, {1, "01", "a"}},
                "0001020304",
                4,
                kPlain,
                "#a##\x01#\x01"},
        RowCase{"FourByteKeyEndingTheRow",
                {{4, "01|$02|$03|$04", "Q"}, {1, "01", "a"}},
                "0001020304",
                5,
                kPlain,
                "#Q\x01"},
        RowCase{"VanishedBytesDoNotJoinRows",
                {{2, "42|$43", ""}, {2, "41|$44", "K"}},
                "41424344",
                3,
                kPlain,
                "#\x01#\x01"},
        RowCase{"VanishedRowLeavesItsSeparator",
                {{2, "42|$43", ""}, {2, "41|$44", "K"}},
                "42434144",
                2,
                kPlain,
                "\x01K\x01"},
        RowCase{"DumpRows", {{2, "41|$42", "AB"}}, "41424142", 3, kDump, "<!AB><$41>\x01<$42>\x01"},
        RowCase{"NoBytesNoRows", {{1, "41", "A"}}, "", 16, kPlain, ""}),
    CaseName<RowCase>);

// ---- tables with "$" and "|" among their texts -----------------------------------------------

// A translator's table: 00 ends a string as "|", A4 is the money sign "$", the printable ASCII
// codes stand for themselves, a few letter pairs are two-byte entries, and "dx=$" is a key that no
// byte matches. A price at the end of a string, "$12" then 00, forms the token "$12|" after the
// one-byte stage has put its pieces side by side, and so does "$Dx|" for the never-key (which
// matches as "Dx").
class CodecMarkedTableTest : public testing::Test {
 protected:
  // Slot order matters here. The printable characters and "|" come first, then "$", then the
  // never-key, so by the time the never-key has its turn the pieces of "$Dx|" are already in
  // place.
  CodecMarkedTableTest() {
    std::vector<Entry> entries = {{1, "00", "|"}};
    for (unsigned b = 0x20; b < 0x7F; ++b) {
      // The bytes 24 and 7C get no entry, so in this table "$" comes from A4 or the never-key and
      // "|" comes from 00. The two bytes themselves would show as unknown.
      if (b == 0x24 || b == 0x7C) continue;
      static constexpr char kDigits[] = "0123456789ABCDEF";
      entries.push_back(
          {1, {kDigits[b >> 4], kDigits[b & 15]}, std::string(1, static_cast<char>(b))});
    }
    entries.push_back({1, "A4", "$"});
    // The "x" is no hex digit, so no byte's token can equal this key. It matches the text that A4,
    // 44, 78 and 00 put side by side: "$", "D", "x", "|".
    entries.push_back({1, "dx", "$"});
    entries.push_back({2, "63|$68", "ch"});
    entries.push_back({2, "65|$72", "er"});
    entries.push_back({1, "31", "uno"});  // a later duplicate: never used
    tab = MakeTab(entries);
  }

  // 60 rows of 16 bytes of text, with the given rows put in.
  static std::vector<std::uint8_t> Page(
      const std::vector<std::pair<std::size_t, std::string>>& rows) {
    std::vector<std::uint8_t> page;
    // Exactly 16 characters, so each copy fills one row. A filler of another length would shift
    // the rows away from the offsets used below.
    const std::string filler = "Che cosa cerchi?";
    for (std::size_t row = 0; row < 60; ++row)
      page.insert(page.end(), filler.begin(), filler.end());
    for (const auto& [row, digits] : rows) {
      const std::vector<std::uint8_t> bytes = Bytes(digits);
      // Overwrites one row in place with no bounds check: the digits must make no more than 16
      // bytes and the row number must be below 60.
      std::copy(bytes.begin(), bytes.end(), page.begin() + static_cast<std::ptrdiff_t>(row * 16));
    }
    return page;
  }

  Tab tab;
};

// Rows of 16 bytes: "Costa $12|", "Paga $Dx|", "Costa $12" with no "|", "Costa $ab|".
constexpr const char* kPriceRow = "436F73746120A4313200202020202020";
// A4 44 78 00 turn into "$Dx|", which the never-key then replaces by "$". The row loses three
// characters against its bytes.
constexpr const char* kNeverKeyRow = "5061676120A444780020202020202020";
// A space follows the 32 where the price row has 00, so "$12" stays without its "|" and no token
// forms.
constexpr const char* kNoBarRow = "436F73746120A4313220202020202020";
// A4 61 62 00 turn into "$ab|". It has the shape of a token, but its digits are lowercase, so it
// stays in the text and the row needs no second decoding.
constexpr const char* kLowercaseRow = "436F73746120A4616200202020202020";

// Checks both the text and the amount of work: a codec that sent the whole page through the exact
// route would give the right text and still fail on ExactRuns.
TEST_F(CodecMarkedTableTest, OnlyRowsWhereATokenFormsAreDecodedAgain) {
  const std::vector<std::uint8_t> page = Page(
      {{3, kPriceRow}, {17, kNeverKeyRow}, {30, kNoBarRow}, {44, kLowercaseRow}, {59, kPriceRow}});
  const TableCodec codec(tab);
  // Both are needed for the counts below to mean something. Without the index the exact route is
  // used throughout, and without texts that can combine no row would need a second look.
  ASSERT_TRUE(codec.Indexed());
  ASSERT_TRUE(codec.Combines());
  for (const ReplaceVariant variant : {kPlain, kDump}) {
    SCOPED_TRACE(variant == kPlain ? "plain" : "dump");
    // The counter goes on rising over the life of the compiled table, so each variant is measured
    // by the difference from here.
    const std::size_t before = codec.ExactRuns();
    const std::string text = codec.DecodeRows(page.data(), page.size(), 16, variant);
    EXPECT_EQ(text, oracle::ReplaceByTable(tab, oracle::RowTokens(page, 16), variant));
    EXPECT_EQ(codec.ExactRuns() - before, 3u) << "the rows 3, 17 and 59, and no other";
  }
  // Decodes one row of the page by itself. A row gives the same text alone as it does within the
  // page, and its separator still follows it.
  const auto row = [&](std::size_t r) {
    return codec.DecodeRows(page.data() + r * 16, 16, 16, kPlain);
  };
  // The four bytes A4 31 32 00 shrink to a single "#": they first form "$12|", which is then read
  // as the token of an uncovered byte. The six spaces that end the row follow.
  EXPECT_EQ(row(3), "Costa #      \x01");   // the byte 12 has no entry
  EXPECT_EQ(row(17), "Paga $       \x01");  // "$Dx|" matched the never-key
  EXPECT_EQ(row(30), "Costa $12       \x01");
  EXPECT_EQ(row(44), "Costa $ab|      \x01");
  EXPECT_EQ(row(0), "Che cosa cerchi?\x01");
}

// A block has no rows to fall back on, so where a token forms anywhere in it the whole block is
// decoded again, and this counts as one run.
TEST_F(CodecMarkedTableTest, OnlyABlockWhereATokenFormsIsDecodedAgain) {
  const TableCodec codec(tab);
  for (const char* row : {kNoBarRow, kLowercaseRow, kPriceRow}) {
    SCOPED_TRACE(row);
    const std::vector<std::uint8_t> page = Page({{2, row}});
    // The first 20 rows, which include row 2 where the special row was put.
    const std::vector<std::uint8_t> block(page.begin(), page.begin() + 320);
    const std::size_t before = codec.ExactRuns();
    EXPECT_EQ(codec.DecodeBlock(block.data(), block.size(), kDump),
              oracle::ReplaceByTable(tab, oracle::Tokens(block), kDump));
    // Compares pointers, not characters. This works because the loop runs over the same constants.
    EXPECT_EQ(codec.ExactRuns() - before, row == kPriceRow ? 1u : 0u);
  }
}

// Twenty entries for the byte 41, each putting five of its tokens back: every entry multiplies the
// text by five, 5^20 in all. The decoding stops at the entry that took it past the limit.
TEST(CodecTextLimitTest, TextThatMultipliesStopsAtTheLimit) {
  // The middle byte starts as one token, and the turns of the entries make it 5, 25, 125 and then
  // 625 tokens of four characters, 2,500 characters from an input of 12. Without a limit the
  // remaining sixteen turns would go on multiplying.
  std::vector<Entry> entries(20, Entry{1, "41", "$41|$41|$41|$41|$41|"});
  // Sits in slot 20, behind the multiplying entries. Its turn comes after the stop when the bytes
  // are decoded together, yet it still works in a row that does not hold 41.
  entries.push_back({1, "42", "B"});
  const Tab tab = MakeTab(entries);
  const TableCodec codec(tab);
  const std::vector<std::uint8_t> bytes = Bytes("424142");
  const std::string tokens = oracle::Tokens(bytes);
  for (const ReplaceVariant variant : {kPlain, kDump}) {
    SCOPED_TRACE(variant == kPlain ? "plain" : "dump");
    // Set by the oracle when the limit ends the replacement. Checking it shows that the case
    // really reaches the limit, so the comparisons below are about a text that was cut short.
    bool stopped = false;
    const std::string expected = oracle::ReplaceByTable(tab, tokens, variant, &stopped);
    EXPECT_TRUE(stopped);
    // The limit grows with the length of the token text, not with the number of bytes or entries,
    // so it has to be asked for the same tokens that were decoded.
    EXPECT_LE(expected.size(), DecodedTextLimit(tokens.size()));
    // compared as booleans: the texts are too long to print
    EXPECT_TRUE(LiteralReplaceByTable(tab, tokens, variant) == expected);
    EXPECT_TRUE(codec.DecodeBlock(bytes.data(), bytes.size(), variant) == expected);
    EXPECT_TRUE(codec.ReplaceByTable(tokens, variant) == expected);
  }
  // The fourth entry makes 5^4 tokens of 41, more than the limit: the entry for 42 comes too late.
  EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain),
            std::string(2 + 625, kUnknownChar));
  // Each row is decoded on its own: the other rows are whole.
  EXPECT_EQ(codec.DecodeRows(bytes.data(), bytes.size(), 1, kPlain),
            "B\x01" + std::string(625, kUnknownChar) + "\x01" + "B\x01");
}

// ---- DecodeHex ------------------------------------------------------------------------------

struct HexCase {
  std::string name;
  std::vector<Entry> entries;
  std::string digits;
  // False stands for no image being open, and the result is then empty whatever the digits are.
  bool fileOpen;
  std::string expected;
};

class CodecDecodeHexTest : public testing::TestWithParam<HexCase> {};

// The overload that takes a codec must give the same as the one that takes the table, including
// for digits that are not whole bytes.
TEST_P(CodecDecodeHexTest, GivesTheText) {
  const HexCase& c = GetParam();
  const Tab tab = MakeTab(c.entries);
  EXPECT_EQ(oracle::DecodeHex(tab, c.digits, c.fileOpen), c.expected) << "oracle";
  EXPECT_EQ(DecodeHex(tab, c.digits, c.fileOpen), c.expected) << "table";
  EXPECT_EQ(DecodeHex(TableCodec(tab), c.digits, c.fileOpen), c.expected) << "codec";
}

// The digits are cut into pairs and wrapped as they stand. "4a4A" becomes $4a|$4A|, of which only
// the second is a byte's token, so the result is "$4a|x" whether the key is written "4a" or "4A".
// "4G" stays as "$4G|" in the same way, and "414" loses its last digit. The long cases hold 600
// and 802 digits, to show that the length of the input does not cut the text.
INSTANTIATE_TEST_SUITE_P(
    Hex, CodecDecodeHexTest,
    testing::Values(
        HexCase{"EmptyTable", {}, "4142", true, "##"},
        HexCase{"OneByteEntry", {{1, "41", "A"}}, "41", true, "A"},
        HexCase{"OneDigitGivesNothing", {{1, "41", "A"}}, "4", true, ""},
        HexCase{"OddLastDigitIsIgnored", {{1, "41", "A"}}, "414", true, "A"},
        HexCase{"NoDigits", {{1, "41", "A"}}, "", true, ""},
        HexCase{"NoImageOpenGivesNothing", {{1, "41", "A"}}, "4141", false, ""},
        HexCase{"MultiByteEntries",
                {{2, "41|$42", "AB"}, {3, "41|$41|$41", "3"}},
                "4142414141",
                true,
                "AB3"},
        HexCase{"LowercaseDigitsAreTakenAsTheyStand", {{1, "4A", "x"}}, "4a4A", true, "$4a|x"},
        HexCase{"LowercaseKeyMatchesUppercaseDigits", {{1, "4a", "x"}}, "4a4A", true, "$4a|x"},
        HexCase{"NonHexDigitsStay", {{1, "41", "A"}}, "4G41", true, "$4G|A"},
        HexCase{
            "MoreThan255Pairs", {{1, "41", "A"}}, Repeat("41", 300), true, std::string(300, 'A')},
        HexCase{"MoreThan510DigitsWithMultiByteKeys",
                {{2, "41|$42", "w"}},
                Repeat("4142", 200) + "43",
                true,
                std::string(200, 'w') + "#"}),
    CaseName<HexCase>);

// ---- EncodeText -----------------------------------------------------------------------------

struct EncodeTextCase {
  std::string name;
  std::vector<Entry> entries;
  std::vector<Entry> stale;
  std::string text;
  // Hex digits as text, not bytes: a key such as "G" is passed on as it is, apart from the letter
  // case.
  std::string expected;
};

class CodecEncodeTextTest : public testing::TestWithParam<EncodeTextCase> {};

// Only one-byte entries in force take part, and the result is their keys without separators, in
// the order of the text.
TEST_P(CodecEncodeTextTest, GivesTheDigits) {
  const EncodeTextCase& c = GetParam();
  const Tab tab = MakeTab(c.entries, c.stale);
  EXPECT_EQ(oracle::EncodeText(tab, c.text), c.expected) << "oracle";
  EXPECT_EQ(EncodeText(tab, c.text), c.expected);
}

// The text is first turned into character tokens, so "$x|" becomes $$| $x| $|| written without the
// spaces. An empty entry text looks for "$|", which occurs at the end of the first token and at
// the start of the third. Replacing both with 41 leaves $41, the uncovered x token and 41|; the x
// token is dropped and "$4141|" remains. Likewise the entry text "A|$B" covers the two tokens
// $A|$B| at once.
INSTANTIATE_TEST_SUITE_P(
    Encode, CodecEncodeTextTest,
    testing::Values(
        EncodeTextCase{"EmptyTableGivesNothing", {}, {}, "any text", ""},
        EncodeTextCase{
            "KeysInTheOrderOfTheText", {{1, "41", "A"}, {1, "42", "B"}}, {}, "AB", "4142"},
        EncodeTextCase{"RepeatedCharacters", {{1, "41", "A"}, {1, "42", "B"}}, {}, "AAB", "414142"},
        EncodeTextCase{
            "FirstSlotWinsForTheSameText", {{1, "41", "A"}, {1, "61", "A"}}, {}, "A", "41"},
        EncodeTextCase{"CaseSensitive", {{1, "41", "A"}}, {}, "aA", "41"},
        EncodeTextCase{"UncoveredCharactersAddNothing",
                       {{1, "41", "A"}, {1, "42", "B"}},
                       {},
                       "xA?B\xE9",
                       "4142"},
        EncodeTextCase{"OnlyOneByteEntriesTakePart",
                       {{2, "41|$42", "A"}, {3, "41|$42|$43", "A"}, {4, "01|$02|$03|$04", "A"}},
                       {},
                       "A",
                       ""},
        EncodeTextCase{"LongerTextsDoNotMatch", {{1, "41", "AB"}, {1, "43", "C"}}, {}, "ABC", "43"},
        EncodeTextCase{"SeparatorsOfTheKeyAreRemoved", {{1, "81|$40", "x"}}, {}, "xx", "81408140"},
        EncodeTextCase{"KeyDigitsInUppercase", {{1, "4a", "j"}, {1, "G", "g"}}, {}, "jg", "4AG"},
        EncodeTextCase{"EmptyTextEntryLeavesOrdinaryCharacters",
                       {{1, "00", ""}, {1, "42", "A"}},
                       {},
                       "AA",
                       "4242"},
        // The replacement runs on the character tokens, so a text holding "|$" spans two of them
        // and an empty text finds "$|" inside the tokens of "$" and "|".
        EncodeTextCase{"TextSpanningTwoCharacterTokens",
                       {{1, "41", "A|$B"}, {1, "43", "B"}},
                       {},
                       "ABB",
                       "4143"},
        EncodeTextCase{
            "EmptyTextInsideTheTokensOfDollarAndBar", {{1, "41", ""}}, {}, "$x|", "$4141|"},
        EncodeTextCase{
            "SlotsPastTheCountTakeNoPart", {{1, "41", "A"}}, {{1, "42", "B"}}, "AB", "41"},
        EncodeTextCase{"LongText", {{1, "41", "A"}}, {}, std::string(400, 'A'), Repeat("41", 400)}),
    CaseName<EncodeTextCase>);

// ---- EncodeTypedText ------------------------------------------------------------------------

struct TypedCase {
  std::string name;
  std::vector<Entry> entries;
  std::vector<Entry> stale;
  std::string text;
  std::string expected;  // hex digits of the bytes
};

class CodecEncodeTypedTextTest : public testing::TestWithParam<TypedCase> {};

// Unlike EncodeText, this uses entries of all four key lengths and gives bytes, so the expected
// digits go through Bytes before the comparison.
TEST_P(CodecEncodeTypedTextTest, GivesTheKeyBytes) {
  const TypedCase& c = GetParam();
  const Tab tab = MakeTab(c.entries, c.stale);
  EXPECT_EQ(oracle::EncodeTypedText(tab, c.text), Bytes(c.expected)) << "oracle";
  EXPECT_EQ(EncodeTypedText(tab, c.text), Bytes(c.expected));
}

// "th" can be written by the two-byte entry or by the entries for "t" and "h". The choice is
// visible in the output: 81 40 against 74 68.
const std::vector<Entry> kTheTable = {
    {2, "81|$40", "th"}, {1, "74", "t"}, {1, "68", "h"}, {1, "65", "e"}};

// At each place the longest key length is tried first, not the longest text: for "ab" the
// four-byte entry "a" beats the one-byte entry "ab", and the "b" left over is skipped. A character
// is skipped only where no entry matches, so "XYZXYY" gives 01020304 for each "XY", nothing for
// "Z" and 59 for the last "Y". The number of bytes follows the key length, not the key: the
// two-byte key "41" gives 41 00, and the one-byte key "81|$40" gives 81 alone.
INSTANTIATE_TEST_SUITE_P(
    Encode, CodecEncodeTypedTextTest,
    testing::Values(
        TypedCase{"LongerKeyFirst", kTheTable, {}, "the", "814065"},
        // A pass's later stages do not go back to longer entries, but the next pass does: a
        // character that only a longer entry writes is never skipped.
        TypedCase{"ALongerEntryAfterAMatchIsTheNextPasss",
                  {{4, "01|$02|$03|$04", "XY"}, {1, "59", "Y"}},
                  {},
                  "XYXY",
                  "0102030401020304"},
        TypedCase{"FailedLastStageAfterAMatchSkipsNothingAnEntryWrites",
                  {{2, "0A|$0B", "ab"}, {1, "63", "c"}},
                  {},
                  "abab",
                  "0A0B0A0B"},
        TypedCase{"KanjiAfterKanji",
                  {{1, "41", "A"}, {2, "88|$9F", "\xE4\xB8\x80"}, {2, "93|$F1", "\xE4\xBA\x8C"}},
                  {},
                  "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xBA\x8C"
                  "A",  // 一二二A
                  "889F93F193F141"},
        TypedCase{"OnlyWhatNoEntryStartsIsSkipped",
                  {{4, "01|$02|$03|$04", "XY"}, {1, "59", "Y"}},
                  {},
                  "XYZXYY",
                  "010203040102030459"},
        TypedCase{"MatchInTheLastStageSkipsNothing",
                  {{2, "0A|$0B", "ab"}, {1, "63", "c"}},
                  {},
                  "abcab",
                  "0A0B630A0B"},
        TypedCase{"NoEntriesGiveNothing", {}, {}, "abc", ""},
        TypedCase{"EmptyTypedText", kTheTable, {}, "", ""},
        TypedCase{
            "UncoveredCharactersAreSkipped", {{1, "61", "a"}, {1, "62", "b"}}, {}, "a?b!", "6162"},
        TypedCase{"FirstSlotWins", {{1, "61", "a"}, {1, "62", "a"}}, {}, "aa", "6161"},
        TypedCase{"LongestKeyLengthIsTriedFirstWhateverTheTextLength",
                  {{4, "01|$02|$03|$04", "a"}, {1, "61", "ab"}},
                  {},
                  "ab",
                  "01020304"},
        TypedCase{"EmptyTextsArePassedOver", {{1, "00", ""}, {1, "61", "a"}}, {}, "aa", "6161"},
        TypedCase{"OnlyEmptyTextsGiveNothing", {{1, "00", ""}, {2, "01|$02", ""}}, {}, "ab", ""},
        TypedCase{"EmptyTextStageIsNotTheLastTest",
                  {{2, "0A|$0B", "ab"}, {1, "00", ""}},
                  {},
                  "abab",
                  "0A0B0A0B"},
        TypedCase{"SlotsPastTheCountArePassedOver", {{1, "61", "a"}}, {{1, "62", "b"}}, "ab", "61"},
        TypedCase{"KeyBytesComeFromItsDigitPairs", {{3, "81|$40|$7F", "x"}}, {}, "x", "81407F"},
        TypedCase{"LowercaseDigitsAsUppercaseNonHexAsZero",
                  {{1, "4a", "x"}, {1, "G1", "y"}, {2, "ab|$cD", "z"}},
                  {},
                  "xyz",
                  "4A01ABCD"},
        TypedCase{"MissingDigitsCountAsZero", {{1, "4", "x"}, {2, "41", "y"}}, {}, "xy", "404100"},
        TypedCase{"AsManyBytesAsTheKeyLength", {{1, "81|$40", "x"}}, {}, "x", "81"},
        TypedCase{"MoreThan255Characters",
                  {{1, "61", "a"}, {2, "62|$63", "bc"}},
                  {},
                  std::string(300, 'a') + "bc" + std::string(300, 'a') + "bc",
                  Repeat("61", 300) + "6263" + Repeat("61", 300) + "6263"}),
    CaseName<TypedCase>);

// ---- TextMatchesAt and HexPairValue -----------------------------------------------------------

struct MatchCase {
  std::string text;
  std::string entryText;
  // Counted from 0 in bytes. It may lie past the end of the text, which must answer false rather
  // than fail.
  std::size_t p;
  bool expected;
};

class CodecTextMatchesAtTest : public testing::TestWithParam<MatchCase> {};

TEST_P(CodecTextMatchesAtTest, Answers) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(oracle::TextMatchesAt(c.text, c.entryText, c.p), c.expected) << "oracle";
  EXPECT_EQ(TextMatchesAt(c.text, c.entryText, c.p), c.expected)
      << "'" << c.text << "', '" << c.entryText << "', " << c.p;
}

// An empty entry text matches wherever a position exists, the end included: in "abc" at 3 but not
// at 4. Any other text must fit whole, so "bcd" at 1 fails although "bc" is there.
INSTANTIATE_TEST_SUITE_P(
    Encode, CodecTextMatchesAtTest,
    testing::Values(MatchCase{"abc", "bc", 1, true}, MatchCase{"abc", "bcd", 1, false},
                    MatchCase{"abc", "B", 1, false}, MatchCase{"abc", "abc", 0, true},
                    MatchCase{"abc", "ab", 1, false}, MatchCase{"abc", "c", 2, true},
                    MatchCase{"abc", "c", 3, false}, MatchCase{"abc", "", 0, true},
                    MatchCase{"abc", "", 3, true}, MatchCase{"abc", "", 4, false},
                    MatchCase{"", "", 0, true}, MatchCase{"", "a", 0, false},
                    MatchCase{"abc", "a", 1000, false}));

struct PairCase {
  std::string text;
  // Counted from 1, unlike the position in MatchCase: in "4142" the value 3 names the pair "42".
  std::size_t p;
  unsigned expected;
};

class CodecHexPairValueTest : public testing::TestWithParam<PairCase> {};

TEST_P(CodecHexPairValueTest, Answers) {
  const PairCase& c = GetParam();
  EXPECT_EQ(oracle::HexPairValue(c.text, c.p), c.expected) << "oracle";
  EXPECT_EQ(HexPairValue(c.text, c.p), c.expected) << "'" << c.text << "', " << c.p;
}

// Each digit counts on its own, and one that is missing, lowercase or no hex digit is worth 0
// without spoiling the other. So "4a" gives 0x40, "a4" gives 0x04, and "41" read from position 2
// has a first digit 1 and no second, which gives 0x10.
INSTANTIATE_TEST_SUITE_P(
    Encode, CodecHexPairValueTest,
    testing::Values(PairCase{"41", 1, 0x41}, PairCase{"4142", 3, 0x42}, PairCase{"09AF", 1, 0x09},
                    PairCase{"09AF", 3, 0xAF}, PairCase{"FF", 1, 0xFF}, PairCase{"ff", 1, 0x00},
                    PairCase{"4a", 1, 0x40}, PairCase{"a4", 1, 0x04}, PairCase{"G1", 1, 0x01},
                    PairCase{"1G", 1, 0x10}, PairCase{"41", 2, 0x10}, PairCase{"4", 1, 0x40},
                    PairCase{"41", 3, 0x00}, PairCase{"", 1, 0x00}, PairCase{"$|", 1, 0x00}));

// Differs from HexPairValue in the unpaired digit: there "4" is worth 0x40, here it gives no byte
// at all.
TEST(CodecHexPairBytesTest, TakesEveryWholePairAndDropsAnOddLastCharacter) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(HexPairBytes(""), Bytes{});
  EXPECT_EQ(HexPairBytes("4"), Bytes{});
  // The extra parentheses keep the commas between the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ(HexPairBytes("41FF00"), (Bytes{0x41, 0xFF, 0x00}));
  EXPECT_EQ(HexPairBytes("41F"), Bytes{0x41});
  EXPECT_EQ(HexPairBytes("ffG1"), (Bytes{0x00, 0x01}));  // lowercase and non-digits count as 0
}

// ---- TableCodec follows the record ----------------------------------------------------------

class CodecSyncTest : public testing::Test {
 protected:
  // The starting text is "ABA": the two-byte entry takes 41 42 and the one-byte entry the last 41.
  // The stale "42|$41" also occurs in the input, so the result would change for some edits if its
  // slot were wrongly counted as in force.
  Tab tab = MakeTab({{1, "41", "A"}, {2, "41|$42", "AB"}}, {{2, "42|$41", "BA"}});
  // Must stay below tab, since members are initialised in the order they are declared and the
  // codec is compiled from it.
  TableCodec codec{tab};
  const std::string tokens = "$41|$42|$41|";

  // Decodes without calling Sync, so it shows the table the codec holds now and not what has been
  // written to tab since.
  std::string Decoded() const { return codec.ReplaceByTable(tokens, kPlain); }
};

// The record may change while the codec is in use: decoding goes on with the compiled table until
// the owner calls Sync.
TEST_F(CodecSyncTest, KeepsItsCopyUntilSynced) {
  ASSERT_EQ(Decoded(), "ABA");
  tab.Texts1[0] = "a";
  // Counts is indexed by key length minus one, so this takes the two-byte entries out of force
  // while leaving their slots filled.
  tab.Counts[1] = 0;
  EXPECT_EQ(Decoded(), "ABA");
  codec.Sync(tab);
  EXPECT_EQ(Decoded(), "a#a");
}

TEST_F(CodecSyncTest, FollowsEveryChange) {
  struct Step {
    const char* what;
    std::function<void(Tab&)> change;
    std::string expected;
  };
  // The steps build on one another: each changes the table as the one before left it, so moving or
  // removing one changes the expected texts after it. When the count rises to 2, slot 0 holds
  // "42|$41" and slot 1 "41|$42". Slot 0 goes first and takes the last two bytes, which gives
  // "aba". Once slot 0 is moved to "FF|$FF", slot 1 matches instead and gives "BAa".
  const std::vector<Step> steps = {
      {"text of the same length", [](Tab& t) { t.Texts1[0] = "a"; }, "ABa"},
      {"text grows", [](Tab& t) { t.Texts2[0] = "long"; }, "longa"},
      {"text empties", [](Tab& t) { t.Texts2[0] = ""; }, "a"},
      {"text comes back", [](Tab& t) { t.Texts2[0] = "ba"; }, "baa"},
      {"key changes", [](Tab& t) { t.Keys2[0] = "42|$41"; }, "aba"},
      {"count drops", [](Tab& t) { t.Counts[1] = 0; }, "a#a"},
      {"stale slot changes", [](Tab& t) { t.Keys2[1] = "41|$42"; }, "a#a"},
      {"count rises over the stale slot", [](Tab& t) { t.Counts[1] = 2; }, "aba"},
      {"first slot leaves the way", [](Tab& t) { t.Keys2[0] = "FF|$FF"; }, "BAa"},
      {"text that needs the literal route", [](Tab& t) { t.Texts2[1] = "$42|"; }, "#a"},
      {"and back", [](Tab& t) { t.Texts2[1] = "Z"; }, "Za"},
      {"three-byte entry appears",
       [](Tab& t) {
         // Covers all three bytes of the input, and its stage runs before the two-byte one, so the
         // shorter entries find nothing left to match.
         t.Keys3[0] = "41|$42|$41";
         t.Texts3[0] = "3";
         t.Counts[2] = 1;
       },
       "3"},
      {"three- and one-byte counts drop",
       [](Tab& t) {
         t.Counts[2] = 0;
         t.Counts[0] = 0;
       },
       "Z#"},
      {"everything goes", [](Tab& t) { t.Counts = {}; }, "###"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(tab);
    codec.Sync(tab);
    EXPECT_EQ(Decoded(), step.expected);
    // Checks the hand-written text of the step as well as the codec, since a slip in one step's
    // table would carry over to the next.
    EXPECT_EQ(Decoded(), oracle::ReplaceByTable(tab, tokens, kPlain));
    // The digits are the same three bytes as the tokens, so the hex route must follow each Sync
    // with the same text.
    EXPECT_EQ(DecodeHex(codec, "414241", true), step.expected);
  }
}

// Uses ExactRuns as a witness: compiling sets it back to 0, so a count that survives Sync shows
// that nothing was compiled.
TEST_F(CodecSyncTest, AnUnchangedRecordIsNotCompiledAgain) {
  // Texts that combine into tokens send rows through the exact route, which Compile counts from 0.
  tab.Texts1[0] = "$4";
  tab.Keys1[1] = "42";
  tab.Texts1[1] = "1|";
  // Takes the two-byte entry "AB" out of force. It would otherwise take the bytes 41 42 before the
  // two one-byte texts could be put next to each other.
  tab.Counts = {2, 0, 0, 0, 0};
  codec.Sync(tab);
  // The bytes 41 42 41 42 become "$4", "1|", "$4", "1|", which together read $41|$41|. The text
  // itself is not needed, only the exact run it causes. The four bytes are one short row.
  codec.DecodeRows(reinterpret_cast<const std::uint8_t*>("ABAB"), 4, 16, kPlain);
  const std::size_t runs = codec.ExactRuns();
  // With a count of 0 the comparisons below would hold even if Sync compiled the table again, so
  // the test stops here in that case.
  ASSERT_GT(runs, 0u);
  const Tab copy = tab;  // a copy holds the same slots, so it is the same table to the codec
  codec.Sync(tab);
  codec.Sync(copy);
  EXPECT_EQ(codec.ExactRuns(), runs);
  tab.Texts1[0] = "$4";  // written again, even with the same text: compared, still not compiled
  codec.Sync(tab);
  EXPECT_EQ(codec.ExactRuns(), runs);
  // A real change to a text: the table is compiled again and the count starts over.
  tab.Texts1[0] = "A";
  codec.Sync(tab);
  EXPECT_EQ(codec.ExactRuns(), 0u);
}

TEST(CodecSyncRecords, FreshRecordsInTheSamePlaceAreToldApart) {
  // Every round makes a record in the same place with the same writes and another text: nothing
  // about where it lives or how often it was written may stand for its contents.
  TableCodec codec;
  for (char c = 'a'; c <= 'z'; ++c) {
    Tab tab;
    tab.Keys1[0] = "41";
    tab.Texts1[0] = std::string(1, c);
    tab.Counts[0] = 1;
    codec.Sync(tab);
    ASSERT_EQ(codec.ReplaceByTable("$41|", kPlain), std::string(1, c));
  }
  Tab a = MakeTab({{1, "41", "A"}});
  Tab b = MakeTab({{1, "41", "B"}});
  // Going back and forth shows that Sync compares with the table compiled last. Each record is
  // unchanged from round to round, yet it has to be compiled again after the other one.
  for (int round = 0; round < 3; ++round) {
    codec.Sync(a);
    EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "A");
    codec.Sync(b);
    EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "B");
  }
  a = b;  // assigned: now the same table as b
  codec.Sync(a);
  EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "B");
  b.Texts1[0] = "C";  // b changes, a does not
  codec.Sync(a);
  EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "B");
  codec.Sync(b);
  EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "C");
}

TEST(CodecSyncRecords, TheEncodingAloneChangesTheDump) {
  // "é" in UTF-8 is one character, so its one-byte entry dumps bare; read as Windows-1250 the
  // same two bytes are two characters and take the "<#...>" form.
  Tab tab = MakeTab({{1, "41", "\xC3\xA9"}});
  tab.Encoding = TextEncoding::Utf8;
  TableCodec codec(tab);
  EXPECT_EQ(codec.ReplaceByTable("$41|", ReplaceVariant::Dump), "\xC3\xA9");
  // No key, text or count is touched, so a Sync that compared the slots alone would keep the old
  // dump.
  tab.Encoding = TextEncoding::Cp1250;
  codec.Sync(tab);
  EXPECT_EQ(codec.ReplaceByTable("$41|", ReplaceVariant::Dump), "<#\xC3\xA9>");
}

TEST_F(CodecSyncTest, CompileReplacesTheTable) {
  // The record passed in is a temporary that is gone by the next line, so the codec has to keep
  // its own copy of what it needs.
  codec.Compile(MakeTab({{1, "42", "b"}}));
  EXPECT_EQ(Decoded(), "#b#");
  // tab has not changed since the codec was built from it, but the codec now holds another table.
  // Sync must notice that and go back.
  codec.Sync(tab);
  EXPECT_EQ(Decoded(), "ABA");
}

TEST(CodecDefaultTest, DefaultCodecIsAnEmptyTable) {
  TableCodec codec;
  EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "#");
  codec.Sync(MakeTab({{1, "41", "A"}}));
  EXPECT_EQ(codec.ReplaceByTable("$41|", kPlain), "A");
}

// A token is four characters: "$", two uppercase digits and "|". The first two therefore fill the
// first eight characters, and FF ends the text.
TEST(CodecTokensTest, TokensOfEveryByte) {
  std::vector<std::uint8_t> bytes(256);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const std::string tokens = TokenText(bytes.data(), bytes.size());
  EXPECT_EQ(tokens, oracle::Tokens(bytes));
  EXPECT_EQ(tokens.substr(0, 8), "$00|$01|");
  EXPECT_EQ(tokens.substr(tokens.size() - 4), "$FF|");
  // Starts with a character of its own to show that AppendTokens adds to the string and does not
  // replace it.
  std::string appended = "x";
  AppendTokens(appended, bytes.data() + 0x41, 2);
  EXPECT_EQ(appended, "x$41|$42|");
}

// The built-in table shows 13 to EB as their own characters, everything else as unknown.
TEST(CodecBuiltInTableTest, ShowsItsRangeOfCodes) {
  Tab tab;
  UseAsciiTable(tab);
  std::vector<std::uint8_t> bytes(256);
  std::string expected;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i);
    // The range includes "$" and "|", but with the codes in ascending order "$" is followed by "%"
    // and not by two digits, so no token forms and each byte shows its own character.
    expected += (i >= 0x13 && i <= 0xEB) ? static_cast<char>(i) : kUnknownChar;
  }
  const TableCodec codec(tab);
  EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain), expected);
  EXPECT_EQ(codec.DecodeRows(bytes.data(), bytes.size(), 16, kDump),
            oracle::ReplaceByTable(tab, oracle::RowTokens(bytes, 16), kDump));
}

// ---- tables as translators share them ------------------------------------------------------

// A one-byte entry's text that is one character dumps as it is: in a UTF-8 table one UTF-8
// character of any length, in a Windows-1250 table one byte.
TEST(CodecUtf8Test, OneCharacterOneByteEntriesDumpBare) {
  // Texts of one, two, three and four bytes, and one of two characters, so that counting bytes and
  // counting characters give different dumps. The two-byte entry takes <!...> in both encodings
  // however many characters it has.
  Tab tab = MakeTab({{1, "41", "\xE3\x81\x82"},              // あ
                     {1, "42", "\xE3\x81\x82\xE3\x81\x84"},  // あい
                     {1, "43", "\xC3\xA9"},                  // é
                     {1, "44", "\xF0\x9D\x84\x9E"},          // a four-byte character
                     {1, "45", "\xE3"},                // a lone byte is a character of its own
                     {2, "46|$47", "\xE6\xBC\xA2"}});  // 漢
  const std::vector<std::uint8_t> bytes = Bytes("414243444546477F");
  struct Expected {
    TextEncoding encoding;
    std::string dump;
  };
  for (const Expected& e : {Expected{TextEncoding::Utf8,
                                     "\xE3\x81\x82<#\xE3\x81\x82\xE3\x81\x84>"
                                     "\xC3\xA9\xF0\x9D\x84\x9E\xE3<!\xE6\xBC\xA2><$7F>"},
                            Expected{TextEncoding::Cp1250,
                                     "<#\xE3\x81\x82><#\xE3\x81\x82\xE3\x81\x84><#\xC3\xA9><#"
                                     "\xF0\x9D\x84\x9E>\xE3<!\xE6\xBC\xA2><$7F>"}}) {
    SCOPED_TRACE(e.encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1250");
    tab.Encoding = e.encoding;
    // Built inside the loop, after the encoding is set: the codec works from its own copy and
    // would not see a later change without Sync.
    const TableCodec codec(tab);
    EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kDump), e.dump);
    EXPECT_EQ(oracle::ReplaceByTable(tab, oracle::Tokens(bytes), kDump), e.dump) << "oracle";
    EXPECT_EQ(LiteralReplaceByTable(tab, oracle::Tokens(bytes), kDump), e.dump) << "literal";
    // The encoding decides only how a dump marks a text, so the plain text is the same in both
    // rounds.
    EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain),
              "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x84\xC3\xA9\xF0\x9D\x84\x9E\xE3\xE6\xBC\xA2#");
  }
}

// What a fixture's entries say each byte sequence shows: the first entry of a key wins, whatever
// the case its digits are written in.
struct FixtureEntries {
  // Indexed by key size minus one, so a fixture may hold keys of one or two bytes and nothing
  // else: a longer or an empty key would reach outside the array.
  std::map<std::vector<std::uint8_t>, std::string> texts[2];  // one- and two-byte keys
  explicit FixtureEntries(const fixtures::TableFixture& fixture) {
    for (const fixtures::TableEntry& e : fixture.entries) {
      std::vector<std::uint8_t> key;
      // std::stoi takes digits in either case, so "a1" and "A1" become the same byte and thus the
      // same map key.
      for (std::size_t i = 0; i + 1 < e.key.size(); i += 2)
        key.push_back(static_cast<std::uint8_t>(std::stoi(e.key.substr(i, 2), nullptr, 16)));
      // emplace leaves an existing key as it is, which is how the first entry wins.
      texts[key.size() - 1].emplace(key, e.text);  // a later entry of the key is left out
    }
  }
};

// A page of 60 rows of 16 bytes made of the fixture's keys and of bytes no entry covers, laid out
// so that no key runs over a row's end, and the texts the entries give it, row by row, in both
// variants. Keys are chosen so that no two items can be read as another key: no byte of `avoid`
// (bytes whose texts could form tokens, leads of two-byte keys as trails).
struct FixturePage {
  std::vector<std::uint8_t> bytes;
  std::string plain, dump;
};

FixturePage MakePage(const FixtureEntries& entries, const std::vector<std::uint8_t>& uncovered,
                     const std::function<bool(std::uint8_t)>& avoid, std::uint64_t seed) {
  // The standard fixes the output of this engine, and the numbers are taken with % rather than
  // through a distribution, whose results may differ between libraries. A seed therefore gives the
  // same page everywhere.
  std::mt19937_64 rng(seed);
  std::vector<std::pair<std::vector<std::uint8_t>, std::string>> one, two;
  // A one-byte key that could also start a two-byte key must be turned down here, or it would join
  // the item after it.
  for (const auto& [key, text] : entries.texts[0])
    if (!avoid(key[0])) one.emplace_back(key, text);
  // The last byte is what counts for a two-byte key: if it could start another key, it and the
  // next item might be read as a pair. The first byte needs no check, since its partner always
  // follows it.
  for (const auto& [key, text] : entries.texts[1])
    if (!avoid(key[1])) two.emplace_back(key, text);
  FixturePage page;
  for (int row = 0; row < 60; ++row) {
    std::size_t used = 0;
    while (used < 16) {
      const std::size_t roll = rng() % 10;
      // A pair goes in only if both its bytes fit in the row. With one byte left, or with no
      // two-byte keys, rolls 0 to 4 fall through to the one-byte branch, so about half of the
      // items are pairs while there is room.
      if (roll < 5 && used + 2 <= 16 && !two.empty()) {
        const auto& [key, text] = two[rng() % two.size()];
        page.bytes.insert(page.bytes.end(), key.begin(), key.end());
        page.plain += text;
        page.dump += "<!" + text + ">";
        used += 2;
      } else if (roll < 9) {
        // Needs at least one one-byte key that avoid lets through, as a remainder by 0 is
        // undefined. The same goes for the uncovered bytes below.
        const auto& [key, text] = one[rng() % one.size()];
        page.bytes.push_back(key[0]);
        page.plain += text;
        // The first character being as long as the text means that the text is that one character,
        // which dumps bare. An empty text is ruled out separately and gives "<#>". UTF-8 is fixed
        // here, so the tables used must load with that encoding.
        page.dump += CharacterLength(text, 0, TextEncoding::Utf8) == text.size() && !text.empty()
                         ? text
                         : "<#" + text + ">";
        ++used;
      } else {
        const std::uint8_t b = uncovered[rng() % uncovered.size()];
        static constexpr char kDigits[] = "0123456789ABCDEF";
        page.bytes.push_back(b);
        page.plain += kUnknownChar;
        page.dump += std::string("<$") + kDigits[b >> 4] + kDigits[b & 15] + ">";
        ++used;
      }
    }
    // The last row gets its separator too, as DecodeRows gives it, so the page text ends with one.
    page.plain += kRowSeparator;
    page.dump += kRowSeparator;
  }
  return page;
}

TEST(CodecRealTablesTest, JapanesePageShowsWhatItsEntriesSay) {
  const fixtures::TableFixture fixture = fixtures::JapaneseTable();
  Tab tab;
  LoadTableFromText(tab, fixture.FileText());
  // Pins the number of two-byte entries, so that a fixture loaded in part cannot pass because the
  // page happens to avoid what is missing.
  ASSERT_EQ(tab.Count(2), 6879u);
  const FixtureEntries entries(fixture);
  // The bytes that may start a two-byte key in this table. As one-byte keys or as last bytes they
  // would make the reading of the page depend on what follows.
  const auto lead = [](std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; };
  std::vector<std::uint8_t> uncovered = {0x7F, 0x80, 0xA0};
  for (int b = 0; b < 0x20; ++b) uncovered.push_back(static_cast<std::uint8_t>(b));
  // The lead test also answers true for these, but MakePage asks it about keys and not about
  // uncovered bytes, so they still reach the page.
  for (int b = 0xF0; b <= 0xFF; ++b) uncovered.push_back(static_cast<std::uint8_t>(b));
  TableCodec codec;
  codec.Sync(tab);
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    const FixturePage page = MakePage(
        entries, uncovered, [&](std::uint8_t b) { return b == 0x7C || lead(b); }, seed);
    EXPECT_EQ(codec.DecodeRows(page.bytes.data(), page.bytes.size(), 16, kPlain), page.plain);
    EXPECT_EQ(codec.DecodeRows(page.bytes.data(), page.bytes.size(), 16, kDump), page.dump);
  }
  // Keys from lead 8B on are written in lowercase: "8bd5" shows its kanji like "8AD5" does
  const std::vector<std::uint8_t> kanji = {0x8A, 0xD5, 0x8B, 0xD5};
  // The two keys end in the same byte and differ in the first, and one of them is written in
  // lowercase, so this compares both ways of writing within one block.
  EXPECT_EQ(codec.DecodeBlock(kanji.data(), kanji.size(), kPlain),
            entries.texts[1].at({0x8A, 0xD5}) + entries.texts[1].at({0x8B, 0xD5}));
}

TEST(CodecRealTablesTest, LowercaseKeysShowTheirBytesAndTheFirstOfAKeyWins) {
  fixtures::TableFixture fixture = fixtures::LowercaseKeyTable();
  fixture.entries.push_back({"A1", "X"});  // the same key as "a1" further up: never shown
  fixture.entries.push_back({"DB", "Y"});  // and as "db"
  Tab tab;
  LoadTableFromText(tab, fixture.FileText());
  const FixtureEntries entries(fixture);
  // Makes sure that the fixture really has the lowercase "a1" ahead of the "A1" added above;
  // otherwise the case would not test which of the two wins.
  ASSERT_EQ(entries.texts[0].at({0xA1}), "1");
  std::vector<std::uint8_t> uncovered;
  for (int b = 0; b < 0x20; ++b) uncovered.push_back(static_cast<std::uint8_t>(b));
  // 8B is left out here, and the avoid test below turns it down as a one-byte key and as a last
  // byte, so the page does not put it alone in front of another item.
  for (int b = 0x7F; b < 0xA0; ++b)
    if (b != 0x8B) uncovered.push_back(static_cast<std::uint8_t>(b));
  const TableCodec codec(tab);
  // No "|" is put in, so no token forms of the texts: each byte shows its own entry's text
  const FixturePage page = MakePage(
      entries, uncovered, [](std::uint8_t b) { return b == 0x7C || b == 0x8B; }, 7);
  EXPECT_EQ(codec.DecodeRows(page.bytes.data(), page.bytes.size(), 16, kPlain), page.plain);
  EXPECT_EQ(codec.DecodeRows(page.bytes.data(), page.bytes.size(), 16, kDump), page.dump);
  const std::vector<std::uint8_t> bytes = {0xA1, 0xDB, 0x8B, 0xD5, 0xFF};
  EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain), "1$ok5");
}

// Entry numbers past 65,535: the first entry of each key sits deep in a stage of 70,000.
TEST(CodecLargeTableTest, SeventyThousandFourByteEntriesDecodeExactly) {
  Tab tab;
  std::size_t slot = 0;
  // Writes the four bytes of v from the highest to the lowest in key form: 0xA0000007 in lowercase
  // becomes "a0|$00|$00|$07".
  const auto key = [](std::uint32_t v, bool lower) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
      if (shift < 24) out += "|$";
      out += fixtures::HexDigits(v >> shift & 0xFF, 1, lower);
    }
    return out;
  };
  // These fill the slots 0 to 65,999, so the entries the input needs start at 66,000. An entry
  // number cut to 16 bits would turn 66,000 into 464 and show "n" instead of the right text.
  for (std::uint32_t v = 0; v < 66000; ++v, ++slot) {  // keys the bytes below never hold
    tab.Keys4[slot] = key(0x10000000u + v, false);
    tab.Texts4[slot] = "n";
  }
  for (std::uint32_t v = 0; v < 4000; ++v, ++slot) {
    // The factor 7 spreads the keys apart, from A0000000 to A0006D59, and odd values of v are
    // written in lowercase, so both cases occur among the deep slots.
    tab.Keys4[slot] = key(0xA0000000u + v * 7, v % 2 == 1);
    tab.Texts4[slot] = fixtures::Utf8Of(0x4E00 + v);
  }
  // Goes to slot 70,000, which makes the count 70,001. It must lose to slot 66,000, the first with
  // this key.
  tab.Keys4[slot] = key(0xA0000000u, false);  // a later entry of the first key: never shown
  tab.Texts4[slot++] = "late";
  tab.Counts[3] = slot;
  std::vector<std::uint8_t> bytes;
  std::string expected;
  // The first and the last entry of the group and two between them; 3999 and 2001 are odd, so two
  // of the four keys are the lowercase ones.
  for (std::uint32_t v : {0u, 3999u, 1234u, 2001u}) {
    const std::uint32_t k = 0xA0000000u + v * 7;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(k >> shift & 0xFF);
    expected += fixtures::Utf8Of(0x4E00 + v);
  }
  // Begins like the filler keys but has no bytes after it, so no four-byte key fits and it shows
  // as unknown. It is the 17th byte, one more than a row of 16 holds.
  bytes.push_back(0x10);
  expected += "#";
  const TableCodec codec(tab);
  EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain), expected);
  // in rows of 16 the uncovered byte is a row of its own
  EXPECT_EQ(codec.DecodeRows(bytes.data(), bytes.size(), 16, kPlain),
            expected.substr(0, expected.size() - 1) + kRowSeparator + "#" + kRowSeparator);
}

// Sync sees a change to any slot of a large table, whatever part of the key or text it touches.
TEST(CodecLargeTableTest, SyncSeesAChangeAnywhereInAJapaneseTable) {
  Tab tab;
  LoadTableFromText(tab, fixtures::JapaneseTable().FileText());
  TableCodec codec(tab);
  // The first slot, one in the middle and the last one in force, so that a comparison that stops
  // early or leaves out the end is found.
  for (const std::size_t slot : {std::size_t{0}, std::size_t{3000}, tab.Count(2) - 1}) {
    SCOPED_TRACE(slot);
    const std::vector<std::uint8_t> bytes = BytesOfKey(tab.Keys2[slot]);
    std::string text = tab.Texts2[slot].str();
    // Flipping the lowest bit keeps a UTF-8 continuation byte in its range of 80 to BF, so the
    // character stays valid and the length is the same. The text must not be empty, since back()
    // needs a last character.
    text.back() = static_cast<char>(text.back() ^ 1);  // another kanji, the same size
    tab.Texts2[slot] = text;
    codec.Sync(tab);
    EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain), text);
    std::string key = tab.Keys2[slot];
    // Swaps the case of the letters and leaves digits, "|" and "$" as they are. The casts are
    // needed because these functions are undefined for negative values.
    for (char& c : key)
      c = static_cast<char>(std::islower(static_cast<unsigned char>(c))
                                ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
    tab.Keys2[slot] = key;  // the same bytes in the other case: still the entry of these bytes
    codec.Sync(tab);
    EXPECT_EQ(codec.DecodeBlock(bytes.data(), bytes.size(), kPlain), text);
    tab.Keys2[slot] = "FF|$FF";  // gone: its bytes show as the one-byte entries have them
    codec.Sync(tab);
    const std::string apart = codec.DecodeBlock(bytes.data(), bytes.size(), kPlain);
    EXPECT_EQ(apart, oracle::ReplaceByTable(tab, oracle::Tokens(bytes), kPlain));
    // With the pair gone its first byte stands alone, and no one-byte entry covers it, so the text
    // has to begin with the unknown character.
    EXPECT_EQ(apart.substr(0, 1), "#");
  }
}

}  // namespace
}  // namespace vexil
