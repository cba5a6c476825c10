#include "tools/insert.h"

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "platform/convert.h"
#include "platform/files.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"

namespace vexil {

namespace {

constexpr std::size_t kHeaderParenFrom = 6;  // the 7th character, counted from 0

struct KeyBytes {
  std::uint8_t size = 0;
  std::array<std::uint8_t, 4> bytes{};
};

// An n-byte key's bytes: its digit pairs with "$" and "|" removed, each by HexPairValue.
KeyBytes BytesOfKey(std::string_view key, int n) {
  const std::string digits = PlainKeyOf(key);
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
  explicit Lookup(const Tab& tab) {
    // Within a key length the first entry in table order counts, and a shorter key length wins
    // over a longer one: the first entry met in this order is the one a name stands for.
    for (int n = 1; n <= 4; ++n) {
      for (std::size_t k = 0; k < tab.Count(n); ++k) {
        const std::string_view text = tab.Texts(n)[k].view();
        if (names_.find(text) != names_.end()) continue;
        const KeyBytes key = BytesOfKey(tab.Keys(n)[k], n);
        names_.emplace(std::string(text), key);
        if (n == 1 && text.size() == 1) {
          const auto c = static_cast<unsigned char>(text[0]);
          if (!hasChar_[c]) {
            hasChar_[c] = true;
            charByte_[c] = key.bytes[0];
          }
        }
      }
    }
  }

  void AppendName(std::vector<std::uint8_t>& out, std::string_view name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) return;
    const KeyBytes& key = found->second;
    out.insert(out.end(), key.bytes.begin(), key.bytes.begin() + key.size);
  }

  void AppendChar(std::vector<std::uint8_t>& out, char c) const {
    const auto u = static_cast<unsigned char>(c);
    if (hasChar_[u]) out.push_back(charByte_[u]);
  }

 private:
  std::unordered_map<std::string, KeyBytes, TextHash, std::equal_to<>> names_;
  std::array<bool, 256> hasChar_{};
  std::array<std::uint8_t, 256> charByte_{};
};

}  // namespace

std::optional<std::int32_t> HeaderStartOffset(std::string_view header) {
  const std::size_t paren = header.find('(', kHeaderParenFrom);
  if (paren == std::string_view::npos) return std::nullopt;
  const std::size_t from = paren + 2;
  const std::size_t blank = header.find(' ', from);
  if (blank == std::string_view::npos) return std::nullopt;
  return StrToInt(header.substr(from, blank - from));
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

// Appends the bytes of one text line; true when the reading met "<END>".
bool AppendInsertBytes(const Lookup& lookup, std::string_view text,
                       std::vector<std::uint8_t>& out) {
  std::size_t p = 0;
  while (p < text.size()) {
    if (text[p] == '<' && p + 1 < text.size()) {
      const char kind = text[p + 1];
      if (kind == '$' && p + 4 < text.size() && text[p + 4] == '>') {
        out.push_back(HexPairValue(text, p + 3));
        p += 5;
        continue;
      }
      if (kind == '#' || kind == '!') {
        const std::size_t close = text.find('>', p + 2);
        if (close != std::string_view::npos) {
          lookup.AppendName(out, text.substr(p + 2, close - (p + 2)));
          p = close + 1;
          continue;
        }
      }
      if (text.substr(p, 5) == "<END>") return true;
    }
    lookup.AppendChar(out, text[p]);
    ++p;
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> InsertBytes(const Tab& tab, std::string_view text) {
  const Lookup lookup(tab);
  std::vector<std::uint8_t> out;
  out.reserve(text.size());
  AppendInsertBytes(lookup, text, out);
  return out;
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
  if (*start < 0 || static_cast<std::uint32_t>(*start) >= romSize) {
    plan.result = InsertResult::StartOutside;
    return plan;
  }
  plan.start = static_cast<std::uint32_t>(*start);
  if (which == InsertLines::First) {
    plan.bytes = InsertBytes(tab, lines.text);
  } else {
    const Lookup lookup(tab);
    plan.bytes.reserve(content.size());
    // Line 4 and the lines after it, up to the one where the reading meets "<END>".
    ForEachLine(content, [&](int number, std::string_view line) {
      return number < 4 || !AppendInsertBytes(lookup, line, plan.bytes);
    });
  }
  plan.result =
      plan.bytes.size() > romSize - plan.start ? InsertResult::PastEnd : InsertResult::Written;
  return plan;
}

InsertPlan InsertFromFile(const std::filesystem::path& path, const Tab& tab, RomImage& rom) {
  if (path.empty() || rom.Empty()) return {};
  InsertPlan plan = PlanInsert(tab, ReadWholeFile(path), rom.RomSize());
  if (plan.result == InsertResult::Written) {
    rom.WriteBytes(plan.start, plan.bytes.data(), plan.bytes.size());
  }
  return plan;
}

}  // namespace vexil
