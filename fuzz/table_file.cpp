// The table file reader on any bytes, and the writer against it. What the reader makes of a file
// stays inside the arrays, and the file written from that record reads back to the same name,
// codes, entries (in order) and bookmarks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/check.h"
#include "table/tab.h"
#include "table/table_file.h"

namespace {

using vexil::Tab;
using vexil::fuzz::Escape;
using vexil::fuzz::Require;
using Pair = std::pair<std::string, std::string>;

// What a table says, without the slots past the counts.
struct Content {
  std::string name, lineBreak, end;
  std::vector<Pair> entries[4];
  std::vector<Pair> bookmarks;
  bool operator==(const Content&) const = default;
};

Content ContentOf(const Tab& tab) {
  Content c{tab.TableName.str(), tab.LineBreakCode, tab.EndCode, {}, {}};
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
  return out;
}

// No line holds a line feed, so these never come from a file: they show what the reader touched.
std::string Stale(const char* what, int n, std::size_t k) {
  return "\n" + std::string(what) + std::to_string(n) + "." + std::to_string(k);
}

Tab Prefilled() {
  Tab tab;
  tab.TableFile = "\nfile";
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

// The reader wrote nothing past the counts, and the counts fit their arrays.
void CheckArrays(const Tab& tab, const vexil::TableLoadResult& result, std::string_view input) {
  const std::string where = "input " + Escape(input);
  Require(tab.TableFile == "\nfile", "the reader changed TableFile", where);
  bool full = tab.Counts[4] == vexil::kBookmarkSlots;
  for (int n = 1; n <= 4; ++n) {
    Require(tab.Count(n) <= vexil::kMaxEntriesPerLength, "more entries in force than fit", where);
    full = full || tab.Count(n) == vexil::kMaxEntriesPerLength;
    for (std::size_t k = tab.Count(n); k < vexil::kTableSlots; ++k) {
      Require(tab.Keys(n)[k] == Stale("k", n, k) && tab.Texts(n)[k] == Stale("t", n, k),
              "the reader wrote a slot past the count",
              where + "\n  slot " + std::to_string(k) + " of the " + std::to_string(n) +
                  "-byte entries");
    }
  }
  Require(tab.Counts[4] <= vexil::kBookmarkSlots, "more bookmarks in force than fit", where);
  for (std::size_t k = tab.Counts[4]; k < vexil::kBookmarkSlots; ++k) {
    Require(tab.MarkKeys[k] == Stale("mk", 0, k) && tab.MarkValues[k] == Stale("mv", 0, k),
            "the reader wrote a bookmark slot past the count", where);
  }
  Require(result.LinesLeftOut == 0 || full, "lines left out while there was room", where);
}

// An entry's key as its line gave it: the key form without the "|$" between its pairs.
std::string KeyAsRead(const std::string& key, int n) {
  Require(key.size() == 4 * static_cast<std::size_t>(n) - 2, "a key not in key form", Escape(key));
  std::string read;
  for (std::size_t i = 0; i < key.size(); i += 4) {
    if (i > 0) Require(key.substr(i - 2, 2) == "|$", "a key not in key form", Escape(key));
    read += key.substr(i, 2);
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  Tab read = Prefilled();
  read.LineBreakCode.clear();  // codes are not arrays: an empty one is simply not written
  read.EndCode.clear();
  CheckArrays(read, vexil::LoadTableFromText(read, input), input);

  // Whatever a file gives can be written: a name with no "=" where an entry's would stand, codes
  // that fit a line, keys of two characters per byte.
  const std::string_view name = read.TableName.view();
  for (std::size_t i = 1; i < 8 && i < name.size(); i += 2) {
    Require(name[i] != '=', "the reader gave a name that reads back as an entry", Escape(input));
  }
  Require(read.LineBreakCode.size() <= 125 && read.EndCode.size() <= 125,
          "the reader gave a code too long for a line", Escape(input));
  for (int n = 1; n <= 4; ++n) {
    for (std::size_t k = 0; k < read.Count(n); ++k) KeyAsRead(read.Keys(n)[k], n);
  }

  const std::string written = vexil::TableFileText(read);
  Tab back;
  const vexil::TableLoadResult again = vexil::LoadTableFromText(back, written);
  Require(again.LinesLeftOut == 0, "the written file has lines the reader leaves out",
          "input " + Escape(input) + "\nwritten " + Escape(written));
  const Content expected = ContentOf(read);
  const Content actual = ContentOf(back);
  Require(expected == actual, "the written table reads back differently",
          "input   " + Escape(input) + "\nwritten " + Escape(written) + "\n" +
              Differences(expected, actual));
  Require(vexil::TableFileText(back) == written, "writing the table again gives another file",
          Escape(written));
  return 0;
}
