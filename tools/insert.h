// Writing a dump file's text back into the image. The window reads only the header (line 1) and
// the first text line (line 4); InsertLines::All reads the text lines after it too. Lines end at
// LF, with a CR just before it, and every other character, a lone CR included, belongs to its line.
//
// The forms of the text line, left to right:
//   "<$HH>"          the byte HH (HexPairValue: digits other than 0-9 and A-F count as 0)
//   "<#name>"        the key bytes of the entry whose text is the name: the first one-byte entry
//   "<!name>"        in table order with that text, else the first two-byte one, and so on up to
//                    four bytes; the name is everything up to the next ">"
//   "<END>"          the end of the text
//   any other char   the key byte of the first one-byte entry whose text is that one character
// A character or name that no entry has writes nothing, and the reading moves past it. A form
// whose closing ">" is missing is read as ordinary characters.
//
// Every byte is worked out before anything is written: a header without a start offset, a start
// outside the image, or bytes that would run past its end write nothing at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {

class RomImage;
struct Tab;

// The start offset in a header: the text from two characters after the first "(" at or after its
// 7th character up to the next blank. Nothing when there is no such "(" or no blank after it. A
// number that is not a whole number raises EConvertError.
std::optional<std::int32_t> HeaderStartOffset(std::string_view header);

// Lines 1 and 4 of a file's content; a line the content does not have is empty.
struct DumpFileLines {
  std::string header;
  std::string text;
};
DumpFileLines ReadDumpLines(std::string_view content);

// The bytes a text line stands for through the table.
std::vector<std::uint8_t> InsertBytes(const Tab& tab, std::string_view text);

enum class InsertResult {
  Written,
  NoImage,        // no path or no image: nothing read or written
  NoStartOffset,  // the header names no start offset
  StartOutside,   // the start offset is negative or at or past the image's end
  PastEnd         // the bytes would run past the image's end
};

struct InsertPlan {
  InsertResult result = InsertResult::NoImage;
  std::uint32_t start = 0;
  std::vector<std::uint8_t> bytes;  // what the text stands for, worked out in full
};

enum class InsertLines {
  First,  // the window's insert: line 4 alone
  All     // line 4 and every line after it, one after another, up to the line where "<END>" is
          // read (or the file's end): a dump of several blocks written back whole
};

// The insert of a file's content into an image of `romSize` bytes, not yet written.
InsertPlan PlanInsert(const Tab& tab, std::string_view content, std::uint32_t romSize,
                      InsertLines lines = InsertLines::First);

// Reads the file and writes its bytes into the image when the plan allows it. Nothing happens for
// an empty path or when no image is held. A file that cannot be read raises EInOutError, a header
// number that is not a whole number EConvertError; neither writes anything.
InsertPlan InsertFromFile(const std::filesystem::path& path, const Tab& tab, RomImage& rom);

}  // namespace vexil
