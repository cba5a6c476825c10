// The pointer description and the address mappings, in two modes chosen by the first byte.
//
// Description (even first byte): the rest is a description's text. Nothing may crash; a
// description that reads is written back by PointerDescriptionText and must read as the same
// tables, none of them empty, past 4 GiB or sharing a pointer's byte with another; an error names a
// line the text has.
//
// Mapping (odd first byte): a table of random shape and a value. Where the value names a file
// offset, the way back with the value as the old one gives exactly the value again; and for a
// random offset, a value the way back gives names that offset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/check.h"
#include "tools/pointers.h"

namespace {

using vexil::AddressMapping;
using vexil::PointerTable;
using vexil::fuzz::Reader;
using vexil::fuzz::Require;

std::string Hex(std::uint64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(v));
  return buffer;
}

void Description(std::string_view text) {
  const vexil::PointerDescriptionReading r = vexil::ParsePointerDescription(text);
  if (r.error) {
    Require(r.tables.empty(), "an error gives no tables");
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    Require(r.error->line <= lines, "the error's line is one the text has");
    return;
  }
  Require(!r.tables.empty(), "a description without error has a table");
  for (const PointerTable& t : r.tables) {
    Require(t.count > 0, "no table is empty");
    Require(t.End() <= (std::uint64_t{1} << 32), "no table reaches past 4 GiB");
    Require(t.Stride() >= static_cast<std::uint32_t>(t.width), "pointers do not overlap");
  }
  const std::string written = vexil::PointerDescriptionText(r.tables);
  const vexil::PointerDescriptionReading again = vexil::ParsePointerDescription(written);
  Require(!again.error, "the written description reads", written);
  Require(again.tables == r.tables, "the written description reads as the same tables", written);
}

void Mapping(Reader& in) {
  PointerTable t;
  t.count = 1;
  t.width = 2 + static_cast<int>(in.Below(3));
  t.mapping = static_cast<AddressMapping>(in.Below(3));
  std::int64_t base = static_cast<std::int8_t>(in.Byte());
  base = base * 256 + in.Byte();
  t.base = in.Below(4) == 0 ? base * 0x100000 : base;
  if (t.width == 2 && t.mapping != AddressMapping::Linear) t.bank = in.Byte();
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | in.Byte();
  if (t.width < 4) value &= (1u << (8 * t.width)) - 1;
  const std::string shape = "width " + std::to_string(t.width) + " map " +
                            std::to_string(static_cast<int>(t.mapping)) + " base " +
                            std::to_string(t.base) + " value " + Hex(value);
  if (const std::optional<std::uint32_t> offset = vexil::OffsetOfValue(t, value)) {
    const std::optional<std::uint32_t> back = vexil::ValueForOffset(t, *offset, value);
    Require(back.has_value(), "the offset a value names can be named again", shape);
    Require(*back == value, "named again by the same value", shape + " gives " + Hex(*back));
  }
  std::uint32_t offset = 0;
  for (int i = 0; i < 3; ++i) offset = offset << 8 | in.Byte();
  if (const std::optional<std::uint32_t> v = vexil::ValueForOffset(t, offset, value)) {
    Require(t.width == 4 || *v < (1u << (8 * t.width)), "the value fits the pointer", shape);
    Require(vexil::OffsetOfValue(t, *v) == offset, "the value names the offset",
            shape + " offset " + Hex(offset));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  if (in.Byte() % 2 == 0) {
    Description(in.Rest());
  } else {
    Mapping(in);
  }
  return 0;
}
