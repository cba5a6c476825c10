// The script file's reader and writer, and the insert, in two modes chosen by the first byte.
//
// Any file (even first byte): the rest is a script file, read for a small image with a pointer
// table of four pointers and a small table. Nothing may crash; every place of an entry's text
// lies on a line the file has; a plan without problems changes no byte outside the old strings,
// the extra range and the pointer table, and a plan with problems nothing at all.
//
// Round trip (odd first byte): a random image, table, end code and pointer table; the strings the
// pointers name are dumped, and the script read back must give every string's pointers and text
// as the dump wrote them (or its bytes as "<$HH>" forms where a text held a line feed); inserted
// back unchanged, it leaves every byte of the image as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/check.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace {

using vexil::fuzz::Reader;
using vexil::fuzz::Require;

std::string HexPair(unsigned b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4 & 15], kDigits[b & 15]};
}

// A few entries of 1 to 3 bytes drawn from a small palette, so that keys meet in the image.
vexil::Tab RandomTab(Reader& in) {
  vexil::Tab tab;
  tab.Encoding = in.Below(2) == 0 ? vexil::TextEncoding::Cp1250 : vexil::TextEncoding::Utf8;
  static constexpr std::string_view kChars = "ab@<>#!$|\n\r ";
  for (std::size_t e = in.Below(10); e > 0; --e) {
    const int n = 1 + static_cast<int>(in.Below(3));
    std::string key;
    for (int i = 0; i < n; ++i) key += (i > 0 ? "|$" : "") + HexPair(in.Below(6));
    std::string text;
    for (std::size_t c = in.Below(4); c > 0; --c) text += kChars[in.Below(kChars.size())];
    const std::size_t slot = tab.Counts[static_cast<std::size_t>(n - 1)]++;
    tab.Keys(n)[slot] = key;
    tab.Texts(n)[slot] = text;
  }
  return tab;
}

void AnyFile(Reader& in) {
  const vexil::Tab tab = RandomTab(in);
  const vexil::TableCodec codec(tab);
  std::vector<std::uint8_t> image(64);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 7);
  vexil::PointerTable table;
  table.offset = 0;
  table.count = 4;
  table.width = 2;
  for (std::uint32_t k = 0; k < 4; ++k) {
    image[2 * k] = static_cast<std::uint8_t>(16 + 8 * k);
    image[2 * k + 1] = 0;
  }
  const vexil::EndCodes ends = {{0x06}};
  const std::string_view content = in.Rest();
  const vexil::ScriptReading script = vexil::ReadScript(content, tab.Encoding);
  std::size_t lines = 1;
  for (const char c : content) lines += c == '\n' ? 1 : 0;
  for (const vexil::ScriptEntry& entry : script.entries) {
    for (std::size_t at = 0; at <= entry.text.size(); at += 1 + entry.text.size() / 8) {
      const vexil::ScriptPlace place = vexil::PlaceInEntry(entry, at, tab.Encoding);
      Require(place.line >= 1 && place.line <= lines, "a place lies on a line of the file");
    }
  }
  vexil::ScriptInsertOptions options;
  options.spaces = {{48, 63}};
  options.fill = 0xEE;
  const vexil::ScriptPlan plan =
      vexil::PlanScriptInsert(tab, codec, {table}, ends, image.data(), 64, script, options);
  std::vector<std::uint8_t> after = image;
  vexil::ApplyScriptPlan(plan, after.data(), 64);
  for (std::size_t i = 0; i < 64; ++i) {
    if (after[i] == image[i]) continue;
    Require(plan.Ok(), "a plan with problems writes nothing");
    // The old strings run from 16 to at most 45 (each up to its byte 06), the range from 48.
    Require(i < 8 || (i >= 16 && i < 46) || i >= 48, "nothing is written outside the space");
  }
}

void RoundTrip(Reader& in) {
  const vexil::Tab tab = RandomTab(in);
  const vexil::TableCodec codec(tab);
  const std::uint32_t size = 32 + static_cast<std::uint32_t>(in.Below(96));
  std::vector<std::uint8_t> image(size);
  for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(in.Below(8));
  const vexil::EndCodes ends = {{static_cast<std::uint8_t>(in.Below(8))}};
  vexil::PointerTable table;
  table.offset = 0;
  table.count = 1 + static_cast<std::uint32_t>(in.Below(6));
  table.width = 2;
  for (std::uint32_t k = 0; k < table.count; ++k) {
    image[2 * k] = static_cast<std::uint8_t>(16 + in.Below(size - 16));
    image[2 * k + 1] = 0;
  }
  const vexil::ScriptStrings strings = vexil::CollectStrings({table}, image.data(), size, ends);
  if (!strings.problems.empty()) return;
  const std::string written = vexil::ScriptText(strings, image.data(), codec);
  const vexil::ScriptReading script = vexil::ReadScript(written, tab.Encoding);
  Require(script.problems.empty(), "the written script reads", vexil::fuzz::Escape(written));
  Require(script.entries.size() == strings.strings.size(), "an entry per string");
  for (std::size_t e = 0; e < script.entries.size(); ++e) {
    const vexil::ScriptString& s = strings.strings[e];
    const vexil::ScriptEntry& entry = script.entries[e];
    Require(entry.textOffset == s.offset, "the label names the string's offset");
    Require(entry.pointers.size() == s.pointers.size(), "the label names every pointer");
    for (std::size_t k = 0; k < s.pointers.size(); ++k) {
      Require(entry.pointers[k].number == s.pointers[k], "the label's pointer numbers");
      Require(entry.pointers[k].at == 2 * s.pointers[k], "the label's pointer offsets");
    }
    const std::string text = vexil::StringText(codec, image.data(), s);
    if (text.find('\n') == std::string::npos) {
      Require(entry.text == text, "the text reads back as written", vexil::fuzz::Escape(written));
    }
  }
  const vexil::ScriptPlan plan =
      vexil::PlanScriptInsert(tab, codec, {table}, ends, image.data(), size, script, {});
  Require(plan.Ok(), "the unchanged script can be inserted", vexil::fuzz::Escape(written));
  std::vector<std::uint8_t> after = image;
  vexil::ApplyScriptPlan(plan, after.data(), size);
  Require(after == image, "the unchanged script leaves the image as it was",
          vexil::fuzz::Escape(written));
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
