/*
 * Dumps the strings that an image's pointer tables point at into an editable text script, and puts
 * an edited script back. On the way out, CollectStrings reads the pointers and finds each string's
 * end, and WriteScript writes a label line and the decoded text for each string. On the way in,
 * ReadScript splits the script into entries, and PlanScriptInsert checks them against the same
 * tables, encodes changed texts and chooses places without touching the image. ApplyScriptPlan
 * then writes the plan. Problems are collected as ScriptProblem values, and a plan that holds
 * problems is returned at the next checkpoint, so later steps can rely on what earlier ones
 * checked.
 */
#include "tools/script.h"
#include "platform/hex_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/cp1250.h"
#include "table/codec.h"
#include "table/tab.h"

namespace vexil {

namespace {

// Returns -1 for a character that is no hex digit. LabelReader also uses it for decimal numbers,
// by refusing digit values at or above the radix.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one to four bytes written as hex digit pairs, so "FF00" gives the bytes FF 00. Empty text,
// an odd number of digits, more than eight digits or any other character, a blank included, gives
// nullopt.
std::optional<std::vector<std::uint8_t>> HexCode(std::string_view digits) {
  if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 8) return std::nullopt;
  std::vector<std::uint8_t> code;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    code.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return code;
}

std::string Hex(std::uint64_t value) {
  return HexLiteral(value);
}

// A text as a message shows it, in UTF-8: control characters and bytes that are no UTF-8
// character escaped, cut after kFaultTextMax characters.
std::string Shown(std::string_view text, TextEncoding encoding) {
  // ShownText gets UTF-8 in both cases, so a text in the other encoding is converted first.
  return ShownText(encoding == TextEncoding::Utf8 ? std::string(text) : Cp1250ToUtf8(text));
}

// Where two texts part, from a few characters before: a long string that reads back otherwise
// shows the place that differs, not its beginning twice.
std::size_t ExcerptStart(std::string_view a, std::string_view b, TextEncoding encoding) {
  // The result is a byte offset, not a character count. In a single-byte encoding, texts that part
  // at byte 20 give 12, and texts that part at byte 3 give 0.
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  constexpr std::size_t kBefore = 8;
  std::size_t start = common;
  for (std::size_t characters = 0; start > 0 && characters < kBefore; ++characters) {
    --start;
    // Back to the first byte of a UTF-8 character.
    if (encoding == TextEncoding::Utf8) {
      while (start > 0 && (static_cast<unsigned char>(a[start]) & 0xC0) == 0x80) --start;
    }
  }
  return start;
}

std::string ShownFrom(std::string_view text, std::size_t start, TextEncoding encoding) {
  // The dots tell the reader that the beginning was cut off. The min keeps substr from throwing
  // when the start lies past the end of this text.
  const std::string shown = Shown(text.substr(std::min(start, text.size())), encoding);
  return start > 0 ? "..." + shown : shown;
}

// Where an end code begins at `at`, if one does.
bool EndCodeAt(const std::uint8_t* bytes, std::size_t size, std::size_t at, const EndCodes& ends,
               std::size_t& length) {
  // Codes are tried in the order given, so when one code is the beginning of another, the one
  // listed first decides the length.
  for (const std::vector<std::uint8_t>& code : ends) {
    // The size test comes before the comparison, so a code cut off by the end of the bytes does
    // not match and nothing past them is read.
    if (code.empty() || at + code.size() > size) continue;
    if (std::memcmp(bytes + at, code.data(), code.size()) == 0) {
      length = code.size();
      return true;
    }
  }
  return false;
}

// The end of the first end code in the bytes, or 0 when none stands there.
std::size_t FirstEndCodeEnd(const std::uint8_t* bytes, std::size_t size, const EndCodes& ends) {
  // Marks the bytes that begin some code, so that most positions are passed with one lookup
  // instead of a comparison with each code.
  std::array<bool, 256> first{};
  for (const std::vector<std::uint8_t>& code : ends) {
    if (!code.empty()) first[code[0]] = true;
  }
  // The search moves byte by byte and knows nothing of table entries: a code also counts when its
  // bytes are part of a longer entry or lie across two entries.
  for (std::size_t at = 0; at < size; ++at) {
    std::size_t length = 0;
    if (first[bytes[at]] && EndCodeAt(bytes, size, at, ends, length)) return at + length;
  }
  // Zero is free to mean "none", because a code has at least one byte and a real end is therefore
  // 1 or more.
  return 0;
}

}  // namespace

// Gives a list of one code, taken from the table's own setting; nullopt when that setting is empty
// or not valid hex.
std::optional<EndCodes> EndCodesOfTable(const Tab& tab) {
  std::optional<std::vector<std::uint8_t>> code = HexCode(tab.EndCode);
  if (!code) return std::nullopt;
  return EndCodes{std::move(*code)};
}

// Reads codes separated by commas: "00,FF01" gives the code 00 and the code FF 01. One bad piece
// refuses the whole list, and a comma at the end counts as an empty, bad piece.
std::optional<EndCodes> ParseEndCodes(std::string_view text) {
  EndCodes codes;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma, find returns npos and substr takes all that is left, so the last code goes
    // through the same line.
    std::optional<std::vector<std::uint8_t>> code = HexCode(text.substr(0, comma));
    if (!code) return std::nullopt;
    codes.push_back(std::move(*code));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return codes;
}

// The length counts the end code itself: with end code 00, the bytes 41 42 00 give 3. Nullopt
// means that the start is outside the image or that no end code lies within kMaxStringBytes.
std::optional<std::uint32_t> StringLengthAt(const std::uint8_t* image, std::uint32_t size,
                                            std::uint32_t start, const EndCodes& ends) {
  if (start >= size) return std::nullopt;
  const std::size_t span = std::min<std::size_t>(size - start, kMaxStringBytes);
  const std::size_t end = FirstEndCodeEnd(image + start, span, ends);
  if (end == 0) return std::nullopt;
  return static_cast<std::uint32_t>(end);
}

// Both ends belong to the range, so a range of one byte has the same number twice. Numbers above
// 32 bits are refused here, which makes the casts below lossless.
std::optional<ByteRange> ParseByteRange(std::string_view text) {
  // A "-" after the first character: the first may be a sign, which an offset cannot have.
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> first = ParseDescriptionNumber(text.substr(0, dash), false);
  const std::optional<std::int64_t> last = ParseDescriptionNumber(text.substr(dash + 1), false);
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (!first || !last || *first > kMax || *last > kMax || *last < *first) return std::nullopt;
  return ByteRange{static_cast<std::uint32_t>(*first), static_cast<std::uint32_t>(*last)};
}

namespace {

// Copies a fault into the common problem form. The fault's own kind moves to `fault`, as `kind`
// only says that it came from reading the pointers.
ScriptProblem ProblemOfFault(const PointerFault& f) {
  ScriptProblem p;
  p.kind = ScriptProblemKind::PointerFault;
  p.fault = f.kind;
  p.pointer = f.number;
  p.at = f.at;
  p.value = f.value;
  p.target = f.target;
  return p;
}

}  // namespace

// Gives one string per distinct target, in the order in which the pointers first name it, with the
// numbers of all pointers that share it. Strings may overlap when a pointer leads into the middle
// of another string; each then has its own entry.
ScriptStrings CollectStrings(const std::vector<PointerTable>& tables, const std::uint8_t* image,
                             std::uint32_t size, const EndCodes& ends) {
  ScriptStrings out;
  out.reading = ReadPointers(tables, image, size);
  for (const PointerFault& f : out.reading.faults) out.problems.push_back(ProblemOfFault(f));
  // Pointer numbers serve as indexes into reading.pointers, here and in PlanScriptInsert.
  std::vector<bool> faulty(out.reading.pointers.size(), false);
  for (const PointerFault& f : out.reading.faults) {
    if (f.kind == PointerFaultKind::TableOutside) {
      const PointerTable& t = tables[f.table];
      // This fault concerns the whole table but is reported at one of its pointers. The distance
      // from the table's start gives the number of its first pointer: a fault at pointer 12, two
      // strides in, gives 10.
      const std::uint32_t first =
          f.number - static_cast<std::uint32_t>((f.at - t.offset) / t.Stride());
      for (std::uint32_t k = 0; k < t.count; ++k) faulty[first + k] = true;
    } else {
      faulty[f.number] = true;
    }
  }
  std::unordered_map<std::uint32_t, std::size_t> byOffset;
  for (const Pointer& p : out.reading.pointers) {
    if (faulty[p.number]) continue;
    // The index stored is the one the string gets at the push_back below. It stays right because
    // each added target leads to exactly one push_back.
    const auto [found, added] = byOffset.emplace(p.target, out.strings.size());
    if (!added) {
      out.strings[found->second].pointers.push_back(p.number);
      continue;
    }
    const std::optional<std::uint32_t> length = StringLengthAt(image, size, p.target, ends);
    if (!length) {
      ScriptProblem problem;
      problem.kind = ScriptProblemKind::NoEndCode;
      problem.pointer = p.number;
      problem.at = p.at;
      problem.offset = p.target;
      out.problems.push_back(problem);
    }
    // A string without an end code is still listed, with length 0, so later pointers to the same
    // target join it and the problem is reported once. PlanScriptInsert stops on that problem.
    out.strings.push_back(ScriptString{p.target, length.value_or(0), {p.number}});
  }
  return out;
}

// Builds the line that LabelReader takes apart again, so the two must change together. A number
// outside the pointer list shows offset 0.
std::string ScriptLabel(const ScriptString& string, const std::vector<Pointer>& pointers) {
  std::string label = "@";
  for (std::size_t i = 0; i < string.pointers.size(); ++i) {
    if (i > 0) label += ", ";
    const std::uint32_t number = string.pointers[i];
    label += std::to_string(number);
    label += " at ";
    label += Hex(number < pointers.size() ? pointers[number].at : 0);
  }
  label += " -> ";
  label += Hex(string.offset);
  return label;
}

std::string StringText(const TableCodec& codec, const std::uint8_t* image,
                       const ScriptString& string) {
  // The length includes the end code, so the end code shows up in the text and the editor has to
  // keep it. The Dump variant must match the one used in ScriptEncoder, as texts and forms are
  // compared.
  return codec.DecodeBlock(image + string.offset, string.length, ReplaceVariant::Dump);
}

// Hands the sink one piece per string. The buffer is reused for the next string, so a sink that
// keeps the text has to copy it.
void WriteScript(const ScriptStrings& strings, const std::uint8_t* image, const TableCodec& codec,
                 const ScriptSink& write) {
  std::string piece;
  for (const ScriptString& s : strings.strings) {
    piece = ScriptLabel(s, strings.reading.pointers);
    piece += "\r\n";
    std::string text = StringText(codec, image, s);
    if (text.find('\n') != std::string::npos) {
      // A line feed would split the text; its bytes as they are read back the same.
      text.clear();
      for (std::uint32_t k = 0; k < s.length; ++k) {
        const std::uint8_t b = image[s.offset + k];
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // Written as two upper-case hex digits, as in "<$4A>" for the byte 4A, the form that
        // Encode reads back as one byte.
        text += {'<', '$', kDigits[b >> 4], kDigits[b & 15], '>'};
      }
    }
    // A line that starts with "@" would be read as a label or a remark. Doubling the sign marks it
    // as text: "@home" is written "@@home", and ReadScript takes one sign off.
    if (!text.empty() && text[0] == '@') piece += '@';
    piece += text;
    piece += "\r\n\r\n";
    write(piece);
  }
}

std::string ScriptText(const ScriptStrings& strings, const std::uint8_t* image,
                       const TableCodec& codec) {
  std::string out;
  WriteScript(strings, image, codec, [&](std::string_view piece) { out.append(piece); });
  return out;
}

namespace {

// The reading of one label line: "@N at OFFSET, ... -> OFFSET".
class LabelReader {
 public:
  explicit LabelReader(std::string_view line) : line_(line) {}

  // False with the column where the label stops making sense.
  bool Read(ScriptEntry& entry, std::size_t& column) {
    // The caller must pass a line that begins with "@"; an empty line would put at_ past its end.
    // A reader serves for one call.
    at_ = 1;  // past "@"
    while (true) {
      Blanks();
      ScriptLabelPointer p;
      std::uint64_t number = 0;
      if (!Number(10, number) || number > std::numeric_limits<std::uint32_t>::max()) break;
      p.number = static_cast<std::uint32_t>(number);
      // Blanks are required on both sides of "at", while those around the comma and the arrow are
      // optional.
      if (!Blanks() || !Word("at") || !Blanks()) break;
      std::uint64_t offset = 0;
      if (!Offset(offset)) break;
      p.at = static_cast<std::uint32_t>(offset);
      // Pointers are added as they are read, so a label that fails later leaves some in the entry;
      // ReadScript clears them.
      entry.pointers.push_back(p);
      Blanks();
      if (Word(",")) continue;
      if (!Word("->")) break;
      Blanks();
      if (!Offset(offset)) break;
      entry.textOffset = static_cast<std::uint32_t>(offset);
      Blanks();
      if (at_ == line_.size()) return true;
      break;
    }
    // at_ stays where reading stopped, and the column counts bytes from 1. In "@5 on 10" the word
    // "at" is missing at index 3, which gives column 4.
    column = at_ + 1;
    return false;
  }

 private:
  bool Blanks() {
    const std::size_t from = at_;
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
    return at_ > from;
  }
  bool Word(std::string_view word) {
    // Moves on only when the whole word matches, so a failed try leaves the place for the next
    // one, as with "," and then "->".
    if (line_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Number(unsigned radix, std::uint64_t& value) {
    const std::size_t from = at_;
    value = 0;
    while (at_ < line_.size()) {
      const int d = HexValue(line_[at_]);
      // HexValue also knows the letters, so with radix 10 an "a", worth 10, ends the number here.
      if (d < 0 || static_cast<unsigned>(d) >= radix) break;
      value = value * radix + static_cast<unsigned>(d);
      // Testing after each digit keeps the 64-bit value far from overflowing, however long the
      // number is. The place stays on the digit that made it too large, so the reported column
      // points there.
      if (value > std::numeric_limits<std::uint32_t>::max()) return false;
      ++at_;
    }
    return at_ > from;
  }
  bool Offset(std::uint64_t& value) {
    // The prefix is optional, and the digits are hexadecimal with or without it. A bare "0x" fails
    // in Number, which wants at least one digit.
    if (line_.substr(at_, 2) == "0x" || line_.substr(at_, 2) == "0X") at_ += 2;
    return Number(16, value);
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

// Splits the file into entries without looking at the image. A line starting "@#" is skipped, "@@"
// begins text with an escaped sign, and any other "@" begins a label. Remaining lines are text of
// the latest entry. Line breaks are not part of the text: an entry's lines are joined directly,
// and empty lines add nothing.
ScriptReading ReadScript(std::string_view content, TextEncoding encoding) {
  ScriptReading reading;
  if (content.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    content.remove_prefix(kUtf8ByteOrderMark.size());
  }
  std::unordered_map<std::uint32_t, std::size_t> named;  // pointer number: the label's line
  std::size_t at = 0;
  for (std::size_t number = 1; at < content.size(); ++number) {
    std::size_t end = content.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    // Lines may end in CR LF or LF alone. One CR is taken off, so a CR that belongs to the text
    // before the line end survives.
    if (end > at && content[end - 1] == '\r') --end;
    std::string_view line = content.substr(at, end - at);
    at = next;
    if (line.size() >= 2 && line[0] == '@' && line[1] == '#') continue;
    if (!line.empty() && line[0] == '@' && !(line.size() >= 2 && line[1] == '@')) {
      ScriptEntry entry;
      entry.line = number;
      std::size_t column = 0;
      // An entry is made even for a bad label, so the text after it does not run on into the entry
      // before.
      if (!LabelReader(line).Read(entry, column)) {
        ScriptProblem p;
        p.kind = ScriptProblemKind::BadLabel;
        p.line = number;
        p.column = column;
        p.text = Shown(line, encoding);
        reading.problems.push_back(p);
        // The lines after it belong to no entry that could be inserted, but are read on.
        entry.pointers.clear();
      }
      for (const ScriptLabelPointer& p : entry.pointers) {
        // emplace keeps the line that named the pointer first, and a repetition is reported with
        // both lines. This also catches a number given twice in one label.
        const auto [found, added] = named.emplace(p.number, number);
        if (added) continue;
        ScriptProblem problem;
        problem.kind = ScriptProblemKind::PointerTwice;
        problem.line = number;
        problem.pointer = p.number;
        problem.other = found->second;
        reading.problems.push_back(problem);
      }
      reading.entries.push_back(std::move(entry));
      continue;
    }
    const bool escaped = !line.empty() && line[0] == '@';
    if (escaped) line.remove_prefix(1);
    if (reading.entries.empty()) {
      if (line.empty()) continue;
      ScriptProblem p;
      p.kind = ScriptProblemKind::TextBeforeLabel;
      p.line = number;
      p.column = 1;
      p.text = Shown(line, encoding);
      reading.problems.push_back(p);
      continue;
    }
    ScriptEntry& entry = reading.entries.back();
    if (line.empty()) continue;
    // Notes where in the joined text this line begins, for PlaceInEntry to lead a byte back to its
    // line. As empty lines were skipped, the starts strictly rise.
    entry.lines.push_back(ScriptEntry::LineStart{entry.text.size(), number, escaped});
    entry.text.append(line);
  }
  return reading;
}

// Turns a byte offset in the joined text into a line and column of the script file. With lines
// starting at 0 and 10, offset 12 in a single-byte encoding is the second line, column 3, or
// column 4 if that line began with an escaped "@". An entry without text gives its label line.
ScriptPlace PlaceInEntry(const ScriptEntry& entry, std::size_t at, TextEncoding encoding) {
  if (entry.lines.empty()) return ScriptPlace{entry.line, 1};
  // The last line that begins at or before the byte.
  auto it = std::upper_bound(
      entry.lines.begin(), entry.lines.end(), at,
      [](std::size_t value, const ScriptEntry::LineStart& s) { return value < s.at; });
  if (it != entry.lines.begin()) --it;
  const std::size_t from = std::min(it->at, entry.text.size());
  const std::size_t to = std::min(at, entry.text.size());
  const std::size_t column =
      1 + CharacterCount(std::string_view(entry.text).substr(from, to - from), encoding);
  // After an escaped "@" the file has one character more.
  return ScriptPlace{it->line, column + (it->escaped ? 1 : 0)};
}

// The encoder's index: a trie over the texts of the entries that decode back as themselves.
struct ScriptEncoder::Index {
  // Holds one table entry. Entries that cannot be used in plain text are kept too, since the names
  // map may still lead to them.
  struct Choice {
    std::uint8_t size = 0;
    std::array<std::uint8_t, 4> bytes{};
    std::string form;  // what the dump writes for the key's bytes alone
  };
  struct Node {
    std::int32_t choice = -1;  // into choices
    std::uint32_t firstEdge = 0, edges = 0;
  };
  struct Edge {
    std::uint8_t byte;
    std::int32_t node;
  };
  std::vector<Choice> choices;
  std::vector<Node> nodes;
  std::vector<Edge> edges;               // each node's edges side by side, sorted by byte
  // Holds the children of node 0 as a plain array, which spares a search for the first byte at
  // each position of the text.
  std::array<std::int32_t, 256> root{};  // the node after the first byte, or -1
  std::array<std::string, 256> byteForms;
  std::unordered_map<std::string, std::int32_t> names;  // "<#name>" and "<!name>": into choices

  // Follows one byte from a valid node, or gives -1. The binary search needs the edges sorted,
  // which the constructor sees to.
  std::int32_t Child(std::int32_t node, std::uint8_t byte) const {
    const Node& n = nodes[static_cast<std::size_t>(node)];
    const Edge* first = edges.data() + n.firstEdge;
    const Edge* last = first + n.edges;
    const Edge* found = std::lower_bound(first, last, byte,
                                         [](const Edge& e, std::uint8_t b) { return e.byte < b; });
    return found != last && found->byte == byte ? found->node : -1;
  }
};

namespace {

// What the dump writes for an entry of `n` bytes alone.
std::string EntryForm(std::string_view text, int n, TextEncoding encoding) {
  // Only a one-byte entry of exactly one character is written bare. A one-byte "A" gives "A", a
  // one-byte "the" gives "<#the>", and a two-byte "A" gives "<!A>".
  const bool bare = n == 1 && !text.empty() && CharacterLength(text, 0, encoding) == text.size();
  if (bare) return std::string(text);
  return std::string(n > 1 ? "<!" : "<#") + std::string(text) + ">";
}

}  // namespace

// Goes through the entries from one-byte to four-byte keys. That order decides which entry wins
// when several have the same text, both in names and in the trie.
ScriptEncoder::ScriptEncoder(const Tab& tab, const TableCodec& codec)
    : codec_(codec), encoding_(tab.Encoding), index_(new Index) {
  Index& x = *index_;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // The dump of each single byte, which Encode adds to the expected text for a "<$XX>" code.
    x.byteForms[static_cast<std::size_t>(b)] = codec.DecodeBlock(&byte, 1, ReplaceVariant::Dump);
  }
  // The trie is built as a map first: a node's edges sorted once it is complete.
  struct Building {
    std::int32_t choice = -1;
    std::vector<std::pair<std::uint8_t, std::int32_t>> children;
  };
  std::vector<Building> building(1);  // node 0: the root
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      const std::string_view text = tab.Texts(n)[k].view();
      const std::string digits = PlainKeyOf(MatchKeyOf(tab.Keys(n)[k]));
      Index::Choice choice;
      choice.size = static_cast<std::uint8_t>(n);
      for (int i = 0; i < n; ++i) {
        choice.bytes[static_cast<std::size_t>(i)] =
            HexPairValue(digits, static_cast<std::size_t>(2 * i + 1));
      }
      choice.form = codec.DecodeBlock(choice.bytes.data(), choice.size, ReplaceVariant::Dump);
      const auto id = static_cast<std::int32_t>(x.choices.size());
      // The insert's reading of a name: the first one-byte entry with that text, then two-byte...
      x.names.emplace(std::string(text), id);
      // An entry is offered to plain text only when the codec writes its bytes alone in the usual
      // form. Others can be reached by name. The test has to precede the move of choice below.
      const bool usable = !text.empty() && choice.form == EntryForm(text, n, encoding_);
      x.choices.push_back(std::move(choice));
      if (!usable) continue;
      std::int32_t node = 0;
      for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        auto& children = building[static_cast<std::size_t>(node)].children;
        auto found = std::find_if(children.begin(), children.end(),
                                  [&](const auto& e) { return e.first == byte; });
        if (found != children.end()) {
          node = found->second;
          continue;
        }
        // The child's number is taken before the vector grows. `children` refers into building, so
        // it must not be used after emplace_back, which may move the elements.
        const auto child = static_cast<std::int32_t>(building.size());
        children.emplace_back(byte, child);
        building.emplace_back();
        node = child;
      }
      // Of entries with the same text the first, which has the fewest bytes.
      std::int32_t& held = building[static_cast<std::size_t>(node)].choice;
      if (held < 0) held = id;
    }
  }
  x.nodes.resize(building.size());
  for (std::size_t i = 0; i < building.size(); ++i) {
    auto& children = building[i].children;
    std::sort(children.begin(), children.end());
    x.nodes[i].choice = building[i].choice;
    // Lays the children of all nodes in one array; each node then needs just its first edge and
    // their number.
    x.nodes[i].firstEdge = static_cast<std::uint32_t>(x.edges.size());
    x.nodes[i].edges = static_cast<std::uint32_t>(children.size());
    for (const auto& [byte, node] : children) x.edges.push_back(Index::Edge{byte, node});
  }
  x.root.fill(-1);
  for (const auto& [byte, node] : building[0].children) x.root[byte] = node;
}

ScriptEncoder::~ScriptEncoder() {
  // The index is owned through a plain pointer, and its type is complete only in this source, so
  // the delete has to stand here.
  delete index_;
}

namespace {

constexpr std::uint32_t kUnreachable = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// Cuts the text at codes of the form "<$XX>", "<#name>" and "<!name>" and encodes the plain runs
// between them. For each byte, sources holds the text offset it came from. expected collects what
// the dump should write, which may differ from the typed text: a plain "the" encoded by a one-byte
// entry is expected as "<#the>". On a fault the result is incomplete and must not be used.
ScriptEncoder::Result ScriptEncoder::Encode(std::string_view text) const {
  const Index& x = *index_;
  Result result;
  result.bytes.reserve(text.size());
  // Per position of a plain run: the fewest bytes (then entries) from there to the run's end,
  // and the choice and text length that gives it.
  std::vector<std::uint32_t> cost, pieces;
  std::vector<std::int32_t> choiceAt;
  std::vector<std::uint32_t> lengthAt;
  const auto appendChoice = [&](const Index::Choice& c, std::size_t at) {
    result.bytes.insert(result.bytes.end(), c.bytes.begin(), c.bytes.begin() + c.size);
    result.sources.insert(result.sources.end(), c.size, static_cast<std::uint32_t>(at));
    result.expected += c.form;
  };
  // Returns a copy for the callers that return it at once. encodeRun ignores the copy and relies
  // on the fault set in result.
  const auto fail = [&](InsertFaultKind kind, std::size_t at, std::size_t length) {
    result.fault = Fault{kind, at, length};
    return result;
  };

  // Works from the run's end to its start, so when a position is examined the best cost of each
  // later one is known. With one-byte entries a, b and c and a two-byte "abc", the run "abc" costs
  // 2 by the long entry and 3 by the single ones, so the long entry is taken.
  const auto encodeRun = [&](std::size_t from, std::size_t to) -> bool {
    const std::size_t n = to - from;
    cost.assign(n + 1, kUnreachable);
    pieces.assign(n + 1, 0);
    choiceAt.assign(n + 1, -1);
    lengthAt.assign(n + 1, 0);
    cost[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
      std::int32_t node = x.root[static_cast<std::uint8_t>(text[from + i])];
      for (std::size_t j = i + 1; node >= 0; ++j) {
        const Index::Node& nd = x.nodes[static_cast<std::size_t>(node)];
        // A place from which the run cannot be finished is passed over; adding to kUnreachable
        // would also wrap around to a small cost.
        if (nd.choice >= 0 && cost[j] != kUnreachable) {
          const std::uint32_t c = cost[j] + x.choices[static_cast<std::size_t>(nd.choice)].size;
          const std::uint32_t p = pieces[j] + 1;
          // At equal size the fewer entries win: a two-byte "ab" is preferred to a one-byte "a"
          // and "b".
          if (c < cost[i] || (c == cost[i] && p < pieces[i])) {
            cost[i] = c;
            pieces[i] = p;
            choiceAt[i] = nd.choice;
            lengthAt[i] = static_cast<std::uint32_t>(j - i);
          }
        }
        // Stops at the run's end, so no entry matches across a code that follows it.
        if (j == n) break;
        node = x.Child(node, static_cast<std::uint8_t>(text[from + j]));
      }
    }
    if (cost[0] == kUnreachable) {
      // The furthest place the text can be written up to: its character is what no entry
      // writes there.
      std::vector<bool> reach(n + 1, false);
      // Costs tell what can be finished from a place, not what can be reached, so this goes
      // forward from the start. With entries for a, b and c, the run "ab?c" reaches 0, 1 and 2,
      // and the fault is put on the "?".
      reach[0] = true;
      std::size_t furthest = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!reach[i]) continue;
        furthest = i;
        std::int32_t node = x.root[static_cast<std::uint8_t>(text[from + i])];
        for (std::size_t j = i + 1; node >= 0; ++j) {
          if (x.nodes[static_cast<std::size_t>(node)].choice >= 0) reach[j] = true;
          if (j == n) break;
          node = x.Child(node, static_cast<std::uint8_t>(text[from + j]));
        }
      }
      const std::size_t at = from + furthest;
      fail(InsertFaultKind::Character, at,
           std::max<std::size_t>(1, CharacterLength(text, at, encoding_)));
      return false;
    }
    // Follows the choices forward. Each has a length of at least 1, and leads to a position from
    // which the end can be reached.
    for (std::size_t i = 0; i < n; i += lengthAt[i]) {
      appendChoice(x.choices[static_cast<std::size_t>(choiceAt[i])], from + i);
    }
    return true;
  };

  std::size_t run = 0, p = 0;
  while (p < text.size()) {
    if (text[p] != '<' || p + 1 >= text.size()) {
      ++p;
      continue;
    }
    const char kind = text[p + 1];
    if (kind == '$' && p + 4 < text.size() && text[p + 4] == '>') {
      // The plain text before a code is encoded first. This keeps the bytes in text order and
      // reports the earlier fault when both have one.
      if (!encodeRun(run, p)) return result;
      const int high = HexValue(text[p + 2]), low = HexValue(text[p + 3]);
      if (high < 0 || low < 0) return fail(InsertFaultKind::HexDigits, p, 5);
      const auto byte = static_cast<std::uint8_t>(high << 4 | low);
      result.bytes.push_back(byte);
      result.sources.push_back(static_cast<std::uint32_t>(p));
      result.expected += x.byteForms[byte];
      p += 5;
      run = p;
      continue;
    }
    if (kind == '#' || kind == '!') {
      const std::size_t close = text.find('>', p + 2);
      // Without a closing ">" the "<" stays in the plain run, like a "<" followed by any other
      // character, and the table must then have an entry for it.
      if (close != std::string_view::npos) {
        if (!encodeRun(run, p)) return result;
        // The lookup takes the name alone, without regard to "#" or "!". Of several entries with
        // that text, names holds the one with the fewest bytes.
        const auto found = x.names.find(std::string(text.substr(p + 2, close - (p + 2))));
        if (found == x.names.end()) return fail(InsertFaultKind::Name, p, close + 1 - p);
        appendChoice(x.choices[static_cast<std::size_t>(found->second)], p);
        p = close + 1;
        run = p;
        continue;
      }
    }
    ++p;
  }
  // The last run may be empty, which costs nothing and adds nothing. A fault needs no test here,
  // since it is already in the result.
  encodeRun(run, text.size());
  return result;
}

// Decodes all bytes together and compares with the forms joined one by one. They differ when the
// table reads neighbours as one: 01 and 02 written by two entries may come back as a single entry
// for 01 02.
bool ScriptEncoder::DecodesBack(const Result& result) const {
  return codec_.DecodeBlock(result.bytes.data(), result.bytes.size(), ReplaceVariant::Dump) ==
         result.expected;
}

std::uint64_t ScriptPlan::LeftBytes() const {
  std::uint64_t total = 0;
  for (const ByteRange& r : left) total += r.Size();
  return total;
}

namespace {

// Half-open ranges of offsets, for the arithmetic of the space.
struct Span {
  // 64 bits, so that the end of a span and the sums made with it do not wrap at the 32-bit limit
  // of offsets.
  std::uint64_t from, to;
};

// Sorted and joined.
std::vector<Span> Normalised(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (s.from >= s.to) continue;
    // Spans that merely touch are joined as well: 0 to 4 and 4 to 8 become 0 to 8. Empty ones were
    // dropped above.
    if (!out.empty() && s.from <= out.back().to) {
      out.back().to = std::max(out.back().to, s.to);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// The parts of `span` that none of the sorted, joined `blockers` covers, in order.
void Subtract(Span span, const std::vector<Span>& blockers, std::vector<Span>& out) {
  // Finds the first blocker that ends after the span's start. Taking 5 to 12 and 20 to 25 from the
  // span 10 to 30 leaves 12 to 20 and 25 to 30. The results are added to what `out` already holds.
  auto it = std::upper_bound(blockers.begin(), blockers.end(), span.from,
                             [](std::uint64_t v, const Span& b) { return v < b.to; });
  std::uint64_t at = span.from;
  for (; it != blockers.end() && it->from < span.to; ++it) {
    if (it->from > at) out.push_back(Span{at, it->from});
    at = std::max(at, it->to);
  }
  if (at < span.to) out.push_back(Span{at, span.to});
}

// Turns a half-open span into a range whose last byte belongs to it. The span must not be empty,
// or `to - 1` would fall before its start.
ByteRange RangeOf(const Span& s) {
  return ByteRange{static_cast<std::uint32_t>(s.from), static_cast<std::uint32_t>(s.to - 1)};
}

// The gaps of the space, first fit: the first gap, in order, with room enough, in logarithmic
// time by a tree of the largest room under each node.
class Gaps {
 public:
  explicit Gaps(std::vector<Span> gaps) : gaps_(std::move(gaps)) {
    while (leaves_ < gaps_.size()) leaves_ *= 2;
    // Node 1 is the root, and gap i is the leaf leaves_ + i. Three gaps make four leaves, with gap
    // 2 at node 6; the spare leaf has room 0.
    tree_.assign(2 * leaves_, 0);
    for (std::size_t i = 0; i < gaps_.size(); ++i) Set(i);
  }

  std::uint64_t Largest() const { return tree_[1]; }
  // The first gap at or after `from` with `size` bytes free, or npos.
  std::size_t FirstFit(std::size_t from, std::uint64_t size) const {
    // The size must be at least 1, since a size of 0 would also fit the spare leaves, which have
    // no gap behind them. Planned strings meet this because they end in an end code.
    return Find(1, 0, leaves_, from, size);
  }
  const Span& At(std::size_t i) const { return gaps_[i]; }
  // Takes `size` bytes at the gap's start.
  void Take(std::size_t i, std::uint64_t size) {
    // The size must not exceed the gap's room, or the subtraction in Set would wrap. A gap used up
    // stays in the list with room 0, so indexes do not shift.
    gaps_[i].from += size;
    Set(i);
  }
  const std::vector<Span>& All() const { return gaps_; }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  void Set(std::size_t i) {
    std::size_t node = leaves_ + i;
    tree_[node] = gaps_[i].to - gaps_[i].from;
    for (node /= 2; node >= 1; node /= 2)
      tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
  }
  std::size_t Find(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from,
                   std::uint64_t size) const {
    // A part is left out when it lies before `from` or its largest room is too small. The left
    // half is tried first, which makes the result the earliest gap.
    if (hi <= from || tree_[node] < size) return npos;
    if (hi - lo == 1) return lo;
    const std::size_t mid = (lo + hi) / 2;
    const std::size_t left = Find(2 * node, lo, mid, from, size);
    return left != npos ? left : Find(2 * node + 1, mid, hi, from, size);
  }
  std::vector<Span> gaps_;
  std::size_t leaves_ = 1;
  std::vector<std::uint64_t> tree_;
};

struct BytesHash {
  std::size_t operator()(const std::vector<std::uint8_t>& bytes) const {
    // Hashes the bytes through a view without copying them; the map still compares the full
    // vectors.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

// The banks a string may not run across: what a mapping's pointer can name without its bank
// changing under it.
std::uint64_t BankSize(AddressMapping mapping) {
  switch (mapping) {
    case AddressMapping::LoRom:
      return 0x8000;
    case AddressMapping::HiRom:
      return 0x10000;
    case AddressMapping::Linear:
      break;
  }
  // Zero stands for no bank limit, and PlanScriptInsert then leaves the gaps whole.
  return 0;
}

}  // namespace

// Works in stages: check the inputs, match labels to pointers, encode, gather space, place
// strings, work out pointer values. After each of the first three it returns if there are
// problems, because the next stage indexes by what was checked. A problem in placing or pointers
// does not stop the rest, so one run reports them all.
ScriptPlan PlanScriptInsert(const Tab& tab, const TableCodec& codec,
                            const std::vector<PointerTable>& tables, const EndCodes& ends,
                            const std::uint8_t* image, std::uint32_t size,
                            const ScriptReading& script, const ScriptInsertOptions& options) {
  ScriptPlan plan;
  plan.fill = options.fill;
  plan.problems = script.problems;
  const ScriptStrings strings = CollectStrings(tables, image, size, ends);
  plan.problems.insert(plan.problems.end(), strings.problems.begin(), strings.problems.end());
  for (const ByteRange& r : options.spaces) {
    // `last` belongs to the range, so it has to be below the image size.
    if (r.last >= size || r.last < r.first) {
      ScriptProblem p;
      p.kind = ScriptProblemKind::SpaceOutside;
      p.range = r;
      plan.problems.push_back(p);
    }
  }
  if (!plan.problems.empty()) return plan;

  const std::vector<Pointer>& pointers = strings.reading.pointers;
  // Every pointer named once, where the description puts it.
  std::vector<std::int64_t> entryOf(pointers.size(), -1);
  for (std::size_t e = 0; e < script.entries.size(); ++e) {
    for (const ScriptLabelPointer& lp : script.entries[e].pointers) {
      ScriptProblem p;
      p.line = script.entries[e].line;
      p.entry = e;
      p.pointer = lp.number;
      if (lp.number >= pointers.size()) {
        p.kind = ScriptProblemKind::UnknownPointer;
        plan.problems.push_back(p);
        continue;
      }
      entryOf[lp.number] = static_cast<std::int64_t>(e);
      // The label's offset must be where the tables now put that pointer. This catches a script
      // made for another description, whose numbers would mean other pointers.
      if (pointers[lp.number].at != lp.at) {
        p.kind = ScriptProblemKind::PointerMoved;
        p.at = pointers[lp.number].at;
        p.offset = lp.at;
        plan.problems.push_back(p);
      }
    }
  }
  // Each pointer must belong to an entry. The pointer loop near the end uses entryOf as an index
  // without testing for -1.
  for (const Pointer& ptr : pointers) {
    if (entryOf[ptr.number] >= 0) continue;
    ScriptProblem p;
    p.kind = ScriptProblemKind::PointerMissing;
    p.pointer = ptr.number;
    p.at = ptr.at;
    plan.problems.push_back(p);
  }
  if (!plan.problems.empty()) return plan;

  std::unordered_map<std::uint32_t, std::size_t> stringAt;  // offset: index into strings
  for (std::size_t i = 0; i < strings.strings.size(); ++i) {
    stringAt.emplace(strings.strings[i].offset, i);
  }

  // Encode what changed; keep what did not.
  const ScriptEncoder encoder(tab, codec);
  plan.strings.resize(script.entries.size());
  for (std::size_t e = 0; e < script.entries.size(); ++e) {
    const ScriptEntry& entry = script.entries[e];
    PlacedString& placed = plan.strings[e];
    placed.entry = e;
    placed.line = entry.line;
    for (const ScriptLabelPointer& lp : entry.pointers) placed.pointers.push_back(lp.number);
    const ScriptString* old = nullptr;
    if (!entry.pointers.empty()) {
      const std::uint32_t target = pointers[entry.pointers[0].number].target;
      bool agree = true;
      for (const ScriptLabelPointer& lp : entry.pointers)
        agree &= pointers[lp.number].target == target;
      // An entry whose pointers led to different strings has no single old string to compare with,
      // so it is encoded anew.
      if (agree) {
        // `at` finds the target because a faulty pointer, which would have no string, has already
        // ended the plan.
        old = &strings.strings[stringAt.at(target)];
        placed.oldOffset = old->offset;
        placed.oldLength = old->length;
      }
    }
    // An untouched text keeps its old bytes without encoding. The encoder might pick other entries
    // for the same text, and the string would then move or change for no reason.
    if (old != nullptr && entry.text == StringText(codec, image, *old)) {
      placed.kept = true;
      placed.newOffset = old->offset;
      placed.bytes.assign(image + old->offset, image + old->offset + old->length);
      continue;
    }
    const auto problemAt = [&](ScriptProblemKind kind, std::size_t at) {
      ScriptProblem p;
      p.kind = kind;
      const ScriptPlace place = PlaceInEntry(entry, at, tab.Encoding);
      p.line = place.line;
      p.column = place.column;
      p.entry = e;
      p.pointer = entry.pointers.empty() ? 0 : entry.pointers[0].number;
      return p;
    };
    ScriptEncoder::Result encoded = encoder.Encode(entry.text);
    if (encoded.fault) {
      ScriptProblem p = problemAt(ScriptProblemKind::Unencodable, encoded.fault->at);
      p.insertFault = encoded.fault->kind;
      p.text = Shown(std::string_view(entry.text).substr(encoded.fault->at, encoded.fault->length),
                     tab.Encoding);
      plan.problems.push_back(p);
      continue;
    }
    // A second way to be unchanged: a string dumped as "<$XX>" codes because of a line feed does
    // not equal its decoded text, but encodes to the same bytes.
    if (old != nullptr && encoded.bytes.size() == old->length &&
        std::equal(encoded.bytes.begin(), encoded.bytes.end(), image + old->offset)) {
      placed.kept = true;
      placed.newOffset = old->offset;
      placed.bytes = std::move(encoded.bytes);
      continue;
    }
    // The first end code must end exactly at the last byte. None at all means the string would run
    // on, and an earlier one would cut it short when read back. An empty text is reported here as
    // lacking its end code.
    const std::size_t endAt = FirstEndCodeEnd(encoded.bytes.data(), encoded.bytes.size(), ends);
    if (endAt == 0) {
      plan.problems.push_back(problemAt(ScriptProblemKind::NoEndCodeAtEnd, entry.text.size()));
      continue;
    }
    if (endAt != encoded.bytes.size()) {
      // The text that wrote the end code's last byte.
      ScriptProblem p = problemAt(ScriptProblemKind::EndCodeInside, encoded.sources[endAt - 1]);
      p.bytes = endAt;
      plan.problems.push_back(p);
      continue;
    }
    if (!encoder.DecodesBack(encoded)) {
      ScriptProblem p = problemAt(ScriptProblemKind::NotDecodingBack, 0);
      const std::string decoded =
          codec.DecodeBlock(encoded.bytes.data(), encoded.bytes.size(), ReplaceVariant::Dump);
      const std::size_t start = ExcerptStart(decoded, encoded.expected, tab.Encoding);
      p.text = ShownFrom(decoded, start, tab.Encoding);
      p.expected = ShownFrom(encoded.expected, start, tab.Encoding);
      plan.problems.push_back(p);
      continue;
    }
    // The limit is the one StringLengthAt searches within, so a longer string could not be found
    // again by a later dump.
    if (encoded.bytes.size() > kMaxStringBytes) {
      ScriptProblem p = problemAt(ScriptProblemKind::NoRoom, 0);
      p.bytes = encoded.bytes.size();
      p.shortBy = encoded.bytes.size() - kMaxStringBytes;
      plan.problems.push_back(p);
      continue;
    }
    placed.bytes = std::move(encoded.bytes);
  }
  if (!plan.problems.empty()) return plan;

  // The space: the old strings' bytes and the extra ranges, less what stays and the tables.
  std::vector<Span> oldSpace, blockers;
  for (const ScriptString& s : strings.strings)
    oldSpace.push_back(Span{s.offset, std::uint64_t{s.offset} + s.length});
  oldSpace = Normalised(std::move(oldSpace));
  for (const PlacedString& p : plan.strings) {
    // Kept strings block their bytes, even where they overlap an old string that has changed and
    // given up its place.
    if (p.kept) blockers.push_back(Span{p.newOffset, std::uint64_t{p.newOffset} + p.bytes.size()});
  }
  for (const PointerTable& t : tables) blockers.push_back(Span{t.offset, t.End()});
  std::vector<Span> taken = Normalised(blockers);
  std::vector<Span> gaps;
  for (const Span& s : oldSpace) Subtract(s, taken, gaps);
  std::vector<Span> used = oldSpace;
  for (const ByteRange& r : options.spaces) {
    // Leaves out the old strings' space and the ranges already handled, so that no byte is offered
    // in two gaps. Old space comes first in the list and is therefore filled first.
    std::vector<Span> blocked = used;
    blocked.insert(blocked.end(), taken.begin(), taken.end());
    blocked = Normalised(std::move(blocked));
    Subtract(Span{r.first, std::uint64_t{r.last} + 1}, blocked, gaps);
    used.push_back(Span{r.first, std::uint64_t{r.last} + 1});
  }
  // No string runs across a bank that a lorom or hirom pointer would have to change.
  std::uint64_t bank = 0;
  std::int64_t bankBase = 0;
  for (const PointerTable& t : tables) {
    if (BankSize(t.mapping) > bank) {
      bank = BankSize(t.mapping);
      bankBase = t.base;
    }
  }
  if (bank != 0) {
    std::vector<Span> split;
    for (const Span& g : gaps) {
      std::uint64_t at = g.from;
      while (at < g.to) {
        const std::int64_t mapped = static_cast<std::int64_t>(at) - bankBase;
        std::uint64_t next = g.to;
        if (mapped >= 0) {
          // The next bank border after `at`, counted from the table's base. With base 0x200 and
          // banks of 0x8000, a gap from 0x8100 to 0x8300 is cut at 0x8200. Bytes before the base
          // form a part of their own.
          const std::uint64_t boundary = (static_cast<std::uint64_t>(mapped) / bank + 1) * bank +
                                         static_cast<std::uint64_t>(bankBase);
          next = std::min(next, boundary);
        } else {
          next = std::min(next, static_cast<std::uint64_t>(bankBase));
        }
        split.push_back(Span{at, next});
        at = next;
      }
    }
    gaps = std::move(split);
  }
  for (const Span& g : gaps) plan.space.push_back(RangeOf(g));

  Gaps free(gaps);
  std::unordered_map<std::vector<std::uint8_t>, std::size_t, BytesHash> placedBytes;  // entry
  for (const PlacedString& p : plan.strings) {
    // Kept strings are entered before any placing, so a changed string with the same bytes can
    // point at one wherever it stands in the script.
    if (p.kept) placedBytes.emplace(p.bytes, p.entry);
  }
  // Whether every pointer of the entry can name the place, with the string in one bank.
  const auto reachable = [&](const PlacedString& p, std::uint32_t offset) {
    for (const std::uint32_t number : p.pointers) {
      const Pointer& ptr = pointers[number];
      const PointerTable& t = tables[ptr.table];
      // The current target needs no test, since the pointer already names it and its value will
      // not be rewritten.
      if (offset == ptr.target) continue;
      if (!ValueForOffset(t, offset, ptr.value)) return false;
    }
    return true;
  };
  // Indexed by entry number, which is also the position in plan.strings.
  std::vector<bool> placedAt(plan.strings.size(), true);
  for (PlacedString& p : plan.strings) {
    if (p.kept) continue;
    const auto shared = placedBytes.find(p.bytes);
    // Equal bytes are stored once if all pointers of this entry can name the place; otherwise the
    // string looks for a gap of its own.
    if (shared != placedBytes.end() && reachable(p, plan.strings[shared->second].newOffset)) {
      p.sharedWith = shared->second;
      p.newOffset = plan.strings[shared->second].newOffset;
      continue;
    }
    const std::uint64_t need = p.bytes.size();
    std::size_t gap = free.FirstFit(0, need);
    // Strings go to the start of a gap, so testing that one offset is enough. A gap that the
    // pointers cannot name is skipped, and the search goes on behind it.
    while (gap != static_cast<std::size_t>(-1) &&
           !reachable(p, static_cast<std::uint32_t>(free.At(gap).from))) {
      gap = free.FirstFit(gap + 1, need);
    }
    if (gap == static_cast<std::size_t>(-1)) {
      ScriptProblem problem;
      problem.line = p.line;
      problem.entry = p.entry;
      problem.pointer = p.pointers.empty() ? 0 : p.pointers[0];
      problem.bytes = need;
      if (free.FirstFit(0, need) == static_cast<std::size_t>(-1)) {
        problem.kind = ScriptProblemKind::NoRoom;
        // Measured against the largest single gap, as a string is not split: a need of 40 with a
        // largest gap of 25 is short by 15, even if smaller gaps add up to more.
        problem.shortBy = need - free.Largest();
      } else {
        // There is room, but none that this string's pointers can name.
        problem.kind = ScriptProblemKind::Unreachable;
        const Pointer& ptr = pointers[problem.pointer];
        problem.at = ptr.at;
        problem.offset = static_cast<std::uint32_t>(free.At(free.FirstFit(0, need)).from);
      }
      plan.problems.push_back(problem);
      placedAt[p.entry] = false;
      continue;
    }
    p.newOffset = static_cast<std::uint32_t>(free.At(gap).from);
    free.Take(gap, need);
    placedBytes.emplace(p.bytes, p.entry);
  }
  for (const Span& g : free.All()) {
    if (g.from < g.to) plan.left.push_back(RangeOf(g));
  }

  // The pointers: a place unchanged keeps its value as it was.
  // The places were chosen so that every pointer names its own; a string without a place keeps
  // its pointers as they are in the (refused) plan.
  for (const Pointer& ptr : pointers) {
    const PlacedString& p = plan.strings[static_cast<std::size_t>(entryOf[ptr.number])];
    const PointerTable& table = tables[ptr.table];
    // Both values start as the old one, so a pointer that needs no change is recorded as such and
    // ApplyScriptPlan passes over it.
    PointerWrite w{ptr.number, ptr.table, ptr.at, ptr.value, ptr.value, table.width, table.order};
    if (placedAt[p.entry] && p.newOffset != ptr.target) {
      const std::optional<std::uint32_t> value = ValueForOffset(table, p.newOffset, ptr.value);
      if (!value) {
        ScriptProblem problem;
        problem.kind = ScriptProblemKind::Unreachable;
        problem.line = p.line;
        problem.entry = p.entry;
        problem.pointer = ptr.number;
        problem.at = ptr.at;
        problem.offset = p.newOffset;
        plan.problems.push_back(problem);
      } else {
        w.newValue = *value;
      }
    }
    plan.pointers.push_back(w);
  }

  // What the old strings held and no string takes now.
  std::vector<Span> now;
  for (const PlacedString& p : plan.strings) {
    // A shared string adds no span, because the string it points at already covers those bytes.
    // `freed` looks at old string space alone, while `left` above also counts the extra ranges.
    if (!p.sharedWith && placedAt[p.entry])
      now.push_back(Span{p.newOffset, std::uint64_t{p.newOffset} + p.bytes.size()});
  }
  now = Normalised(std::move(now));
  std::vector<Span> freed;
  for (const Span& s : oldSpace) Subtract(s, now, freed);
  for (const Span& s : freed) plan.freed.push_back(RangeOf(s));
  return plan;
}

// The image must be the one the plan was made from: kept strings and unchanged pointers are not
// written, but taken to be there. A plan with problems changes nothing.
void ApplyScriptPlan(const ScriptPlan& plan, std::uint8_t* image, std::uint32_t size) {
  if (!plan.Ok()) return;
  if (plan.fill) {
    for (const ByteRange& r : plan.freed) {
      if (r.last < size) std::fill(image + r.first, image + r.last + 1, *plan.fill);
    }
  }
  for (const PlacedString& p : plan.strings) {
    if (p.kept || p.sharedWith) continue;
    // The sum is made in 64 bits so that it cannot wrap and pass the test; a string that would not
    // fit is skipped.
    if (std::uint64_t{p.newOffset} + p.bytes.size() > size) continue;
    std::copy(p.bytes.begin(), p.bytes.end(), image + p.newOffset);
  }
  for (const PointerWrite& w : plan.pointers) {
    if (w.newValue == w.oldValue ||
        std::uint64_t{w.at} + static_cast<std::uint64_t>(w.width) > size) {
      continue;
    }
    // A PointerWrite carries the width and byte order of its table, so a fresh PointerTable with
    // these two set stands in for the original.
    PointerTable shape;
    shape.width = w.width;
    shape.order = w.order;
    WritePointerValue(shape, image + w.at, w.newValue);
  }
}

}  // namespace vexil
