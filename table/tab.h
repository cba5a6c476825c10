// The one character table of a run: entries of 1- to 4-byte keys, the table's name, two free codes
// and the user's bookmarks. Only the slots below each count are in force; slots past it may still
// hold entries that an edit took out of force. Reading a table file empties the record first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "table/short_string.h"

namespace vexil {

constexpr std::size_t kTableSlots = 256;
constexpr std::size_t kMaxEntriesPerLength = 255;  // the counts are one byte wide
constexpr std::size_t kBookmarkSlots = 20;
constexpr std::size_t kEntryTextMax = 20;
constexpr std::size_t kBookmarkFieldMax = 30;
constexpr std::size_t kTableNameMax = 40;

using EntryText = ShortString<kEntryTextMax>;
using BookmarkField = ShortString<kBookmarkFieldMax>;
using TableNameText = ShortString<kTableNameMax>;

using KeyArray = std::array<std::string, kTableSlots>;
using TextArray = std::array<EntryText, kTableSlots>;

// Keys are kept in key form: the two-digit pairs of the key's bytes joined with "|$" ("81|$40"),
// as the file or the user gave them; nothing validates or upper-cases the digits.
struct Tab {
  std::string TableFile;
  std::string LineBreakCode;
  std::string EndCode;
  KeyArray Keys1, Keys2, Keys3, Keys4;
  TextArray Texts1, Texts2, Texts3, Texts4;
  std::array<BookmarkField, kBookmarkSlots> MarkValues;
  std::array<BookmarkField, kBookmarkSlots> MarkKeys;
  TableNameText TableName;
  // [0]..[3]: entries with 1-, 2-, 3- and 4-byte keys; [4]: bookmarks.
  std::array<std::uint8_t, 5> Counts{};

  // The key and text arrays of n-byte entries, n from 1 to 4.
  KeyArray& Keys(int n);
  const KeyArray& Keys(int n) const;
  TextArray& Texts(int n);
  const TextArray& Texts(int n) const;
  std::size_t Count(int n) const { return Counts[static_cast<std::size_t>(n - 1)]; }
};

// The key form of a key written as plain digits: its characters two by two, joined with "|$"
// ("8140" gives "81|$40"). An odd last character stays alone at the end.
std::string KeyFormOf(std::string_view digits);

// A key with every "$" and "|" removed, as table files write it ("81|$40" gives "8140").
std::string PlainKeyOf(std::string_view key);

// Installs the built-in table into the record: the one-byte slots 19 to 255 get their own code as
// key and the character of that code as text, the one-byte count becomes 236 and the table file is
// forgotten. Nothing else of the record changes.
void UseAsciiTable(Tab& tab);

}  // namespace vexil
