/*
 * Shows a table's entries as rows a user can edit and stores such rows back, with the rules for
 * both directions pinned down. ViewRows reads the slots in force and gives plain keys, while
 * ApplyView takes a view number, a name and rows, writes them into the Tab, and answers with an
 * ApplyRefusal when a row cannot be stored. Views 1 to 4 stand for keys of that many bytes, and
 * kCodesView for the line break and end codes. Tests of ApplyView mostly start from a filled
 * record and compare it with an untouched one, so that a write outside the view's own group shows.
 * The closing tests send ViewRows straight into ApplyView and repeat the cutting rules for UTF-8
 * cells.
 */
#include "table/table_edit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "table/tab.h"

namespace vexil {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in EditRow's own
// namespace. Moved into the unnamed namespace below it would not be found, and a failed
// ElementsAre would no longer print the key and value this way.
void PrintTo(const EditRow& row, std::ostream* os) {
  *os << "('" << row.Key << "', '" << row.Value << "')";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Reason = ApplyRefusal::Reason;

// Every slot of every key length holds something of its own, so that a write to the wrong slot
// or the wrong length shows.
Tab Prefilled() {
  Tab tab;
  tab.LineBreakCode = "FE";
  tab.EndCode = "FF";
  tab.TableName = "old name";
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < kTableSlots; ++k) {
      // Length 2, slot 7 gives the key "k2.7" and the text "t2.7", so a misplaced value tells
      // where it came from.
      const std::string place = std::to_string(n).append(".").append(std::to_string(k));
      tab.Keys(n)[k] = std::string("k").append(place);
      tab.Texts(n)[k] = std::string("t").append(place);
    }
  }
  // Index n - 1 counts the keys of n bytes. The counts are far lower than the number of filled
  // slots, which leaves stale values past them for the tests to watch.
  tab.Counts = {3, 2, 1, 1, 0};
  return tab;
}

// n-byte rows with keys of 2n digits and texts naming the row.
std::vector<EditRow> Rows(int n, std::size_t count) {
  std::vector<EditRow> rows;
  for (std::size_t r = 0; r < count; ++r) {
    std::string key;
    for (int b = 0; b < n; ++b) {
      // Row 0 of two-byte keys is 0A1A and row 1 is 1A2A. The digits come round again after 16
      // rows, so longer views hold repeated keys and the texts r1, r2 and so on tell the rows
      // apart.
      key += "0123456789ABCDEF"[(r + static_cast<std::size_t>(b)) % 16];
      key += 'A';
    }
    rows.push_back({key, std::string("r").append(std::to_string(r + 1))});
  }
  return rows;
}

// -- removing the joins -------------------------------------------------------------------------

TEST(RemoveKeyJoins, RemovesEveryJoinInOnePassFromTheLeft) {
  // A join is a bar followed by a dollar. In "||$$" the middle two characters go, and the bar and
  // dollar that then meet are not looked at again, which leaves "|$". In the same way "$|$|" loses
  // its middle pair and keeps "$|".
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},       {"41", "41"}, {"81|$40", "8140"}, {"01|$02|$03|$04", "01020304"},
      {"a|$b", "ab"}, {"|$", ""},   {"|$|$", ""},       {"||$$", "|$"},
      {"|", "|"},     {"$|", "$|"}, {"$|$|", "$|"},     {"x|", "x|"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveKeyJoins(c.text), c.expected) << c.text;
}

// -- the views ----------------------------------------------------------------------------------

TEST(ViewRows, EntryViewsShowTheEntriesInForceInSlotOrderWithPlainKeys) {
  Tab tab;
  // Writing at index size() makes the column one longer, so the four keys land in slots 0 to 3.
  // The last of them lies past the count of 3 set below and must not be shown.
  for (const char* key : {"41", "42", "43", "stale"}) tab.Keys1[tab.Keys1.size()] = key;
  tab.Texts1[0] = "A";
  tab.Texts1[1] = "B";
  tab.Texts1[2] = "C";
  tab.Keys2[0] = "81|$40";
  tab.Texts2[0] = "the";
  tab.Keys2[1] = "81|$41";
  tab.Texts2[1] = "a|$b";  // a text keeps its joins
  // No text is stored beside this key, so its row is expected with an empty value.
  tab.Keys3[0] = "01|$02|$03";
  tab.Keys4[0] = "01|$02|$03|$04";
  tab.Texts4[0] = "four";
  tab.Counts = {3, 2, 1, 1, 0};

  EXPECT_THAT(ViewRows(tab, 1),
              ElementsAre(EditRow{"41", "A"}, EditRow{"42", "B"}, EditRow{"43", "C"}));
  EXPECT_THAT(ViewRows(tab, 2), ElementsAre(EditRow{"8140", "the"}, EditRow{"8141", "a|$b"}));
  EXPECT_THAT(ViewRows(tab, 3), ElementsAre(EditRow{"010203", ""}));
  EXPECT_THAT(ViewRows(tab, 4), ElementsAre(EditRow{"01020304", "four"}));

  tab.Counts = {};  // the slots still hold keys, none in force
  for (int n = 1; n <= 4; ++n) EXPECT_THAT(ViewRows(tab, n), IsEmpty()) << n;
}

// One code is enough for both rows to appear, the unset one with an empty key. The line break row
// comes first, an order that matters because ApplyView takes the codes by position and not by the
// label in the value column.
TEST(ViewRows, TheCodesViewHasItsTwoRowsOnlyWhenACodeIsSet) {
  Tab tab;
  EXPECT_THAT(ViewRows(tab, kCodesView), IsEmpty());
  tab.EndCode = "FF";
  EXPECT_THAT(ViewRows(tab, kCodesView),
              ElementsAre(EditRow{"", "NL_DTE"}, EditRow{"FF", "KD_DTE"}));
  tab.LineBreakCode = "F|$E";  // codes are shown as they are
  tab.EndCode.clear();
  EXPECT_THAT(ViewRows(tab, kCodesView),
              ElementsAre(EditRow{"F|$E", "NL_DTE"}, EditRow{"", "KD_DTE"}));
}

// The record is filled, so a view number that slipped through to one of the entry arrays would
// give rows here.
TEST(ViewRows, NoOtherViewShowsAnything) {
  const Tab tab = Prefilled();
  for (const int view : {0, 6, -1}) EXPECT_THAT(ViewRows(tab, view), IsEmpty()) << view;
}

// -- applying entry views -----------------------------------------------------------------------

struct KeyCase {
  // In these cases the view number is also the key's length in bytes.
  int view;
  const char* cell;
  const char* stored;
};

// From two bytes up, the first 2n characters are taken in pairs with a join between them: in view
// 2, "814142" is cut to "8141" and stored as "81|$41". View 1 neither cuts nor joins, so "4142"
// stays whole.
TEST(ApplyView, KeysAreTakenTwoCharactersAByteAndTheRestIgnored) {
  const KeyCase cases[] = {
      {1, "41", "41"},
      {1, "4142", "4142"},  // a 1-byte key is stored as typed
      {1, "4", "4"},
      {1, "a|$b", "a|$b"},
      {2, "8141", "81|$41"},
      {2, "814142", "81|$41"},
      {2, "8a4g", "8a|$4g"},  // nothing checks the digits
      {3, "010203", "01|$02|$03"},
      {3, "0102030405", "01|$02|$03"},
      {4, "01020304", "01|$02|$03|$04"},
      {4, "0102030405060708", "01|$02|$03|$04"},
  };
  for (const KeyCase& c : cases) {
    Tab tab = Prefilled();
    // Rows that are passed over give std::nullopt as well, so the slot and the count have to be
    // checked besides the answer.
    EXPECT_EQ(ApplyView(tab, c.view, "n", {{c.cell, "x"}}), std::nullopt) << c.cell;
    EXPECT_EQ(tab.Keys(c.view)[0], c.stored) << c.cell;
    EXPECT_EQ(tab.Texts(c.view)[0], "x");
    // Prefilled counts three one-byte and two two-byte entries, so in those views the count has to
    // fall to the single row applied.
    EXPECT_EQ(tab.Count(c.view), 1u);
  }
}

TEST(ApplyView, RowsReplaceTheEntriesOfTheirLengthAndNothingElse) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    Tab tab = Prefilled();
    const Tab before = tab;
    // Five rows are more than Prefilled counts for a length, so here the count has to rise.
    const std::vector<EditRow> rows = Rows(n, 5);
    ASSERT_EQ(ApplyView(tab, n, "new name", rows), std::nullopt);

    EXPECT_EQ(tab.TableName, "new name");
    EXPECT_EQ(tab.Count(n), 5u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // For n = 1 the key is a single pair, which KeyFormOf leaves as it is, so this agrees with
      // view 1 storing keys as typed.
      EXPECT_EQ(tab.Keys(n)[r], KeyFormOf(rows[r].Key));
      EXPECT_EQ(tab.Texts(n)[r], rows[r].Value);
    }
    // Slots past the new count keep what they held.
    EXPECT_EQ(tab.Keys(n)[5], before.Keys(n)[5]);
    EXPECT_EQ(tab.Texts(n)[5], before.Texts(n)[5]);
    for (int other = 1; other <= 4; ++other) {
      if (other == n) continue;
      EXPECT_EQ(tab.Count(other), before.Count(other));
      EXPECT_EQ(tab.Keys(other), before.Keys(other));
      EXPECT_EQ(tab.Texts(other), before.Texts(other));
    }
    EXPECT_EQ(tab.LineBreakCode, "FE");
    EXPECT_EQ(tab.EndCode, "FF");
  }
}

TEST(ApplyView, FewerRowsLowerTheCountAndLeaveTheSlotsPastIt) {
  // Of three entries in force one remains. The other two stay in slots 1 and 2, where a count
  // raised without writing the slots would bring them back.
  Tab tab = Prefilled();
  ASSERT_EQ(ApplyView(tab, 1, "n", {{"41", "A"}}), std::nullopt);
  EXPECT_EQ(tab.Counts[0], 1);
  EXPECT_EQ(tab.Keys1[1], "k1.1");
  EXPECT_EQ(tab.Keys1[2], "k1.2");
}

TEST(ApplyView, TextsAreCutTo20AndTheNameTo40) {
  Tab tab = Prefilled();
  // Cells that are too long are cut without a refusal, 25 characters to 20 and 50 to 40. A key
  // that is too short is refused instead, as the tests of the limits show.
  ASSERT_EQ(ApplyView(tab, 1, std::string(50, 'n'), {{"41", std::string(25, 't')}}), std::nullopt);
  EXPECT_EQ(tab.Texts1[0], std::string(20, 't'));
  EXPECT_EQ(tab.TableName, std::string(40, 'n'));
}

TEST(ApplyView, AnEmptyFirstKeyBeforeOtherRowsStoresOnlyTheName) {
  // The first key is empty in these views, yet some other cell is filled: a text beside it or a
  // later row. That separates them from the wholly blank views of the next test, which do empty
  // their group.
  const std::vector<std::vector<EditRow>> views = {
      {{"", "A"}, {"42", "B"}},
      {{"", ""}, {"42", "B"}},
      {{"", "A"}},
  };
  for (const int view : {1, 2, 3, 4, kCodesView}) {
    for (const auto& rows : views) {
      Tab tab = Prefilled();
      Tab expected = Prefilled();
      expected.TableName = "only";
      EXPECT_EQ(ApplyView(tab, view, "only", rows), std::nullopt);
      EXPECT_EQ(tab.Counts, expected.Counts) << view;
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Keys(n), expected.Keys(n));
      EXPECT_EQ(tab.TableName, "only");
      EXPECT_EQ(tab.LineBreakCode, "FE");
      EXPECT_EQ(tab.EndCode, "FF");
    }
  }
  // Even a view far too long for the table: its rows are not applied, so nothing is refused.
  Tab tab = Prefilled();
  std::vector<EditRow> rows = Rows(2, 300);
  rows[0].Key.clear();
  EXPECT_EQ(ApplyView(tab, 2, "n", rows), std::nullopt);
  EXPECT_EQ(tab.Counts[1], 2);
}

TEST(ApplyView, AnEmptiedViewEmptiesItsGroupAndNothingElse) {
  // Every row deleted, or every cell emptied.
  const std::vector<std::vector<EditRow>> views = {{}, {{"", ""}}, {{"", ""}, {"", ""}}};
  for (const auto& rows : views) {
    for (int view = 1; view <= 4; ++view) {
      SCOPED_TRACE(std::to_string(rows.size()) + " rows in view " + std::to_string(view));
      Tab tab = Prefilled();
      Tab expected = Prefilled();
      expected.TableName = "n";
      // View 3, for example, has its count at index 2.
      expected.Counts[static_cast<std::size_t>(view - 1)] = 0;
      EXPECT_EQ(ApplyView(tab, view, "n", rows), std::nullopt);
      EXPECT_EQ(tab.Counts, expected.Counts);
      // The slots are no longer in force but keep what they held.
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Keys(n), expected.Keys(n));
      EXPECT_EQ(tab.LineBreakCode, "FE");
      EXPECT_EQ(tab.EndCode, "FF");
      EXPECT_THAT(ViewRows(tab, view), IsEmpty());
    }
    SCOPED_TRACE(std::to_string(rows.size()) + " rows in the codes view");
    Tab tab = Prefilled();
    EXPECT_EQ(ApplyView(tab, kCodesView, "n", rows), std::nullopt);
    // Blank rows clear both codes here. With a filled row 1, an empty row 2 would leave the end
    // code as it was, as the codes view test below shows.
    EXPECT_EQ(tab.LineBreakCode, "");
    EXPECT_EQ(tab.EndCode, "");
    EXPECT_EQ(tab.Counts, Prefilled().Counts);
    EXPECT_THAT(ViewRows(tab, kCodesView), IsEmpty());
  }
  // The last entry of a length goes as the others do.
  Tab tab = Prefilled();
  ASSERT_EQ(ApplyView(tab, 3, "n", {}), std::nullopt);
  EXPECT_EQ(tab.Count(3), 0u);
}

TEST(ApplyView, ALaterEmptyKeyIsStoredInTheOneByteView) {
  // Past the first row, view 1 accepts an empty key because it asks for no minimum length. In
  // views 2 to 4 the same row is refused as a short key.
  Tab tab = Prefilled();
  ASSERT_EQ(ApplyView(tab, 1, "n", {{"41", "A"}, {"", "B"}}), std::nullopt);
  EXPECT_EQ(tab.Counts[0], 2);
  EXPECT_EQ(tab.Keys1[1], "");
  EXPECT_EQ(tab.Texts1[1], "B");
}

TEST(ApplyView, TheOtherViewsStoreOnlyTheName) {
  for (const int view : {0, 6}) {
    Tab tab = Prefilled();
    EXPECT_EQ(ApplyView(tab, view, "n", {{"41", "A"}}), std::nullopt);
    EXPECT_EQ(tab.TableName, "n");
    EXPECT_EQ(tab.Counts, Prefilled().Counts);
    EXPECT_EQ(tab.Keys1, Prefilled().Keys1);
  }
}

// -- the limits ---------------------------------------------------------------------------------

TEST(ApplyView, AViewTakesAnyNumberOfRows) {
  for (int n = 1; n <= 4; ++n) {
    // The numbers lie on both sides of 256, where a count kept in one byte would wrap: 256 rows
    // would read as 0 and 300 as 44.
    for (const std::size_t count : {1u, 2u, 254u, 255u, 256u, 257u, 300u, 1000u, 7000u}) {
      SCOPED_TRACE(std::to_string(n) + " bytes, " + std::to_string(count) + " rows");
      Tab tab = Prefilled();
      const Tab before = tab;
      const std::vector<EditRow> rows = Rows(n, count);
      const std::optional<ApplyRefusal> refusal = ApplyView(tab, n, "named", rows);
      EXPECT_EQ(tab.TableName, "named");
      EXPECT_EQ(refusal, std::nullopt);
      EXPECT_EQ(tab.Count(n), count);
      EXPECT_EQ(tab.Texts(n)[0], rows.front().Value);
      EXPECT_EQ(tab.Texts(n)[count - 1], rows.back().Value);
      EXPECT_EQ(ViewRows(tab, n).size(), count);
      // Slots past the new count keep what they held.
      EXPECT_EQ(tab.Keys(n)[count + 1], before.Keys(n)[count + 1]);
    }
  }
}

TEST(ApplyView, AKeyShorterThanItsBytesIsRefusedAtItsRow) {
  for (int n = 2; n <= 4; ++n) {
    // The lengths run from an empty key up to exactly 2n characters, the first length that is
    // accepted.
    for (std::size_t length = 0; length <= static_cast<std::size_t>(2 * n); ++length) {
      SCOPED_TRACE(std::to_string(n) + " bytes, key of " + std::to_string(length));
      Tab tab = Prefilled();
      const Tab before = tab;
      std::vector<EditRow> rows = Rows(n, 5);
      // Index 2 is the third row, and the refusal counts rows from one. Since the first key is
      // filled, an empty key here is a short one and not a reason to pass over the rows.
      rows[2].Key = std::string(length, '7');
      const std::optional<ApplyRefusal> refusal = ApplyView(tab, n, "named", rows);
      // The name is stored even when the rows are refused.
      EXPECT_EQ(tab.TableName, "named");
      if (length == static_cast<std::size_t>(2 * n)) {
        EXPECT_EQ(refusal, std::nullopt);
        EXPECT_EQ(tab.Count(n), 5u);
        continue;
      }
      ASSERT_NE(refusal, std::nullopt);
      EXPECT_EQ(refusal->Why, Reason::ShortKey);
      EXPECT_EQ(refusal->Row, 3u);
      EXPECT_EQ(refusal->KeyLength, static_cast<std::size_t>(2 * n));
      // The two good rows ahead of the short one are not stored either. A refusal leaves the whole
      // group as it was.
      EXPECT_EQ(tab.Counts, before.Counts);
      EXPECT_EQ(tab.Keys(n), before.Keys(n));
      EXPECT_EQ(tab.Texts(n), before.Texts(n));
    }
  }
}

TEST(ApplyView, TheFirstRowThatCannotBeStoredIsNamed) {
  Tab tab = Prefilled();
  std::vector<EditRow> rows = Rows(3, 300);
  // Rows 10 and 261 are both too short, and the refusal has to name the earlier.
  rows[9].Key = "01";
  rows[260].Key = "";
  const std::optional<ApplyRefusal> refusal = ApplyView(tab, 3, "n", rows);
  ASSERT_NE(refusal, std::nullopt);
  EXPECT_EQ(refusal->Why, Reason::ShortKey);
  EXPECT_EQ(refusal->Row, 10u);

  rows[9] = Rows(3, 1)[0];
  rows[260] = Rows(3, 1)[0];
  // With the other two mended, index 270 is the first short key: four characters where three bytes
  // need six.
  rows[270].Key = "0102";
  const std::optional<ApplyRefusal> later = ApplyView(tab, 3, "n", rows);
  ASSERT_NE(later, std::nullopt);
  EXPECT_EQ(later->Why, Reason::ShortKey);
  EXPECT_EQ(later->Row, 271u);

  // Row 1 too: a key of one character is not empty, so the rows are applied and refused.
  const std::optional<ApplyRefusal> first = ApplyView(tab, 2, "n", {{"8", "x"}});
  ASSERT_NE(first, std::nullopt);
  EXPECT_EQ(first->Row, 1u);
  EXPECT_EQ(tab.Counts[1], 2);
}

// -- applying the codes view --------------------------------------------------------------------

TEST(ApplyView, TheCodesViewSetsTheCodesInRowOrderAndNothingElse) {
  const struct {
    std::vector<EditRow> rows;
    // Prefilled sets FE and FF, so where a case expects one of these without its rows giving it,
    // that code was left alone.
    const char* lineBreak;
    const char* end;
  } cases[] = {
      {{{"FD", "NL_DTE"}, {"FF", "KD_DTE"}}, "FD", "FF"},
      {{{"FD", "NL_DTE"}, {"", "KD_DTE"}}, "FD", "FF"},  // an empty row 2 leaves its code
      {{{"FD", "anything"}}, "FD", "FF"},                // no row 2
      {{{"1", "x"}, {"2", "y"}, {"3", "z"}}, "1", "2"},  // rows past the second are ignored
      {{{"", "NL_DTE"}, {"EE", "KD_DTE"}}, "FE", "FF"},  // row 1 empty: nothing but the name
  };
  for (const auto& c : cases) {
    Tab tab = Prefilled();
    EXPECT_EQ(ApplyView(tab, kCodesView, "codes", c.rows), std::nullopt);
    EXPECT_EQ(tab.LineBreakCode, c.lineBreak);
    EXPECT_EQ(tab.EndCode, c.end);
    EXPECT_EQ(tab.TableName, "codes");
    EXPECT_EQ(tab.Counts, Prefilled().Counts);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Keys(n), Prefilled().Keys(n));
  }
  // The limits are an entry view's: the codes view reads two rows whatever it holds.
  Tab tab = Prefilled();
  std::vector<EditRow> rows = Rows(2, 300);
  // One character would be refused as a short key in view 2, but a code has no set length.
  rows[1].Key = "9";
  EXPECT_EQ(ApplyView(tab, kCodesView, "codes", rows), std::nullopt);
  EXPECT_EQ(tab.EndCode, "9");
}

// -- showing and applying together --------------------------------------------------------------

TEST(ApplyView, ApplyingAViewAsShownKeepsItsEntries) {
  Tab tab;
  tab.Keys1[0] = "41";
  tab.Texts1[0] = "A";
  tab.Keys2[0] = "81|$40";
  tab.Texts2[0] = "the";
  tab.Keys2[1] = "81|$40";  // a second entry of the same key is kept too
  tab.Texts2[1] = "";
  tab.Keys4[0] = "01|$02|$03|$04";
  // Twenty characters is the longest text kept, so applying it again cuts nothing.
  tab.Texts4[0] = std::string(20, 'z');
  tab.LineBreakCode = "FE";
  tab.Counts = {1, 2, 0, 1, 0};
  const Tab before = tab;
  for (const int view : {1, 2, 3, 4, kCodesView}) {
    ASSERT_EQ(ApplyView(tab, view, before.TableName, ViewRows(tab, view)), std::nullopt);
  }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(tab.Keys(n), before.Keys(n));
    EXPECT_EQ(tab.Texts(n), before.Texts(n));
  }
  EXPECT_EQ(tab.Counts, before.Counts);
  EXPECT_EQ(tab.LineBreakCode, "FE");
  EXPECT_EQ(tab.EndCode, "");
}

TEST(ApplyView, AViewAppliedAsShownChangesNoEntryTextsWithJoinsIncluded) {
  Tab tab;
  tab.Keys1[0] = "41";
  tab.Texts1[0] = "x|$y";
  tab.Keys2[0] = "81|$40";
  tab.Texts2[0] = "|$";
  // The view removes the middle join and shows "8|$4". Its four characters pair up as "8|" and
  // "$4", and the join put between them restores "8||$$4". A second removing pass would leave
  // "84", too short for two bytes.
  tab.Keys2[1] = "8||$$4";  // a key whose digits hold a join's characters, from a file
  tab.Texts2[1] = "a||$$b";
  tab.Counts = {1, 2, 0, 0, 0};
  const Tab before = tab;
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(ApplyView(tab, n, "", ViewRows(tab, n)), std::nullopt);
    EXPECT_EQ(tab.Keys(n), before.Keys(n));
    EXPECT_EQ(tab.Texts(n), before.Texts(n));
    EXPECT_EQ(tab.Counts, before.Counts);
  }
}

// In a UTF-8 table the cells count characters: a key cell's first 2n characters, a text's first
// 20, the name's first 40, none of them cut inside a character; in a Windows-1250 one, bytes.
TEST(ApplyView, AUtf8TableCutsCellsByCharacters) {
  const std::string e = "\xC3\xA9";          // é
  const std::string kanji = "\xE6\xBC\xA2";  // 漢
  std::string kanjis;
  for (int i = 0; i < 45; ++i) kanjis += kanji;
  Tab tab;
  tab.Encoding = TextEncoding::Utf8;
  // The first key cell has five characters, of which the first four make the key. The 45 kanji are
  // longer than both the text's 20 and the name's 40.
  EXPECT_EQ(ApplyView(tab, 2, kanjis, {{e + e + "41" + e, kanjis}, {"8b40", "x"}}), std::nullopt);
  EXPECT_EQ(tab.Keys2[0], e + e + "|$41");
  EXPECT_EQ(tab.Texts2[0], kanjis.substr(0, 3 * 20));
  EXPECT_EQ(tab.Keys2[1], "8b|$40");
  EXPECT_EQ(tab.TableName, kanjis.substr(0, 3 * 40));
  // three characters are too few for two bytes, whatever their bytes
  const auto refusal = ApplyView(tab, 2, "", {{e + e + e, "x"}});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->Why, Reason::ShortKey);

  Tab cp1250;  // the same bytes in a Windows-1250 table are bytes
  EXPECT_EQ(ApplyView(cp1250, 2, "", {{e + e + "41", kanjis}}), std::nullopt);
  EXPECT_EQ(cp1250.Keys2[0], "\xC3\xA9|$\xC3\xA9");
  // Twenty bytes are six kanji and two bytes of the seventh, so counting bytes may end inside a
  // character.
  EXPECT_EQ(cp1250.Texts2[0], kanjis.substr(0, 20));
}

}  // namespace
}  // namespace vexil
