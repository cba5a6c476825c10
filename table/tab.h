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
#include <initializer_list>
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

// The table's revision
//
// Every holder of what decoding and encoding read (the key and text arrays, the entry counts, the
// encoding) carries a stamp: 0 once it may have changed, and otherwise a number that one counter
// of the process gave out for that content alone. Any non-const access resets it, so a writer
// cannot forget it; the number is drawn only when someone asks for it (Tab::Revision), so that
// filling a table costs no more than one draw. A copy keeps the stamp, as it holds the same
// content; an assignment resets it, and a move resets the source's too.
//
// Write through the holder each time: a reference kept across a Revision() and written after it
// is not seen.
class RevisionStamp {
 public:
  RevisionStamp() = default;
  RevisionStamp(const RevisionStamp& other) : value_(other.value_) {}
  RevisionStamp(RevisionStamp&& other) noexcept : value_(other.value_) { other.value_ = 0; }
  RevisionStamp& operator=(const RevisionStamp&) {
    value_ = 0;
    return *this;
  }
  RevisionStamp& operator=(RevisionStamp&& other) noexcept {
    value_ = 0;
    other.value_ = 0;
    return *this;
  }
  ~RevisionStamp() = default;

  // queries
  // Never 0, and never the same for two contents; drawn anew after every Changed().
  std::uint64_t Value() const {
    if (value_ == 0) value_ = Draw();
    return value_;
  }

  // commands
  void Changed() { value_ = 0; }

 private:
  static std::uint64_t Draw();
  mutable std::uint64_t value_ = 0;
};

// Slots numbered from 0 that hold what was written to them: writing slot k makes room for it, and
// a slot never written reads as empty. Memory follows the highest slot written. Making room moves
// the slots, so a reference into the array does not outlive a write to a later slot. Every
// non-const access changes its stamp (RevisionStamp).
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
  std::uint64_t Stamp() const { return stamp_.Value(); }

  // commands
  T& operator[](std::size_t k) {
    stamp_.Changed();
    if (k >= slots_.size()) slots_.resize(k + 1);
    return slots_[k];
  }
  // Every slot empty, as if never written.
  void clear() {
    stamp_.Changed();
    slots_.clear();
  }
  void reserve(std::size_t n) { slots_.reserve(n); }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::vector<T> slots_;
  RevisionStamp stamp_;
};

// The record's counts: [0]..[3] the entries with 1- to 4-byte keys, [4] the bookmarks. A
// non-const access to an entry count changes the stamp; the bookmarks' count does not, as no
// decoding reads bookmarks.
class TableCounts {
 public:
  static constexpr std::size_t kSize = 5;
  TableCounts() = default;
  TableCounts(std::initializer_list<std::size_t> counts) {  // NOLINT: reads like the array
    std::copy_n(counts.begin(), std::min(counts.size(), kSize), counts_.begin());
  }

  // queries
  std::size_t operator[](std::size_t k) const { return counts_[k]; }
  static constexpr std::size_t size() { return kSize; }
  const std::size_t* begin() const { return counts_.data(); }
  const std::size_t* end() const { return counts_.data() + kSize; }
  friend bool operator==(const TableCounts& a, const TableCounts& b) {
    return a.counts_ == b.counts_;
  }
  std::uint64_t Stamp() const { return stamp_.Value(); }

  // commands
  std::size_t& operator[](std::size_t k) {
    if (k < 4) stamp_.Changed();
    return counts_.at(k);
  }
  void fill(std::size_t count) {
    stamp_.Changed();
    counts_.fill(count);
  }

 private:
  std::array<std::size_t, kSize> counts_{};
  RevisionStamp stamp_;
};

// The table's encoding, read as a TextEncoding; assigning it changes the stamp.
class TableEncoding {
 public:
  TableEncoding() = default;
  TableEncoding(TextEncoding encoding) : encoding_(encoding) {}  // NOLINT: reads like the enum
  TableEncoding& operator=(TextEncoding encoding) {
    stamp_.Changed();
    encoding_ = encoding;
    return *this;
  }

  // queries
  operator TextEncoding() const { return encoding_; }  // NOLINT: reads like the enum
  // For a reader that follows the record's encoding from elsewhere.
  const TextEncoding& get() const { return encoding_; }
  std::uint64_t Stamp() const { return stamp_.Value(); }

 private:
  TextEncoding encoding_ = TextEncoding::Cp1250;
  RevisionStamp stamp_;
};

using KeyArray = SlotArray<std::string>;
using TextArray = SlotArray<EntryText>;

// Keys are kept in key form: the two-digit pairs of the key's bytes joined with "|$" ("81|$40"),
// as the file or the user gave them, so that a table is written back as it was read; nothing
// validates them. Lowercase hex digits match as their uppercase ones (MatchKeyOf).
//
// Revision() tells a reader that keeps it (the codec, a decoded page) whether the entries in force
// or the encoding may have changed since: every write to them through the record gives another
// one. The name, the codes, the file name and the bookmarks are not part of it.
struct Tab {
  Tab() = default;  // no aggregate: the holders' stamps only travel with a whole record

  std::string TableFile;
  std::string LineBreakCode;
  std::string EndCode;
  KeyArray Keys1, Keys2, Keys3, Keys4;
  TextArray Texts1, Texts2, Texts3, Texts4;
  std::array<BookmarkField, kBookmarkSlots> MarkValues;
  std::array<BookmarkField, kBookmarkSlots> MarkKeys;
  TableNameText TableName;
  // [0]..[3]: entries with 1-, 2-, 3- and 4-byte keys; [4]: bookmarks.
  TableCounts Counts;
  // What the table file was read as. A record no file has filled is Windows-1250, as the built-in
  // table's texts are.
  TableEncoding Encoding;
  bool ByteOrderMark = false;  // the file began with the UTF-8 mark, and is written back with it

  // The key and text arrays of n-byte entries, n from 1 to 4.
  KeyArray& Keys(int n);
  const KeyArray& Keys(int n) const;
  TextArray& Texts(int n);
  const TextArray& Texts(int n) const;
  std::size_t Count(int n) const { return Counts[static_cast<std::size_t>(n - 1)]; }

  // Equal for two records (or one at two times) only when their keys, texts, entry counts and
  // encoding are the same: the greatest of the holders' stamps. A stamp is drawn after every
  // other one in the process, so a change anywhere raises the greatest; and two records share a
  // stamp only when one is a copy of the other, made since it was drawn with nothing changed in
  // either since then, so sharing the greatest means sharing every holder's content.
  std::uint64_t Revision() const;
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
