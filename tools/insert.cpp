#include "tools/insert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/convert.h"
#include "platform/cp1250.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/dump.h"

namespace vexil {

namespace {

constexpr std::size_t kHeaderParenFrom = 6;  // the 7th character, counted from 0

struct KeyBytes {
  std::uint8_t size = 0;
  std::array<std::uint8_t, 4> bytes{};
};

// An n-byte key's bytes: its digit pairs with "$" and "|" removed, each by HexPairValue, lowercase
// digits as the uppercase ones they match as.
KeyBytes BytesOfKey(std::string_view key, int n) {
  const std::string digits = PlainKeyOf(MatchKeyOf(key));
  KeyBytes out;
  out.size = static_cast<std::uint8_t>(n);
  for (int i = 0; i < n; ++i) {
    out.bytes[static_cast<std::size_t>(i)] =
        HexPairValue(digits, static_cast<std::size_t>(2 * i + 1));
  }
  return out;
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Which key bytes a character or a name stands for, built once per insert.
class Lookup {
 public:
  explicit Lookup(const Tab& tab) : encoding_(tab.Encoding) {
    // Within a key length the first entry in table order counts, and a shorter key length wins
    // over a longer one: the first entry met in this order is the one a name stands for.
    for (int n = 1; n <= 4; ++n) {
      for (std::size_t k = 0; k < tab.Count(n); ++k) {
        const std::string_view text = tab.Texts(n)[k].view();
        if (names_.find(text) != names_.end()) continue;
        const KeyBytes key = BytesOfKey(tab.Keys(n)[k], n);
        names_.emplace(std::string(text), key);
        if (n != 1) continue;
        if (text.size() == 1) {
          const auto c = static_cast<unsigned char>(text[0]);
          if (!hasChar_[c]) {
            hasChar_[c] = true;
            charByte_[c] = key.bytes[0];
          }
        } else if (encoding_ == TextEncoding::Utf8 && text.size() <= 4 &&
                   Utf8CharacterLength(text, 0) == text.size()) {
          wideChars_.emplace(PackedCharacter(text), key.bytes[0]);
        }
      }
    }
  }

  TextEncoding Encoding() const { return encoding_; }

  // False, and nothing appended, when no entry has the name or the character as its text.
  bool AppendName(std::vector<std::uint8_t>& out, std::string_view name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) return false;
    const KeyBytes& key = found->second;
    out.insert(out.end(), key.bytes.begin(), key.bytes.begin() + key.size);
    return true;
  }

  // The character's bytes: one, or in a UTF-8 table the 2 to 4 of a UTF-8 character.
  bool AppendChar(std::vector<std::uint8_t>& out, std::string_view character) const {
    if (character.size() == 1) {
      const auto u = static_cast<unsigned char>(character[0]);
      if (!hasChar_[u]) return false;
      out.push_back(charByte_[u]);
      return true;
    }
    const auto found = wideChars_.find(PackedCharacter(character));
    if (found == wideChars_.end()) return false;
    out.push_back(found->second);
    return true;
  }

 private:
  // A UTF-8 character of 2 to 4 bytes as one number: no two such characters give the same one.
  static std::uint32_t PackedCharacter(std::string_view character) {
    std::uint32_t packed = 0;
    for (const char c : character) packed = packed << 8 | static_cast<unsigned char>(c);
    return packed;
  }

  TextEncoding encoding_;
  std::unordered_map<std::string, KeyBytes, TextHash, std::equal_to<>> names_;
  std::array<bool, 256> hasChar_{};
  std::array<std::uint8_t, 256> charByte_{};
  std::unordered_map<std::uint32_t, std::uint8_t> wideChars_;
};

}  // namespace

namespace {

// The number from two characters after the first "(" at or after `from` up to the next blank,
// and where that blank stands.
struct HeaderNumber {
  std::int32_t value = 0;
  std::size_t blank = 0;
};
std::optional<HeaderNumber> HeaderNumberFrom(std::string_view header, std::size_t from) {
  const std::size_t paren = header.find('(', from);
  if (paren == std::string_view::npos) return std::nullopt;
  const std::size_t digits = paren + 2;
  const std::size_t blank = header.find(' ', digits);
  if (blank == std::string_view::npos) return std::nullopt;
  return HeaderNumber{StrToInt(header.substr(digits, blank - digits)), blank};
}

}  // namespace

std::optional<std::int32_t> HeaderStartOffset(std::string_view header) {
  const std::optional<HeaderNumber> start = HeaderNumberFrom(header, kHeaderParenFrom);
  if (!start) return std::nullopt;
  return start->value;
}

std::optional<std::int32_t> HeaderEndOffset(std::string_view header) {
  const std::optional<HeaderNumber> start = HeaderNumberFrom(header, kHeaderParenFrom);
  if (!start) return std::nullopt;
  const std::optional<HeaderNumber> end = HeaderNumberFrom(header, start->blank);
  if (!end) return std::nullopt;
  return end->value;
}

namespace {

// Calls visit(number, line) for the lines of the content in order, numbered from 1, until it gives
// false. A line ends at LF, a CR just before the LF is not part of it.
template <class Visit>
void ForEachLine(std::string_view content, Visit&& visit) {
  std::size_t at = 0;
  for (int number = 1; at < content.size(); ++number) {
    std::size_t end = content.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos)
      end = content.size();
    else if (end > at && content[end - 1] == '\r')
      --end;
    if (!visit(number, content.substr(at, end - at))) return;
    at = next;
  }
}

}  // namespace

DumpFileLines ReadDumpLines(std::string_view content) {
  DumpFileLines lines;
  ForEachLine(content, [&](int number, std::string_view line) {
    if (number == 1) lines.header = line;
    if (number == 4) lines.text = line;
    return number < 4;
  });
  return lines;
}

namespace {

// Where the reading of a line stopped.
struct LineStop {
  enum Kind { AtLineEnd, AtEndForm, AtFault } kind = AtLineEnd;
  std::size_t at = 0, length = 0;  // AtFault: the bytes of the line that cannot be written
  InsertFaultKind fault = InsertFaultKind::Character;
};

// Appends the bytes of one text line up to its end, "<END>" or the first text no entry writes.
LineStop AppendInsertBytes(const Lookup& lookup, std::string_view text,
                           std::vector<std::uint8_t>& out) {
  const auto fault = [](std::size_t at, std::size_t length, InsertFaultKind kind) {
    return LineStop{LineStop::AtFault, at, length, kind};
  };
  std::size_t p = 0;
  while (p < text.size()) {
    if (text[p] == '<' && p + 1 < text.size()) {
      const char kind = text[p + 1];
      if (kind == '$' && p + 4 < text.size() && text[p + 4] == '>') {
        const int high = HexDigitValue(text[p + 2]), low = HexDigitValue(text[p + 3]);
        if (high < 0 || low < 0) return fault(p, 5, InsertFaultKind::HexDigits);
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
        p += 5;
        continue;
      }
      if (kind == '#' || kind == '!') {
        const std::size_t close = text.find('>', p + 2);
        if (close != std::string_view::npos) {
          if (!lookup.AppendName(out, text.substr(p + 2, close - (p + 2)))) {
            return fault(p, close + 1 - p, InsertFaultKind::Name);
          }
          p = close + 1;
          continue;
        }
      }
      if (text.substr(p, 5) == "<END>") return LineStop{LineStop::AtEndForm};
    }
    const std::size_t length = CharacterLength(text, p, lookup.Encoding());
    if (!lookup.AppendChar(out, text.substr(p, length))) {
      return fault(p, length, InsertFaultKind::Character);
    }
    p += length;
  }
  return LineStop{};
}

bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How the file a fault stands in is shown: a UTF-8 table's file in its characters; for a
// Windows-1250 table as an editor shows the file, as UTF-8 when it is well-formed UTF-8, else one
// character a byte in Windows-1250.
enum class FaultView { TableUtf8, FileUtf8, FileCp1250 };

FaultView ViewOf(const Tab& tab, std::string_view content) {
  if (tab.Encoding == TextEncoding::Utf8) return FaultView::TableUtf8;
  return IsWellFormedUtf8(content) ? FaultView::FileUtf8 : FaultView::FileCp1250;
}

// The fault of a stop in a line, with its column and text as the view shows them.
InsertFault FaultOf(std::string_view line, std::size_t number, const LineStop& stop,
                    FaultView view) {
  std::size_t at = stop.at, length = stop.length;
  InsertFault fault;
  fault.kind = stop.fault;
  fault.line = number;
  switch (view) {
    case FaultView::TableUtf8:
      // The reading went character by character, so the stop begins and ends on characters.
      fault.column = 1 + CharacterCount(line.substr(0, at), TextEncoding::Utf8);
      fault.text = ShownText(EncodedToUtf8(line.substr(at, length), TextEncoding::Utf8));
      break;
    case FaultView::FileUtf8:
      // A byte that an entry wrote may have begun the character; the whole character is named.
      while (at > 0 && Continuation(line[at])) --at;
      if (stop.fault == InsertFaultKind::Character) {
        length = 1;
        while (at + length < line.size() && Continuation(line[at + length])) ++length;
      }
      fault.column = 1;
      for (std::size_t i = 0; i < at; ++i) fault.column += Continuation(line[i]) ? 0 : 1;
      fault.text = ShownText(line.substr(at, length));
      break;
    case FaultView::FileCp1250:
      fault.column = at + 1;
      fault.text = ShownText(Cp1250ToUtf8(line.substr(at, length)));
      break;
  }
  return fault;
}

}  // namespace

InsertReading InsertBytes(const Tab& tab, std::string_view text) {
  const Lookup lookup(tab);
  InsertReading reading;
  reading.bytes.reserve(text.size());
  const LineStop stop = AppendInsertBytes(lookup, text, reading.bytes);
  if (stop.kind == LineStop::AtFault) reading.fault = FaultOf(text, 1, stop, ViewOf(tab, text));
  return reading;
}

InsertPlan PlanInsert(const Tab& tab, std::string_view content, std::uint32_t romSize,
                      InsertLines which) {
  const DumpFileLines lines = ReadDumpLines(content);
  InsertPlan plan;
  const std::optional<std::int32_t> start = HeaderStartOffset(lines.header);
  if (!start) {
    plan.result = InsertResult::NoStartOffset;
    return plan;
  }
  const std::optional<std::int32_t> end = HeaderEndOffset(lines.header);
  if (!end) {
    plan.result = InsertResult::NoEndOffset;
    return plan;
  }
  if (*start < 0 || static_cast<std::uint32_t>(*start) >= romSize) {
    plan.result = InsertResult::StartOutside;
    return plan;
  }
  if (*end < *start) {
    plan.result = InsertResult::EndBeforeStart;
    return plan;
  }
  plan.start = static_cast<std::uint32_t>(*start);
  // As many bytes as the dump of the header's range holds, so that an unchanged dump goes back.
  plan.room =
      std::uint64_t{DumpBlockCount(plan.start, static_cast<std::uint32_t>(*end))} * kDumpBlockSize;

  const Lookup lookup(tab);
  plan.bytes.reserve(which == InsertLines::First ? lines.text.size() : content.size());
  std::string_view faultLine;
  std::size_t faultNumber = 0;
  LineStop stop;
  // Line 4, and for All the lines after it, up to the one where the reading meets "<END>".
  ForEachLine(content, [&](int number, std::string_view line) {
    if (number < 4) return true;
    stop = AppendInsertBytes(lookup, line, plan.bytes);
    if (stop.kind == LineStop::AtFault) {
      faultLine = line;
      faultNumber = static_cast<std::size_t>(number);
      return false;
    }
    return which == InsertLines::All && stop.kind == LineStop::AtLineEnd;
  });
  if (stop.kind == LineStop::AtFault) {
    plan.fault = FaultOf(faultLine, faultNumber, stop, ViewOf(tab, content));
    plan.result = InsertResult::Unencodable;
    return plan;
  }
  const std::uint64_t imageRoom = romSize - plan.start;
  if (plan.bytes.size() > std::min(plan.room, imageRoom)) {
    plan.result = plan.room <= imageRoom ? InsertResult::PastRange : InsertResult::PastEnd;
    return plan;
  }
  plan.result = InsertResult::Written;
  return plan;
}
InsertPlan InsertFromFile(const std::filesystem::path& path, const Tab& tab, EditHistory& history,
                          std::string step) {
  const RomImage& rom = history.Image();
  if (path.empty() || rom.Empty()) return {};
  InsertPlan plan = PlanInsert(tab, ReadWholeFile(path), rom.RomSize());
  if (plan.result == InsertResult::Written) history.Write(std::move(step), plan.start, plan.bytes);
  return plan;
}

namespace {

void AppendEscaped(std::string& out, unsigned char u) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[u >> 4];
  out += kDigits[u & 15];
}

}  // namespace

// The text shown in a message, as UTF-8: control characters and bytes that are no UTF-8 character
// escaped, and cut after kFaultTextMax characters.
std::string ShownText(std::string_view utf8) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (characters++ == kFaultTextMax) {
      out += "...";
      break;
    }
    const std::size_t length = Utf8CharacterLength(utf8, i);
    const auto u = static_cast<unsigned char>(utf8[i]);
    if (length == 0) {
      AppendEscaped(out, u);
    } else if (length > 1) {
      out.append(utf8.substr(i, length));
    } else if (u == '\t') {
      out += "\\t";
    } else if (u == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7F) {
      AppendEscaped(out, u);
    } else {
      out += static_cast<char>(u);
    }
    i += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace vexil
