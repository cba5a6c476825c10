/*
 * Checks how a string of hex digits becomes a table entry and how such a string is taken from
 * image bytes. AddTableEntry picks the key length from the number of digits, and the tests read
 * the result back through the Tab's counts, keys and texts. SelectedKeyDigits supplies digits in
 * the form AddTableEntry takes, and one test joins the two.
 */
#include "table/add_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vexil {
namespace {

TEST(AddTableEntry, TheDigitsCountGivesTheKeyLengthAndTheKeyForm) {
  struct Case {
    const char* digits;
    int n;  // 0: no entry
    const char* key;
  };
  // Two digits make one key byte, so six digits give n = 3; odd counts, none at all and more than
  // eight give no entry.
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
      // A refusal must leave the counts of all four key lengths at zero.
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab.Count(n), 0u);
      continue;
    }
    EXPECT_EQ(result, AddEntryResult::Added);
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
  // Counts is indexed from 0, so the count for two-byte keys is at 1. With it at 1, slot 0 is in
  // force and slot 1 is free to be overwritten.
  tab.Counts[1] = 1;
  ASSERT_EQ(AddTableEntry(tab, "8140", std::string(25, 't')), AddEntryResult::Added);
  EXPECT_EQ(tab.Count(2), 2u);
  EXPECT_EQ(tab.Texts(2)[0], "old");
  EXPECT_EQ(tab.Keys(2)[1], "81|$40");
  EXPECT_EQ(tab.Texts(2)[1], std::string(20, 't'));
  // An empty text is accepted and still takes a slot.
  ASSERT_EQ(AddTableEntry(tab, "8141", ""), AddEntryResult::Added);
  EXPECT_EQ(tab.Keys(2)[2], "81|$41");
  EXPECT_EQ(tab.Texts(2)[2], "");
}

TEST(AddTableEntry, AKeyLengthTakesThousandsOfEntriesInTheOrderAdded) {
  for (const int n : {1, 2, 4}) {
    Tab tab;
    const std::size_t entries = 7000;
    for (std::size_t i = 0; i < entries; ++i) {
      char digits[9];
      // The width pads to two digits per key byte; the longest, eight digits and the terminator,
      // fills the buffer. One-byte keys repeat after 256 entries, which must not stop the
      // appending.
      std::snprintf(digits, sizeof digits, "%0*zX", 2 * n, i % (n == 1 ? 256 : 65536));
      ASSERT_EQ(AddTableEntry(tab, digits, std::to_string(i)), AddEntryResult::Added) << i;
    }
    EXPECT_EQ(tab.Count(n), entries);
    EXPECT_EQ(tab.Texts(n)[255], "255");
    EXPECT_EQ(tab.Texts(n)[256], "256");
    EXPECT_EQ(tab.Texts(n)[entries - 1], std::to_string(entries - 1));
    // The last index is 6999, hex 1B57; for one-byte keys 6999 % 256 = 87 leaves 57.
    EXPECT_EQ(tab.Keys(n)[entries - 1], n == 1 ? "57" : n == 2 ? "1B|$57" : "00|$00|$1B|$57");
  }
}

TEST(SelectedKeyDigits, TheBytesFromTheOffsetInAddressOrderUpToTheImagesEnd) {
  // Two rows and three bytes: 00 0F 10 ... 9F, A0 AB FF.
  std::vector<std::uint8_t> image;
  // Byte i holds 5 * i, at most 155, so offset 12 starts with 60, or 3C. With the three bytes
  // added below, the image ends at offset 35.
  for (int i = 0; i < 32; ++i) image.push_back(static_cast<std::uint8_t>(i * 5));
  image.insert(image.end(), {0xA0, 0xAB, 0xFF});
  struct Case {
    std::uint64_t offset;
    std::size_t length;
    const char* key;
  };
  const Case cases[] = {
      {0, 1, "00"},
      {1, 2, "050A"},
      {12, 4, "3C41464B"},  // the first row's last four
      {14, 4, "464B5055"},  // on over the row's end into the next row
      {32, 4, "A0ABFF"},    // the image ends after three
      {34, 2, "FF"},
      {35, 1, ""},             // just past the end
      {0xFFFFFFFFull, 4, ""},  // far past it
      {3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
    EXPECT_EQ(SelectedKeyDigits(image, c.offset, c.length), c.key);
  }
  // An empty image gives no digits even at offset 0.
  EXPECT_EQ(SelectedKeyDigits({}, 0, 4), "");
}

TEST(SelectedKeyDigits, WhatItGivesTheTableTakesAsThatKey) {
  // The byte 0A needs both a leading zero and a letter digit.
  const std::vector<std::uint8_t> image{0x81, 0x40, 0x0a, 0xFE};
  Tab tab;
  ASSERT_EQ(AddTableEntry(tab, SelectedKeyDigits(image, 0, 4), "x"), AddEntryResult::Added);
  // Uppercase digits: lowercase ones would never match the page's bytes.
  EXPECT_EQ(tab.Keys(4)[0], "81|$40|$0A|$FE");
}

TEST(AddTableEntry, TheTextIsCutInTheTablesCharacters) {
  const std::string kanji = "\xE6\xBC\xA2";
  std::string kanjis;
  for (int i = 0; i < 21; ++i) kanjis += kanji;
  Tab utf8;
  utf8.Encoding = TextEncoding::Utf8;
  ASSERT_EQ(AddTableEntry(utf8, "8140", kanjis), AddEntryResult::Added);
  // Twenty characters of three bytes each are kept, 60 bytes in all.
  EXPECT_EQ(utf8.Texts2[0], kanjis.substr(0, 60));
  Tab cp1250;
  const std::string polish(21, '\xCA');  // Ę
  ASSERT_EQ(AddTableEntry(cp1250, "41",
                          "\xCA\x8C\xCA\x8C\xCA\x8C\xCA\x8C\xCA\x8C\xCA\x8C"
                          "\xCA\x8C\xCA\x8C\xCA\x8C\xCA\x8C\xCA\x8C"),
            AddEntryResult::Added);  // 22 bytes that happen to be UTF-8: cut at 20 all the same
  // Counted as UTF-8 these would be eleven characters, under the limit, and all 22 bytes would
  // stay.
  EXPECT_EQ(cp1250.Texts1[0].size(), 20u);
  ASSERT_EQ(AddTableEntry(cp1250, "42", polish), AddEntryResult::Added);
  // The second one-byte entry lands in slot 1, whatever its key.
  EXPECT_EQ(cp1250.Texts1[1], polish.substr(0, 20));
}

}  // namespace
}  // namespace vexil
