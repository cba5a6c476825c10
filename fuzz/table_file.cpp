// The table file reader on any bytes, and the writer against it. What the reader makes of a file
// agrees with a plain reference of its line rules (the file's encoding by its mark or its bytes,
// lengths, positions and cuts in that encoding's characters, every entry kept, bookmarks past 20
// left out), keeps nothing of the record it was read into and holds no slot past its counts,
// LoadTable and SaveTable do through files what the text functions do, and the file written from
// the record reads back to the same name, codes, entries (in order) and bookmarks, with the mark
// where the file had one. The exceptions follow from the file form: a key read with "$" or "|" in
// it is written without them, an entry line whose key begins with "[" and holds a "]" also names
// the table, and a Windows-1250 file whose lines kept are well-formed UTF-8 with a high byte is
// read back as UTF-8, so it is compared only when the written file keeps the encoding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "table/tab.h"
#include "table/table_file.h"

namespace {

using vexil::Tab;
using vexil::fuzz::Escape;
using vexil::fuzz::Fail;
using vexil::fuzz::ScratchFolder;
using Pair = std::pair<std::string, std::string>;

// What a table says, without the slots past the counts.
struct Content {
  std::string name, lineBreak, end;
  std::vector<Pair> entries[4];
  std::vector<Pair> bookmarks;
  vexil::TextEncoding encoding = vexil::TextEncoding::Cp1250;
  bool mark = false;
  bool operator==(const Content&) const = default;
};

Content ContentOf(const Tab& tab) {
  Content c{tab.TableName.str(), tab.LineBreakCode, tab.EndCode, {}, {},
            tab.Encoding,        tab.ByteOrderMark};
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      c.entries[n - 1].emplace_back(tab.Keys(n)[k], tab.Texts(n)[k].str());
    }
  }
  for (std::size_t k = 0; k < tab.Counts[4]; ++k) {
    c.bookmarks.emplace_back(tab.MarkKeys[k].str(), tab.MarkValues[k].str());
  }
  return c;
}

// Every field in which `expected` and `actual` differ.
std::string Differences(const Content& expected, const Content& actual) {
  std::string out;
  const auto check = [&](const std::string& what, const std::string& x, const std::string& y) {
    if (x != y) out += "  " + what + ": expected " + Escape(x) + ", got " + Escape(y) + "\n";
  };
  const auto list = [&](const std::string& what, const std::vector<Pair>& x,
                        const std::vector<Pair>& y) {
    if (x.size() != y.size()) {
      out += "  " + what + ": expected " + std::to_string(x.size()) + ", got " +
             std::to_string(y.size()) + "\n";
    }
    for (std::size_t i = 0; i < x.size() || i < y.size(); ++i) {
      const Pair none{"(none)", ""};
      const Pair& a = i < x.size() ? x[i] : none;
      const Pair& b = i < y.size() ? y[i] : none;
      check(what + "[" + std::to_string(i) + "]", a.first + " = " + a.second,
            b.first + " = " + b.second);
    }
  };
  check("TableName", expected.name, actual.name);
  check("LineBreakCode", expected.lineBreak, actual.lineBreak);
  check("EndCode", expected.end, actual.end);
  for (int n = 1; n <= 4; ++n) {
    list(std::to_string(n) + "-byte entries", expected.entries[n - 1], actual.entries[n - 1]);
  }
  list("bookmarks", expected.bookmarks, actual.bookmarks);
  const auto encoding = [](const Content& c) {
    return std::string(c.encoding == vexil::TextEncoding::Utf8 ? "UTF-8" : "Windows-1250") +
           (c.mark ? " with the mark" : "");
  };
  check("encoding", encoding(expected), encoding(actual));
  return out;
}

// The reader's rules written out plainly, character by character, as an independent reference:
// what a file of these bytes holds (the codes as the target starts them, empty) and how many
// bookmark lines were left out because all 20 were taken.
struct Reading {
  Content content;
  std::size_t leftOut = 0;
};

// The characters of a line: UTF-8 sequences (a byte that begins none stands alone), or bytes.
std::vector<std::string> Characters(std::string_view line, bool utf8) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = utf8 ? vexil::Utf8CharacterLength(line, at) : 1;
    if (length == 0) length = 1;
    out.emplace_back(line.substr(at, length));
    at += length;
  }
  return out;
}

// Characters [from, to) of the list, at most `max` of them.
std::string Join(const std::vector<std::string>& chars, std::size_t from, std::size_t to,
                 std::size_t max = std::string::npos) {
  std::string out;
  for (std::size_t i = from; i < to && i < chars.size() && i - from < max; ++i) out += chars[i];
  return out;
}

Reading ReferenceRead(std::string_view input) {
  Reading r;
  Content& c = r.content;
  c.mark = input.starts_with("\xEF\xBB\xBF");
  if (c.mark) input.remove_prefix(3);
  bool high = false;
  for (const char ch : input) high = high || static_cast<unsigned char>(ch) >= 0x80;
  const bool utf8 = c.mark || (high && vexil::IsWellFormedUtf8(input));
  c.encoding = utf8 ? vexil::TextEncoding::Utf8 : vexil::TextEncoding::Cp1250;
  const auto apply = [&](const std::string& bytes) {
    const std::vector<std::string> line = Characters(bytes, utf8);
    const std::size_t len = line.size();
    if (len < 2 || len > 127) return;
    if (line[0] == "/") {
      c.end = Join(line, 2, len);
      return;
    }
    if (line[0] == "*") {
      c.lineBreak = Join(line, 2, len);
      return;
    }
    for (std::size_t p = 2; p <= len; ++p) {  // 1-based positions
      const std::string& at = line[p - 1];
      if (at == "=" && (p == 3 || p == 5 || p == 7 || p == 9)) {
        const std::size_t n = (p - 1) / 2;
        std::string key;
        for (std::size_t i = 0; i < p - 1; i += 2) {
          if (i > 0) key += "|$";
          key += Join(line, i, i + 2);
        }
        c.entries[n - 1].emplace_back(key, Join(line, p, len, 20));
        return;
      }
      if (line[0] == "(" && at == ")") {
        if (c.bookmarks.size() == 20) {
          ++r.leftOut;
        } else {
          c.bookmarks.emplace_back(Join(line, 1, p - 1, 30), Join(line, p, len, 30));
        }
        return;
      }
      if (line[0] == "[" && at == "]") c.name = Join(line, 1, p - 1, 40);
    }
  };
  std::string line;
  for (const char ch : input) {
    if (ch == 26) break;
    if (ch == '\n') {
      apply(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  apply(line);
  return r;
}

// No line holds a line feed, so these never come from a file: they show what the reader touched.
std::string Stale(const char* what, int n, std::size_t k) {
  return "\n" + std::string(what) + std::to_string(n) + "." + std::to_string(k);
}

Tab MakePrefilled() {
  Tab tab;
  tab.TableFile = "\nfile";
  tab.LineBreakCode = "\nline break";
  tab.EndCode = "\nend";
  tab.TableName = "\nname";
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < vexil::kTableSlots; ++k) {
      tab.Keys(n)[k] = Stale("k", n, k);
      tab.Texts(n)[k] = Stale("t", n, k);
    }
  }
  for (std::size_t k = 0; k < vexil::kBookmarkSlots; ++k) {
    tab.MarkKeys[k] = Stale("mk", 0, k);
    tab.MarkValues[k] = Stale("mv", 0, k);
  }
  tab.Counts = {1, 2, 3, 4, 5};
  return tab;
}

// Built once: rebuilding its thousand strings for every input would cost more than the reading.
const Tab& Prefilled() {
  static const Tab tab = MakePrefilled();
  return tab;
}

// Nothing of the record before the read is left, in force or not, but TableFile, which only the
// callers set; and the counts fit their arrays.
void CheckArrays(const Tab& tab, const vexil::TableLoadResult& result, std::string_view input) {
  const auto where = [&] { return "input " + Escape(input); };
  if (tab.TableFile != "\nfile") Fail("the reader changed TableFile", where());
  for (int n = 1; n <= 4; ++n) {
    // The record holds what the file gave and no more: memory follows the entries.
    if (tab.Keys(n).size() != tab.Count(n) || tab.Texts(n).size() != tab.Count(n)) {
      Fail("the record holds slots past the entries read",
           where() + "\n  " + std::to_string(n) + "-byte entries: " + std::to_string(tab.Count(n)) +
               ", slots " + std::to_string(tab.Keys(n).size()));
    }
  }
  if (tab.Counts[4] > vexil::kBookmarkSlots) Fail("more bookmarks in force than fit", where());
  for (std::size_t k = tab.Counts[4]; k < vexil::kBookmarkSlots; ++k) {
    if (!tab.MarkKeys[k].empty() || !tab.MarkValues[k].empty()) {
      Fail("a bookmark slot past the count still holds something", where());
    }
  }
  // In force, a stale value shows by its line feed, which no line of a file holds.
  const auto stale = [](std::string_view text) {
    return text.find('\n') != std::string_view::npos;
  };
  if (stale(tab.LineBreakCode) || stale(tab.EndCode) || stale(tab.TableName.view())) {
    Fail("a code or the name of the record before is left", where());
  }
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (stale(tab.Keys(n)[k]) || stale(tab.Texts(n)[k].view())) {
        Fail("an entry of the record before is left in force", where());
      }
    }
  }
  if (result.LinesLeftOut > 0 && tab.Counts[4] != vexil::kBookmarkSlots) {
    Fail("lines left out while there was room", where());
  }
}

// An entry's key as its line gave it: the key form without the "|$" after every second character.
std::string KeyAsRead(const std::string& key, int n, vexil::TextEncoding encoding) {
  const std::vector<std::string> chars = Characters(key, encoding == vexil::TextEncoding::Utf8);
  std::string read;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < chars.size(); ++taken) {
    if (taken > 0 && taken % 2 == 0) {
      if (i + 1 >= chars.size() || chars[i] != "|" || chars[i + 1] != "$")
        Fail("a key not in key form", Escape(key));
      i += 2;
    }
    read += chars[i++];
  }
  if (taken != 2 * static_cast<std::size_t>(n)) Fail("a key not in key form", Escape(key));
  return read;
}

// The record without the entries whose key, as read, holds "$" or "|": a file writes keys with
// every
// "$" and "|" removed, so such a key comes back as another key, or not at all.
Tab WithoutUnwritableKeys(Tab tab) {
  const auto unwritable = [&](int n, std::size_t k) {
    return KeyAsRead(tab.Keys(n)[k], n, tab.Encoding).find_first_of("$|") != std::string::npos;
  };
  bool any = false;
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) any = any || unwritable(n, k);
  }
  if (!any) return tab;
  Tab out = tab;
  for (int n = 1; n <= 4; ++n) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      if (unwritable(n, k)) continue;
      out.Keys(n)[kept] = tab.Keys(n)[k];
      out.Texts(n)[kept] = tab.Texts(n)[k];
      ++kept;
    }
    out.Counts[static_cast<std::size_t>(n - 1)] = kept;
  }
  return out;
}

// The name the written file gives: the file writes the name before the entries, and an entry line
// whose key begins with "[" and holds a "]" names the table too (its last "]" before the "=").
std::string NameReadBack(const Tab& tab) {
  std::string name = tab.TableName.str();
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < tab.Count(n); ++k) {
      const std::string key = KeyAsRead(tab.Keys(n)[k], n, tab.Encoding);
      const std::size_t close = key.rfind(']');
      if (key[0] == '[' && close != std::string::npos && close > 0) name = key.substr(1, close - 1);
    }
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  Tab read = Prefilled();
  const vexil::TableLoadResult result = vexil::LoadTableFromText(read, input);
  CheckArrays(read, result, input);
  const Reading reference = ReferenceRead(input);
  if (ContentOf(read) != reference.content) {
    Fail("the reader reads the file otherwise than its rules",
         "input " + Escape(input) + "\n" + Differences(reference.content, ContentOf(read)));
  }
  if (result.LinesLeftOut != reference.leftOut) {
    Fail("the reader leaves out another number of lines",
         "input " + Escape(input) + "\n  " + std::to_string(result.LinesLeftOut) + ", not " +
             std::to_string(reference.leftOut));
  }

  // The same through files: LoadTable of the bytes, SaveTable of the record.
  const ScratchFolder folder;
  const std::filesystem::path file = folder.Path() / "table.tbl";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!out.flush()) Fail("cannot write the input to a file", file.string());
  }
  Tab fromFile = Prefilled();
  vexil::LoadTable(fromFile, file);
  if (ContentOf(fromFile) != ContentOf(read)) {
    Fail("LoadTable reads the file otherwise than its text", "input " + Escape(input));
  }
  vexil::SaveTable(read, file);
  if (vexil::ReadWholeFile(file) != vexil::TableFileText(read)) {
    Fail("SaveTable writes otherwise than TableFileText", "input " + Escape(input));
  }

  // Whatever a file gives can be written: a name with no "=" where an entry's would stand, codes
  // that fit a line, keys of two characters per byte.
  const bool utf8 = read.Encoding == vexil::TextEncoding::Utf8;
  const std::vector<std::string> name = Characters(read.TableName.view(), utf8);
  for (std::size_t i = 1; i < 8 && i < name.size(); i += 2) {
    if (name[i] == "=") Fail("the reader gave a name that reads back as an entry", Escape(input));
  }
  if (vexil::CharacterCount(read.LineBreakCode, read.Encoding) > 125 ||
      vexil::CharacterCount(read.EndCode, read.Encoding) > 125) {
    Fail("the reader gave a code too long for a line", Escape(input));
  }
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < read.Count(n); ++k) KeyAsRead(read.Keys(n)[k], n, read.Encoding);
  }

  // Reader and writer agree on everything a file can carry.
  read = WithoutUnwritableKeys(std::move(read));
  const std::string written = vexil::TableFileText(read);
  Tab back;
  if (vexil::LoadTableFromText(back, written).LinesLeftOut != 0) {
    Fail("the written file has lines the reader leaves out",
         "input " + Escape(input) + "\nwritten " + Escape(written));
  }
  Content expected = ContentOf(read);
  expected.name = NameReadBack(read);
  Content actual = ContentOf(back);
  // A written file of ASCII alone reads as Windows-1250 whatever the record was, with the same
  // bytes; a Windows-1250 record whose kept lines are well-formed UTF-8 reads back as UTF-8.
  if (back.Encoding != read.Encoding) {
    bool ascii = true;
    for (const char ch : written) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (!ascii && read.Encoding == vexil::TextEncoding::Utf8) {
      Fail("a UTF-8 table is written as a file that does not read as UTF-8", Escape(written));
    }
    if (!ascii) return 0;
    actual.encoding = expected.encoding;
  }
  if (expected != actual) {
    Fail("the written table reads back differently", "input   " + Escape(input) + "\nwritten " +
                                                         Escape(written) + "\n" +
                                                         Differences(expected, actual));
  }
  if (expected.name == read.TableName.view() && vexil::TableFileText(back) != written) {
    Fail("writing the table again gives another file", Escape(written));
  }
  return 0;
}
