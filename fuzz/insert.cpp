// The insert's reading of dump files, in two modes chosen by the first byte.
//
// Any file (even first byte): the rest of the input is a dump file, read against a small table
// and an image of some size. Nothing may crash, and the plan must agree with a plain model of the
// rules: the header's refusals in their order; a character or name that no entry writes, or
// "<$..>" with other characters than hex digits (of either case), refusing the whole insert and
// naming the first such text; text reaching past the header's range in whole dump blocks, or past
// the image, refused; the bytes worked out those of a reference reading of the text line, or of
// the lines one after another (InsertLines::All). Whatever the plan, it never writes outside the
// image or the range.
//
// Tables are Windows-1250 or UTF-8 (a byte decides), and keys may be written in lowercase. In a
// UTF-8 table a character is a UTF-8 character (a lone byte where the text is not well-formed),
// and a fault's column counts such characters.
//
// Round trip (odd first byte): a random image and a random table, a range marked on its rows
// (the end mark sometimes past the image, as a stale mark leaves it), dumped, the dump holding a
// line for every 20-row block it takes to cover the marked rows (none beginning past the image's
// end), and the dump read back. Where the dump's forms can be read back, the insert must give
// exactly the bytes of the first block. They can be read back unless the table has one of these:
//   - a text with "<" in it: the reading takes "<$", "<#", "<!" and "<END>" as forms wherever
//     they stand, so a "<" of a text can start a form that the dump did not write;
//   - a text with ">" in it, unless it is a one-byte entry's whole text: a name ends at the first
//     ">", so "<#a>b>" reads as the name "a";
//   - a line feed in a text: it ends the line, and only the first line is read;
//   - texts with "$" and texts with "|" together: inserted text can form a token that a later
//     entry decodes again, so what was written is not one form per entry;
//   - two entries that can match whose written forms read back as other bytes: the same text for
//     other bytes (the reading takes the first one-byte entry with that text, then the first of
//     two bytes, and so on), or a multi-byte entry whose text a shorter entry also has;
//   - a key of another shape than its length's pairs joined by "|$": the dump can match it on
//     fewer or more bytes than the reading writes back.
// For such tables only the plan's agreement with the model is checked.
//
// Input, byte by byte: the mode; then for the round trip the image's size and its byte palette,
// whether the table is careful, each key length's entries (key shape, key bytes, text length and
// characters), the marks; for any file a few table entries, the image size and the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/check.h"
#include "platform/errors.h"
#include "platform/text_encoding.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace {

using vexil::InsertFaultKind;
using vexil::InsertPlan;
using vexil::InsertResult;
using vexil::Tab;
using vexil::TextEncoding;
using vexil::fuzz::Escape;
using vexil::fuzz::Reader;
using vexil::fuzz::Require;

using Bytes = std::vector<std::uint8_t>;

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string Describe(const Tab& tab) {
  std::string out;
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      out += "  " + std::to_string(n) + "-byte [" + std::to_string(k) + "] " +
             Escape(tab.Keys(n)[k]) + " = " + Escape(tab.Texts(n)[k].view()) + "\n";
    }
  }
  return out;
}

std::string EncodingName(const Tab& tab) {
  return tab.Encoding == TextEncoding::Utf8 ? "UTF-8 table\n" : "Windows-1250 table\n";
}

// Characters of texts: mostly letters (in a UTF-8 table now and then one of two to four bytes),
// now and then one that the forms care about (never in careful tables). A Windows-1250 table's
// letters include two of its upper half, whose bytes are no UTF-8 of their own.
std::string TextChar(Reader& in, bool careful, TextEncoding encoding) {
  static constexpr char kPlain[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,.\xB9\xEA";
  static constexpr const char* kWide[] = {"\xC3\xA9",     "\xC5\xBC",     "\xE3\x81\x82",
                                          "\xE3\x81\x84", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80"};
  static constexpr char kSpecial[] = "<>$|#!\r\n\x1A\0ENDE";
  const std::uint8_t c = in.Byte();
  if (encoding == TextEncoding::Utf8) {
    if (c >= 150 && (careful || c < 200)) return kWide[c % std::size(kWide)];
    if (careful || c < 200) return std::string(1, kPlain[c % (sizeof kPlain - 3)]);
  } else if (careful || c < 200) {
    return std::string(1, kPlain[c % (sizeof kPlain - 1)]);
  }
  return std::string(1, kSpecial[c % (sizeof kSpecial - 1)]);
}

bool HasText(const Tab& tab, std::string_view text) {
  const vexil::EntryText kept(text);  // as the record cuts it
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (tab.Texts(n)[k].view() == kept.view()) return true;
    }
  }
  return false;
}

void AddEntry(Tab& tab, int n, std::string key, std::string text) {
  const auto index = static_cast<std::size_t>(n - 1);
  tab.Keys(n)[tab.Counts[index]] = std::move(key);
  tab.Texts(n)[tab.Counts[index]] = text;
  ++tab.Counts[index];
}

// A key of n bytes in key form: mostly bytes that the image holds, so that entries match.
std::string MakeKey(Reader& in, int n, const Bytes& palette, bool careful) {
  const std::uint8_t shape = in.Byte();
  std::string key;
  for (int i = 0; i < n; ++i) {
    if (i > 0) key += "|$";
    const std::uint8_t b = palette.empty() ? in.Byte() : palette[in.Below(palette.size())];
    key += Hex2(b);
  }
  if (shape >= 200 && shape < 240) {
    // Lowercase digits, as many tables write them: they match as the uppercase ones.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
  } else if (shape >= (careful ? 254 : 240)) {
    // Digits that never match a token, or a key of another shape.
    if (shape % 2 == 0) {
      std::replace(key.begin(), key.end(), '0', 'g');
      if (key.find('g') == std::string::npos) key[0] = 'x';
    } else {
      key = key.substr(0, key.size() > 2 ? key.size() - 3 : 1);
    }
  }
  return key;
}

// Half the tables are careful, as a translator's table mostly is: plain characters, and no text
// twice, so that most of their cases can round-trip.
Tab MakeTable(Reader& in, const Bytes& palette) {
  Tab tab;
  const std::uint8_t kind = in.Byte();
  const bool careful = kind % 2 == 0;
  tab.Encoding = kind % 4 >= 2 ? TextEncoding::Utf8 : TextEncoding::Cp1250;
  for (int n = 1; n <= 4; ++n) {
    const std::uint8_t count = in.Byte();
    // Now and then more one-byte entries than there are bytes, otherwise a few entries.
    const std::size_t entries = n == 1 && count >= 240 ? 300 : count % (n == 1 ? 24 : 8);
    for (std::size_t k = 0; k < entries; ++k) {
      std::string key = MakeKey(in, n, palette, careful);
      const std::uint8_t lengthByte = in.Byte();
      const std::size_t length = lengthByte < 160 ? 1 : lengthByte % 22;
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += TextChar(in, careful, tab.Encoding);
      if (careful && HasText(tab, text)) continue;
      AddEntry(tab, n, std::move(key), std::move(text));
    }
  }
  return tab;
}

// n uppercase hex pairs joined by "|$": the only keys that match bytes and nothing else.
bool ProperKey(std::string_view key, int n) {
  if (key.size() != static_cast<std::size_t>(4 * n - 2)) return false;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = static_cast<std::size_t>(4 * i);
    if (i > 0 && key.substr(at - 2, 2) != "|$") return false;
    for (const char c : key.substr(at, 2)) {
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
        return false;
    }
  }
  return true;
}

// The key's bytes; lowercase digits are worth what uppercase ones are, other characters 0.
Bytes KeyBytes(std::string_view key, int n) {
  const std::string digits = vexil::PlainKeyOf(vexil::MatchKeyOf(key));
  Bytes out;
  for (int i = 0; i < n; ++i) out.push_back(vexil::HexPairValue(digits, 2 * i + 1));
  return out;
}

// What the reading gives for a name: the first entry with that text, shorter key lengths first.
std::optional<Bytes> NameBytes(const Tab& tab, std::string_view name) {
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (tab.Texts(n)[k].view() == name) return KeyBytes(tab.Keys(n)[k], n);
    }
  }
  return std::nullopt;
}

// The first one-byte entry whose whole text is the character.
std::optional<Bytes> CharBytes(const Tab& tab, std::string_view character) {
  for (std::size_t k = 0; k < tab.Count(1); ++k) {
    if (tab.Texts1[k].view() == character) return KeyBytes(tab.Keys1[k], 1);
  }
  return std::nullopt;
}

int HexDigitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The first text of a line that cannot be written: its bytes in the line.
struct RefFault {
  InsertFaultKind kind = InsertFaultKind::Character;
  std::size_t at = 0, length = 0;
};

struct RefReading {
  Bytes bytes;  // up to the fault, if any
  std::optional<RefFault> fault;
  bool metEnd = false;  // stopped at "<END>"
};

// The text line read plainly, form by form, as a reference for any table: "<$" and two hex digits
// of either case give the byte, other characters there refuse; a name gives the entry NameBytes
// finds and any other character the one CharBytes finds, and one that no entry has refuses;
// "<!" reads as "<#", and a form cut short reads as plain characters.
RefReading ReferenceInsert(const Tab& tab, std::string_view text) {
  RefReading out;
  const auto append = [&](const Bytes& bytes) {
    out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
  };
  std::size_t p = 0;
  while (p < text.size()) {
    if (text.compare(p, 5, "<END>") == 0) {
      out.metEnd = true;
      break;
    }
    if (text.compare(p, 2, "<$") == 0 && p + 4 < text.size() && text[p + 4] == '>') {
      const int high = HexDigitOf(text[p + 2]), low = HexDigitOf(text[p + 3]);
      if (high < 0 || low < 0) {
        out.fault = RefFault{InsertFaultKind::HexDigits, p, 5};
        break;
      }
      out.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
      p += 5;
      continue;
    }
    if (text.compare(p, 2, "<#") == 0 || text.compare(p, 2, "<!") == 0) {
      const std::size_t close = text.find('>', p + 2);
      if (close != std::string_view::npos) {
        const std::optional<Bytes> bytes = NameBytes(tab, text.substr(p + 2, close - (p + 2)));
        if (!bytes) {
          out.fault = RefFault{InsertFaultKind::Name, p, close + 1 - p};
          break;
        }
        append(*bytes);
        p = close + 1;
        continue;
      }
    }
    const std::size_t length = vexil::CharacterLength(text, p, tab.Encoding);
    const std::optional<Bytes> bytes = CharBytes(tab, text.substr(p, length));
    if (!bytes) {
      out.fault = RefFault{InsertFaultKind::Character, p, length};
      break;
    }
    append(*bytes);
    p += length;
  }
  return out;
}

// The lines of a file: each ends at LF, and a CR just before the LF is not part of it (a CR
// anywhere else is).
std::vector<std::string_view> LinesOf(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
  }
  return lines;
}

// The fourth line of a file, without its line end.
std::string_view FourthLine(std::string_view content) {
  const std::vector<std::string_view> lines = LinesOf(content);
  return lines.size() >= 4 ? lines[3] : std::string_view();
}

// What the insert must plan for a file: worked out from the header's numbers, the reference
// reading of line 4 (or of every line from it on, one after another, up to the line where the
// reading meets "<END>" or a text that cannot be written) and the dump's block rule.
struct ModelPlan {
  bool convertError = false;  // a header number that is not whole: nothing is planned
  InsertResult result = InsertResult::NoImage;
  std::int64_t start = 0;
  std::uint64_t room = 0;
  Bytes bytes;
  std::optional<RefFault> fault;
  std::size_t faultLine = 0;
  std::string_view faultText;  // the line the fault stands in
};

ModelPlan Model(const Tab& tab, std::string_view content, std::uint32_t romSize,
                vexil::InsertLines which) {
  ModelPlan model;
  const std::vector<std::string_view> lines = LinesOf(content);
  const std::string_view header = lines.empty() ? std::string_view() : lines[0];
  std::optional<std::int32_t> start, end;
  try {
    start = vexil::HeaderStartOffset(header);
    if (start) end = vexil::HeaderEndOffset(header);
  } catch (const vexil::EConvertError&) {
    model.convertError = true;
    return model;
  }
  if (!start) {
    model.result = InsertResult::NoStartOffset;
    return model;
  }
  if (!end) {
    model.result = InsertResult::NoEndOffset;
    return model;
  }
  if (*start < 0 || static_cast<std::int64_t>(*start) >= romSize) {
    model.result = InsertResult::StartOutside;
    return model;
  }
  if (*end < *start) {
    model.result = InsertResult::EndBeforeStart;
    return model;
  }
  model.start = *start;
  // Every byte of the range is in a dump block; the blocks are whole, at least one.
  const std::int64_t rangeBytes = std::int64_t{*end} - *start + 1;
  const std::int64_t block = static_cast<std::int64_t>(vexil::kDumpBlockSize);
  model.room = static_cast<std::uint64_t>(
      std::max<std::int64_t>(1, (rangeBytes + block - 1) / block) * block);
  for (std::size_t line = 3; line < std::max<std::size_t>(lines.size(), 4); ++line) {
    const std::string_view text = line < lines.size() ? lines[line] : std::string_view();
    const RefReading reading = ReferenceInsert(tab, text);
    model.bytes.insert(model.bytes.end(), reading.bytes.begin(), reading.bytes.end());
    if (reading.fault) {
      model.fault = reading.fault;
      model.faultLine = line + 1;
      model.faultText = text;
      model.result = InsertResult::Unencodable;
      return model;
    }
    if (which == vexil::InsertLines::First || reading.metEnd) break;
  }
  const std::uint64_t imageRoom = romSize - static_cast<std::uint64_t>(*start);
  if (model.bytes.size() > model.room && model.room <= imageRoom) {
    model.result = InsertResult::PastRange;
  } else if (model.bytes.size() > imageRoom) {
    model.result = InsertResult::PastEnd;
  } else {
    model.result = InsertResult::Written;
  }
  return model;
}

bool PrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The plan agrees with the model: the same answer, and from the range on the same start, room and
// bytes; a refusal for text names the model's first fault.
void CheckAgainstModel(const Tab& tab, const InsertPlan& plan, const ModelPlan& model,
                       const std::string& details) {
  Require(plan.result == model.result, "the plan's answer is the model's", details);
  switch (model.result) {
    case InsertResult::Unencodable:
    case InsertResult::PastRange:
    case InsertResult::PastEnd:
    case InsertResult::Written:
      break;
    default:
      Require(plan.bytes.empty(), "a refused header works out no bytes", details);
      return;
  }
  Require(static_cast<std::int64_t>(plan.start) == model.start,
          "the plan starts at the header's offset", details);
  Require(plan.room == model.room, "the room is the header's range in whole dump blocks", details);
  Require(plan.bytes == model.bytes, "the plan's bytes are the reference's", details);
  if (model.result == InsertResult::PastRange) {
    Require(plan.Excess() == model.bytes.size() - model.room, "a text too long says by how much",
            details);
  }
  if (!model.fault) return;
  const RefFault& fault = *model.fault;
  Require(plan.fault.kind == fault.kind, "the fault is of the reference's kind", details);
  Require(plan.fault.line == model.faultLine, "the fault names the reference's line", details);
  Require(plan.fault.column >= 1 && plan.fault.column <= fault.at + 1,
          "the fault's column lies within the line up to the text", details);
  if (tab.Encoding == TextEncoding::Utf8) {
    const std::string_view before = model.faultText.substr(0, fault.at);
    Require(plan.fault.column == 1 + vexil::CharacterCount(before, TextEncoding::Utf8),
            "a UTF-8 table's fault counts the line's characters before it", details);
    const std::string_view character = model.faultText.substr(fault.at, fault.length);
    if (fault.kind == InsertFaultKind::Character && character.size() > 1) {
      Require(plan.fault.text == character, "a UTF-8 character is named whole", details);
    }
  }
  // Where the line up to the text's end is plain ASCII, the column counts its bytes and the text
  // is shown as it is, whatever the file's encoding.
  if (PrintableAscii(model.faultText.substr(0, fault.at + fault.length))) {
    Require(plan.fault.column == fault.at + 1, "the fault's column is the text's", details);
    const std::string_view shown = model.faultText.substr(fault.at, fault.length);
    if (shown.size() <= vexil::kFaultTextMax) {
      Require(plan.fault.text == shown, "the fault shows the text that cannot be written", details);
    }
  }
}

// Whether every form the dump can write through this table reads back as the bytes it stands for
// (see the list at the top).
bool ReadsBack(const Tab& tab) {
  bool dollar = false, bar = false;
  for (int n = 1; n <= 4; ++n) {
    std::set<std::string> seenKeys;
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      const std::string& key = tab.Keys(n)[k];
      const std::string_view text = tab.Texts(n)[k].view();
      if (!ProperKey(key, n)) return false;
      // A one-byte entry whose text is one byte is written as it is; any other as a name, which
      // for a one-byte entry reads back as its character would.
      const bool bare = n == 1 && text.size() == 1;
      if (text.find('<') != std::string_view::npos || text.find('\n') != std::string_view::npos)
        return false;
      if (!bare && text.find('>') != std::string_view::npos) return false;
      dollar = dollar || text.find('$') != std::string_view::npos;
      bar = bar || text.find('|') != std::string_view::npos;
      // An entry whose key never matches writes nothing; one whose key an earlier entry of its
      // length has never matches either.
      if (!seenKeys.insert(vexil::MatchKeyOf(key)).second) continue;
      const std::optional<Bytes> back = bare ? CharBytes(tab, text) : NameBytes(tab, text);
      if (!back || *back != KeyBytes(key, n)) return false;
    }
  }
  return !(dollar && bar);
}

// What holds of any plan, whatever the text: a plan is written only inside the image and the
// header's range, and a refusal for the length says truly what it is too long for.
void CheckPlanHolds(const InsertPlan& plan, std::uint32_t romSize, const std::string& details) {
  switch (plan.result) {
    case InsertResult::Written:
      Require(plan.start < romSize && plan.bytes.size() <= romSize - plan.start,
              "a written plan lies inside the image", details);
      Require(plan.bytes.size() <= plan.room, "a written plan lies inside the header's range",
              details);
      break;
    case InsertResult::PastEnd:
      Require(plan.start < romSize && plan.bytes.size() > romSize - plan.start,
              "a plan refused for the end runs past it", details);
      break;
    case InsertResult::PastRange:
      Require(plan.bytes.size() > plan.room && plan.Excess() > 0,
              "a plan refused for the range runs past it", details);
      break;
    case InsertResult::NoStartOffset:
    case InsertResult::NoEndOffset:
    case InsertResult::StartOutside:
    case InsertResult::EndBeforeStart:
      Require(plan.bytes.empty(), "a refused header works out no bytes", details);
      break;
    case InsertResult::Unencodable:
      Require(plan.fault.line >= 4 && plan.fault.column >= 1 && !plan.fault.text.empty(),
              "a refusal for text names a place in the text and the text", details);
      break;
    case InsertResult::NoImage:
      vexil::fuzz::Fail("PlanInsert never answers NoImage", details);
  }
}

// The plan of the content checked against the model and the rules any plan keeps; nothing when
// the header raises the conversion error, which the model must expect.
std::optional<InsertPlan> CheckedPlan(const Tab& tab, std::string_view content,
                                      std::uint32_t romSize, vexil::InsertLines which,
                                      const std::string& details) {
  const ModelPlan model = Model(tab, content, romSize, which);
  std::optional<InsertPlan> plan;
  try {
    plan = vexil::PlanInsert(tab, content, romSize, which);
  } catch (const vexil::EConvertError&) {
  }
  Require(plan.has_value() != model.convertError,
          "the plan raises the conversion error exactly for a header number that is not whole",
          details);
  if (!plan) return plan;
  CheckAgainstModel(tab, *plan, model, details);
  CheckPlanHolds(*plan, romSize, details);
  return plan;
}

bool RefusedForHeader(InsertResult result) {
  return result == InsertResult::NoStartOffset || result == InsertResult::NoEndOffset ||
         result == InsertResult::StartOutside || result == InsertResult::EndBeforeStart;
}

void AnyFile(Reader& in) {
  Tab tab;
  tab.Encoding = in.Byte() % 2 == 0 ? TextEncoding::Cp1250 : TextEncoding::Utf8;
  const std::size_t entries = in.Below(6);
  for (std::size_t k = 0; k < entries; ++k) {
    const int n = 1 + static_cast<int>(in.Below(4));
    std::string key = MakeKey(in, n, {}, false);
    std::string text;
    for (std::size_t i = in.Below(4); i > 0; --i) text += TextChar(in, false, tab.Encoding);
    AddEntry(tab, n, std::move(key), std::move(text));
  }
  const std::uint32_t romSize = static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte();
  const std::string content(in.Rest());
  const std::string details = "file " + Escape(content) + "\nimage of " + std::to_string(romSize) +
                              " bytes\n" + EncodingName(tab) + Describe(tab);

  const vexil::DumpFileLines lines = vexil::ReadDumpLines(content);
  const std::vector<std::string_view> split = LinesOf(content);
  Require(lines.header == (split.empty() ? std::string_view() : split[0]),
          "line 1 is the content up to the first line end", details);
  Require(lines.text == FourthLine(content), "line 4 is the fourth line", details);

  const std::optional<InsertPlan> plan =
      CheckedPlan(tab, content, romSize, vexil::InsertLines::First, details);
  if (!plan) return;
  // The reading of the line alone gives what the plan works out from it.
  if (!RefusedForHeader(plan->result)) {
    const vexil::InsertReading reading = vexil::InsertBytes(tab, lines.text);
    Require(reading.bytes == plan->bytes, "the plan's bytes are line 4's", details);
    Require(reading.fault.has_value() == (plan->result == InsertResult::Unencodable),
            "the line alone is refused exactly when the plan is refused for its text", details);
    if (reading.fault) {
      Require(reading.fault->line == 1 && reading.fault->kind == plan->fault.kind,
              "the line alone is refused for the plan's fault", details);
    }
  }

  const std::optional<InsertPlan> all =
      CheckedPlan(tab, content, romSize, vexil::InsertLines::All, details);
  Require(all.has_value(), "every line raises nothing when the first line raises nothing", details);
  Require(RefusedForHeader(all->result) == RefusedForHeader(plan->result),
          "every line is refused for the header exactly when the first line is", details);
  if (plan->result == InsertResult::Unencodable) {
    Require(all->result == InsertResult::Unencodable && all->fault.line == plan->fault.line,
            "text of line 4 that cannot be written refuses every line too", details);
  }
}

bool HasLineFeed(const Tab& tab) {
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (tab.Texts(n)[k].view().find('\n') != std::string_view::npos) return true;
    }
  }
  return false;
}

void RoundTrip(Reader& in) {
  const std::uint32_t size = 1 + ((static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte()) % 2000);
  Bytes palette(1 + in.Below(24));
  for (std::uint8_t& b : palette) b = in.Byte();
  const std::uint32_t seed = static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte();
  Bytes image(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& b : image) {
    state = state * 1103515245u + 12345u;
    b = palette[(state >> 16) % palette.size()];
  }
  const Tab tab = MakeTable(in, palette);

  const std::uint32_t rows = (size + 15) / 16;
  const std::uint32_t startRow = static_cast<std::uint32_t>(in.Byte() << 8 | in.Byte()) % rows;
  const std::uint32_t start = startRow * 16;
  const std::uint32_t end = start + static_cast<std::uint32_t>(in.Below(100)) * 16 + 15;

  const vexil::TableCodec codec(tab);
  const std::string dump = vexil::DumpFileText(image.data(), size, codec, start, end);
  const std::string details = "image of " + std::to_string(size) + " bytes, marks " +
                              std::to_string(start) + " to " + std::to_string(end) + "\n" +
                              EncodingName(tab) + Describe(tab) + "dump " + Escape(dump);

  // As many 20-row blocks as cover every marked row, the last running past the end mark, but
  // none beginning at or past the image's end.
  const std::size_t markedRows = (end - start + 1) / 16;
  const std::size_t coveringBlocks = (markedRows + 19) / 20;
  const std::size_t blocksInImage =
      (size - start + vexil::kDumpBlockSize - 1) / vexil::kDumpBlockSize;
  const std::size_t blocks = std::min(coveringBlocks, blocksInImage);
  if (!HasLineFeed(tab)) {
    const std::vector<std::string_view> lines = LinesOf(dump);
    Require(lines.size() == 3 + blocks + 1 && lines.back() == "<END>",
            "the dump writes a line for each block that covers the marked rows", details);
  }

  // Whatever the table, the text reads as the model reads it, which entry wins included.
  const std::optional<InsertPlan> plan =
      CheckedPlan(tab, dump, size, vexil::InsertLines::First, details);
  Require(plan.has_value(), "the dump's own header raises nothing", details);
  const std::optional<InsertPlan> all =
      CheckedPlan(tab, dump, size, vexil::InsertLines::All, details);
  if (!ReadsBack(tab)) return;

  const std::size_t blockEnd = std::min<std::size_t>(start + vexil::kDumpBlockSize, size);
  Require(plan->result == InsertResult::Written, "the dump's own header is accepted", details);
  Require(plan->start == start, "the insert starts at the start mark", details);
  Require(plan->bytes == Bytes(image.begin() + start, image.begin() + blockEnd),
          "the first block reads back as its bytes", details);

  // Every block, one line each, reads back as the range the dump holds.
  const std::size_t dumpedEnd = std::min<std::size_t>(start + blocks * vexil::kDumpBlockSize, size);
  Require(all->result == InsertResult::Written, "every line of the dump is accepted", details);
  Require(all->bytes == Bytes(image.begin() + start, image.begin() + dumpedEnd),
          "every block reads back as its bytes", details);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  if (in.Byte() % 2 == 0) {
    AnyFile(in);
  } else {
    RoundTrip(in);
  }
  return 0;
}
