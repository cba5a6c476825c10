/*
 * Turns a range of image bytes into table-decoded text and stores it as a file. DumpText checks
 * the range, syncs the codec and hands over to WriteDumpFile, which buffers the pieces that
 * WriteDump produces. WriteDump itself knows only a sink, so the string and file variants share
 * one formatting path.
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
  // The longest result, with 8 hex and 10 decimal digits for both offsets, is 60 characters, so
  // the buffer never truncates and size is the true length.
  const int size = std::snprintf(header, sizeof header, "Start: %X ( %u )  End: %X ( %u )",
                                 static_cast<unsigned>(start), static_cast<unsigned>(start),
                                 static_cast<unsigned>(end), static_cast<unsigned>(end));
  return std::string(header, static_cast<std::size_t>(size));
}

std::uint32_t DumpBlockCount(std::uint32_t start, std::uint32_t end) {
  // Widened first: 0 to FFFFFFFF is 2^32 bytes, which would wrap to 0 in 32 bits.
  const std::uint64_t bytes = std::uint64_t{end} - start + 1;
  const std::uint64_t blocks = (bytes + kDumpBlockSize - 1) / kDumpBlockSize;
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, blocks));
}

DumpResult CheckDumpRange(std::uint32_t size, std::uint32_t start, std::uint32_t end) {
  if (size == 0) return DumpResult::EmptyImage;
  // An unset mark arrives as FFFFFFFF: a lone unset start is refused here, two unset marks by the
  // next check. An end past the image passes, since WriteDump stops at the image's end.
  if (end < start) return DumpResult::EndBeforeStart;
  if (start >= size) return DumpResult::StartOutside;
  return DumpResult::Written;
}

void WriteDump(const std::uint8_t* image, std::uint32_t size, const TableCodec& codec,
               std::uint32_t start, std::uint32_t end, const DumpSink& write) {
  // The header's own two line breaks and the one its write adds.
  write(DumpHeader(start, end) + "\r\n\r\n\r\n");
  const std::uint32_t blocks = DumpBlockCount(start, end);
  std::string line;
  std::uint64_t at = start;
  for (std::uint32_t b = 0; b < blocks && at < size; ++b, at += kDumpBlockSize) {
    // With 1000 bytes and a start of 0, the fourth block begins at 960 and gets 40.
    const std::size_t length = std::min<std::uint64_t>(kDumpBlockSize, size - at);
    line = codec.DecodeBlock(image + at, length, ReplaceVariant::Dump);
    line += "\r\n";
    write(line);
  }
  write("<END>");
}

std::string DumpFileText(const std::uint8_t* image, std::uint32_t size, const TableCodec& codec,
                         std::uint32_t start, std::uint32_t end) {
  std::string out;
  WriteDump(image, size, codec, start, end, [&](std::string_view piece) { out += piece; });
  return out;
}

void WriteDumpFile(const std::filesystem::path& path, const std::uint8_t* image, std::uint32_t size,
                   const TableCodec& codec, std::uint32_t start, std::uint32_t end) {
  ReplacementFile file(path);
  std::string pending;
  pending.reserve(kDumpWriteBuffer);
  WriteDump(image, size, codec, start, end, [&](std::string_view piece) {
    // Flushing comes before appending, so the last piece is still pending when WriteDump returns
    // and needs the write below.
    if (pending.size() + piece.size() > kDumpWriteBuffer) {
      file.Write(pending.data(), pending.size());
      pending.clear();
    }
    pending += piece;
  });
  file.Write(pending.data(), pending.size());
  file.Commit();
}

DumpResult DumpText(const std::filesystem::path& fileName, const RomImage& rom, const Tab& tab,
                    TableCodec& codec, std::uint32_t start, std::uint32_t end) {
  const DumpResult check = CheckDumpRange(rom.RomSize(), start, end);
  if (check != DumpResult::Written) return check;
  // Must precede the writing, which takes the codec as const and never sees the tab.
  codec.Sync(tab);
  WriteDumpFile(ChangeFileExt(fileName, ".txt"), rom.RomData(), rom.RomSize(), codec, start, end);
  return DumpResult::Written;
}

TDumpThread::TDumpThread(const Job& job) : job_(job) {
  Execute();
}

void TDumpThread::Execute() {
  result_ =
      DumpText(job_.fileName, job_.rom, job_.tab, job_.codec, job_.marks.Start(), job_.marks.End());
}

}  // namespace vexil
