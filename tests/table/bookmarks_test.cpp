/*
 * Checks adding, deleting and captioning the bookmarks kept in a Tab. Addresses and names sit in
 * two parallel arrays, MarkKeys and MarkValues, and Counts[4] says how many slots are in force.
 * The helpers build a table from names and read back the names in force.
 */
#include "table/bookmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil {
namespace {

Tab WithBookmarks(const std::vector<std::string>& names) {
  Tab tab;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The address is the name's index plus "h", so "a", "b", "c" get "0h", "1h", "2h"; the delete
    // test relies on this pairing.
    EXPECT_TRUE(AddBookmark(tab, std::to_string(k) + "h", names[k]));
  }
  return tab;
}

std::vector<std::string> Names(const Tab& tab) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < tab.Counts[4]; ++k) names.emplace_back(tab.MarkValues[k].view());
  return names;
}

TEST(Bookmarks, AddAppendsCutToThirtyAndRefusesTheTwentyFirst) {
  Tab tab;
  ASSERT_TRUE(AddBookmark(tab, "001A2Bh", std::string(35, 'n')));
  EXPECT_EQ(tab.Counts[4], 1);
  EXPECT_EQ(tab.MarkKeys[0], "001A2Bh");
  EXPECT_EQ(tab.MarkValues[0], std::string(30, 'n'));
  // Nineteen more fill the table to twenty.
  for (int k = 1; k < 20; ++k) ASSERT_TRUE(AddBookmark(tab, "1h", "x"));
  // A copy taken before the refused call shows that it changes neither the count nor a slot.
  const Tab full = tab;
  EXPECT_FALSE(AddBookmark(tab, "2h", "one too many"));
  EXPECT_EQ(tab.Counts, full.Counts);
  EXPECT_EQ(tab.MarkKeys, full.MarkKeys);
  EXPECT_EQ(tab.MarkValues, full.MarkValues);
}

TEST(Bookmarks, DeleteKeepsTheOrderOfTheRest) {
  const struct {
    int number;
    std::vector<std::string> left;
  } cases[] = {
      {0, {"b", "c"}},      {1, {"a", "c"}},        {2, {"a", "b"}},
      {3, {"a", "b", "c"}}, {255, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    Tab tab = WithBookmarks({"a", "b", "c"});
    // Numbers 3 and 255 lie past the three bookmarks and must change nothing.
    DeleteBookmark(tab, static_cast<std::uint8_t>(c.number));
    EXPECT_EQ(Names(tab), c.left) << c.number;
    // Addresses move with their names.
    for (std::size_t k = 0; k < tab.Counts[4]; ++k) {
      // The first letter gives back the original index: "c" must still have "2h".
      EXPECT_EQ(tab.MarkKeys[k].view(), std::to_string(tab.MarkValues[k].view()[0] - 'a') + "h");
    }
    // The slot past the new count keeps what it held.
    if (tab.Counts[4] == 2) {
      EXPECT_EQ(tab.MarkValues[2], "c");
    }
  }
}

TEST(Bookmarks, CaptionIsTheNameThenTheAddressInBrackets) {
  const Tab tab = [] {
    Tab t;
    AddBookmark(t, "001A2Bh", "Intro");
    AddBookmark(t, "", "");
    return t;
  }();
  EXPECT_EQ(BookmarkCaption(tab, 0), "Intro (001A2Bh)");
  // An empty name and address still leave the space and brackets.
  EXPECT_EQ(BookmarkCaption(tab, 1), " ()");
}

TEST(Bookmarks, AUtf8TableCutsTheNameAtThirtyCharacters) {
  const std::string kanji = "\xE6\xBC\xA2";
  std::string kanjis;
  for (int i = 0; i < 31; ++i) kanjis += kanji;
  Tab tab;
  tab.Encoding = TextEncoding::Utf8;
  ASSERT_TRUE(AddBookmark(tab, "10h", kanjis));
  // Thirty characters of three bytes each make 90 bytes.
  EXPECT_EQ(tab.MarkValues[0], kanjis.substr(0, 90));
  EXPECT_EQ(BookmarkCaption(tab, 0), kanjis.substr(0, 90) + " (10h)");
}

}  // namespace
}  // namespace vexil
