// Writing a dump file's text back into the image. The window reads only the header (line 1) and
// the first text line (line 4); InsertLines::All reads the text lines after it too. Lines end at
// LF, with a CR just before it, and every other character, a lone CR included, belongs to its line.
//
// The forms of the text line, left to right:
//   "<$HH>"          the byte HH, its two hex digits in either case
//   "<#name>"        the key bytes of the entry whose text is the name: the first one-byte entry
//   "<!name>"        in table order with that text, else the first two-byte one, and so on up to
//                    four bytes; the name is everything up to the next ">"
//   "<END>"          the end of the text
//   any other char   the key byte of the first one-byte entry whose text is that one character:
//                    a byte, or in a UTF-8 table a UTF-8 character (a byte where the text is not
//                    well-formed UTF-8)
// A form whose closing ">" is missing is read as ordinary characters. A character or name that no
// entry has, or "<$..>" with other characters than hex digits, cannot be written: the insert is
// refused and names the first such text.
//
// Names and texts are compared as the table's bytes; a key's lowercase hex digits give the same
// bytes as uppercase ones.
//
// Every byte is worked out before anything is written: a header without its start and end
// offsets, a start outside the image, text that cannot be written, or bytes that would run past
// the header's range (rounded up to the whole blocks its dump writes) or the image's end write
// nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {

class EditHistory;
struct Tab;

// The start offset in a header: the text from two characters after the first "(" at or after its
// 7th character up to the next blank. Nothing when there is no such "(" or no blank after it. A
// number that is not a whole number raises EConvertError.
std::optional<std::int32_t> HeaderStartOffset(std::string_view header);

// The end offset in a header: read as the start offset is, from the first "(" after the start
// offset's number. Nothing when the header names no start offset or nothing follows it.
std::optional<std::int32_t> HeaderEndOffset(std::string_view header);

// Lines 1 and 4 of a file's content; a line the content does not have is empty.
struct DumpFileLines {
  std::string header;
  std::string text;
};
DumpFileLines ReadDumpLines(std::string_view content);

enum class InsertFaultKind {
  Character,  // a character that no one-byte entry has as its text
  Name,       // "<#name>" or "<!name>" naming no entry
  HexDigits   // "<$..>" with other characters than two hex digits
};

// The first text that cannot be written, and where it stands.
struct InsertFault {
  InsertFaultKind kind = InsertFaultKind::Character;
  std::size_t line = 0;    // the file's line, from 1
  std::size_t column = 0;  // from 1, in characters: with a UTF-8 table its characters; with a
                           // Windows-1250 table of UTF-8 when the file is well-formed UTF-8 (as an
                           // editor shows such a file), else one a byte
  std::string text;        // the character or the whole form, as UTF-8 through the table's
                           // encoding; control characters as "\t", "\r" or "\xHH", bytes that
                           // are no UTF-8 character as "\xHH", cut to kFaultTextMax characters
                           // and "..."
};
inline constexpr std::size_t kFaultTextMax = 40;

// A UTF-8 text as a fault shows it: control characters and bytes that are no UTF-8 character
// escaped ("\t", "\r", "\n", "\xHH"), cut after kFaultTextMax characters with "...".
std::string ShownText(std::string_view utf8);

// The bytes a text line stands for through the table, up to the first text that cannot be
// written; the fault's line is 1, its column counted within the text.
struct InsertReading {
  std::vector<std::uint8_t> bytes;
  std::optional<InsertFault> fault;
};
InsertReading InsertBytes(const Tab& tab, std::string_view text);

enum class InsertResult {
  Written,
  NoImage,         // no path or no image: nothing read or written
  NoStartOffset,   // the header names no start offset
  NoEndOffset,     // the header names no end offset
  StartOutside,    // the start offset is negative or at or past the image's end
  EndBeforeStart,  // the header's end offset lies before its start offset
  Unencodable,     // text that no entry writes: the plan's fault says which and where
  PastRange,       // the bytes reach past the header's range in whole dump blocks
  PastEnd          // the bytes would run past the image's end
};

struct InsertPlan {
  InsertResult result = InsertResult::NoImage;
  std::uint32_t start = 0;
  std::vector<std::uint8_t> bytes;  // what the text stands for, worked out in full (up to a fault)
  std::uint64_t room = 0;           // the bytes the header's range takes in whole dump blocks
  InsertFault fault;                // Unencodable: the first text that cannot be written

  // queries
  // PastRange: by how many bytes the text is too long.
  std::uint64_t Excess() const { return bytes.size() > room ? bytes.size() - room : 0; }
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
// The bytes are written through `history`, into its image, as one step called `step`.
InsertPlan InsertFromFile(const std::filesystem::path& path, const Tab& tab, EditHistory& history,
                          std::string step);

}  // namespace vexil
