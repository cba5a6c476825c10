/*
 * Checks the way from a written description of pointer tables to the places in an image that the
 * pointers name, and back. ParsePointerDescription turns text into PointerTable records, whose
 * width, order, mapping, base and bank then decide how bytes become a value and a value becomes a
 * file offset. ValueForOffset goes the other way and also takes the old value, since several
 * values can name one offset. ReadPointers is run last, over a small image holding good and bad
 * pointers. The tests share no state.
 */
#include "tools/pointers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vexil {
namespace {

// Keys may be parted by spaces or commas, and tables by a line break or a semicolon; "#" starts a
// comment that runs to the end of its line.
TEST(PointerDescription, ReadsEveryKeyAndItsDefaults) {
  const PointerDescriptionReading r = ParsePointerDescription(
      "# the menu texts\n"
      "at=0x10010 count=200 base=-0x7FF0   # NES, 16-byte header\n"
      "\n"
      "at=$8000,end=80FFh,width=4,order=big,map=lorom,stride=8; at=0x20000 count=3 width=2 "
      "map=hirom bank=0xC1\n");
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.tables.size(), 3u);
  const PointerTable& a = r.tables[0];
  EXPECT_EQ(a.offset, 0x10010u);
  EXPECT_EQ(a.count, 200u);
  EXPECT_EQ(a.width, 2);
  // With no stride given, pointers lie back to back, so the stride is the width.
  EXPECT_EQ(a.Stride(), 2u);
  EXPECT_EQ(a.order, ByteOrder::Little);
  EXPECT_EQ(a.mapping, AddressMapping::Linear);
  EXPECT_EQ(a.base, -0x7FF0);
  // Lines count from 1, and comment lines and empty ones count too.
  EXPECT_EQ(a.line, 2u);
  const PointerTable& b = r.tables[1];
  EXPECT_EQ(b.offset, 0x8000u);
  // The end key names the last byte, not the one after it: 0x8000 to 0x80FF is 256 bytes.
  EXPECT_EQ(b.count, 32u);  // 256 bytes in strides of 8
  EXPECT_EQ(b.width, 4);
  EXPECT_EQ(b.order, ByteOrder::Big);
  EXPECT_EQ(b.mapping, AddressMapping::LoRom);
  // End() is one past the last pointer's own bytes, without the rest of its stride: 0x80F8 + 4 =
  // 0x80FC.
  EXPECT_EQ(b.End(), 0x8000u + 31 * 8 + 4);
  const PointerTable& c = r.tables[2];
  EXPECT_EQ(c.mapping, AddressMapping::HiRom);
  EXPECT_EQ(c.bank, 0xC1);
  EXPECT_EQ(c.line, 4u);
}

// Line and column count from 1; both are 0 when the text has no table to point at. The word is the
// offending piece of text, and stays empty when the fault is a missing key or a clash rather than
// one bad word.
struct DescriptionErrorCase {
  const char* text;
  PointerDescriptionErrorKind kind;
  std::size_t line, column;
  const char* word;
};

TEST(PointerDescription, SaysWhereAndWhatIsWrong) {
  // A bad value is placed at the value and not at its key: in "at=16 count=0" the 0 is at column
  // 13. A missing key is placed at the start of its table. As the end is inclusive, "at=16 end=18"
  // covers three bytes, which two-byte pointers cannot fill. A bank goes with two-byte pointers
  // only, so width=3 with bank=1 is refused. In the last case the first table takes bytes 0 to 7
  // and the second 6 and 7.
  const DescriptionErrorCase cases[] = {
      {"", PointerDescriptionErrorKind::NoTables, 0, 0, ""},
      {"# nothing\n\n", PointerDescriptionErrorKind::NoTables, 0, 0, ""},
      {"count=4", PointerDescriptionErrorKind::NoOffset, 1, 1, ""},
      {"at=16", PointerDescriptionErrorKind::NoCount, 1, 1, ""},
      {"at=16 count=2 end=19", PointerDescriptionErrorKind::CountAndEnd, 1, 15, ""},
      {"at=16 count=0", PointerDescriptionErrorKind::ZeroCount, 1, 13, "0"},
      {"at=16 end=8", PointerDescriptionErrorKind::ZeroCount, 1, 11, "8"},
      {"at=16 end=18", PointerDescriptionErrorKind::EndNotWhole, 1, 11, "18"},
      {"\n  at=1x count=2", PointerDescriptionErrorKind::BadNumber, 2, 6, "1x"},
      {"at=0 count=2 width=5", PointerDescriptionErrorKind::BadWidth, 1, 20, "5"},
      {"at=0 count=2 order=middle", PointerDescriptionErrorKind::BadOrder, 1, 20, "middle"},
      {"at=0 count=2 map=exhirom", PointerDescriptionErrorKind::BadMapping, 1, 18, "exhirom"},
      {"at=0 count=2 map=lorom", PointerDescriptionErrorKind::BankNeeded, 1, 1, ""},
      {"at=0 count=2 map=lorom width=3 bank=1", PointerDescriptionErrorKind::BadBank, 1, 37, "1"},
      {"at=0 count=2 map=lorom bank=0x100", PointerDescriptionErrorKind::BadBank, 1, 29, "0x100"},
      {"at=0 count=2 width=4 stride=3", PointerDescriptionErrorKind::BadStride, 1, 29, "3"},
      {"at=0 count=2 at=4", PointerDescriptionErrorKind::KeyTwice, 1, 14, "at"},
      {"at=0 cuont=2", PointerDescriptionErrorKind::UnknownKey, 1, 6, "cuont"},
      {"at=0 2", PointerDescriptionErrorKind::NotAWord, 1, 6, "2"},
      {"at=0 =2", PointerDescriptionErrorKind::NotAWord, 1, 6, "=2"},
      {"at=0xFFFFFFFF count=2", PointerDescriptionErrorKind::TooLarge, 1, 1, ""},
      {"at=0 count=99999999", PointerDescriptionErrorKind::TooLarge, 1, 1, ""},
      {"at=0 count=4\nat=6 count=1", PointerDescriptionErrorKind::Overlap, 2, 1, ""},
  };
  for (const DescriptionErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    const PointerDescriptionReading r = ParsePointerDescription(c.text);
    ASSERT_TRUE(r.error);
    // One fault discards the whole reading, even the sound tables before it, as in the overlap
    // case.
    EXPECT_TRUE(r.tables.empty());
    EXPECT_EQ(r.error->kind, c.kind);
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_EQ(r.error->column, c.column);
    EXPECT_EQ(r.error->word, c.word);
  }
}

// Overlap is judged by the bytes of each pointer, not by the span of the tables. From 0 with
// stride 4 the first table takes 0-1, 4-5 and so on; from 2 the second takes 2-3, 6-7, but from 1
// it takes 1-2 and shares byte 1.
TEST(PointerDescription, TablesMayInterleaveWithoutSharingBytes) {
  // Records of two pointers: one table takes the first of each, the other the second.
  const PointerDescriptionReading apart =
      ParsePointerDescription("at=0 count=8 stride=4\nat=2 count=8 stride=4");
  EXPECT_FALSE(apart.error);
  const PointerDescriptionReading shared =
      ParsePointerDescription("at=0 count=8 stride=4\nat=1 count=8 stride=4");
  ASSERT_TRUE(shared.error);
  EXPECT_EQ(shared.error->kind, PointerDescriptionErrorKind::Overlap);
  // The error itself is placed at the later table; this points back to the earlier one, counted
  // from 1.
  EXPECT_EQ(shared.error->other, 1u);
}

TEST(PointerDescription, WrittenDescriptionReadsBackTheSame) {
  const PointerDescriptionReading r = ParsePointerDescription(
      "at=16 count=3 base=-5\nat=0x100 count=2 width=3 order=big map=lorom base=0x200 stride=5\n"
      "at=0x200 count=1 map=hirom bank=0xC0");
  ASSERT_FALSE(r.error);
  // The tables are compared and not the texts, so the writer is free to spell numbers and defaults
  // in its own way.
  const PointerDescriptionReading again = ParsePointerDescription(PointerDescriptionText(r.tables));
  ASSERT_FALSE(again.error);
  EXPECT_EQ(again.tables, r.tables);
}

// The flag says whether a minus sign is allowed. Hex needs a mark, so "12a" is refused, and a
// number too big for the result is refused rather than wrapped.
TEST(DescriptionNumber, ReadsTheFourWaysOfWritingIt) {
  EXPECT_EQ(ParseDescriptionNumber("4096", false), 4096);
  EXPECT_EQ(ParseDescriptionNumber("0x1000", false), 4096);
  EXPECT_EQ(ParseDescriptionNumber("$1000", false), 4096);
  EXPECT_EQ(ParseDescriptionNumber("1000h", false), 4096);
  EXPECT_EQ(ParseDescriptionNumber("-0x08000000", true), -0x08000000);
  EXPECT_FALSE(ParseDescriptionNumber("-1", false));
  EXPECT_FALSE(ParseDescriptionNumber("", false));
  EXPECT_FALSE(ParseDescriptionNumber("0x", false));
  EXPECT_FALSE(ParseDescriptionNumber("12a", false));
  EXPECT_FALSE(ParseDescriptionNumber("99999999999999999999", false));
}

TEST(PointerValue, ReadsAndWritesBothOrdersOfEveryWidth) {
  for (int width = 2; width <= 4; ++width) {
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
      PointerTable t;
      t.width = width;
      t.order = order;
      // One guard byte stands before the pointer and at least one after it: the widest takes
      // indexes 1 to 4 of the six.
      std::uint8_t bytes[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
      // Keeps the low bytes that fit, 0x5678 for width 2 and 0x345678 for width 3. Width 4 has its
      // own branch because shifting a 32-bit value by 32 is undefined.
      const std::uint32_t value =
          0x12345678u & (width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1);
      WritePointerValue(t, bytes + 1, value);
      EXPECT_EQ(ReadPointerValue(t, bytes + 1), value);
      EXPECT_EQ(bytes[0], 0xAA);
      EXPECT_EQ(bytes[1 + width], 0xAA);  // nothing past the pointer
      // Writing and reading could agree on a wrong order, so the lowest byte is also looked up in
      // place: first for little-endian, last for big-endian.
      const std::uint8_t low = bytes[order == ByteOrder::Little ? 1 : width];
      EXPECT_EQ(low, 0x78 & 0xFF) << width;
    }
  }
}

PointerTable Table(AddressMapping mapping, int width, std::int64_t base = 0,
                   std::optional<std::uint8_t> bank = std::nullopt) {
  PointerTable t;
  t.mapping = mapping;
  t.width = width;
  t.base = base;
  t.bank = bank;
  t.count = 1;
  return t;
}

// An empty offset means that the value names no byte of the file.
struct MappingCase {
  PointerTable table;
  std::uint32_t value;
  std::optional<std::uint32_t> offset;
};

TEST(AddressMappings, ValuesToFileOffsets) {
  using M = AddressMapping;
  // Linear adds the base: 0x4123 + 0x8000 = 0xC123. LoROM gives each bank 0x8000 bytes and drops
  // the bank's top bit, so 0x818000 is bank 1 and offset 0x8000. HiROM keeps the low 22 bits, so
  // 0xC12345 and 0x412345 both give 0x12345. For two-byte pointers the table's bank supplies the
  // missing byte.
  const MappingCase cases[] = {
      {Table(M::Linear, 2, 0x10 - 0x8000), 0x8000, 0x10},            // NES bank 0 after its header
      {Table(M::Linear, 2, 3 * 0x4000 - 0x4000), 0x4123, 0xC123},    // Game Boy bank 3
      {Table(M::Linear, 4, -0x08000000), 0x08001234, 0x1234},        // Game Boy Advance
      {Table(M::Linear, 4, -0x08000000), 0x00001234, std::nullopt},  // before the file
      {Table(M::LoRom, 3), 0x808000, 0},
      {Table(M::LoRom, 3), 0x008000, 0},
      {Table(M::LoRom, 3), 0x01FFFF, 0xFFFF},
      {Table(M::LoRom, 3), 0x818000, 0x8000},
      {Table(M::LoRom, 3), 0x017FFF, std::nullopt},  // below 8000: no ROM
      {Table(M::LoRom, 3), 0x7E8000, std::nullopt},  // work RAM
      {Table(M::LoRom, 3, 0x200), 0x808000, 0x200},  // copier header
      {Table(M::LoRom, 4), 0xFF018000, 0x8000},      // the top byte is no address
      {Table(M::LoRom, 2, 0, 0x81), 0x9234, 0x9234},
      {Table(M::LoRom, 2, 0, 0x81), 0x1234, std::nullopt},
      {Table(M::HiRom, 3), 0xC00000, 0},
      {Table(M::HiRom, 3), 0xC12345, 0x12345},
      {Table(M::HiRom, 3), 0x412345, 0x12345},
      {Table(M::HiRom, 3), 0x018000, 0x18000},
      {Table(M::HiRom, 3), 0x818000, 0x18000},
      {Table(M::HiRom, 3), 0x011234, std::nullopt},  // lower half of 00-3F: no ROM
      {Table(M::HiRom, 3), 0x7F0000, std::nullopt},
      {Table(M::HiRom, 2, 0, 0xC2), 0x0010, 0x20010},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value " << std::hex << c.value);
    EXPECT_EQ(OffsetOfValue(c.table, c.value), c.offset);
  }
}

// Every offset a mapping can name comes back from its value, and the value keeps the old
// pointer's mirror.
TEST(AddressMappings, BackAndForthOverASweepOfOffsets) {
  using M = AddressMapping;
  struct Case {
    PointerTable table;
    std::uint32_t oldValue;
  };
  const Case cases[] = {
      {Table(M::Linear, 2, 0x10 - 0x8000), 0x8000},
      {Table(M::Linear, 3, 0), 0},
      {Table(M::Linear, 4, -0x08000000), 0x08000000},
      {Table(M::LoRom, 3), 0x008000},
      {Table(M::LoRom, 3), 0x808000},
      {Table(M::LoRom, 4, 0x200), 0xAB808000},
      {Table(M::HiRom, 3), 0xC00000},
      {Table(M::HiRom, 3), 0x400000},
      {Table(M::HiRom, 3), 0x808000},
      {Table(M::LoRom, 2, 0, 0x82), 0x8000},
      {Table(M::HiRom, 2, 0, 0xC1), 0x0000},
  };
  for (const Case& c : cases) {
    const std::uint32_t oldBank = c.table.width == 2 ? *c.table.bank : c.oldValue >> 16 & 0xFF;
    std::size_t named = 0;
    // The odd step keeps the sweep from landing on the same place in every bank.
    for (std::uint32_t offset = 0; offset < 0x200000; offset += 0x0FF1) {
      const std::optional<std::uint32_t> value = ValueForOffset(c.table, offset, c.oldValue);
      // Being unable to name an offset is normal here, as two-byte pointers reach only a small
      // part of the sweep.
      if (!value) continue;
      ++named;
      SCOPED_TRACE(::testing::Message() << std::hex << "offset " << offset << " value " << *value);
      EXPECT_EQ(OffsetOfValue(c.table, *value), offset);
      // Bit 7 of the bank tells LoROM's two mirrors apart, so it must come through unchanged.
      if (c.table.width > 2 && c.table.mapping == M::LoRom) {
        EXPECT_EQ(*value >> 16 & 0x80, oldBank & 0x80);
      }
      if (c.table.width > 2 && c.table.mapping == M::HiRom) {
        EXPECT_EQ((*value >> 16 & 0xC0) == 0xC0, (oldBank & 0xC0) == 0xC0);
      }
      // The top byte is no part of the address, so whatever the old pointer held there, such as
      // 0xAB, has to survive.
      if (c.table.width == 4 && c.table.mapping != M::Linear) {
        EXPECT_EQ(*value >> 24, c.oldValue >> 24);
      }
    }
    // Without this a mapping that named nothing would pass, since the loop skips those offsets.
    EXPECT_GT(named, 0u);
  }
}

TEST(AddressMappings, PlacesAPointerCannotName) {
  using M = AddressMapping;
  // A 2-byte pointer of a bank cannot leave it, nor a linear one its 64 KiB.
  EXPECT_FALSE(ValueForOffset(Table(M::LoRom, 2, 0, 0x81), 0x10000, 0x8000));
  // 0xFFFF is the last byte of LoROM bank 1, and 0x10000 already belongs to bank 2.
  EXPECT_TRUE(ValueForOffset(Table(M::LoRom, 2, 0, 0x81), 0xFFFF, 0x8000));
  // The value would be 0x8010 + 0x7FF0 = 0x10000, one more than 16 bits hold; the next case would
  // need -1.
  EXPECT_FALSE(ValueForOffset(Table(M::Linear, 2, 0x10 - 0x8000), 0x8010, 0x8000));
  EXPECT_FALSE(ValueForOffset(Table(M::Linear, 2, 0x100), 0xFF, 0));
  // HiROM's 00-3F banks name only their upper halves.
  EXPECT_FALSE(ValueForOffset(Table(M::HiRom, 3), 0x10000, 0x808000));
  // The same offset can be named from a C0-FF bank, which reaches whole 64 KiB banks.
  EXPECT_EQ(ValueForOffset(Table(M::HiRom, 3), 0x10000, 0xC08000), 0xC10000u);
  // Past the 4 MiB HiROM names, and past LoROM's bank 7D.
  EXPECT_FALSE(ValueForOffset(Table(M::HiRom, 3), 0x400000, 0xC00000));
  EXPECT_FALSE(ValueForOffset(Table(M::LoRom, 3), 0x7E * 0x8000, 0x808000));
}

TEST(ReadPointers, FollowsEveryTableAndNamesWhatCannotBeFollowed) {
  std::vector<std::uint8_t> image(64, 0);
  // Table 0 at 0: three little-endian pointers, the last pointing past the image.
  image[0] = 0x30;
  image[2] = 0x31;
  image[4] = 0x40;
  // Table 1 at 8: one lorom pointer into work RAM.
  image[8] = 0x00;
  image[9] = 0x80;
  image[10] = 0x7E;
  PointerTable a;
  a.offset = 0;
  a.count = 3;
  PointerTable b;
  b.offset = 8;
  b.count = 1;
  b.width = 3;
  b.mapping = AddressMapping::LoRom;
  PointerTable c;  // reaches past the image's end
  c.offset = 60;
  c.count = 4;
  const PointerReading r = ReadPointers({a, b, c}, image.data(), 64);
  // Pointers with faults are listed too: 3 + 1 + 4. Their numbers run on through the tables, so
  // the second table's only pointer is number 3.
  ASSERT_EQ(r.pointers.size(), 8u);
  EXPECT_EQ(r.pointers[1].at, 2u);
  EXPECT_EQ(r.pointers[1].target, 0x31u);
  EXPECT_EQ(r.pointers[3].number, 3u);
  EXPECT_EQ(r.pointers[3].table, 1u);
  ASSERT_EQ(r.faults.size(), 3u);
  // The image has offsets 0 to 63, so a target of 0x40 is the first one outside.
  EXPECT_EQ(r.faults[0].kind, PointerFaultKind::TargetOutside);
  EXPECT_EQ(r.faults[0].number, 2u);
  EXPECT_EQ(r.faults[0].target, 0x40);
  EXPECT_EQ(r.faults[1].kind, PointerFaultKind::NotAnAddress);
  EXPECT_EQ(r.faults[1].value, 0x7E8000u);
  EXPECT_EQ(r.faults[2].kind, PointerFaultKind::TableOutside);
  // A table running off the image gives one fault, at its first pointer that does not fit, and not
  // one for each.
  EXPECT_EQ(r.faults[2].number, 6u);  // 60 and 62 fit, 64 does not
  EXPECT_EQ(r.faults[2].at, 64u);
}

}  // namespace
}  // namespace vexil
