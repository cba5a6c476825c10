// The lines find, pointer and relsearch print: one hit per line, "HEX<TAB>DECIMAL", the hex in
// uppercase with at least six digits and no prefix ("001A2B\t6699").
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

namespace vexil::cli {

std::string HitLine(std::uint32_t offset);

// Every hit's line, written in large pieces: a search may give millions.
void PrintHits(std::ostream& out, std::span<const std::uint32_t> hits);

}  // namespace vexil::cli
