/*
 * Turns hit offsets into text lines, either one at a time or as a whole list gathered in one
 * buffer, which goes to the stream each time it reaches 64 KiB and once more at the end.
 */
#include "cli/hits.h"

#include <cstdio>
#include <ostream>

namespace vexil::cli {
namespace {

void Append(std::string& out, std::uint32_t offset) {
  // The longest line, for FFFFFFFF, has 8 hex digits, a tab, 10 decimal digits and a newline: 20
  // characters, so snprintf never cuts it and its result is the true length.
  char line[32];
  const int size = std::snprintf(line, sizeof line, "%06X\t%u\n", static_cast<unsigned>(offset),
                                 static_cast<unsigned>(offset));
  out.append(line, static_cast<std::size_t>(size));
}

}  // namespace

std::string HitLine(std::uint32_t offset) {
  std::string line;
  Append(line, offset);
  return line;
}

void PrintHits(std::ostream& out, std::span<const std::uint32_t> hits) {
  constexpr std::size_t kPiece = 1 << 16;
  std::string text;
  // The size is tested after a line is added, so the text can pass kPiece by at most 19 bytes; the
  // extra 32 keep the buffer from growing.
  text.reserve(kPiece + 32);
  for (const std::uint32_t offset : hits) {
    Append(text, offset);
    if (text.size() >= kPiece) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace vexil::cli
