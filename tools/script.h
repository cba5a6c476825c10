// Scripts: the strings a game finds through pointer tables, dumped to a text file a translator
// edits, and inserted back with the pointers moved to wherever each new string lands.
//
// A string is the bytes from the place a pointer names up to and including the first end code
// (the first place, byte by byte, where one of the end codes stands), at most kMaxStringBytes.
// Pointers naming the same place share one string; a string that begins inside another (a
// suffix the game shares) is a string of its own.
//
// The script file, in the table's encoding (its texts are the table's bytes), lines ending in
// CR LF (LF alone is read too):
//   @12 at 0x1F024 -> 0x1F8A0            a label: pointer 12, its own offset, the string's
//   Ala ma kota.<$00>                     the string's text in the dump's forms
//
//   @13 at 0x1F026, 40 at 0x1F070 -> 0x1F8C2   a string that pointers 13 and 40 share
//   ...
// An entry is a label line and the text lines after it up to the next label, joined without their
// line ends, so a long text may be wrapped and empty lines between entries are nothing. A line
// beginning "@#" is a comment; a text line that would begin with "@" is written with one "@" more
// ("@@..."), and read without it. Numbers in a label: the pointer's number in decimal, offsets in
// hexadecimal ("0x" optional). The string's offset in the label is for the reader only; what the
// insert uses are the pointer numbers and their offsets, which must agree with the description.
// A translator may split a shared label into several, giving each pointer its own text.
//
// Text forms: "<$HH>" a byte; "<#name>" and "<!name>" the key of the entry of that text (as the
// insert of a dump file finds it); any other text through the table's entries of every length,
// the encoding with the fewest bytes (then the fewest entries) chosen. Every encoded string is
// decoded back through the table and must give what the dump would write for the entries and
// bytes chosen: otherwise some neighbouring bytes would read as another entry in the game.
//
// Insert. An entry whose text is exactly what the dump writes for the string its pointers name,
// or encodes to exactly that string's bytes, keeps its bytes and place (so an unchanged script
// gives the same image whichever encoding the table would prefer). Every other entry is encoded,
// must end with an end code
// and hold none before its end, and is laid out in the free space: the bytes of the strings the
// pointers named (the union of their ranges; gaps between strings are not used) and every extra
// range, less the bytes of the strings that stay and of the pointer tables. Strings go in script
// order, each to the first place, in the order of the space (the old strings' space by address,
// then the extra ranges as given), where it fits whole; equal bytes are written once and shared.
// Freed bytes keep what they held unless a fill byte is given. What does not fit, what cannot be
// encoded and what a pointer cannot name refuse the whole insert: nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_encoding.h"
#include "tools/insert.h"
#include "tools/pointers.h"

namespace vexil {

class TableCodec;
struct Tab;

inline constexpr std::size_t kMaxStringBytes = 65536;

// End codes: byte sequences of 1 to 4 bytes, any of which ends a string.
using EndCodes = std::vector<std::vector<std::uint8_t>>;

// The table's "/" code as an end code when it is 2 to 8 hex digits in pairs ("00", "FFFE");
// nothing otherwise.
std::optional<EndCodes> EndCodesOfTable(const Tab& tab);
// "00", "FF,FE", "FFFE,00": comma-separated codes of 2 to 8 hex digits in pairs, either case.
std::optional<EndCodes> ParseEndCodes(std::string_view text);

// The length of the string at `start`, its end code included; nothing when no end code stands
// within kMaxStringBytes and before the image's end.
std::optional<std::uint32_t> StringLengthAt(const std::uint8_t* image, std::uint32_t size,
                                            std::uint32_t start, const EndCodes& ends);

// An inclusive range of file offsets.
struct ByteRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint64_t Size() const { return std::uint64_t{last} - first + 1; }
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};
// "START-END", both numbers as the description writes them, END the range's last byte. Nothing
// when it is not that or END lies before START.
std::optional<ByteRange> ParseByteRange(std::string_view text);

// One string of the image and the pointers that name it.
struct ScriptString {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;             // its end code included
  std::vector<std::uint32_t> pointers;  // their numbers, ascending
};

enum class ScriptProblemKind {
  // Following the pointers (dump and insert).
  PointerFault,  // pointer, at, value, target; fault says which
  NoEndCode,     // pointer, at, offset: the string's place; no end code follows it
  // Reading the script (line and column of the script).
  TextBeforeLabel,  // text before the first label
  BadLabel,         // a label line that is not "@N at OFFSET, ... -> OFFSET"; column: where
  UnknownPointer,   // pointer: a number the description does not have
  PointerTwice,     // pointer: named by two labels, or twice by one; other: the earlier line
  PointerMissing,   // pointer, at: no label names it (line 0)
  PointerMoved,     // pointer, at: where the description puts it; offset: what the label says
  // Encoding a text (line and column where the text stands).
  Unencodable,      // fault: Character, Name or HexDigits; text: the character or form shown
  NoEndCodeAtEnd,   // the text's bytes do not end with an end code
  EndCodeInside,    // the text's bytes hold an end code before their end; column: where
  NotDecodingBack,  // text: what the bytes decode to; expected: what the dump would write
  // Laying out.
  SpaceOutside,  // range: an extra range past the image's end
  NoRoom,        // line, pointer (the first of the entry), bytes: the string's length;
                 // shortBy: how much larger the largest gap left would have to be (for a
                 // string longer than kMaxStringBytes, which no dump would read back whole:
                 // by how much it is longer)
  Unreachable    // pointer, at, offset: the new place the pointer cannot name
};

// A reason the dump or insert cannot go on, with what names the place. Texts (text, expected) are
// UTF-8 through the table's encoding, shown as the insert's faults are (control characters
// escaped, cut after kFaultTextMax characters).
struct ScriptProblem {
  ScriptProblemKind kind = ScriptProblemKind::PointerFault;
  std::size_t line = 0;    // in the script, from 1; 0 where no line applies
  std::size_t column = 0;  // in characters of the table's encoding, from 1
  std::size_t entry = 0;   // index of the script entry, where one applies
  std::uint32_t pointer = 0;
  std::uint32_t at = 0;
  std::uint32_t value = 0;
  std::int64_t target = 0;
  std::uint32_t offset = 0;
  std::size_t other = 0;
  std::uint64_t bytes = 0;
  std::uint64_t shortBy = 0;
  PointerFaultKind fault = PointerFaultKind::TargetOutside;
  InsertFaultKind insertFault = InsertFaultKind::Character;
  ByteRange range;
  std::string text;
  std::string expected;
};

// The strings of the image that the tables point at, in the order of their first pointer, and
// every pointer (`problems` lists those that cannot be followed, and strings without an end code;
// with any problem the strings are not complete).
struct ScriptStrings {
  PointerReading reading;
  std::vector<ScriptString> strings;
  std::vector<ScriptProblem> problems;
};
ScriptStrings CollectStrings(const std::vector<PointerTable>& tables, const std::uint8_t* image,
                             std::uint32_t size, const EndCodes& ends);

// The label line of a string, without its line end: "@12 at 0x1F024 -> 0x1F8A0".
std::string ScriptLabel(const ScriptString& string, const std::vector<Pointer>& pointers);

// The text of a string as the dump writes it ("<$HH>", "<#text>", "<!text>", texts).
std::string StringText(const TableCodec& codec, const std::uint8_t* image,
                       const ScriptString& string);

// The script of the strings, handed to `write` piece by piece in file order (a piece per entry:
// label, text, an empty line; CR LF line ends).
using ScriptSink = std::function<void(std::string_view)>;
void WriteScript(const ScriptStrings& strings, const std::uint8_t* image, const TableCodec& codec,
                 const ScriptSink& write);
std::string ScriptText(const ScriptStrings& strings, const std::uint8_t* image,
                       const TableCodec& codec);

// One entry of a script file as read.
struct ScriptLabelPointer {
  std::uint32_t number = 0;
  std::uint32_t at = 0;
  friend bool operator==(const ScriptLabelPointer&, const ScriptLabelPointer&) = default;
};
struct ScriptEntry {
  std::vector<ScriptLabelPointer> pointers;  // as the label gives them
  std::uint32_t textOffset = 0;              // the label's string offset
  std::string text;                          // the text lines joined
  std::size_t line = 0;                      // the label's line, from 1
  // Where each text line begins within `text`, and its line in the file: for faults' places.
  struct LineStart {
    std::size_t at = 0;
    std::size_t line = 0;
    bool escaped = false;  // the file has one "@" more before it
  };
  std::vector<LineStart> lines;
};

struct ScriptReading {
  std::vector<ScriptEntry> entries;
  std::vector<ScriptProblem> problems;  // TextBeforeLabel, BadLabel, PointerTwice: all of them
};
// Reads a script file's content; a UTF-8 byte-order mark at its start is passed over.
ScriptReading ReadScript(std::string_view content, TextEncoding encoding);

// Line and column (in characters of the encoding) of byte `at` of an entry's text.
struct ScriptPlace {
  std::size_t line = 0;
  std::size_t column = 0;
};
ScriptPlace PlaceInEntry(const ScriptEntry& entry, std::size_t at, TextEncoding encoding);

// Text to bytes through a table: the forms and every entry's text, fewest bytes first, by dynamic
// programming over a trie of the entries' texts. Entries whose key the decoding never gives back
// as their own form (a later entry of a key already taken, a key that matches no bytes, an empty
// text) take no part.
class ScriptEncoder {
 public:
  ScriptEncoder(const Tab& tab, const TableCodec& codec);
  ~ScriptEncoder();
  ScriptEncoder(const ScriptEncoder&) = delete;
  ScriptEncoder& operator=(const ScriptEncoder&) = delete;

  struct Fault {
    InsertFaultKind kind = InsertFaultKind::Character;
    std::size_t at = 0;      // the text's byte where it begins
    std::size_t length = 0;  // its bytes
  };
  struct Result {
    std::vector<std::uint8_t> bytes;
    std::string expected;  // what the dump writes for each entry or byte chosen, one after another
    std::vector<std::uint32_t> sources;  // for each byte, where the text that wrote it begins
    std::optional<Fault> fault;
  };

  // queries
  Result Encode(std::string_view text) const;
  // Encode, then the check that the bytes decode to `expected`.
  bool DecodesBack(const Result& result) const;

 private:
  struct Index;
  const TableCodec& codec_;
  TextEncoding encoding_;
  Index* index_;
};

struct ScriptInsertOptions {
  std::vector<ByteRange> spaces;     // extra free ranges, in the order they are used
  std::optional<std::uint8_t> fill;  // written over the freed bytes of the old strings' space
};

// Where one entry's string goes.
struct PlacedString {
  std::size_t entry = 0;
  std::size_t line = 0;                    // the label's line
  std::vector<std::uint32_t> pointers;     // as the label gives them
  std::optional<std::uint32_t> oldOffset;  // the string the pointers named, when they agree
  std::uint32_t oldLength = 0;
  std::uint32_t newOffset = 0;
  std::vector<std::uint8_t> bytes;        // the new string
  bool kept = false;                      // unchanged and left where it was
  std::optional<std::size_t> sharedWith;  // placed on the equal bytes of that entry's string
};

// A pointer to be written.
struct PointerWrite {
  std::uint32_t number = 0;
  std::size_t table = 0;
  std::uint32_t at = 0;
  std::uint32_t oldValue = 0;
  std::uint32_t newValue = 0;
  int width = 2;
  ByteOrder order = ByteOrder::Little;
};

struct ScriptPlan {
  std::vector<ScriptProblem> problems;  // empty: the plan can be applied
  std::vector<PlacedString> strings;    // in script order
  std::vector<PointerWrite> pointers;   // every pointer, in number order
  std::vector<ByteRange> space;         // the free space the layout used, in its order
  std::vector<ByteRange> left;          // what is left free, in the same order
  std::vector<ByteRange> freed;         // bytes of the old strings that no string takes now
  std::optional<std::uint8_t> fill;     // what ApplyScriptPlan writes over `freed`
  std::uint64_t LeftBytes() const;
  bool Ok() const { return problems.empty(); }
};

// The insert of a read script into an image of `size` bytes, worked out in full, nothing written.
// Problems of the reading are the plan's too.
ScriptPlan PlanScriptInsert(const Tab& tab, const TableCodec& codec,
                            const std::vector<PointerTable>& tables, const EndCodes& ends,
                            const std::uint8_t* image, std::uint32_t size,
                            const ScriptReading& script, const ScriptInsertOptions& options);

// Writes a plan that is Ok into the image it was made for: the strings that moved, the fill, the
// pointers whose value changed. Bytes of kept strings and pointers that keep their value are not
// touched, so an unchanged script leaves every byte as it was.
void ApplyScriptPlan(const ScriptPlan& plan, std::uint8_t* image, std::uint32_t size);

}  // namespace vexil
