/*
 * Reads the text of a table file into a Tab and writes a Tab back as such text, with tests for
 * both ways, for the files on disk and for the encodings. LoadTableFromText empties the record
 * except for its TableFile, settles the encoding and takes the lines in order; LoadTable does the
 * same from a file, and an error while reading leaves the record alone. TableFileText writes the
 * name, the codes, the entries by key length and the bookmarks, and SaveTable puts that text on
 * disk. Prefilled supplies records full of old values, Differences compares slots whether in force
 * or not, and ContentOf reduces a record to what its counts cover. Later tests turn to characters
 * against bytes and to the change of a whole record to UTF-8.
 */
#include "table/table_file.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "table/tab.h"
#include "table/table_line.h"
#include "tests/support/non_regular_files.h"
#include "tests/support/real_tables.h"
#include "tests/support/same_record.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vexil::testing::InOutErrorOf, vexil::testing::ModeOf, vexil::testing::NamesIn,
    vexil::testing::ReadFile, vexil::testing::TempFolder, vexil::testing::WriteFile;
using Pair = std::pair<std::string, std::string>;

// -- helpers ------------------------------------------------------------------------------------

// Every field of the record that differs, as "Keys2[7]: 'a' vs 'b'".
std::vector<std::string> Differences(const Tab& a, const Tab& b) {
  // Collects the differences instead of stopping at the first, so a failed IsEmpty lists them by
  // slot. Encoding and ByteOrderMark are checked by the tests that depend on them.
  std::vector<std::string> out;
  const auto check = [&](const std::string& what, std::string_view x, std::string_view y) {
    if (x != y) out.push_back(what + ": '" + std::string(x) + "' vs '" + std::string(y) + "'");
  };
  check("TableFile", a.TableFile, b.TableFile);
  check("LineBreakCode", a.LineBreakCode, b.LineBreakCode);
  check("EndCode", a.EndCode, b.EndCode);
  check("TableName", a.TableName, b.TableName);
  for (int n = 1; n <= 4; ++n) {
    // Goes by kTableSlots and not by the counts, so a value left over past a count shows as well.
    for (std::size_t k = 0; k < kTableSlots; ++k) {
      const std::string slot = std::to_string(n) + "[" + std::to_string(k) + "]";
      check("Keys" + slot, a.Keys(n)[k], b.Keys(n)[k]);
      check("Texts" + slot, a.Texts(n)[k], b.Texts(n)[k]);
    }
  }
  for (std::size_t k = 0; k < kBookmarkSlots; ++k) {
    check("MarkKeys[" + std::to_string(k) + "]", a.MarkKeys[k], b.MarkKeys[k]);
    check("MarkValues[" + std::to_string(k) + "]", a.MarkValues[k], b.MarkValues[k]);
  }
  for (std::size_t i = 0; i < a.Counts.size(); ++i) {
    if (a.Counts[i] != b.Counts[i]) {
      out.push_back("Counts[" + std::to_string(i) + "]: " + std::to_string(a.Counts[i]) + " vs " +
                    std::to_string(b.Counts[i]));
    }
  }
  return out;
}

// A record with something of its own in every slot and field, to see what a load overwrites.
Tab Prefilled(const std::string& tag) {
  Tab tab;
  tab.TableFile = tag + ".tbl";
  tab.LineBreakCode = tag + "*";
  tab.EndCode = tag + "/";
  tab.TableName = tag + " name";
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < kTableSlots; ++k) {
      tab.Keys(n)[k] = tag + "k" + std::to_string(n) + "." + std::to_string(k);
      tab.Texts(n)[k] = tag + "t" + std::to_string(n) + "." + std::to_string(k);
    }
  }
  for (std::size_t k = 0; k < kBookmarkSlots; ++k) {
    tab.MarkKeys[k] = tag + "mk" + std::to_string(k);
    tab.MarkValues[k] = tag + "mv" + std::to_string(k);
  }
  // The five counts differ from one another and from zero, so a count that was kept or put at the
  // wrong index can be seen.
  tab.Counts = {7, 6, 5, 4, 3};
  return tab;
}

// Keys come out in key form, with their joins, and repeated keys stay in slot order.
std::vector<Pair> Entries(const Tab& tab, int n) {
  std::vector<Pair> out;
  for (std::size_t k = 0; k < tab.Count(n); ++k)
    out.emplace_back(tab.Keys(n)[k], tab.Texts(n)[k].str());
  return out;
}

std::vector<Pair> Bookmarks(const Tab& tab) {
  std::vector<Pair> out;
  // Index 4 of the counts belongs to the bookmarks, after the four key lengths.
  for (std::size_t k = 0; k < tab.Counts[4]; ++k)
    out.emplace_back(tab.MarkKeys[k].str(), tab.MarkValues[k].str());
  return out;
}

// What a load leaves of `before` before the file's lines go in: an empty record, but for the
// table file, which only the callers set.
Tab Emptied(const Tab& before) {
  Tab tab;
  tab.TableFile = before.TableFile;
  return tab;
}

// What the table says, without the stale slots past the counts.
struct Content {
  std::string name, lineBreak, end;
  std::vector<Pair> entries[4];
  std::vector<Pair> bookmarks;
  // The defaulted comparison goes through the members in turn, the array of entry lists included,
  // so a field added to Content is compared without further work.
  bool operator==(const Content&) const = default;
};

Content ContentOf(const Tab& tab) {
  // The entry lists start empty and are filled below, keys of n bytes at index n - 1.
  Content c{tab.TableName.str(), tab.LineBreakCode, tab.EndCode, {}, Bookmarks(tab)};
  for (int n = 1; n <= 4; ++n) c.entries[n - 1] = Entries(tab, n);
  return c;
}

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// -- key form -----------------------------------------------------------------------------------

struct KeyCase {
  const char* digits;
  const char* key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << "'" << c.digits << "'";
}

class KeyForm : public ::testing::TestWithParam<KeyCase> {};

// KeyFormOf puts a join between pairs of characters, so "12345" becomes "12|$34|$5" with the odd
// last character alone. PlainKeyOf gives the digits back as long as they hold no dollar or bar of
// their own.
TEST_P(KeyForm, JoinsPairsAndPlainKeyTakesThemApart) {
  EXPECT_EQ(KeyFormOf(GetParam().digits), GetParam().key);
  EXPECT_EQ(PlainKeyOf(GetParam().key), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyForm,
                         ::testing::Values(KeyCase{"", ""}, KeyCase{"4", "4"}, KeyCase{"41", "41"},
                                           KeyCase{"8140", "81|$40"},
                                           KeyCase{"010203", "01|$02|$03"},
                                           KeyCase{"01020304", "01|$02|$03|$04"},
                                           KeyCase{"123", "12|$3"},  // odd last character alone
                                           KeyCase{"12345", "12|$34|$5"},
                                           KeyCase{"4a", "4a"},          // case is kept
                                           KeyCase{"zz=q", "zz|$=q"}));  // nothing is validated

// Dollars and bars go one by one here, whether or not they form a join: "8$1|40" has no bar
// followed by a dollar and still gives 8140. RemoveKeyJoins, which the editing views use, would
// leave that key unchanged.
TEST(PlainKey, DropsEveryDollarAndBar) {
  EXPECT_EQ(PlainKeyOf("8$1|40"), "8140");
  EXPECT_EQ(PlainKeyOf("$|$|"), "");
  EXPECT_EQ(PlainKeyOf("|$81|$40|"), "8140");
}

// -- short strings ------------------------------------------------------------------------------

TEST(ShortString, KeepsTheFirstCharactersOfALongerText) {
  // An EntryText holds 20 characters, so the 25 letters end at "t". The assignments after it check
  // that a shorter value replaces the longer one completely.
  EntryText text = std::string_view("abcdefghijklmnopqrstuvwxy");  // 25
  EXPECT_EQ(text.view(), "abcdefghijklmnopqrst");
  text = std::string_view("short");  // nothing of the longer text stays behind
  EXPECT_EQ(text.view(), "short");
  text = std::string_view(Repeat('x', 20));
  EXPECT_EQ(text.size(), 20u);
  text = std::string_view();
  EXPECT_TRUE(text.empty());

  // The length is given because the text begins with a zero byte, where a plain C string would
  // end. The literal is split after \xff since the letters "abc" would otherwise be read as more
  // digits of that escape.
  const std::string bytes(
      "\0\x1a\xff"
      "abc",
      6);  // any byte is a character
  EXPECT_EQ(EntryText(bytes).view(), bytes);

  // The other two types hold 30 and 40 characters, and a text of exactly 40 goes in whole.
  EXPECT_EQ(BookmarkField(Repeat('b', 35)).view(), Repeat('b', 30));
  EXPECT_EQ(TableNameText(Repeat('n', 50)).view(), Repeat('n', 40));
  EXPECT_EQ(TableNameText(Repeat('n', 40)).view(), Repeat('n', 40));
}

// -- line rules ---------------------------------------------------------------------------------

enum class Effect { Ignored, Entry, Bookmark, Name, EndCode, LineBreakCode, NameAndEntry };

// The line stands here without its line end, which the test adds. Which of the other fields count
// depends on effect.
struct LineCase {
  std::string line;
  Effect effect;
  // Entry: n, a = key form, b = text. Bookmark: a = address, b = name. Name and codes: a.
  // NameAndEntry: c = name besides the entry.
  int n = 0;
  std::string a, b, c;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "line '" << c.line << "'";
}

// These builders put their values where LineRule looks for them, so the case lists below need no
// field names. Effect is a scoped enum, which is why Ignored can be both a function and one of its
// values.
LineCase Ignored(std::string line) {
  return {std::move(line), Effect::Ignored, 0, {}, {}, {}};
}
LineCase Entry(std::string line, int n, std::string key, std::string text) {
  return {std::move(line), Effect::Entry, n, std::move(key), std::move(text), {}};
}
LineCase Mark(std::string line, std::string address, std::string name) {
  return {std::move(line), Effect::Bookmark, 0, std::move(address), std::move(name), {}};
}
LineCase Name(std::string line, std::string name) {
  return {std::move(line), Effect::Name, 0, std::move(name), {}, {}};
}
LineCase End(std::string line, std::string code) {
  return {std::move(line), Effect::EndCode, 0, std::move(code), {}, {}};
}
LineCase Break(std::string line, std::string code) {
  return {std::move(line), Effect::LineBreakCode, 0, std::move(code), {}, {}};
}

class LineRule : public ::testing::TestWithParam<LineCase> {};

// One line over a record full of old values: exactly the line's effect happens, on top of an
// emptied record; nothing of the old values stays.
TEST_P(LineRule, HasExactlyItsEffect) {
  const LineCase& c = GetParam();
  // The old record is full, with a count of 7 for one-byte keys. An entry that was appended to it
  // instead of starting over would land in slot 7.
  const Tab before = Prefilled("old");
  Tab expected = Emptied(before);
  switch (c.effect) {
    case Effect::Ignored:
      break;
    case Effect::NameAndEntry:
      // Sets the name, then falls through, as such a line also stores an entry.
      expected.TableName = c.c;
      [[fallthrough]];
    case Effect::Entry:
      // After the emptying, a single entry takes slot 0 and brings its count to 1.
      expected.Keys(c.n)[0] = c.a;
      expected.Texts(c.n)[0] = c.b;
      expected.Counts[static_cast<std::size_t>(c.n - 1)] = 1;
      break;
    case Effect::Bookmark:
      expected.MarkKeys[0] = c.a;
      expected.MarkValues[0] = c.b;
      expected.Counts[4] = 1;
      break;
    case Effect::Name:
      expected.TableName = c.a;
      break;
    case Effect::EndCode:
      expected.EndCode = c.a;
      break;
    case Effect::LineBreakCode:
      expected.LineBreakCode = c.a;
      break;
  }

  // The same line has to work with CR LF, with LF and as the last line of a text that has no line
  // end.
  for (const char* ending : {"\r\n", "\n", ""}) {
    SCOPED_TRACE(std::string("line end ") + (*ending == '\r' ? "CR LF" : *ending ? "LF" : "none"));
    Tab tab = before;
    const TableLoadResult result = LoadTableFromText(tab, c.line + ending);
    EXPECT_THAT(Differences(tab, expected), IsEmpty());
    // A line that fits no form is not counted as left out. That number is kept for lines the
    // record has no room for, as the bookmark tests show.
    EXPECT_EQ(result.LinesLeftOut, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, LineRule,
                         ::testing::Values(End("/=FF", "FF"), Break("*=FE", "FE"),
                                           Entry("41=A", 1, "41", "A"),
                                           Entry("8140=the", 2, "81|$40", "the"),
                                           Entry("010203=abc", 3, "01|$02|$03", "abc"),
                                           Entry("01020304=abcd", 4, "01|$02|$03|$04", "abcd"),
                                           Mark("(1A2Bh)Intro", "1A2Bh", "Intro"),
                                           Name("[Menu texts]", "Menu texts"), Ignored("41")));

// An entry has its "=" as the 3rd, 5th, 7th or 9th character, and the first of these places that
// fits sets the key's length: in "abc=de=f" the "=" at 4 is no candidate, and the one at 7 gives a
// three-byte key. The line's length is limited apart from the text's. "41=" and 124 characters
// make 127 and are read, with the text then cut to 20, while one character more loses the line.
INSTANTIATE_TEST_SUITE_P(
    EntryLines, LineRule,
    ::testing::Values(Ignored("41 = A"),  // "=" at position 4
                      Entry("41= A", 1, "41", " A"), Entry("41=A ", 1, "41", "A "),
                      Entry("41=", 1, "41", ""), Ignored("4=x"), Ignored("=x"), Ignored("x"),
                      Ignored("=="), Ignored("abc=x"), Ignored("a=b=c"), Ignored("0102030405=x"),
                      Ignored("41414141414141"), Entry("41==", 1, "41", "="),
                      Entry("ab=cd=ef", 1, "ab", "cd=ef"), Entry("abcd=x=y", 2, "ab|$cd", "x=y"),
                      Entry("abc=de=f", 3, "ab|$c=|$de", "f"),  // the "=" at 4 is passed over
                      Entry("12=45678=x", 1, "12", "45678=x"),  // the first "=" that fits wins
                      Entry("4a=x", 1, "4a", "x"),              // lowercase digits stay as given
                      Entry("ZZ=x", 1, "ZZ", "x"),              // and nothing checks them
                      Entry("41=" + Repeat('t', 25), 1, "41", Repeat('t', 20)),
                      Entry("41=" + Repeat('t', 20), 1, "41", Repeat('t', 20)),
                      Entry("41=\xe9\xb9\xa5\x80\xff", 1, "41", "\xe9\xb9\xa5\x80\xff"),
                      Entry(std::string("41=a\0b\tc", 8), 1, "41", std::string("a\0b\tc", 5)),
                      // a line of 127 characters still counts; 128 is too long
                      Entry("41=" + Repeat('t', 124), 1, "41", Repeat('t', 20)),
                      Ignored("41=" + Repeat('t', 125)),
                      Entry("01020304=" + Repeat('t', 118), 4, "01|$02|$03|$04", Repeat('t', 20)),
                      Ignored("01020304=" + Repeat('t', 119)), Ignored("41=" + Repeat('t', 300))));

// A star or slash in front decides before the tests for entries, names and bookmarks: "*=41=A" has
// an "=" at position 5 and is still a code. The second character is skipped whatever it is, so
// "*FE" gives "E". Codes are not cut to a size of their own, and the 127 characters of a line
// leave 125 for them.
INSTANTIATE_TEST_SUITE_P(
    Codes, LineRule,
    ::testing::Values(Ignored("*"), Ignored("/"), Break("*=", ""), End("/=", ""), Break("*FE", "E"),
                      End("/xFF", "FF"), Break("*x", ""), Break("*=41=A", "41=A"),
                      End("/=(1)x", "(1)x"), End("/=[n]", "[n]"),
                      End("/=" + Repeat('c', 125), Repeat('c', 125)),  // 127 characters
                      Ignored("/=" + Repeat('c', 126)), Ignored("*=" + Repeat('c', 126))));

// A bookmark's address ends at the first ")", while a name runs to the last "]": "(ab)c)d" gives
// "ab" and "c)d", and "[ab]cd]" gives "ab]cd". In "(123=x)" the "=" at 5 comes before the bracket
// closes and makes an entry; in "(12)=x" the bracket has closed at 4, and the line is a bookmark.
INSTANTIATE_TEST_SUITE_P(
    NamesAndBookmarks, LineRule,
    ::testing::Values(
        Entry("[a=b]", 1, "[a", "b]"),  // the entry test comes first
        Name("[ab]cd]", "ab]cd"),       // the last "]" gives the name
        Name("[ab]cd", "ab"), Name("[]", ""), Ignored("[abc"), Ignored("x[ab]"), Ignored("["),
        Name("[(a)]", "(a)"), Name("[" + Repeat('n', 50) + "]", Repeat('n', 40)),
        Ignored("[" + Repeat('n', 126) + "]"),
        // the name is taken and the scan goes on to an entry at position 5
        LineCase{"[a]b=c", Effect::NameAndEntry, 2, "[a|$]b", "c", "a"}, Mark("(12)=x", "12", "=x"),
        Mark("()", "", ""), Mark("(ab)c)d", "ab", "c)d"), Mark("([a])", "[a]", ""),
        Mark("(1A2Bh)", "1A2Bh", ""), Ignored("(12"), Ignored("("), Ignored("x(12)y"),
        Entry("(1=x)", 1, "(1", "x)"), Entry("(123=x)", 2, "(1|$23", "x)"),
        Mark("(" + Repeat('k', 35) + ")" + Repeat('v', 35), Repeat('k', 30), Repeat('v', 30)),
        Mark("(k)" + Repeat('v', 124), "k", Repeat('v', 30)), Ignored("(k)" + Repeat('v', 125))));

// -- reading a whole text -----------------------------------------------------------------------

TEST(LoadTableFromText, TakesLinesInOrderIntoSlotsByKeyLength) {
  // Other lengths, a comment and a bookmark stand between the one-byte entries, which still have
  // to take slots 0, 1 and 2 of their own array without gaps.
  Tab tab;
  LoadTableFromText(tab,
                    "[Menu]\r\n"
                    "41=A\r\n"
                    "8140=the\r\n"
                    "; a comment\r\n"
                    "42=B\r\n"
                    "(10h)Start\r\n"
                    "41=again\r\n"  // the same key twice: both kept, in file order
                    "01020304=abcd\r\n"
                    "(20h)End\r\n"
                    "/=FF\r\n"
                    "*=FE\r\n");
  EXPECT_EQ(tab.TableName, "Menu");
  EXPECT_EQ(tab.EndCode, "FF");
  EXPECT_EQ(tab.LineBreakCode, "FE");
  EXPECT_THAT(Entries(tab, 1), ElementsAre(Pair{"41", "A"}, Pair{"42", "B"}, Pair{"41", "again"}));
  EXPECT_THAT(Entries(tab, 2), ElementsAre(Pair{"81|$40", "the"}));
  EXPECT_THAT(Entries(tab, 3), IsEmpty());
  EXPECT_THAT(Entries(tab, 4), ElementsAre(Pair{"01|$02|$03|$04", "abcd"}));
  EXPECT_THAT(Bookmarks(tab), ElementsAre(Pair{"10h", "Start"}, Pair{"20h", "End"}));
}

TEST(LoadTableFromText, LaterLinesOverwriteTheNameAndTheCodes) {
  Tab tab;
  // "[]" and "/=" are not passed over for being empty: they overwrite the earlier name and end
  // code with nothing.
  LoadTableFromText(tab, "[First]\n/=01\n*=02\n[]\n/=\n*=03\n");
  EXPECT_EQ(tab.TableName, "");
  EXPECT_EQ(tab.EndCode, "");
  EXPECT_EQ(tab.LineBreakCode, "03");
}

struct TextCase {
  // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
  // underscores.
  const char* name;
  std::string content;
  std::vector<Pair> entries;  // the 1-byte entries it gives
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEnds : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineEnds, SplitTheTextIntoTheseLines) {
  Tab tab;
  LoadTableFromText(tab, GetParam().content);
  // Compares one-byte entries alone, so the texts are written with two-digit keys.
  EXPECT_EQ(Entries(tab, 1), GetParam().entries);
}

// A line ends at LF. A CR is dropped wherever it stands, which makes "41=A", CR, "42=B" a single
// line with the text "A42=B". Ctrl+Z ends the reading at once but keeps the line begun before it,
// so "41=AB" cut off there still gives its entry. The literal is split after \x1a because the C
// that follows would count as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineEnds,
    ::testing::Values(
        TextCase{"Lf", "41=A\n42=B\n", {{"41", "A"}, {"42", "B"}}},
        TextCase{"CrLf", "41=A\r\n42=B\r\n", {{"41", "A"}, {"42", "B"}}},
        TextCase{"Mixed", "41=A\r\n42=B\n43=C\r\n", {{"41", "A"}, {"42", "B"}, {"43", "C"}}},
        TextCase{"NoEndOnTheLastLine", "41=A\r\n42=B", {{"41", "A"}, {"42", "B"}}},
        TextCase{
            "EmptyLinesBetween", "\r\n\n41=A\r\n\r\n\n42=B\r\n\r\n", {{"41", "A"}, {"42", "B"}}},
        // a CR that no LF follows is dropped and does not end the line
        TextCase{"LoneCrJoinsLines", "41=A\r42=B\n", {{"41", "A42=B"}}},
        TextCase{"LoneCrInsideTheKey", "4\r1=A\r\n", {{"41", "A"}}},
        TextCase{"CrCrLf", "41=A\r\r\n42=B\r\n", {{"41", "A"}, {"42", "B"}}},
        TextCase{"LfCr", "41=A\n\r42=B\n\r", {{"41", "A"}, {"42", "B"}}},
        TextCase{"OnlyCrs", "41=A\r\r\r", {{"41", "A"}}},
        // Ctrl+Z ends the file, even inside a line
        TextCase{"CtrlZAfterALine", "41=A\r\n\x1a\r\n42=B\r\n", {{"41", "A"}}},
        TextCase{"CtrlZInsideALine",
                 "41=AB\x1a"
                 "C\r\n42=B\r\n",
                 {{"41", "AB"}}},
        TextCase{"CtrlZFirst", "\x1a\n41=A\r\n", {}}, TextCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadTableFromText, CountsALinesLengthWithoutItsLineEnd) {
  // 127 characters of line: neither the CR of CR LF nor a dropped lone CR makes it 128.
  const std::string line = "41=" + Repeat('t', 124);
  // The last text has its CR in the middle: 60 and 64 characters around it add up to the same 124.
  for (const std::string& content : {line + "\r\n", line + "\n", line,
                                     "41=" + Repeat('t', 60) + "\r" + Repeat('t', 64) + "\n"}) {
    Tab tab;
    LoadTableFromText(tab, content);
    EXPECT_EQ(tab.Count(1), 1u);
  }
}

TEST(LoadTableFromText, StartsFromAnEmptyRecordWhateverTheTableBeforeHeld) {
  Tab tab;
  LoadTableFromText(tab,
                    "[Old]\r\n*=FE\r\n/=FF\r\n41=A\r\n42=B\r\n43=C\r\n8140=the\r\n(10h)One\r\n"
                    "(20h)Two\r\n");
  // Set by hand, since reading a text does not touch the path. The load that follows has to keep
  // it.
  tab.TableFile = "old.tbl";

  LoadTableFromText(tab, "50=P\r\n");

  Tab expected;
  expected.TableFile = "old.tbl";
  expected.Counts = {1, 0, 0, 0, 0};
  expected.Keys1[0] = "50";
  expected.Texts1[0] = "P";
  EXPECT_THAT(Differences(tab, expected), IsEmpty());
  // Neither the codes nor the name come into the file the table is saved to.
  EXPECT_EQ(TableFileText(tab), "50=P\r\n\r\n");
  // Nor do the old slots come back into force when the built-in table raises the one-byte count.
  UseAsciiTable(tab);
  EXPECT_EQ(tab.Keys1[0], "50");
  // The built-in table writes slots 19 and up and raises the count to 236, so slots 1 to 18 come
  // into force with whatever the load left in them. That is why a load has to empty slots as well
  // as counts.
  for (std::size_t k = 1; k < 19; ++k) EXPECT_EQ(tab.Keys1[k], "") << k;
}

TEST(LoadTableFromText, EachPartOfTheRecordIsTheNewFilesOrEmpty) {
  // Every field a file can set, in turn left out of the second file.
  const std::string parts[] = {"[Second]", "*=FD",         "/=FC",          "44=D",
                               "8241=two", "010203=three", "01020304=four", "(30h)Three"};
  for (std::size_t left = 0; left < std::size(parts); ++left) {
    SCOPED_TRACE("without " + parts[left]);
    std::string second;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
      // One part is missing from the second file on each pass, and that part must come out empty
      // and not as the old record had it.
      if (i != left) second += parts[i] + "\r\n";
    }
    Tab fresh;
    // Prefilled("old") carries this path and a load keeps it, so the fresh record needs it too for
    // the two to compare equal.
    fresh.TableFile = "old.tbl";
    LoadTableFromText(fresh, second);
    Tab tab = Prefilled("old");
    LoadTableFromText(tab, second);
    EXPECT_THAT(Differences(tab, fresh), IsEmpty());
    EXPECT_EQ(TableFileText(tab), TableFileText(fresh));
  }
}

TEST(LoadTableFromText, EmptyTextEmptiesTheTable) {
  // An empty text is a table with nothing in it and empties the record. The empty file name given
  // to LoadTable further down changes nothing.
  const Tab before = Prefilled("old");
  Tab tab = before;
  EXPECT_EQ(LoadTableFromText(tab, "").LinesLeftOut, 0u);
  EXPECT_THAT(Differences(tab, Emptied(before)), IsEmpty());
  EXPECT_EQ(tab.TableFile, "old.tbl");
}

// -- more lines than the arrays hold ------------------------------------------------------------

std::string Hex2(unsigned value) {
  char digits[3];
  // The mask holds the output to two digits, which with the terminating zero just fill the array:
  // 0x1A3 gives "A3".
  std::snprintf(digits, sizeof digits, "%02X", value & 0xffu);
  return digits;
}

// Thousands of entries of every length, their lines interleaved: each length keeps all of its own
// in file order, nothing is left out, and the writer gives them back in the same order.
TEST(LoadTableFromText, KeepsEveryEntryOfEachLengthInFileOrder) {
  const std::size_t counts[4] = {3000, 7000, 1200, 300};
  std::string content;
  std::vector<Pair> expected[4];
  for (std::size_t i = 0; i < counts[1]; ++i) {
    for (int n = 1; n <= 4; ++n) {
      // The shorter lists run out first: past i = 2999 there are no more one-byte lines, and from
      // 3000 on just the two-byte ones go on.
      if (i >= counts[n - 1]) continue;
      std::string digits;
      // Writes i with its highest byte first, so entry 258 of the two-byte keys is "0102".
      // One-byte keys repeat after 256 entries, and the text, such as "1:256", tells the repeats
      // apart.
      for (int b = 0; b < n; ++b) digits += Hex2(static_cast<unsigned>(i >> (8 * (n - 1 - b))));
      const std::string text = std::to_string(n) + ":" + std::to_string(i);
      content += digits + "=" + text + "\r\n";
      expected[n - 1].emplace_back(KeyFormOf(digits), text);
    }
  }
  Tab tab = Prefilled("old");
  EXPECT_EQ(LoadTableFromText(tab, content).LinesLeftOut, 0u);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Entries(tab, n), expected[n - 1]);
    // nothing of the old table past the new entries
    EXPECT_EQ(tab.Keys(n)[counts[n - 1]], "");
  }
  Tab back;
  // The writer groups the lines by length, so the file read back is ordered differently from the
  // first one. Within a length the order has to stay the same.
  LoadTableFromText(back, TableFileText(tab));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Entries(back, n), expected[n - 1]) << n;
}

TEST(LoadTableFromText, KeepsTheFirst20BookmarksAndCountsTheRest) {
  std::string content;
  for (int i = 0; i < 27; ++i)
    content.append("(")
        .append(std::to_string(i))
        .append("h)mark")
        .append(std::to_string(i))
        .append("\n");
  content += "41=A\n";
  Tab tab;
  const TableLoadResult result = LoadTableFromText(tab, content);
  // 27 bookmarks meet 20 slots, which leaves 7 lines out.
  EXPECT_EQ(result.LinesLeftOut, 7u);
  ASSERT_EQ(tab.Counts[4], 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(tab.MarkKeys[i], std::to_string(i) + "h");
    EXPECT_EQ(tab.MarkValues[i], "mark" + std::to_string(i));
  }
  // The entry comes after the surplus bookmarks: running out of bookmark slots must not stop the
  // reading.
  EXPECT_EQ(tab.Count(1), 1u);
}

TEST(LoadTableFromText, TwentyBookmarksLeaveNothingOut) {
  std::string content;
  // 256 entries share one key, one more than a one-byte count could hold, and none of them may be
  // dropped.
  for (unsigned i = 0; i < 256; ++i) content += "11223344=" + Hex2(i) + "\n";
  // "()" is a bookmark with an empty address and an empty name. It takes a slot like others, so
  // these fill the 20 exactly.
  for (int i = 0; i < 20; ++i) content += "()\n";
  Tab tab;
  EXPECT_EQ(LoadTableFromText(tab, content).LinesLeftOut, 0u);
  EXPECT_EQ(tab.Count(4), 256u);
  EXPECT_EQ(tab.Counts[4], 20u);
}

// -- reading a file -----------------------------------------------------------------------------

TEST(LoadTable, ReadsTheFileAsTheTextWouldBeRead) {
  TempFolder dir;
  // The line of 200 characters is too long and is ignored without being counted. Ctrl+Z stands in
  // front of "43=C" and ends the file there; the literal is split because "43" would be read as
  // part of the \x1a escape.
  const std::string content = "[Menu]\r\n41=A\r\n(10h)Start\r\n" + std::string(200, 'x') + "\r\n" +
                              "42=B\r\n\x1a"
                              "43=C\r\n";
  WriteFile(dir / "game.tbl", content);
  Tab fromFile = Prefilled("old");
  Tab fromText = fromFile;
  const TableLoadResult result = LoadTable(fromFile, dir / "game.tbl");
  LoadTableFromText(fromText, content);
  EXPECT_THAT(Differences(fromFile, fromText), IsEmpty());
  EXPECT_EQ(result.LinesLeftOut, 0u);
  EXPECT_EQ(fromFile.TableFile, "old.tbl");  // the callers set it
  EXPECT_THAT(Entries(fromFile, 1), ElementsAre(Pair{"41", "A"}, Pair{"42", "B"}));
}

TEST(LoadTable, GivesTheLinesLeftOut) {
  TempFolder dir;
  std::string content;
  // Two lines more than the 20 bookmark slots, to show that LoadTable passes on the number
  // LoadTableFromText gives.
  for (int i = 0; i < 22; ++i) content += "(1)x\r\n";
  WriteFile(dir / "marks.tbl", content);
  Tab tab;
  EXPECT_EQ(LoadTable(tab, dir / "marks.tbl").LinesLeftOut, 2u);
  EXPECT_EQ(tab.Counts[4], 20u);
}

TEST(LoadTable, EmptyFileNameDoesNothing) {
  const Tab before = Prefilled("old");
  Tab tab = before;
  // The default path is the empty name, and here even the old entries stay. A path that names a
  // missing file raises an error instead.
  EXPECT_EQ(LoadTable(tab, fs::path()).LinesLeftOut, 0u);
  EXPECT_THAT(Differences(tab, before), IsEmpty());
}

TEST(LoadTable, FileThatCannotBeReadLeavesTheTableAsItWas) {
  TempFolder dir;
  fs::create_directory(dir / "folder.tbl");
  // A regular file used as if it were a folder, which makes the path below it fail with ENOTDIR.
  WriteFile(dir / "file", "41=A\r\n");
  struct Case {
    fs::path file;
    int error;
  };
  for (const Case& c : {Case{dir / "missing.tbl", ENOENT}, Case{dir / "folder.tbl", EISDIR},
                        Case{dir.Path() / "file" / "x.tbl", ENOTDIR},
                        Case{dir.Path() / "missing" / "x.tbl", ENOENT}}) {
    SCOPED_TRACE(c.file.string());
    // Reading a text begins by emptying the record, so LoadTable has to have the file's content
    // before it touches the table. Emptying first would lose the open table to a mistyped path.
    const Tab before = Prefilled("old");
    Tab tab = before;
    EXPECT_EQ(InOutErrorOf([&] { LoadTable(tab, c.file); }), c.error);
    EXPECT_THAT(Differences(tab, before), IsEmpty());
  }
}

TEST(LoadTable, WhatIsNotARegularFileIsRefusedAtOnceAndLeavesTheTableAsItWas) {
  // A FIFO once held the open until a writer came and then loaded as an empty table.
  TempFolder dir;
  vexil::testing::MakeFifo(dir / "fifo.tbl");
  vexil::testing::MakeSocket(dir / "socket.tbl");
  const vexil::testing::FifoWriterStandby standby(dir / "fifo.tbl");
  // /dev/null opens and reads as empty, so without a check of the file's type it would replace the
  // table with an empty one.
  for (const fs::path& file : {dir / "fifo.tbl", dir / "socket.tbl", fs::path("/dev/null")}) {
    SCOPED_TRACE(file.string());
    const Tab before = Prefilled("old");
    Tab tab = before;
    EXPECT_EQ(InOutErrorOf([&] { LoadTable(tab, file); }), ENOTSUP);
    EXPECT_THAT(Differences(tab, before), IsEmpty());
  }
}

// -- writing ------------------------------------------------------------------------------------

Tab FullTable() {
  Tab tab = Prefilled("stale");  // what lies past the counts must not be written
  tab.TableName = "Menu texts";
  tab.LineBreakCode = "FE";
  tab.EndCode = "FF";
  tab.Keys4[0] = "01|$02|$03|$04";
  tab.Texts4[0] = "abcd";
  tab.Keys1[0] = "41";
  tab.Texts1[0] = "A";
  tab.Keys1[1] = "42";
  // The blanks belong to the text and have to be written and read back with it.
  tab.Texts1[1] = " B ";
  tab.Keys2[0] = "81|$40";
  tab.Texts2[0] = "the";
  tab.Keys3[0] = "01|$02|$03";
  tab.Texts3[0] = "abc";
  tab.MarkKeys[0] = "1A2Bh";
  tab.MarkValues[0] = "Intro";
  tab.MarkKeys[1] = "10h";
  // Overwrites the stale name with nothing, to get a bookmark that has an address alone.
  tab.MarkValues[1] = "";
  // Brings into force just the slots set above. The stale values of Prefilled start right after
  // them.
  tab.Counts = {2, 1, 1, 1, 2};
  return tab;
}

TEST(TableFileText, WritesNameCodesEntriesByLengthThenBookmarks) {
  // The order is fixed by the writer and not by how the record was filled. Keys lose their joins,
  // and one empty line closes the file, which the reader ignores.
  EXPECT_EQ(TableFileText(FullTable()),
            "[Menu texts]\r\n"
            "*=FE\r\n"
            "/=FF\r\n"
            "41=A\r\n"
            "42= B \r\n"
            "8140=the\r\n"
            "010203=abc\r\n"
            "01020304=abcd\r\n"
            "(1A2Bh)Intro\r\n"
            "(10h)\r\n"
            "\r\n");
}

TEST(TableFileText, LeavesOutWhatIsEmpty) {
  EXPECT_EQ(TableFileText(Tab{}), "\r\n");

  // The slots are full of stale values, but with the name, codes and counts empty nothing of them
  // may be written.
  Tab tab = Prefilled("stale");
  tab.TableName = std::string_view();
  tab.LineBreakCode.clear();
  tab.EndCode.clear();
  tab.Counts.fill(0);
  EXPECT_EQ(TableFileText(tab), "\r\n");

  // From here on the parts are set one at a time, to show that each is written without the others.
  tab.EndCode = "00";
  EXPECT_EQ(TableFileText(tab), "/=00\r\n\r\n");
  tab.EndCode.clear();
  tab.LineBreakCode = "0D";
  EXPECT_EQ(TableFileText(tab), "*=0D\r\n\r\n");
  tab.LineBreakCode.clear();
  tab.TableName = "N";
  EXPECT_EQ(TableFileText(tab), "[N]\r\n\r\n");
  tab.TableName = std::string_view();
  // A count of 1 brings the stale first bookmark into force, so its old address and name do appear
  // now.
  tab.Counts[4] = 1;
  EXPECT_EQ(TableFileText(tab), "(stalemk0)stalemv0\r\n\r\n");
}

TEST(TableFileText, WritesKeysWithoutDollarsAndBarsAndBytesAsStored) {
  Tab tab;
  tab.Keys2[0] = "8$1|40";  // as the user may have typed it
  // The length is needed because of the zero byte in the middle, which the writer has to pass on
  // like other bytes.
  tab.Texts2[0] = std::string_view("\xe9\0\xff", 3);
  tab.Keys1[0] = "4a";
  tab.Texts1[0] = "x";
  tab.Keys1[1] = "";  // an empty key gives a line starting with "="
  tab.Texts1[1] = "lost";
  tab.Counts = {2, 1, 0, 0, 0};
  EXPECT_EQ(TableFileText(tab),
            "4a=x\r\n=lost\r\n8140=" + std::string("\xe9\0\xff", 3) + "\r\n\r\n");
}

TEST(TableFileText, WritesAtMostTheBookmarksThatFit) {
  Tab tab;
  // The names stay empty, so a bookmark comes out as its address in brackets.
  for (std::size_t k = 0; k < kBookmarkSlots; ++k) tab.MarkKeys[k] = std::to_string(k);
  tab.Counts[4] = 255;  // a count larger than the array must not read past it
  std::string expected;
  for (std::size_t k = 0; k < kBookmarkSlots; ++k)
    expected.append("(").append(std::to_string(k)).append(")\r\n");
  EXPECT_EQ(TableFileText(tab), expected + "\r\n");
}

TEST(TableFileText, WritesAll255EntriesOfALength) {
  Tab tab;
  std::string expected;
  for (unsigned k = 0; k < 255; ++k) {
    tab.Keys1[k] = Hex2(k);
    tab.Texts1[k] = "t";
    expected += Hex2(k) + "=t\r\n";
  }
  // A count of 255 covers slots 0 to 254, so the last key written is FE. This one lies just past
  // the count and must stay out.
  tab.Keys1[255] = "FF";
  tab.Counts[0] = 255;
  EXPECT_EQ(TableFileText(tab), expected + "\r\n");
}

TEST(SaveTable, WritesTheTextToTheFileAndReplacesAnOldOne) {
  TempFolder dir;
  // The old file is much longer than the new text, so anything left of it would show at the end.
  WriteFile(dir / "game.tbl", std::string(5000, 'o'));
  // Set with chmod, since the mode of a newly created file also depends on the process's umask.
  // Saving has to keep these rights.
  ASSERT_EQ(::chmod((dir / "game.tbl").c_str(), 0640), 0);
  const Tab tab = FullTable();
  SaveTable(tab, dir / "game.tbl");
  SaveTable(tab, dir / "new.tbl");
  EXPECT_EQ(ReadFile(dir / "game.tbl"), TableFileText(tab));
  EXPECT_EQ(ReadFile(dir / "new.tbl"), TableFileText(tab));
  EXPECT_EQ(ModeOf(dir / "game.tbl"), 0640u);
  // Nothing but the two tables may remain in the folder, not even a temporary file.
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"game.tbl", "new.tbl"}));
}

struct SaveFailure {
  const char* name;
  int error;
  // A plain function pointer is enough because the lambdas in the list below capture nothing.
  fs::path (*make)(const fs::path& dir);  // prepares the folder, gives the path to save to
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
  *os << c.name;
}

class SaveTableFailures : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(SaveTableFailures, RaiseAndLeaveTheOldFileWhole) {
  TempFolder dir;
  WriteFile(dir / "old.tbl", "41=A\r\n");
  const fs::path target = GetParam().make(dir.Path());
  // Taken after make, which may itself add a folder, so that the later comparison sees just what
  // SaveTable did.
  const auto names = NamesIn(dir.Path());
  const Tab tab = FullTable();
  const Tab before = tab;

  EXPECT_EQ(InOutErrorOf([&] { SaveTable(tab, target); }), GetParam().error);

  EXPECT_EQ(ReadFile(dir / "old.tbl"), "41=A\r\n");
  EXPECT_EQ(NamesIn(dir.Path()), names);  // no temporary file left
  EXPECT_THAT(Differences(tab, before), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveTableFailures,
    ::testing::Values(
        // refused for root as well: read-only means the owner's write bit
        SaveFailure{"ReadOnlyTarget", EACCES,
                    [](const fs::path& dir) {
                      // The owner can still read, which the test needs to check the content
                      // afterwards. Group and others keep full rights, so the missing write bit of
                      // the owner has to be enough for the refusal.
                      fs::permissions(dir / "old.tbl", fs::perms::owner_read |
                                                           fs::perms::group_all |
                                                           fs::perms::others_all);
                      return dir / "old.tbl";
                    }},
        SaveFailure{"TargetIsAFolder", EISDIR,
                    [](const fs::path& dir) {
                      fs::create_directory(dir / "folder.tbl");
                      return dir / "folder.tbl";
                    }},
        SaveFailure{"FolderDoesNotExist", ENOENT,
                    [](const fs::path& dir) { return dir / "missing" / "game.tbl"; }},
        SaveFailure{"FolderIsAFile", ENOTDIR,
                    [](const fs::path& dir) { return dir / "old.tbl" / "game.tbl"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// -- reader and writer together -----------------------------------------------------------------

TEST(TableRoundTrip, WrittenTableReadsBackTheSame) {
  const Tab tab = FullTable();
  Tab back = Prefilled("other");
  EXPECT_EQ(LoadTableFromText(back, TableFileText(tab)).LinesLeftOut, 0u);
  // ContentOf is compared and not Differences: past the counts, one record holds the stale values
  // of FullTable and the other the empty slots a load leaves.
  EXPECT_EQ(ContentOf(back), ContentOf(tab));
  EXPECT_EQ(TableFileText(back), TableFileText(tab));
}

TEST(TableRoundTrip, ThroughAFile) {
  TempFolder dir;
  const Tab tab = FullTable();
  SaveTable(tab, dir / "game.tbl");
  Tab back;
  LoadTable(back, dir / "game.tbl");
  EXPECT_EQ(ContentOf(back), ContentOf(tab));
}

struct RewriteCase {
  const char* name;
  std::string read;
  std::string written;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
  *os << c.name;
}

class TableRewrite : public ::testing::TestWithParam<RewriteCase> {};

// Shows what a save after a load does to a file: CR LF at the line ends, an empty line at the
// close, "=" after the star and slash, and lines that fit no form gone.
TEST_P(TableRewrite, SavingWhatWasReadGivesThisFile) {
  Tab tab;
  LoadTableFromText(tab, GetParam().read);
  EXPECT_EQ(TableFileText(tab), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableRewrite,
    ::testing::Values(
        RewriteCase{"OneLineWithoutEnd", "41=A", "41=A\r\n\r\n"},
        RewriteCase{"SameKeyTwice", "41=A\n41=B\n", "41=A\r\n41=B\r\n\r\n"},
        // ignored lines and the file's order are lost; the record decides the order
        RewriteCase{"CommentsAndOrder",
                    "; comment\r\n(10h)Start\r\n8140=the\r\n41=A\r\n/=FF\r\n[Menu]\r\n*=FE\r\n"
                    "ignored line\r\n",
                    "[Menu]\r\n*=FE\r\n/=FF\r\n41=A\r\n8140=the\r\n(10h)Start\r\n\r\n"},
        RewriteCase{"LfAndCtrlZ", "41=A\n42=B\n\x1a\n43=C\n", "41=A\r\n42=B\r\n\r\n"},
        RewriteCase{"CodeSeparatorBecomesEquals", "*xFE\n/yFF\n", "*=FE\r\n/=FF\r\n\r\n"},
        RewriteCase{"LongTextIsCut", "41=" + Repeat('t', 30) + "\n",
                    "41=" + Repeat('t', 20) + "\r\n\r\n"},
        RewriteCase{"Empty", "", "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableRoundTrip, WhatDoesNotComeBack) {
  {
    Tab tab;  // a name with "=" at its 2nd character reads back as an entry
    // Written as "[a=b]", where the "=" is the third character of the line, so the reader splits
    // it into the key "[a" and the text "b]".
    tab.TableName = "a=b";
    Tab back;
    LoadTableFromText(back, TableFileText(tab));
    EXPECT_EQ(back.TableName, "");
    EXPECT_THAT(Entries(back, 1), ElementsAre(Pair{"[a", "b]"}));
  }
  {
    Tab tab;  // a code of 126 characters gives a line of 128
    tab.EndCode = Repeat('c', 126);
    tab.LineBreakCode = Repeat('c', 125);
    Tab back;
    LoadTableFromText(back, TableFileText(tab));
    EXPECT_EQ(back.EndCode, "");
    EXPECT_EQ(back.LineBreakCode, Repeat('c', 125));
  }
  {
    Tab tab;  // an empty key is written as "=text"
    // The key of slot 0 stays empty, and "=lost" has its "=" in the first place, where no entry
    // has it. Two entries are written and one comes back.
    tab.Texts1[0] = "lost";
    tab.Keys1[1] = "42";
    tab.Texts1[1] = "kept";
    tab.Counts[0] = 2;
    Tab back;
    LoadTableFromText(back, TableFileText(tab));
    EXPECT_THAT(Entries(back, 1), ElementsAre(Pair{"42", "kept"}));
  }
}

// Tables made of any bytes the format can carry (no CR, LF or Ctrl+Z; no "=" where it would start
// an entry; no ")" in a bookmark address) read back exactly as they were written.
TEST(TableRoundTrip, RandomTablesReadBackTheSame) {
  // A fixed seed makes the run repeatable, and the trace names it beside the number of the table
  // that failed.
  constexpr unsigned kSeed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 random(kSeed);
  const auto upTo = [&](std::size_t n) {
    // Both ends are included, so upTo(3) gives one of the four values 0 to 3.
    return std::uniform_int_distribution<std::size_t>(0, n)(random);
  };
  const auto text = [&](std::size_t maxLength, std::string_view banned) {
    std::string s(upTo(maxLength), '\0');
    for (char& c : s) {
      do {
        // Draws again until the byte is one the format can carry in this place. CR would be
        // dropped, LF would end the line and Ctrl+Z the file.
        c = static_cast<char>(upTo(255));
      } while (c == '\r' || c == '\n' || c == '\x1a' || banned.find(c) != std::string_view::npos);
    }
    return s;
  };
  const auto count = [&](std::size_t most) {
    // One draw in four gives an empty list and one a full list, so both limits come up often. The
    // rest give up to 40, or up to the limit where that is lower.
    switch (upTo(3)) {
      case 0:
        return std::size_t{0};
      case 1:
        return most;
      default:
        return upTo(std::min<std::size_t>(most, 40));
    }
  };
  static constexpr char kDigits[] = "0123456789ABCDEFabcdefXYZ";

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("table " + std::to_string(round));
    Tab tab = Prefilled("stale");
    tab.TableName = text(kTableNameMax, "=");
    // Star or slash and the "=" take two of the 127 characters a line may have, which leaves 125
    // for the code.
    tab.LineBreakCode = text(125, "");
    tab.EndCode = text(125, "");
    for (int n = 1; n <= 4; ++n) {
      // At most 255, so that the cast to std::uint8_t below loses nothing.
      const std::size_t entries = count(255);
      for (std::size_t k = 0; k < entries; ++k) {
        std::string digits(2 * static_cast<std::size_t>(n), '0');
        // sizeof counts the terminating zero, so the last of the 25 characters is at sizeof - 2.
        // X, Y and Z are among them because keys are not checked for being hex digits.
        for (char& c : digits) c = kDigits[upTo(sizeof kDigits - 2)];
        tab.Keys(n)[k] = KeyFormOf(digits);
        tab.Texts(n)[k] = text(kEntryTextMax, "");
      }
      tab.Counts[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(entries);
    }
    tab.Counts[4] = static_cast<std::uint8_t>(count(kBookmarkSlots));
    for (std::size_t k = 0; k < tab.Counts[4]; ++k) {
      // A ")" would end the address early, and an "=" could make the line an entry before the
      // bracket closes. The name after the bracket may hold both.
      tab.MarkKeys[k] = text(kBookmarkFieldMax, ")=");
      tab.MarkValues[k] = text(kBookmarkFieldMax, "");
    }

    const std::string written = TableFileText(tab);
    Tab back = Prefilled("other");  // an empty code is not written, and the reader empties it
    ASSERT_EQ(LoadTableFromText(back, written).LinesLeftOut, 0u);
    ASSERT_TRUE(ContentOf(back) == ContentOf(tab));
    ASSERT_EQ(TableFileText(back), written);
  }
}

// -- built-in table -----------------------------------------------------------------------------

TEST(UseAsciiTable, FillsSlots19To255AndCounts236) {
  const Tab before = Prefilled("old");
  Tab tab = before;
  UseAsciiTable(tab);

  Tab expected = before;
  for (unsigned code = 19; code <= 255; ++code) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", code);
    // Slot and code are the same number here, so the key of slot 0x41 is "41".
    expected.Keys1[code] = digits;
    const char character = static_cast<char>(code);
    expected.Texts1[code] = std::string_view(&character, 1);
  }
  // A count of 236 puts slots 0 to 235 in force. Those from 236 on are written too, and those
  // below 19 keep what the record held.
  expected.Counts[0] = 236;
  // The built-in table comes from no file, so the old path has to go.
  expected.TableFile.clear();
  EXPECT_THAT(Differences(tab, expected), IsEmpty());

  // spot checks that do not go through the loop above
  EXPECT_EQ(tab.Keys1[19], "13");
  EXPECT_EQ(tab.Keys1[0x1a], "1A");
  EXPECT_EQ(tab.Texts1[0x1a].view(), std::string_view("\x1a", 1));
  EXPECT_EQ(tab.Keys1[0xab], "AB");
  EXPECT_EQ(tab.Keys1[235], "EB");
  EXPECT_EQ(tab.Keys1[255], "FF");
  EXPECT_EQ(tab.Texts1[255].view(), "\xff");
  EXPECT_EQ(tab.Keys1[18], "oldk1.18");
}

// -- encodings ----------------------------------------------------------------------------------

constexpr std::string_view kMark = "\xEF\xBB\xBF";
// One character of three bytes, which makes a mix-up of bytes and characters show in the tests
// below.
const std::string kKanji = "\xE6\xBC\xA2";  // 漢

// Does for characters of several bytes what Repeat does for a single char.
std::string Times(std::string_view text, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += text;
  return out;
}

TEST(TableFileEncodingOf, TheMarkOrWellFormedHighBytesMakeUtf8) {
  // The mark settles the encoding even when ill-formed bytes follow. Without it a text needs at
  // least one high byte, and well-formed UTF-8 throughout, to count as UTF-8; plain ASCII stays
  // Windows-1250. A mark further in is just another well-formed character, so that case is UTF-8
  // with no mark recorded.
  const struct {
    const char* name;
    std::string content;
    TextEncoding encoding;
    bool mark;
  } cases[] = {
      {"MarkAlone", std::string(kMark), TextEncoding::Utf8, true},
      {"MarkThenAscii", std::string(kMark) + "41=A\n", TextEncoding::Utf8, true},
      {"MarkThenIllFormed", std::string(kMark) + "41=\xB9\n", TextEncoding::Utf8, true},
      {"WellFormedHighByte", "41=\xC4\x85\n", TextEncoding::Utf8, false},
      {"FourByteCharacter", "41=\xF0\x9F\x98\x80\n", TextEncoding::Utf8, false},
      {"AsciiOnly", "41=A\r\n[Name]\r\n", TextEncoding::Cp1250, false},
      {"Empty", "", TextEncoding::Cp1250, false},
      {"Windows1250Polish", "41=\xB9\xE6\xEA\n", TextEncoding::Cp1250, false},
      {"OneGoodOneBad", "41=\xC4\x85\n42=\xB9\n", TextEncoding::Cp1250, false},
      {"CutAtTheEnd", "41=\xE6\xBC", TextEncoding::Cp1250, false},
      {"OverlongSlash", "41=\xC0\xAF\n", TextEncoding::Cp1250, false},
      {"Surrogate", "41=\xED\xA0\x80\n", TextEncoding::Cp1250, false},
      {"MarkNotAtTheStart", "41=A\n\xEF\xBB\xBF", TextEncoding::Utf8, false},
      {"HalfAMark",
       "\xEF\xBB"
       "41=A\n",
       TextEncoding::Cp1250, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TableFileEncoding e = TableFileEncodingOf(c.content);
    EXPECT_EQ(e.encoding, c.encoding);
    EXPECT_EQ(e.byteOrderMark, c.mark);
    // Loads the same bytes as well, since the record has to carry the encoding that was found for
    // the writer to use.
    Tab tab;
    LoadTableFromText(tab, c.content);
    EXPECT_EQ(tab.Encoding, c.encoding);
    EXPECT_EQ(tab.ByteOrderMark, c.mark);
  }
}

TEST(LoadTableFromText, TheMarkIsNoPartOfTheFirstLine) {
  // The last line has 127 characters. It would be too long and give no entry if the mark counted
  // towards it.
  for (const std::string& first :
       std::vector<std::string>{"[Name]", "41=A", "*=FE", "(10h)x", "41=" + Repeat('x', 124)}) {
    SCOPED_TRACE(first);
    Tab plain, marked;
    LoadTableFromText(plain, first + "\n");
    LoadTableFromText(marked, std::string(kMark) + first + "\n");
    EXPECT_EQ(marked.TableName, plain.TableName);
    EXPECT_EQ(Entries(marked, 1), Entries(plain, 1));
    EXPECT_EQ(marked.LineBreakCode, plain.LineBreakCode);
    EXPECT_EQ(marked.Counts, plain.Counts);
  }
}

// Where a text is cut: a size sweep in both encodings, with the kept part never ending inside a
// character.
TEST(LoadTableFromText, TextsAreCutAtTwentyCharactersNeverInsideOne) {
  for (std::size_t n = 0; n <= 25; ++n) {
    SCOPED_TRACE(n);
    Tab utf8;
    // The second text puts a kanji after n letters. At n = 19 it is the twentieth character and
    // stays whole, and at n = 20 it drops out whole. It also supplies the high bytes that make the
    // file UTF-8 when n is 0.
    LoadTableFromText(utf8, "8140=" + Times(kKanji, n) + "\n8141=" + Times("a", n) + kKanji + "\n");
    ASSERT_EQ(utf8.Encoding, TextEncoding::Utf8);
    EXPECT_EQ(utf8.Texts2[0], Times(kKanji, std::min<std::size_t>(n, 20)));
    EXPECT_EQ(utf8.Texts2[1], n < 20 ? Times("a", n) + kKanji : Times("a", 20));
    // "ĘŚ" in Windows-1250 is CA 8C, which is also a UTF-8 character: cut by bytes all the same
    Tab cp1250;
    // The lone B9 in the second entry is not well-formed UTF-8 and turns the whole file into
    // Windows-1250, although the bytes of the first entry would pass.
    LoadTableFromText(cp1250, "41=" + Times("\xCA\x8C", n) + "\n42=\xB9\n");
    ASSERT_EQ(cp1250.Encoding, TextEncoding::Cp1250);
    EXPECT_EQ(cp1250.Texts1[0], Times("\xCA\x8C", n).substr(0, 20));
  }
  // a marked file that is not UTF-8 throughout counts a stray byte as one character
  Tab mixed;
  LoadTableFromText(mixed, std::string(kMark) + "41=\xB9" + Times(kKanji, 25) + "\n");
  // The stray byte takes one of the 20 places, which leaves 19 for the kanji.
  EXPECT_EQ(mixed.Texts1[0], "\xB9" + Times(kKanji, 19));
  // names and bookmark fields alike
  Tab names;
  LoadTableFromText(
      names, "[" + Times(kKanji, 45) + "]\n(" + Times(kKanji, 31) + ")" + Times(kKanji, 35) + "\n");
  EXPECT_EQ(names.TableName, Times(kKanji, 40));
  EXPECT_EQ(names.MarkKeys[0], Times(kKanji, 30));
  EXPECT_EQ(names.MarkValues[0], Times(kKanji, 30));
}

// Line lengths and the "=" of an entry count characters in a UTF-8 table.
TEST(ClassifyTableLine, CountsUtf8Characters) {
  const std::string e = "\xC3\xA9";  // é
  // The cases differ between counting characters and counting bytes. In "EqualsAtFourthCharacter"
  // the "=" is the fourth character but the fifth byte, where it would make a two-byte key. One
  // kanji is a line of one character, too short, though it has three bytes.
  const struct {
    const char* name;
    std::string line;
    TableLineKind kind;
    std::string key, text;
  } cases[] = {
      {"127Characters", "41=" + Times(kKanji, 124), TableLineKind::Entry, "41", Times(kKanji, 124)},
      {"128Characters", "41=" + Times(kKanji, 125), TableLineKind::Length, "", ""},
      {"OneCharacter", kKanji, TableLineKind::Length, "", ""},
      {"TwoCharacterKey", e + "e=x", TableLineKind::Entry, e + "e", "x"},
      {"FourCharacterKey", e + e + "41=x", TableLineKind::Entry, e + e + "41", "x"},
      {"EqualsAtFourthCharacter", e + "ab=x", TableLineKind::NoForm, "", ""},
      {"CodeSkipsTheSecondCharacter", "/" + e + "FF", TableLineKind::EndCode, "", "FF"},
      {"LineBreakAsWritten", "*=" + kKanji, TableLineKind::LineBreak, "", kKanji},
      {"Bookmark", "(" + e + ")" + kKanji, TableLineKind::Bookmark, e, kKanji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TableLine line = ClassifyTableLine(c.line, TextEncoding::Utf8);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.key, c.key);
    // The text comes back uncut, all 124 kanji of the first case. Cutting to 20 happens when the
    // text is stored in the record.
    EXPECT_EQ(line.text, c.text);
  }
  // the same bytes read as Windows-1250 count one a byte
  EXPECT_EQ(ClassifyTableLine("41=" + Times(kKanji, 124)).kind, TableLineKind::Length);
  // By bytes the "=" is in the fourth place, where no entry has it.
  EXPECT_EQ(ClassifyTableLine(e + "e=x").kind, TableLineKind::NoForm);
}

TEST(KeyFormOf, PairsCharactersOfTheTablesEncoding) {
  const std::string e = "\xC3\xA9";
  // By characters the two é make one pair. Without the encoding, as in the third check, the two
  // bytes of each é pair up, and the key has three parts.
  EXPECT_EQ(KeyFormOf(e + e + "41", TextEncoding::Utf8), e + e + "|$41");
  EXPECT_EQ(KeyFormOf("8b40", TextEncoding::Utf8), "8b|$40");
  EXPECT_EQ(KeyFormOf(e + e + "41"), "\xC3\xA9|$\xC3\xA9|$41");
  // PlainKeyOf needs no encoding: the bytes of a multi-byte UTF-8 character are 0x80 or higher, so
  // none of them is a dollar or a bar.
  EXPECT_EQ(PlainKeyOf(KeyFormOf(e + e + "41", TextEncoding::Utf8)), e + e + "41");
}

// Translators' tables are written back in the encoding, line ends aside (the writer ends lines in
// CR LF and adds one empty line), with the mark where they had it and keys in their letter case.
TEST(TableRoundTrip, TranslatorsTablesAreWrittenBackAsRead) {
  const struct {
    const char* name;
    fixtures::TableFixture table;
    TextEncoding encoding;
  } cases[] = {{"Japanese", fixtures::JapaneseTable(), TextEncoding::Utf8},
               {"EnglishWithMark", fixtures::EnglishGameTable(true), TextEncoding::Utf8},
               {"EnglishWithoutMark", fixtures::EnglishGameTable(false), TextEncoding::Utf8},
               {"Lowercase", fixtures::LowercaseKeyTable(), TextEncoding::Cp1250},
               {"Polish", fixtures::PolishCp1250Table(), TextEncoding::Cp1250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.table.FileText();
    Tab tab;
    EXPECT_EQ(LoadTableFromText(tab, file).LinesLeftOut, 0u);
    EXPECT_EQ(tab.Encoding, c.encoding);
    EXPECT_EQ(tab.ByteOrderMark, c.table.byteOrderMark);
    EXPECT_EQ(tab.TableName, c.table.name);
    // The record keeps entries by length and the fixture in one list, so the four counts are added
    // up to show that no line was lost.
    std::size_t counted = 0;
    for (int n = 1; n <= 4; ++n) counted += tab.Count(n);
    EXPECT_EQ(counted, c.table.entries.size());
    fixtures::TableFixture written = c.table;
    written.lineEnd = "\r\n";
    EXPECT_EQ(TableFileText(tab), written.FileText() + "\r\n");
  }
  const Tab japanese = [] {
    Tab tab;
    LoadTableFromText(tab, fixtures::JapaneseTable().FileText());
    return tab;
  }();
  EXPECT_EQ(japanese.Count(1), 158u);
  EXPECT_EQ(japanese.Count(2), 6879u);
  // The last of the 6879 slots, so the table was read to its end, and with the key's lowercase
  // digits kept.
  EXPECT_EQ(japanese.Keys2[6878].substr(0, 2), "e5");
}

TEST(SaveTable, WritesAUtf8TableWithItsMarkThroughAFile) {
  TempFolder dir;
  Tab tab;
  LoadTableFromText(tab, fixtures::EnglishGameTable(true).FileText());
  SaveTable(tab, dir / "game.tbl");
  const std::string written = ReadFile(dir / "game.tbl");
  // The mark stands directly before the name's bracket, with no line end between them.
  EXPECT_TRUE(written.starts_with(std::string(kMark) + "[Sample Quest]\r\n"));
  Tab back;
  LoadTable(back, dir / "game.tbl");
  EXPECT_TRUE(vexil::testing::SameRecord(back, tab));
}

TEST(UseAsciiTable, WritesUtf8TextsIntoAUtf8Record) {
  Tab tab;
  // A UTF-8 table with 40 two-byte entries, which the built-in one-byte table must leave in place.
  LoadTableFromText(tab, fixtures::JapaneseTable(40).FileText());
  UseAsciiTable(tab);
  EXPECT_EQ(tab.Encoding, TextEncoding::Utf8);
  EXPECT_EQ(tab.Count(1), 236u);
  EXPECT_EQ(tab.Texts1[0x41], "A");
  // Slot B9 stands for the byte B9, which is ą in Windows-1250. The record is UTF-8, so the text
  // holds that character's two bytes. In a Windows-1250 record it would be the byte itself.
  EXPECT_EQ(tab.Texts1[0xB9], "\xC4\x85");  // ą
  EXPECT_EQ(tab.Texts1[0x81], "\xC2\x81");  // undefined in the code page: U+0081
  EXPECT_EQ(tab.Texts1[18], "2");           // the table's own entry below slot 19 is kept
  EXPECT_EQ(tab.Count(2), 40u);
  tab.Texts1[0x1A] = "x";  // Ctrl+Z as a text would end the file written
  const std::string file = TableFileText(tab);
  EXPECT_TRUE(IsWellFormedUtf8(file));
  Tab back;
  LoadTableFromText(back, file);
  EXPECT_EQ(back.Encoding, TextEncoding::Utf8);
  for (int n = 1; n <= 2; ++n) EXPECT_EQ(Entries(back, n), Entries(tab, n));
}

TEST(ConvertTableToUtf8, EveryFieldBecomesUtf8AndTheFileReadsBackTheSame) {
  Tab tab;
  // Puts a high byte into the name, both codes, a key, texts and a bookmark. The lone BF in the
  // name is enough to make the file Windows-1250.
  LoadTableFromText(tab, "[Za\xBF\xF3\xB3\xE6]\r\n*=\xB9\r\n/=\xEA\r\n\xB9\xE6=key\r\n41=" +
                             Repeat('\xB3', 20) + "\r\n8140=\x81\x83\r\n(\xF3h)\xBF\r\n");
  ASSERT_EQ(tab.Encoding, TextEncoding::Cp1250);
  tab.Texts1[5] = "\xE6";            // a slot out of force goes along
  const std::string l = "\xC5\x82";  // ł
  ConvertTableToUtf8(tab);
  EXPECT_EQ(tab.Encoding, TextEncoding::Utf8);
  EXPECT_EQ(tab.TableName, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
  EXPECT_EQ(tab.LineBreakCode, "\xC4\x85");
  EXPECT_EQ(tab.EndCode, "\xC4\x99");
  EXPECT_EQ(tab.Keys1[0], "\xC4\x85\xC4\x87");
  // Twenty bytes have become forty, which fit because a UTF-8 record counts characters. A limit in
  // bytes would cut the text to ten.
  EXPECT_EQ(tab.Texts1[1], Times(l, 20));  // twenty characters stay twenty
  EXPECT_EQ(tab.Texts2[0], "\xC2\x81\xC2\x83");
  EXPECT_EQ(tab.MarkKeys[0], "\xC3\xB3h");
  EXPECT_EQ(tab.MarkValues[0], "\xC5\xBC");
  EXPECT_EQ(tab.Texts1[5], "\xC4\x87");
  const std::string file = TableFileText(tab);
  EXPECT_TRUE(IsWellFormedUtf8(file));
  Tab back;
  LoadTableFromText(back, file);
  EXPECT_EQ(ContentOf(back), ContentOf(tab));
  EXPECT_EQ(back.Encoding, TextEncoding::Utf8);

  // The copy is taken before the second call, which would spoil the record if it read UTF-8 bytes
  // as Windows-1250 once more.
  const Tab utf8 = back;
  ConvertTableToUtf8(back);  // UTF-8 already: nothing changes
  EXPECT_TRUE(vexil::testing::SameRecord(back, utf8));
}

TEST(TextForTable, KeepsWindows1250WhileItHoldsTheTextElseTurnsTheRecordToUtf8) {
  Tab tab;
  LoadTableFromText(tab, "41=\xB9\r\n");
  // The text is given in UTF-8 and comes back in the record's encoding. All four letters exist in
  // Windows-1250, so eight bytes become four and the record stays as it is.
  EXPECT_EQ(TextForTable(tab, "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"), "\xBF\xF3\xB3\xE6");  // żółć
  EXPECT_EQ(tab.Encoding, TextEncoding::Cp1250);
  EXPECT_EQ(TextForTable(tab, "\xB9"), "\xB9");  // not UTF-8: its bytes, the record as it was
  EXPECT_EQ(tab.Encoding, TextEncoding::Cp1250);
  // Windows-1250 has no kanji, so the call changes the record itself along with answering. A
  // caller has to use the answer with the record as it is after the call.
  EXPECT_EQ(TextForTable(tab, kKanji), kKanji);
  EXPECT_EQ(tab.Encoding, TextEncoding::Utf8);
  EXPECT_EQ(tab.Texts1[0], "\xC4\x85");  // what the record held is converted with it
  // ą would fit Windows-1250, but the record is UTF-8 by now and is not turned back, so the text
  // keeps its two bytes.
  EXPECT_EQ(TextForTable(tab, "\xC4\x85"), "\xC4\x85");
  EXPECT_EQ(tab.Encoding, TextEncoding::Utf8);
}

}  // namespace
}  // namespace vexil
