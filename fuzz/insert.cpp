// The insert's reading of dump files, in two modes chosen by the first byte.
//
// Any file (even first byte): the rest of the input is a dump file, read against a small table
// and an image of some size. Nothing may crash, and the plan must hold together: it names a
// start offset exactly when the header gives one, and what it would write lies inside the image.
// In both modes the bytes agree with a plain reference reading of the text line, and the reading
// of every line (InsertLines::All) with the reference's reading of the lines one after another;
// a round trip gives back every block of the dump.
//
// Round trip (odd first byte): a random image and a random table, a range marked on its rows
// (the end mark sometimes past the image, as a stale mark leaves it), dumped and the dump read
// back. Where the dump's forms can be read back, the insert must give exactly the bytes of the
// first block. They can be read back unless the table has one of these:
//   - a text with "<" in it: the reading takes "<$", "<#", "<!" and "<END>" as forms wherever
//     they stand, so a "<" of a text can start a form that the dump did not write;
//   - a text with ">" in it, unless it is a one-byte entry's whole text: a name ends at the first
//     ">", so "<#a>b>" reads as the name "a";
//   - a line feed in a text: it ends the line, and only the first line is read;
//   - texts with "$" and texts with "|" together: inserted text can form a token that a later
//     entry decodes again, so what was written is not one form per entry;
//   - two entries that can match whose written forms read back as other bytes: the same text for
//     other bytes (the reading takes the first one-byte entry with that text, then the first of
//     two bytes, and so on), a multi-byte entry whose text a shorter entry also has, or a key with
//     digits other than uppercase hex ("4a") whose text another entry writes;
//   - a key of another shape than its length's pairs joined by "|$": the dump can match it on
//     fewer or more bytes than the reading writes back.
// For such tables only the plan's consistency and the reference reading are checked.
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
#include "table/codec.h"
#include "table/tab.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace {

using vexil::InsertPlan;
using vexil::InsertResult;
using vexil::Tab;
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

// Characters of texts: mostly letters, now and then one that the forms care about (never in
// careful tables).
char TextChar(Reader& in, bool careful) {
  static constexpr char kPlain[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,.\xB9\xEA";
  static constexpr char kSpecial[] = "<>$|#!\r\n\x1A\0ENDE";
  const std::uint8_t c = in.Byte();
  if (careful || c < 200) return kPlain[c % (sizeof kPlain - 1)];
  return kSpecial[c % (sizeof kSpecial - 1)];
}

bool HasText(const Tab& tab, std::string_view text) {
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (tab.Texts(n)[k].view() == text) return true;
    }
  }
  return false;
}

void AddEntry(Tab& tab, int n, std::string key, std::string text) {
  const auto index = static_cast<std::size_t>(n - 1);
  if (tab.Counts[index] >= vexil::kMaxEntriesPerLength) return;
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
  if (shape >= (careful ? 254 : 240)) {
    // Digits that never match a token, or a key of another shape.
    if (shape % 2 == 0) {
      std::transform(key.begin(), key.end(), key.begin(),
                     [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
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
  const bool careful = in.Byte() % 2 == 0;
  for (int n = 1; n <= 4; ++n) {
    const std::uint8_t count = in.Byte();
    // Now and then a full one-byte length, otherwise a few entries.
    const std::size_t entries = n == 1 && count >= 240 ? 255 : count % (n == 1 ? 24 : 8);
    for (std::size_t k = 0; k < entries; ++k) {
      std::string key = MakeKey(in, n, palette, careful);
      const std::uint8_t lengthByte = in.Byte();
      const std::size_t length = lengthByte < 160 ? 1 : lengthByte % 22;
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += TextChar(in, careful);
      if (careful && HasText(tab, std::string_view(text).substr(0, vexil::kEntryTextMax))) continue;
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

bool HasUpperOnly(std::string_view key) {
  return std::none_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

Bytes KeyBytes(std::string_view key, int n) {
  const std::string digits = vexil::PlainKeyOf(key);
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

std::optional<Bytes> CharBytes(const Tab& tab, char c) {
  for (std::size_t k = 0; k < tab.Count(1); ++k) {
    if (tab.Texts1[k].view() == std::string_view(&c, 1)) return KeyBytes(tab.Keys1[k], 1);
  }
  return std::nullopt;
}

// The text line read plainly, form by form, as a reference for any table: a name gives the entry
// NameBytes finds, any other character the one CharBytes finds, and what no entry has writes
// nothing; "<!" reads as "<#", and a form cut short reads as plain characters. `metEnd` tells
// whether the reading stopped at "<END>".
Bytes ReferenceInsert(const Tab& tab, std::string_view text, bool* metEnd = nullptr) {
  if (metEnd) *metEnd = false;
  Bytes out;
  const auto append = [&](const std::optional<Bytes>& bytes) {
    if (bytes) out.insert(out.end(), bytes->begin(), bytes->end());
  };
  std::size_t p = 0;
  while (p < text.size()) {
    if (text.compare(p, 5, "<END>") == 0) {
      if (metEnd) *metEnd = true;
      break;
    }
    if (text.compare(p, 2, "<$") == 0 && p + 4 < text.size() && text[p + 4] == '>') {
      out.push_back(vexil::HexPairValue(text, p + 3));  // positions count from 1
      p += 5;
      continue;
    }
    if (text.compare(p, 2, "<#") == 0 || text.compare(p, 2, "<!") == 0) {
      const std::size_t close = text.find('>', p + 2);
      if (close != std::string_view::npos) {
        append(NameBytes(tab, text.substr(p + 2, close - (p + 2))));
        p = close + 1;
        continue;
      }
    }
    append(CharBytes(tab, text[p]));
    ++p;
  }
  return out;
}

// The fourth line of a file, without its line end.
std::string_view FourthLine(std::string_view content) {
  for (int line = 1; line < 4; ++line) {
    const std::size_t end = content.find('\n');
    if (end == std::string_view::npos) return {};
    content.remove_prefix(end + 1);
  }
  content = content.substr(0, content.find('\n'));
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  return content;
}

// Every line from the fourth on read by the reference, one after another, up to the line where
// the reading meets "<END>".
Bytes ReferenceAllLines(const Tab& tab, std::string_view content) {
  Bytes out;
  for (int line = 1; !content.empty(); ++line) {
    const std::size_t end = content.find('\n');
    std::string_view text = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    if (line < 4) continue;
    if (end != std::string_view::npos && !text.empty() && text.back() == '\r')
      text.remove_suffix(1);
    bool metEnd = false;
    const Bytes bytes = ReferenceInsert(tab, text, &metEnd);
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (metEnd) break;
  }
  return out;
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
      const bool bare = n == 1 && text.size() == 1;
      if (text.find('<') != std::string_view::npos || text.find('\n') != std::string_view::npos)
        return false;
      if (!bare && text.find('>') != std::string_view::npos) return false;
      dollar = dollar || text.find('$') != std::string_view::npos;
      bar = bar || text.find('|') != std::string_view::npos;
      // An entry whose key never matches writes nothing; one whose key an earlier entry of its
      // length has never matches either.
      if (!HasUpperOnly(key) || !seenKeys.insert(key).second) continue;
      const std::optional<Bytes> back = bare ? CharBytes(tab, text[0]) : NameBytes(tab, text);
      if (!back || *back != KeyBytes(key, n)) return false;
    }
  }
  return !(dollar && bar);
}

void CheckPlanHolds(const InsertPlan& plan, std::uint32_t romSize, const std::string& details) {
  switch (plan.result) {
    case InsertResult::Written:
      Require(plan.start < romSize && plan.bytes.size() <= romSize - plan.start,
              "a written plan lies inside the image", details);
      break;
    case InsertResult::PastEnd:
      Require(plan.start < romSize && plan.bytes.size() > romSize - plan.start,
              "a plan refused for the end runs past it", details);
      break;
    case InsertResult::NoStartOffset:
    case InsertResult::StartOutside:
      Require(plan.bytes.empty(), "a refused header works out no bytes", details);
      break;
    case InsertResult::NoImage:
      vexil::fuzz::Fail("PlanInsert never answers NoImage", details);
  }
}

void AnyFile(Reader& in) {
  Tab tab;
  const std::size_t entries = in.Below(6);
  for (std::size_t k = 0; k < entries; ++k) {
    const int n = 1 + static_cast<int>(in.Below(4));
    std::string key = MakeKey(in, n, {}, false);
    std::string text;
    for (std::size_t i = in.Below(4); i > 0; --i) text += TextChar(in, false);
    AddEntry(tab, n, std::move(key), std::move(text));
  }
  const std::uint32_t romSize = static_cast<std::uint32_t>(in.Byte()) << 8 | in.Byte();
  const std::string content(in.Rest());
  const std::string details = "file " + Escape(content) + "\nimage of " + std::to_string(romSize) +
                              " bytes\n" + Describe(tab);

  const vexil::DumpFileLines lines = vexil::ReadDumpLines(content);
  const std::size_t firstEnd = content.find('\n');
  std::string first = content.substr(0, firstEnd);
  if (firstEnd != std::string::npos && !first.empty() && first.back() == '\r') first.pop_back();
  Require(lines.header == first, "line 1 is the content up to the first line end", details);

  std::optional<std::int32_t> start;
  try {
    start = vexil::HeaderStartOffset(lines.header);
  } catch (const vexil::EConvertError&) {
    return;  // a header number that is not whole: the conversion error, nothing planned
  }
  const InsertPlan plan = vexil::PlanInsert(tab, content, romSize);
  Require((plan.result == InsertResult::NoStartOffset) == !start.has_value(),
          "the plan has a start offset exactly when the header gives one", details);
  if (plan.result == InsertResult::Written || plan.result == InsertResult::PastEnd) {
    Require(static_cast<std::int64_t>(plan.start) == *start,
            "the plan starts at the header's offset", details);
    Require(plan.bytes == vexil::InsertBytes(tab, lines.text), "the plan's bytes are line 4's",
            details);
    Require(plan.bytes == ReferenceInsert(tab, FourthLine(content)),
            "the plan's bytes are the reference's", details);
  }
  CheckPlanHolds(plan, romSize, details);

  const InsertPlan all = vexil::PlanInsert(tab, content, romSize, vexil::InsertLines::All);
  CheckPlanHolds(all, romSize, details);
  Require((all.result == InsertResult::Written || all.result == InsertResult::PastEnd) ==
              (plan.result == InsertResult::Written || plan.result == InsertResult::PastEnd),
          "every line is refused for the header exactly when the first line is", details);
  if (all.result == InsertResult::Written || all.result == InsertResult::PastEnd) {
    Require(all.start == plan.start, "every line starts where the first does", details);
    Require(all.bytes == ReferenceAllLines(tab, content),
            "every line's bytes are the reference's, one line after another", details);
  }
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
  const InsertPlan plan = vexil::PlanInsert(tab, dump, size);
  const std::string details = "image of " + std::to_string(size) + " bytes, marks " +
                              std::to_string(start) + " to " + std::to_string(end) + "\n" +
                              Describe(tab) + "dump " + Escape(dump);
  CheckPlanHolds(plan, size, details);
  // Whatever the table, the text reads as the reference reads it, which entry wins included.
  if (plan.result == InsertResult::Written || plan.result == InsertResult::PastEnd) {
    Require(plan.bytes == ReferenceInsert(tab, FourthLine(dump)),
            "the dump's text reads otherwise than the reference reads it", details);
  }
  if (!ReadsBack(tab)) return;

  const std::size_t blockEnd = std::min<std::size_t>(start + vexil::kDumpBlockSize, size);
  Require(plan.result == InsertResult::Written, "the dump's own header is accepted", details);
  Require(plan.start == start, "the insert starts at the start mark", details);
  Require(plan.bytes == Bytes(image.begin() + start, image.begin() + blockEnd),
          "the first block reads back as its bytes", details);

  // Every block, one line each, reads back as the range the dump holds.
  const InsertPlan all = vexil::PlanInsert(tab, dump, size, vexil::InsertLines::All);
  const std::size_t dumpedEnd = std::min<std::size_t>(
      start + std::size_t{vexil::DumpBlockCount(start, end)} * vexil::kDumpBlockSize, size);
  Require(all.result == InsertResult::Written, "every line of the dump is accepted", details);
  Require(all.bytes == Bytes(image.begin() + start, image.begin() + dumpedEnd),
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
