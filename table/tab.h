// The one character table of a run: entries of 1- to 4-byte keys, as many of each as the file has,
// the table's name, two free codes and the user's bookmarks. Only the slots below each count are in
// force; slots past it may still hold entries that an edit took out of force. Reading a table file
// empties the record first. Texts, the name, the codes and bookmark names are bytes in the table's
// encoding.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "table/short_string.h"

namespace vexil {

constexpr std::size_t kTableSlots = 256;  // the one-byte slots the built-in table fills
constexpr std::size_t kBookmarkSlots = 20;
constexpr std::size_t kEntryTextMax = 20;
constexpr std::size_t kBookmarkFieldMax = 30;
constexpr std::size_t kTableNameMax = 40;

using EntryText = ShortString<kEntryTextMax>;
using BookmarkField = ShortString<kBookmarkFieldMax>;
using TableNameText = ShortString<kTableNameMax>;

// Slots numbered from 0 that hold what was written to them: writing slot k makes room for it, and
// a slot never written reads as empty. Memory follows the highest slot written. Making room moves
// the slots, so a reference into the array does not outlive a write to a later slot.
//
// Version() lets a reader that keeps it tell that nothing changed since, without comparing the
// slots: every non-const access gives the array a new version once the old one is kept. Write
// through operator[] each time; a reference kept across a reader's check is not seen.
template <class T>
class SlotArray {
 public:
  // queries
  std::size_t size() const { return slots_.size(); }
  std::size_t capacity() const { return slots_.capacity(); }  // slots allocated, for memory figures
  const T& operator[](std::size_t k) const { return k < slots_.size() ? slots_[k] : Empty(); }
  // The size() slots it holds, side by side.
  const T* data() const { return slots_.data(); }
  // Slots never written equal empty ones, so making room changes no comparison.
  friend bool operator==(const SlotArray& a, const SlotArray& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k) {
      if (!(a.slots_[k] == b.slots_[k])) return false;
    }
    const SlotArray& longer = a.size() > b.size() ? a : b;
    for (std::size_t k = common; k < longer.size(); ++k) {
      if (!(longer.slots_[k] == Empty())) return false;
    }
    return true;
  }

  // The same pointer while the slots stay as they were when it was taken; null before any write.
  const std::shared_ptr<const char>& Version() const { return version_; }

  // commands
  T& operator[](std::size_t k) {
    Touch();
    if (k >= slots_.size()) slots_.resize(k + 1);
    return slots_[k];
  }
  // Every slot empty, as if never written.
  void clear() {
    Touch();
    slots_.clear();
  }
  void reserve(std::size_t n) { slots_.reserve(n); }

 private:
  // A version someone keeps is never reused: a copy kept by a reader holds its address.
  void Touch() {
    if (!version_ || version_.use_count() > 1) version_ = std::make_shared<const char>('\0');
  }
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::vector<T> slots_;
  std::shared_ptr<const char> version_;  // copies share it: they hold the same slots
};

using KeyArray = SlotArray<std::string>;
using TextArray = SlotArray<EntryText>;

// Keys are kept in key form: the two-digit pairs of the key's bytes joined with "|$" ("81|$40"),
// as the file or the user gave them, so that a table is written back as it was read; nothing
// validates them. Lowercase hex digits match as their uppercase ones (MatchKeyOf).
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
  std::array<std::size_t, 5> Counts{};
  // What the table file was read as. A record no file has filled is Windows-1250, as the built-in
  // table's texts are.
  TextEncoding Encoding = TextEncoding::Cp1250;
  bool ByteOrderMark = false;  // the file began with the UTF-8 mark, and is written back with it

  // The key and text arrays of n-byte entries, n from 1 to 4.
  KeyArray& Keys(int n);
  const KeyArray& Keys(int n) const;
  TextArray& Texts(int n);
  const TextArray& Texts(int n) const;
  std::size_t Count(int n) const { return Counts[static_cast<std::size_t>(n - 1)]; }
};

// The key form of a key written as plain digits: its characters two by two, joined with "|$"
// ("8140" gives "81|$40"). An odd last character stays alone at the end. Characters are those of
// the table's encoding, so a UTF-8 key that is no hex never has a join inside a character.
std::string KeyFormOf(std::string_view digits, TextEncoding encoding = TextEncoding::Cp1250);

// A key with every "$" and "|" removed, as table files write it ("81|$40" gives "8140").
std::string PlainKeyOf(std::string_view key);

// The key as it matches: lowercase hex digits "a" to "f" as uppercase, everything else as it is
// ("8b|$d5" matches as "8B|$D5"; "g1" stays "g1" and never matches a byte).
std::string MatchKeyOf(std::string_view key);

// Turns a Windows-1250 record into UTF-8: every key and text, the name, both codes and both
// bookmark fields converted, slots out of force included, so that the file it is written to is
// UTF-8 throughout. A UTF-8 record stays as it is.
void ConvertTableToUtf8(Tab& tab);

// A text the user typed (UTF-8) as it is to be stored in the record: in the record's encoding, a
// Windows-1250 record that lacks one of its characters converted to UTF-8 first. Ill-formed UTF-8
// is kept as its bytes.
std::string TextForTable(Tab& tab, std::string_view utf8);

// Installs the built-in table into the record: the one-byte slots 19 to 255 get their own code as
// key and the Windows-1250 character of that code as text (in UTF-8 when the record is UTF-8), the
// one-byte count becomes 236 and the table file is forgotten. Nothing else of the record changes.
void UseAsciiTable(Tab& tab);

}  // namespace vexil
