// The dump of a range of the image as table-decoded text: a header naming the range, two empty
// lines, one line per block of 320 bytes in the dump forms ("<$HH>", "<#text>", "<!text>" and the
// one-character texts themselves), and "<END>" with no line end after it.
//
// The rows written begin at the start mark and number a multiple of 20: as many blocks as it takes
// to cover every marked row, so the last block can run past the end mark. The image is never read
// past its end: a block that reaches the end is cut there, and blocks that would begin at or past
// it are not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vexil {

class RomImage;
class TableCodec;
struct Tab;

inline constexpr std::size_t kDumpBlockSize = 320;  // 20 rows of 16 bytes
inline constexpr std::uint32_t kDumpBlockRows = 20;

// The marks of the dump range, each -1 while not set. The start mark is the first byte of a row,
// the end mark the last byte of one.
struct DumpMarks {
  std::int64_t DumpStart = -1;
  std::int64_t DumpEnd = -1;

  // queries
  bool BothSet() const { return DumpStart != -1 && DumpEnd != -1; }
  // The marks as the dump takes them: their low 32 bits.
  std::uint32_t Start() const { return static_cast<std::uint32_t>(DumpStart); }
  std::uint32_t End() const { return static_cast<std::uint32_t>(DumpEnd); }
  bool EndBeforeStart() const { return End() < Start(); }

  // commands
  // The marks that the cursor on a row sets: its first byte, its last.
  void SetStartRow(std::int64_t row) { DumpStart = row * 16; }
  void SetEndRow(std::int64_t row) { DumpEnd = row * 16 + 15; }
  void Clear() { *this = {}; }
};

// Written, or why nothing is: the refusals make no file.
enum class DumpResult {
  Written,
  EmptyImage,      // an image of no bytes has nothing to dump
  EndBeforeStart,  // the end mark lies before the start mark
  StartOutside     // the start mark lies at or past the image's end
};

// "Start: 1000 ( 4096 )  End: 113F ( 4415 )": uppercase hex without leading zeros, then decimal.
std::string DumpHeader(std::uint32_t start, std::uint32_t end);

// The blocks that cover the bytes from start to end: ceil((end - start + 1) / 320), at least 1.
// For marks on whole rows that is ceil(rows / 20). End must not lie before start.
std::uint32_t DumpBlockCount(std::uint32_t start, std::uint32_t end);

// Whether the range of an image of `size` bytes can be dumped (Written) or which refusal applies.
DumpResult CheckDumpRange(std::uint32_t size, std::uint32_t start, std::uint32_t end);

// The dump file of the range, decoded through `codec`, handed to `write` piece by piece in file
// order (the header, one piece per block line, "<END>"), so that no caller has to hold it whole.
// End must not lie before start.
using DumpSink = std::function<void(std::string_view)>;
void WriteDump(const std::uint8_t* image, std::uint32_t size, const TableCodec& codec,
               std::uint32_t start, std::uint32_t end, const DumpSink& write);

// The same dump as one string.
std::string DumpFileText(const std::uint8_t* image, std::uint32_t size, const TableCodec& codec,
                         std::uint32_t start, std::uint32_t end);

// How much of the dump is held before it goes to the file: a write per line would cost a system
// call every 320 bytes, the whole text as much memory as the image several times over.
inline constexpr std::size_t kDumpWriteBuffer = 1024 * 1024;

// Writes the dump to exactly `path`, replacing an existing file safely, in pieces of about
// kDumpWriteBuffer bytes as the blocks are decoded. End must not lie before start. Failures raise
// EInOutError and leave an old file whole.
void WriteDumpFile(const std::filesystem::path& path, const std::uint8_t* image, std::uint32_t size,
                   const TableCodec& codec, std::uint32_t start, std::uint32_t end);

// Writes the dump to `fileName` with its extension replaced by ".txt" (added when it has none),
// as WriteDumpFile does. Nothing is written when CheckDumpRange refuses the range. Failures raise
// EInOutError and leave an old file whole.
DumpResult DumpText(const std::filesystem::path& fileName, const RomImage& rom, const Tab& tab,
                    TableCodec& codec, std::uint32_t start, std::uint32_t end);

// The dump job. There is no second thread: constructing it runs Execute on the calling thread,
// and construction returns when the file is written. Execute reads the marks and the file name
// where the command keeps them.
class TDumpThread {
 public:
  struct Job {
    const DumpMarks& marks;
    const std::filesystem::path& fileName;
    const RomImage& rom;
    const Tab& tab;
    TableCodec& codec;
  };

  explicit TDumpThread(const Job& job);
  TDumpThread(const TDumpThread&) = delete;
  TDumpThread& operator=(const TDumpThread&) = delete;

  // queries
  DumpResult Result() const { return result_; }

 private:
  void Execute();

  Job job_;
  DumpResult result_ = DumpResult::EmptyImage;
};

}  // namespace vexil
