/*
 * Turns a byte range of the image into a text file. TDumpThread's constructor calls Execute, which
 * hands the job's marks to DumpText; that refuses bad input, syncs the codec, has DumpFileText
 * build the whole text in memory and only then replaces the file.
 */
#include "tools/dump.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"

namespace vexil {

std::string DumpHeader(std::uint32_t start, std::uint32_t end) {
  char header[80];
  // Two eight-digit hex and two ten-digit decimal numbers make 60 characters at most, so the
  // buffer never truncates and size is the true length.
  const int size = std::snprintf(header, sizeof header, "Start: %X ( %u )  End: %X ( %u )",
                                 static_cast<unsigned>(start), static_cast<unsigned>(start),
                                 static_cast<unsigned>(end), static_cast<unsigned>(end));
  return std::string(header, static_cast<std::size_t>(size));
}

std::uint32_t DumpBlockCount(std::uint32_t start, std::uint32_t end) {
  // For 1000 to 113F hex, 319 / 16 gives 19 rows and 19 / 20 gives 0, which is raised to one
  // block.
  const std::uint32_t rows = (end - start) / 16;
  return std::max<std::uint32_t>(1, rows / kDumpBlockRows);
}

std::string DumpFileText(const std::uint8_t* image, std::uint32_t size, const TableCodec& codec,
                         std::uint32_t start, std::uint32_t end) {
  std::string out = DumpHeader(start, end);
  // The header's own two line breaks and the one its write adds.
  out += "\r\n\r\n\r\n";
  const std::uint32_t blocks = DumpBlockCount(start, end);
  // 64 bits wide, because a start near the 32-bit limit would wrap around when the block size is
  // added and pass the size test again.
  std::uint64_t at = start;
  for (std::uint32_t b = 0; b < blocks && at < size; ++b, at += kDumpBlockSize) {
    const std::size_t length = std::min<std::uint64_t>(kDumpBlockSize, size - at);
    out += codec.DecodeBlock(image + at, length, ReplaceVariant::Dump);
    out += "\r\n";
    // The first block tells how long a line runs: room for the rest, so that the text is not
    // copied over and over as it grows.
    if (b == 0 && blocks > 1) out.reserve(out.size() * (std::size_t{blocks} + blocks / 4 + 1));
  }
  out += "<END>";
  return out;
}

DumpResult DumpText(const std::filesystem::path& fileName, const RomImage& rom, const Tab& tab,
                    TableCodec& codec, std::uint32_t start, std::uint32_t end) {
  if (rom.Empty()) return DumpResult::NoImage;
  if (end < start) return DumpResult::EndBeforeStart;
  // Must come before the decoding, which is given the codec but not the table.
  codec.Sync(tab);
  const std::string text = DumpFileText(rom.RomData(), rom.RomSize(), codec, start, end);
  ReplaceFile(ChangeFileExt(fileName, ".txt"), text.data(), text.size());
  return DumpResult::Written;
}

// Job holds references, so copying it copies no data, and what it refers to must live until
// Execute returns.
TDumpThread::TDumpThread(const Job& job) : job_(job) {
  Execute();
}

void TDumpThread::Execute() {
  result_ =
      DumpText(job_.fileName, job_.rom, job_.tab, job_.codec, job_.marks.Start(), job_.marks.End());
}

}  // namespace vexil
