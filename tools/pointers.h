// Pointer tables: where a game keeps the addresses of its strings, how such a table is described,
// and how a pointer's value becomes a file offset and back.
//
// The description, in a file beside the ROM or on the command line, is one table per line (";"
// also ends a table, so that one command-line word can give several). A line is words of the form
// key=value, separated by blanks or commas; "#" starts a comment up to the line's end; empty lines
// are nothing. Keys, in any order, each at most once per table:
//   at=OFFSET        the file offset of the first pointer (required)
//   count=N          how many pointers the table has, at least 1 \ exactly one of the two
//   end=OFFSET       the table's last byte: count = (end - at + 1) / stride, which must be whole
//   width=2|3|4      bytes per pointer (default 2)
//   order=little|big the byte order of a pointer (default little)
//   stride=N         bytes from one pointer to the next, at least the width (default the width)
//   map=linear|lorom|hirom  how a value becomes an address in the image (default linear)
//   base=SIGNED      added to the mapped address: the file offset (default 0)
//   bank=N           lorom and hirom with 2-byte pointers: the bank the pointers point into,
//                    a number like the others (bank=0xC1, bank=$C1, bank=C1h)
// Numbers are decimal, or hexadecimal with "0x" or "$" before them or "h" after them; base may
// begin with "-". Example: "at=0x10010 count=200 width=2 map=linear base=0x10" (NES, 16-byte
// header); "at=0x8000 end=0x80FF width=4 base=-0x08000000" (Game Boy Advance).
//
// Mappings (value v, file offset f, base b):
//   linear  f = v + b. Game Boy bank k: base = k * 0x4000 - 0x4000; NES: base = 0x10 - 0x8000 +
//           the bank's offset; Mega Drive: base 0.
//   lorom   v = bank:addr with addr >= 0x8000, banks 00-7D and 80-FF (80-FF mirror 00-7D):
//           f = (bank & 0x7F) * 0x8000 + (addr & 0x7FFF) + b.
//   hirom   banks C0-FF and 40-7D: f = (v & 0x3FFFFF) + b; banks 00-3F and 80-BF with
//           addr >= 0x8000: the same bytes, f = ((bank & 0x3F) << 16 | addr) + b.
// Banks 7E and 7F are work RAM under both: such a value is no ROM address. A copier header of 512
// bytes is base=0x200. 3-byte pointers carry their bank; 2-byte ones take bank=N; the top byte
// of a 4-byte pointer is not part of the address under lorom and hirom, and is kept on writing.
//
// Back, from a file offset to a value, the old value decides among the mirrors: the same half of
// the banks (00-7F or 80-FF) under lorom, the same region (C0-FF, 40-7D or the upper halves of
// 00-3F/80-BF) under hirom. A place the pointer cannot name (another bank for a 2-byte pointer, a
// value wider than the pointer, a lower half under hirom's 00-3F) is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {

enum class ByteOrder { Little, Big };
enum class AddressMapping { Linear, LoRom, HiRom };

struct PointerTable {
  std::uint32_t offset = 0;  // the first pointer's file offset
  std::uint32_t count = 0;
  int width = 2;
  std::uint32_t stride = 0;  // 0: the width
  ByteOrder order = ByteOrder::Little;
  AddressMapping mapping = AddressMapping::Linear;
  std::int64_t base = 0;
  std::optional<std::uint8_t> bank;  // lorom and hirom with 2-byte pointers
  std::size_t line = 0;              // where the description gave it, from 1

  // queries
  std::uint32_t Stride() const { return stride == 0 ? static_cast<std::uint32_t>(width) : stride; }
  // The file offset of pointer k.
  std::uint64_t PointerAt(std::uint32_t k) const {
    return std::uint64_t{offset} + std::uint64_t{k} * Stride();
  }
  // One past the last pointer's last byte.
  std::uint64_t End() const {
    return count == 0 ? offset : PointerAt(count - 1) + static_cast<std::uint64_t>(width);
  }
  friend bool operator==(const PointerTable& a, const PointerTable& b) {
    return a.offset == b.offset && a.count == b.count && a.width == b.width &&
           a.Stride() == b.Stride() && a.order == b.order && a.mapping == b.mapping &&
           a.base == b.base && a.bank == b.bank;
  }
};

enum class PointerDescriptionErrorKind {
  NotAWord,     // a word without "=" or with nothing before it
  UnknownKey,   // word: the key
  KeyTwice,     // word: the key
  BadNumber,    // word: the value
  BadWidth,     // word: the value; 2, 3 or 4
  BadOrder,     // word: the value; little or big
  BadMapping,   // word: the value; linear, lorom or hirom
  BadBank,      // word: the value; a byte, and only for lorom/hirom with 2-byte pointers
  BadStride,    // word: the value; at least the width
  NoOffset,     // the table has no at=
  NoCount,      // neither count= nor end=
  CountAndEnd,  // both count= and end=
  ZeroCount,    // count=0, or an end before at
  EndNotWhole,  // end - at + 1 is no whole number of strides
  BankNeeded,   // lorom or hirom with 2-byte pointers and no bank=
  TooLarge,     // the table reaches past 4 GiB
  Overlap,      // the table shares bytes with an earlier one; other: that one's line
  NoTables      // a description with no table at all (line 0)
};

// Where the description is wrong: line and column from 1 (the column counts bytes), the word or
// value at fault.
struct PointerDescriptionError {
  PointerDescriptionErrorKind kind = PointerDescriptionErrorKind::NoTables;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string word;
  std::size_t other = 0;
};

struct PointerDescriptionReading {
  std::vector<PointerTable> tables;              // in the order given; empty with an error
  std::optional<PointerDescriptionError> error;  // the first one
};

// Reads a description file's content, or the command-line form (the same syntax on one line).
PointerDescriptionReading ParsePointerDescription(std::string_view text);

// The description of the tables in the syntax above, one line each, every key written, so that
// ParsePointerDescription gives the same tables back.
std::string PointerDescriptionText(const std::vector<PointerTable>& tables);

// A number as the description writes it (decimal, "0x", "$" or "h" hexadecimal; "-" in front when
// `allowSign`). Nothing for anything else or past the range of int64.
std::optional<std::int64_t> ParseDescriptionNumber(std::string_view text, bool allowSign);

// queries
// The value of a pointer from its `width` bytes at `at`, in the table's order.
std::uint32_t ReadPointerValue(const PointerTable& table, const std::uint8_t* at);
// Writes the value's low `width` bytes at `at`, in the table's order.
void WritePointerValue(const PointerTable& table, std::uint8_t* at, std::uint32_t value);

// The file offset a value points at; nothing when the value is no ROM address under the mapping
// or the offset is negative or past 4 GiB.
std::optional<std::uint32_t> OffsetOfValue(const PointerTable& table, std::uint32_t value);
// The value that points at `offset`, the mirror chosen as `oldValue` has it; nothing when the
// pointer cannot name the place. OffsetOfValue of the result gives the offset back.
std::optional<std::uint32_t> ValueForOffset(const PointerTable& table, std::uint32_t offset,
                                            std::uint32_t oldValue);

// A pointer as read from the image. Numbers run from 0 over the tables in their order.
struct Pointer {
  std::uint32_t number = 0;
  std::size_t table = 0;  // index into the tables
  std::uint32_t at = 0;   // the pointer's own file offset
  std::uint32_t value = 0;
  std::uint32_t target = 0;  // the file offset it points at
};

enum class PointerFaultKind {
  TableOutside,  // the table reaches past the image's end: at is the first pointer past it
  NotAnAddress,  // the value is no ROM address under the mapping
  TargetOutside  // the value points at or past the image's end (or before its start)
};
struct PointerFault {
  PointerFaultKind kind = PointerFaultKind::TargetOutside;
  std::uint32_t number = 0;
  std::size_t table = 0;
  std::uint32_t at = 0;
  std::uint32_t value = 0;
  std::int64_t target = 0;  // TargetOutside: the offset it names
};

struct PointerReading {
  std::vector<Pointer> pointers;     // every pointer, valid or not, in number order: a pointer
                                     // at faults has target 0 (and value 0 past the image)
  std::vector<PointerFault> faults;  // every pointer that cannot be followed, in number order
};

// Reads every pointer of the tables from an image of `size` bytes. A table reaching past the
// image gives one TableOutside fault, not one for each of its pointers.
PointerReading ReadPointers(const std::vector<PointerTable>& tables, const std::uint8_t* image,
                            std::uint32_t size);

}  // namespace vexil
