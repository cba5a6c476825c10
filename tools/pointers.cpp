/*
 * Turns a text description of pointer tables into checked PointerTable records, and converts
 * between pointer values and file offsets. ParsePointerDescription collects the words of one table
 * in a Pending, lets Finish check them together and then compares the result with the earlier
 * tables. ReadPointers walks the finished tables over an image, decoding bytes with
 * ReadPointerValue and mapping them with OffsetOfValue. For writing, ValueForOffset does the
 * reverse mapping and WritePointerValue stores the bytes. The reading and mapping code does not
 * repeat the parser's checks on width, base and table end, so tables built by hand must keep the
 * same limits.
 */
#include "tools/pointers.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/hex_text.h"

namespace vexil {

namespace {

// More pointers than any image of the program's size limit can hold is a typing error; the
// limit keeps the overlap check and the reading small.
constexpr std::uint64_t kMaxPointers = std::uint64_t{1} << 24;
// Held in 64 bits, so that sums and ends can be compared with it before they are narrowed to 32
// bits.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Nothing for empty text, for a digit outside the radix ("1A" in decimal) or for a value past 64
// bits.
std::optional<std::uint64_t> Digits(std::string_view digits, unsigned radix) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int d = HexValue(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    // Tested before multiplying, since unsigned arithmetic would wrap silently. In decimal,
    // 1844674407370955161 can still take a 5, which gives the largest 64-bit value, but not a 6.
    if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(d)) / radix) {
      return std::nullopt;
    }
    value = value * radix + static_cast<unsigned>(d);
  }
  return value;
}

// The carriage return counts as a blank so that files with CRLF line ends read the same. The
// newline is left out because it ends a table.
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == ',';
}

// The views point into the text given to ParsePointerDescription and are used only while it runs;
// errors copy the word they report.
struct Word {
  std::string_view key, value;
  std::size_t column = 0, valueColumn = 0;
};

// One table's words as they were given, before they are checked together.
struct Pending {
  // The place of the table's first word, used for errors that belong to the table as a whole, such
  // as a missing key.
  std::size_t line = 0, column = 0;
  std::array<std::optional<Word>, 9> words;  // by the key's index in kKeys
};

// The order must match the Key enum below: the parser stores a word by its position here, and
// Finish fetches it by the enumerator.
constexpr std::array<std::string_view, 9> kKeys = {"at",     "count", "end",  "width", "order",
                                                   "stride", "map",   "base", "bank"};
enum Key { kAt, kCount, kEnd, kWidth, kOrder, kStride, kMap, kBase, kBank };

PointerDescriptionError ErrorAt(PointerDescriptionErrorKind kind, std::size_t line,
                                std::size_t column, std::string_view word = {}) {
  return PointerDescriptionError{kind, line, column, std::string(word), 0};
}

// The table the words describe, or what is wrong with it.
std::optional<PointerDescriptionError> Finish(const Pending& p, PointerTable& t) {
  // Dereferences the word without a test, so the caller must first know that the key was given.
  const auto number = [&](Key key, bool allowSign) -> std::optional<std::int64_t> {
    return ParseDescriptionNumber(p.words[key]->value, allowSign);
  };
  const auto bad = [&](PointerDescriptionErrorKind kind, Key key) {
    return ErrorAt(kind, p.line, p.words[key]->valueColumn, p.words[key]->value);
  };
  // Reads a number that must fit 32 bits: 0xFFFFFFFF passes, 0x100000000 is TooLarge, and a minus
  // sign makes it a BadNumber.
  const auto unsigned32 = [&](Key key,
                              std::uint32_t& out) -> std::optional<PointerDescriptionError> {
    const std::optional<std::int64_t> v = number(key, false);
    if (!v) return bad(PointerDescriptionErrorKind::BadNumber, key);
    if (static_cast<std::uint64_t>(*v) >= kFourGiB)
      return bad(PointerDescriptionErrorKind::TooLarge, key);
    out = static_cast<std::uint32_t>(*v);
    return std::nullopt;
  };
  t.line = p.line;
  if (!p.words[kAt]) return ErrorAt(PointerDescriptionErrorKind::NoOffset, p.line, p.column);
  if (auto e = unsigned32(kAt, t.offset)) return e;
  // Width and mapping are settled before the keys that depend on them: stride is compared with the
  // width, bank needs both, and end is divided by the stride.
  if (p.words[kWidth]) {
    const std::string_view w = p.words[kWidth]->value;
    if (w != "2" && w != "3" && w != "4") return bad(PointerDescriptionErrorKind::BadWidth, kWidth);
    t.width = w[0] - '0';
  }
  if (p.words[kOrder]) {
    const std::string_view o = p.words[kOrder]->value;
    if (o == "little") {
      t.order = ByteOrder::Little;
    } else if (o == "big") {
      t.order = ByteOrder::Big;
    } else {
      return bad(PointerDescriptionErrorKind::BadOrder, kOrder);
    }
  }
  if (p.words[kMap]) {
    const std::string_view m = p.words[kMap]->value;
    if (m == "linear") {
      t.mapping = AddressMapping::Linear;
    } else if (m == "lorom") {
      t.mapping = AddressMapping::LoRom;
    } else if (m == "hirom") {
      t.mapping = AddressMapping::HiRom;
    } else {
      return bad(PointerDescriptionErrorKind::BadMapping, kMap);
    }
  }
  if (p.words[kStride]) {
    std::uint32_t stride = 0;
    if (auto e = unsigned32(kStride, stride)) return e;
    if (stride < static_cast<std::uint32_t>(t.width)) {
      return bad(PointerDescriptionErrorKind::BadStride, kStride);
    }
    // A stride equal to the width is stored as 0, the same as when the key is absent. Code that
    // needs the distance must call Stride(), not read the field.
    t.stride = stride == static_cast<std::uint32_t>(t.width) ? 0 : stride;
  }
  if (p.words[kBase]) {
    const std::optional<std::int64_t> v = number(kBase, true);
    if (!v) return bad(PointerDescriptionErrorKind::BadNumber, kBase);
    // Keeping the base strictly within 4 GiB either way means that adding it to a 32-bit value, or
    // negating it, cannot overflow 64 bits.
    if (*v <= -static_cast<std::int64_t>(kFourGiB) || *v >= static_cast<std::int64_t>(kFourGiB)) {
      return bad(PointerDescriptionErrorKind::TooLarge, kBase);
    }
    t.base = *v;
  }
  // Two bytes hold only the address within a bank, so lorom and hirom need the bank from the
  // description. In other tables a bank is an error, not ignored.
  const bool needsBank = t.mapping != AddressMapping::Linear && t.width == 2;
  if (p.words[kBank]) {
    const std::optional<std::int64_t> v = number(kBank, false);
    if (!v || *v > 0xFF || !needsBank) return bad(PointerDescriptionErrorKind::BadBank, kBank);
    t.bank = static_cast<std::uint8_t>(*v);
  } else if (needsBank) {
    return ErrorAt(PointerDescriptionErrorKind::BankNeeded, p.line, p.column);
  }
  if (p.words[kCount] && p.words[kEnd]) {
    return ErrorAt(PointerDescriptionErrorKind::CountAndEnd, p.line, p.words[kEnd]->column);
  }
  if (p.words[kCount]) {
    if (auto e = unsigned32(kCount, t.count)) return e;
    if (t.count == 0) return bad(PointerDescriptionErrorKind::ZeroCount, kCount);
  } else if (p.words[kEnd]) {
    std::uint32_t end = 0;
    if (auto e = unsigned32(kEnd, end)) return e;
    // The end names the last byte itself, so an end equal to the offset still describes one byte.
    if (end < t.offset) return bad(PointerDescriptionErrorKind::ZeroCount, kEnd);
    // Widened first, because a range from 0 to 0xFFFFFFFF has 2^32 bytes. For at=0x8000 end=0x80FF
    // width=4 this gives 256 bytes and so 64 pointers. With width 2 and stride 4 from 0, two
    // pointers need end=7; end=5 gives 6 bytes and is refused.
    const std::uint64_t bytes = std::uint64_t{end} - t.offset + 1;
    // The last pointer needs its width; what follows it up to the stride belongs to it too.
    if (bytes % t.Stride() != 0) return bad(PointerDescriptionErrorKind::EndNotWhole, kEnd);
    if (bytes / t.Stride() > kMaxPointers) return bad(PointerDescriptionErrorKind::TooLarge, kEnd);
    t.count = static_cast<std::uint32_t>(bytes / t.Stride());
  } else {
    return ErrorAt(PointerDescriptionErrorKind::NoCount, p.line, p.column);
  }
  // The count is tested first, which keeps the product inside End() far below 64 bits. An end of
  // exactly 4 GiB is allowed, as the last byte is then at 0xFFFFFFFF.
  if (t.count > kMaxPointers || t.End() > kFourGiB) {
    return ErrorAt(PointerDescriptionErrorKind::TooLarge, p.line, p.column);
  }
  return std::nullopt;
}

// Whether any byte of a pointer of `a` is a byte of a pointer of `b`.
bool Overlaps(const PointerTable& a, const PointerTable& b) {
  if (a.End() <= b.offset || b.End() <= a.offset) return false;
  // Walking the table with fewer pointers bounds the work, since the other table is tested by
  // arithmetic alone.
  const PointerTable& small = a.count <= b.count ? a : b;
  const PointerTable& other = a.count <= b.count ? b : a;
  for (std::uint32_t k = 0; k < small.count; ++k) {
    const std::uint64_t from = small.PointerAt(k);
    for (std::uint64_t at = from; at < from + static_cast<std::uint64_t>(small.width); ++at) {
      // Without this test the subtraction below would wrap for a byte before the other table.
      if (at < other.offset || at >= other.End()) continue;
      // The position within the other table's stride tells a pointer byte from a gap, so
      // interleaved tables are accepted. With width 2 and stride 4 at offsets 0 and 2, byte 2
      // falls at position 2, past the width, and does not clash.
      const std::uint64_t into = (at - other.offset) % other.Stride();
      if (into < static_cast<std::uint64_t>(other.width)) return true;
    }
  }
  return false;
}

}  // namespace

// The prefixes are tried before the "h" suffix, and text without either is decimal: "C1h" is 193,
// but "C1" and "0x10h" give nothing. A lone "-", "$" or "0x" gives nothing too.
std::optional<std::int64_t> ParseDescriptionNumber(std::string_view text, bool allowSign) {
  bool negative = false;
  if (allowSign && !text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::optional<std::uint64_t> value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = Digits(text.substr(2), 16);
  } else if (text.size() > 1 && text[0] == '$') {
    value = Digits(text.substr(1), 16);
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    value = Digits(text.substr(0, text.size() - 1), 16);
  } else {
    value = Digits(text, 10);
  }
  // Limiting the magnitude to the largest int64 makes the negation below safe; the smallest int64
  // is therefore refused.
  if (!value || *value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return std::nullopt;
  }
  const auto v = static_cast<std::int64_t>(*value);
  return negative ? -v : v;
}

PointerDescriptionReading ParsePointerDescription(std::string_view text) {
  PointerDescriptionReading reading;
  Pending pending;
  bool open = false;
  // Ends the table being collected and returns false once an error is set. With no word seen it
  // does nothing, which is why empty lines and repeated ";" are harmless.
  const auto close = [&]() -> bool {
    if (!open) return true;
    open = false;
    PointerTable table;
    if (std::optional<PointerDescriptionError> e = Finish(pending, table)) {
      reading.error = std::move(e);
      return false;
    }
    for (const PointerTable& earlier : reading.tables) {
      if (Overlaps(earlier, table)) {
        reading.error = ErrorAt(PointerDescriptionErrorKind::Overlap, pending.line, pending.column);
        reading.error->other = earlier.line;
        return false;
      }
    }
    reading.tables.push_back(table);
    // Clears the words, or the next table's first repeated key would be reported as KeyTwice.
    pending = Pending{};
    return true;
  };

  std::size_t line = 1, lineStart = 0;
  std::size_t i = 0;
  // Runs once more at the end of the text, so that a last table without a newline is closed too.
  while (i <= text.size()) {
    if (i == text.size() || text[i] == '\n' || text[i] == ';') {
      if (!close()) break;
      // A ";" ends the table but not the line, so columns after it still count from the start of
      // the line.
      if (i < text.size() && text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
      ++i;
      continue;
    }
    // Stops before the newline, which then closes the table as usual. A ";" inside a comment is
    // skipped with it.
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (Blank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !Blank(text[end]) && text[end] != '\n' && text[end] != ';' &&
           text[end] != '#') {
      ++end;
    }
    const std::string_view word = text.substr(i, end - i);
    const std::size_t column = i - lineStart + 1;
    const std::size_t equals = word.find('=');
    // Blanks split words, so "at = 5" fails here at "at". An empty value as in "at=" passes and is
    // refused later by Finish.
    if (equals == std::string_view::npos || equals == 0) {
      reading.error = ErrorAt(PointerDescriptionErrorKind::NotAWord, line, column, word);
      break;
    }
    const std::string_view key = word.substr(0, equals);
    const auto found = std::find(kKeys.begin(), kKeys.end(), key);
    if (found == kKeys.end()) {
      reading.error = ErrorAt(PointerDescriptionErrorKind::UnknownKey, line, column, key);
      break;
    }
    if (!open) {
      open = true;
      pending.line = line;
      pending.column = column;
    }
    std::optional<Word>& slot = pending.words[static_cast<std::size_t>(found - kKeys.begin())];
    if (slot) {
      reading.error = ErrorAt(PointerDescriptionErrorKind::KeyTwice, line, column, key);
      break;
    }
    // For "at=0x10" in column 1 the "=" is at index 2, so the value is in column 4.
    slot = Word{key, word.substr(equals + 1), column, column + equals + 1};
    i = end;
  }
  // Tables read before the error are dropped, so a caller gets the whole description or none of
  // it.
  if (reading.error) {
    reading.tables.clear();
  } else if (reading.tables.empty()) {
    reading.error = ErrorAt(PointerDescriptionErrorKind::NoTables, 0, 0);
  }
  return reading;
}

namespace {

std::string Hex(std::uint64_t value) {
  return HexLiteral(value);
}

}  // namespace

std::string PointerDescriptionText(const std::vector<PointerTable>& tables) {
  std::string out;
  for (const PointerTable& t : tables) {
    out += "at=" + Hex(t.offset);
    out += " count=" + std::to_string(t.count);
    out += " width=" + std::to_string(t.width);
    // Written even when the field is 0; reading it back stores 0 again when it equals the width.
    out += " stride=" + std::to_string(t.Stride());
    out += t.order == ByteOrder::Little ? " order=little" : " order=big";
    out += t.mapping == AddressMapping::Linear  ? " map=linear"
           : t.mapping == AddressMapping::LoRom ? " map=lorom"
                                                : " map=hirom";
    out += " base=";
    // The sign is written apart because Hex takes an unsigned value: a base of -0x8000 becomes "-"
    // and the text for 0x8000.
    if (t.base < 0) out += "-";
    out +=
        Hex(t.base < 0 ? static_cast<std::uint64_t>(-t.base) : static_cast<std::uint64_t>(t.base));
    if (t.bank) out += " bank=" + Hex(*t.bank);
    out += "\n";
  }
  return out;
}

// Takes the most significant byte first, which in little order is the last one: bytes 34 12 give
// 0x12, then 0x1234. The caller must make sure that `width` bytes can be read.
std::uint32_t ReadPointerValue(const PointerTable& table, const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < table.width; ++i) {
    const int k = table.order == ByteOrder::Little ? table.width - 1 - i : i;
    value = value << 8 | at[k];
  }
  return value;
}

// Goes from the least significant byte up, so bits above the width are dropped. For 0x1234 in big
// order with width 2, the 0x34 goes to at[1] first.
void WritePointerValue(const PointerTable& table, std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < table.width; ++i) {
    const int k = table.order == ByteOrder::Little ? i : table.width - 1 - i;
    at[k] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

namespace {

// The 24-bit bus address a lorom or hirom value stands for.
std::uint32_t BusAddress(const PointerTable& t, std::uint32_t value) {
  // With bank 0xC1, a stored 0x8000 becomes 0xC18000. Wider pointers carry their own bank, and the
  // top byte of a 4-byte one is dropped.
  if (t.width == 2) return std::uint32_t{t.bank.value_or(0)} << 16 | (value & 0xFFFF);
  return value & 0xFFFFFF;
}

// Adds in signed 64 bits so that an offset below 0 or past 4 GiB is noticed instead of wrapping.
std::optional<std::uint32_t> Based(std::int64_t mapped, std::int64_t base) {
  const std::int64_t offset = mapped + base;
  if (offset < 0 || offset >= static_cast<std::int64_t>(kFourGiB)) return std::nullopt;
  return static_cast<std::uint32_t>(offset);
}

bool WorkRam(std::uint32_t bank) {
  return bank == 0x7E || bank == 0x7F;
}

}  // namespace

std::optional<std::uint32_t> OffsetOfValue(const PointerTable& t, std::uint32_t value) {
  switch (t.mapping) {
    case AddressMapping::Linear:
      return Based(value, t.base);
    case AddressMapping::LoRom: {
      const std::uint32_t bus = BusAddress(t, value);
      // Dropping the top bit folds the mirrored banks together, so FE and FF become 7E and 7F and
      // are refused as well.
      const std::uint32_t bank = bus >> 16 & 0x7F, addr = bus & 0xFFFF;
      if (addr < 0x8000 || WorkRam(bank)) return std::nullopt;
      // Each bank adds 0x8000 bytes: 0x818123 is bank 1 with address 0x8123, so 0x8000 + 0x123 =
      // 0x8123 before the base.
      return Based(std::int64_t{bank} * 0x8000 + (addr & 0x7FFF), t.base);
    }
    case AddressMapping::HiRom: {
      const std::uint32_t bus = BusAddress(t, value);
      // The bank keeps its top bit here, unlike under lorom, so FE and FF are accepted and only 7E
      // and 7F are refused.
      const std::uint32_t bank = bus >> 16, addr = bus & 0xFFFF;
      if (WorkRam(bank)) return std::nullopt;
      if ((bank & 0x40) == 0 && addr < 0x8000) return std::nullopt;
      // Removes the two top bank bits, which only choose the mirror: 0xC12345 and 0x412345 both
      // give 0x012345.
      return Based(bus & 0x3FFFFF, t.base);
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> ValueForOffset(const PointerTable& t, std::uint32_t offset,
                                            std::uint32_t oldValue) {
  const std::int64_t mapped = std::int64_t{offset} - t.base;
  if (mapped < 0) return std::nullopt;
  const auto m = static_cast<std::uint64_t>(mapped);
  if (t.mapping == AddressMapping::Linear) {
    // For width 2, 0x10000 shifted by 16 leaves 1 and is refused; cutting it short would point
    // somewhere else. Width 4 is left to the next test, which a negative base can reach.
    if (t.width < 4 && m >> (8 * t.width) != 0) return std::nullopt;
    if (m >= kFourGiB) return std::nullopt;
    return static_cast<std::uint32_t>(m);
  }
  // For a 2-byte pointer this is the table's bank, as the old value holds none.
  const std::uint32_t oldBank = BusAddress(t, oldValue) >> 16;
  std::uint32_t bank = 0, addr = 0;
  if (t.mapping == AddressMapping::LoRom) {
    // Bank 0x7D is the last before work RAM, so the highest place is 0x3EFFFF.
    if (m / 0x8000 > 0x7D) return std::nullopt;
    // Keeps the old half of the banks: old bank 0x81 and place 0x10000 give bank 0x82, address
    // 0x8000.
    bank = (oldBank & 0x80) | static_cast<std::uint32_t>(m / 0x8000);
    addr = 0x8000 | static_cast<std::uint32_t>(m & 0x7FFF);
  } else {
    if (m >= 0x400000) return std::nullopt;
    addr = static_cast<std::uint32_t>(m & 0xFFFF);
    const auto high = static_cast<std::uint32_t>(m >> 16);
    // An old bank in work RAM names no ROM region, so it takes the other branch and gets an upper
    // half in banks 00-3F.
    if ((oldBank & 0x40) != 0 && !WorkRam(oldBank)) {
      bank = (oldBank & 0xC0) | high;
      // Region 40-7D has no bank for the places from 0x3E0000 on, whereas C0-FF reaches them
      // through FE and FF.
      if (WorkRam(bank)) return std::nullopt;
    } else {
      if (addr < 0x8000) return std::nullopt;
      bank = (oldBank & 0x80) | high;
    }
  }
  if (t.width == 2) {
    // Only the address is stored, so a place in another bank cannot be named: with bank 0xC1,
    // place 0x023456 needs 0xC2 and is refused.
    if (bank != t.bank.value_or(0)) return std::nullopt;
    return addr;
  }
  const std::uint32_t top = t.width == 4 ? oldValue & 0xFF000000 : 0;
  return top | bank << 16 | addr;
}

PointerReading ReadPointers(const std::vector<PointerTable>& tables, const std::uint8_t* image,
                            std::uint32_t size) {
  PointerReading reading;
  // Runs on over tables that lie partly outside, so a pointer's number is also its index in
  // reading.pointers.
  std::uint32_t number = 0;
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    const PointerTable& t = tables[ti];
    // Such a table is not read at all, not even the pointers that lie inside the image.
    if (t.End() > size) {
      // The first pointer that does not lie wholly in the image.
      std::uint32_t k = 0;
      while (k < t.count && t.PointerAt(k) + static_cast<std::uint64_t>(t.width) <= size) ++k;
      reading.faults.push_back(PointerFault{PointerFaultKind::TableOutside, number + k, ti,
                                            static_cast<std::uint32_t>(t.PointerAt(k)), 0, 0});
      for (std::uint32_t j = 0; j < t.count; ++j, ++number) {
        reading.pointers.push_back(
            Pointer{number, ti, static_cast<std::uint32_t>(t.PointerAt(j)), 0, 0});
      }
      continue;
    }
    for (std::uint32_t k = 0; k < t.count; ++k, ++number) {
      Pointer p;
      p.number = number;
      p.table = ti;
      p.at = static_cast<std::uint32_t>(t.PointerAt(k));
      // The test of End() above guarantees that the pointer's bytes lie within the image.
      p.value = ReadPointerValue(t, image + p.at);
      const std::optional<std::uint32_t> target = OffsetOfValue(t, p.value);
      // A linear value fails only by its offset, so the offset is worked out again in 64 bits for
      // the fault: value 0x10 with base -0x8000 reports -0x7FF0.
      if (t.mapping == AddressMapping::Linear && !target) {
        reading.faults.push_back(PointerFault{PointerFaultKind::TargetOutside, number, ti, p.at,
                                              p.value, std::int64_t{p.value} + t.base});
      } else if (!target) {
        // The pointer is still listed below with target 0, which is also a valid offset; only the
        // faults tell the two apart.
        reading.faults.push_back(
            PointerFault{PointerFaultKind::NotAnAddress, number, ti, p.at, p.value, 0});
      } else if (*target >= size) {
        reading.faults.push_back(
            PointerFault{PointerFaultKind::TargetOutside, number, ti, p.at, p.value, *target});
      } else {
        p.target = *target;
      }
      reading.pointers.push_back(p);
    }
  }
  return reading;
}

}  // namespace vexil
