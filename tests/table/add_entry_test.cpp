/*
 * Checks how AddTableEntry picks a key length from the digits, where it stores the entry, and when
 * it refuses one. The tests read the table's slots and counts directly, so they also see what lies
 * past the entries in force.
 */
#include "table/add_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace vexil {
namespace {

// Two digits make one key byte, so only 2, 4, 6 or 8 digits give an entry. Odd counts, no digits
// and five pairs are refused, and then all four counts must stay 0.
TEST(AddTableEntry, TheDigitsCountGivesTheKeyLengthAndTheKeyForm) {
  struct Case {
    const char* digits;
    int n;  // 0: no entry
    const char* key;
  };
  const Case cases[] = {
      {"41", 1, "41"},
      {"8140", 2, "81|$40"},
      {"010203", 3, "01|$02|$03"},
      {"01020304", 4, "01|$02|$03|$04"},
      {"4a", 1, "4a"},  // not checked, kept as given
      {"", 0, nullptr},
      {"4", 0, nullptr},
      {"814", 0, nullptr},
      {"010203040", 0, nullptr},
      {"0102030405", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Tab tab;
    const AddEntryResult result = AddTableEntry(tab, c.digits, "x");
    if (c.n == 0) {
      EXPECT_EQ(result, AddEntryResult::NoKeyLength);
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Count(n), 0u);
      continue;
    }
    EXPECT_EQ(result, AddEntryResult::Added);
    // Only the count of the chosen length may rise.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Count(n), n == c.n ? 1u : 0u) << n;
    EXPECT_EQ(tab.Keys(c.n)[0], c.key);
    EXPECT_EQ(tab.Texts(c.n)[0], "x");
  }
}

TEST(AddTableEntry, AppendsAfterTheEntriesInForceSameKeysIncluded) {
  Tab tab;
  tab.Keys(2)[0] = "81|$40";
  tab.Texts(2)[0] = "old";
  tab.Keys(2)[1] = "AA|$BB";  // past the count: not in force, overwritten
  tab.Texts(2)[1] = "stale";
  // Counts is indexed by length minus one, so this puts one two-byte entry in force and makes slot
  // 1 the next to be filled.
  tab.Counts[1] = 1;
  ASSERT_EQ(AddTableEntry(tab, "8140", std::string(25, 't')), AddEntryResult::Added);
  EXPECT_EQ(tab.Count(2), 2u);
  EXPECT_EQ(tab.Texts(2)[0], "old");
  EXPECT_EQ(tab.Keys(2)[1], "81|$40");
  // Of the 25 characters given, 20 are kept.
  EXPECT_EQ(tab.Texts(2)[1], std::string(20, 't'));
  ASSERT_EQ(AddTableEntry(tab, "8141", ""), AddEntryResult::Added);
  EXPECT_EQ(tab.Keys(2)[2], "81|$41");
  EXPECT_EQ(tab.Texts(2)[2], "");
}

TEST(AddTableEntry, AFullKeyLengthChangesNothing) {
  Tab tab;
  for (int i = 0; i < 255; ++i) {
    // The same key each time: repeated keys take up slots of their own.
    ASSERT_EQ(AddTableEntry(tab, "0102", std::to_string(i)), AddEntryResult::Added) << i;
  }
  EXPECT_EQ(tab.Count(2), 255u);
  // A full copy, so that the refused call can be compared over every slot of this length.
  const Tab before = tab;
  EXPECT_EQ(AddTableEntry(tab, "0304", "y"), AddEntryResult::Full);
  EXPECT_EQ(tab.Count(2), 255u);
  EXPECT_EQ(tab.Keys(2), before.Keys(2));
  EXPECT_EQ(tab.Texts(2), before.Texts(2));
  // The slot past the last one is the array's last: still untouched.
  EXPECT_EQ(tab.Keys(2)[255], "");
  // Other lengths are not full.
  EXPECT_EQ(AddTableEntry(tab, "03", "y"), AddEntryResult::Added);
}

}  // namespace
}  // namespace vexil
