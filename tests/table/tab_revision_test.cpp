#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rom/search.h"
#include "table/add_entry.h"
#include "table/bookmarks.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_edit.h"
#include "table/table_file.h"
#include "tests/support/literal_oracle.h"

namespace vexil {
namespace {

// Entries of every key length, a name, both codes and two bookmarks: every holder has something.
constexpr std::string_view kTableText =
    "41=A\n"
    "42=B\n"
    "4142=ab\n"
    "414243=abc\n"
    "41424344=abcd\n"
    "*FE\n"
    "/FF\n"
    "(100h)Start\n"
    "(200h)Menu\n";

Tab Filled() {
  Tab tab;
  LoadTableFromText(tab, kTableText);
  tab.TableName = "Gra";
  return tab;
}

struct Change {
  const char* what;
  std::function<void(Tab&)> change;
};

// Every way the keys, texts, entry counts or encoding are written, through the record itself and
// through the commands of the table editor, the add-entry dialog, the relative search and the
// file reader. Writes of what a slot already holds count too: nothing compares them here.
const std::vector<Change>& Writes() {
  static const std::vector<Change> writes = {
      {"one-byte key", [](Tab& t) { t.Keys1[0] = "43"; }},
      {"two-byte key by length", [](Tab& t) { t.Keys(2)[0] = "42|$41"; }},
      {"three-byte text", [](Tab& t) { t.Texts3[0] = "x"; }},
      {"four-byte text assigned in the encoding",
       [](Tab& t) { t.Texts(4)[0].Assign("y", t.Encoding); }},
      {"same text written again", [](Tab& t) { t.Texts1[0] = "A"; }},
      {"slot out of force", [](Tab& t) { t.Keys2[7] = "43|$43"; }},
      {"one-byte count", [](Tab& t) { t.Counts[0] = 1; }},
      {"four-byte count raised", [](Tab& t) { ++t.Counts[3]; }},
      {"counts as a whole",
       [](Tab& t) {
         t.Counts = {2, 1, 1, 1, 2};
       }},
      {"counts filled", [](Tab& t) { t.Counts.fill(0); }},
      {"encoding", [](Tab& t) { t.Encoding = TextEncoding::Utf8; }},
      {"same encoding again", [](Tab& t) { t.Encoding = TextEncoding::Cp1250; }},
      {"keys cleared", [](Tab& t) { t.Keys(3).clear(); }},
      {"texts cleared", [](Tab& t) { t.Texts(1).clear(); }},
      {"record replaced by an empty one", [](Tab& t) { t = Tab{}; }},
      {"record replaced by its own copy",
       [](Tab& t) {
         const Tab copy = t;
         t = copy;
       }},
      {"record moved into", [](Tab& t) { t = Filled(); }},
      {"table file read again", [](Tab& t) { LoadTableFromText(t, kTableText); }},
      {"built-in table", [](Tab& t) { UseAsciiTable(t); }},
      {"converted to UTF-8", [](Tab& t) { ConvertTableToUtf8(t); }},
      {"text that only UTF-8 holds", [](Tab& t) { TextForTable(t, "\xE4\xBA\x8C"); }},
      {"entry added", [](Tab& t) { AddTableEntry(t, "43", "C"); }},
      {"four-byte entry added", [](Tab& t) { AddTableEntry(t, "01020304", "q"); }},
      {"table editor applies a view",
       [](Tab& t) {
         ApplyView(t, 2, "Gra", {{"4142", "ab"}, {"4242", "bb"}});
       }},
      {"table editor empties a view", [](Tab& t) { ApplyView(t, 1, "Gra", {}); }},
      {"provisional alphabet", [](Tab& t) { WriteAlphabet(t, 0x61, 0x41); }},
  };
  return writes;
}

TEST(TabRevision, EveryWriteOfWhatDecodingReadsGivesAnotherRevision) {
  for (const Change& write : Writes()) {
    SCOPED_TRACE(write.what);
    Tab tab = Filled();
    const std::uint64_t before = tab.Revision();
    EXPECT_EQ(tab.Revision(), before);  // asking does not change it
    write.change(tab);
    const std::uint64_t after = tab.Revision();
    EXPECT_NE(after, before);
    EXPECT_EQ(tab.Revision(), after);
  }
}

TEST(TabRevision, ReadsAndWhatDecodingNeverReadsKeepIt) {
  const std::vector<Change> keeps = {
      {"reads through the record",
       [](Tab& t) {
         const Tab& view = t;
         std::string all;
         for (int n = 1; n <= 4; ++n) {
           for (std::size_t k = 0; k < view.Count(n); ++k)
             all += view.Keys(n)[k] + view.Texts(n)[k].str();
         }
         all += std::to_string(view.Counts[0] + view.Counts[4]);
         EXPECT_FALSE(all.empty());
         EXPECT_EQ(TextEncoding(t.Encoding), TextEncoding::Cp1250);
         EXPECT_NE(t.Keys(1).data(), nullptr);
       }},
      {"name and codes",
       [](Tab& t) {
         t.TableName = "Inna";
         t.LineBreakCode = "FD";
         t.EndCode = "FC";
         t.TableFile = "inna.tbl";
         t.ByteOrderMark = true;
       }},
      {"bookmark added", [](Tab& t) { ASSERT_TRUE(AddBookmark(t, "300h", "Koniec")); }},
      {"bookmark deleted", [](Tab& t) { DeleteBookmark(t, 0); }},
      {"bookmark count", [](Tab& t) { t.Counts[4] = 1; }},
      {"codes view applied",
       [](Tab& t) {
         ApplyView(t, kCodesView, "Gra", {{"FD", ""}});
       }},
      {"room reserved", [](Tab& t) { t.Keys2.reserve(300); }},
      {"text that fits Windows-1250", [](Tab& t) { TextForTable(t, "\xC5\x82"); }},  // "ł"
      {"no alphabet to write", [](Tab& t) { WriteAlphabet(t, std::nullopt, std::nullopt); }},
  };
  for (const Change& keep : keeps) {
    SCOPED_TRACE(keep.what);
    Tab tab = Filled();
    const std::uint64_t before = tab.Revision();
    keep.change(tab);
    EXPECT_EQ(tab.Revision(), before);
  }
}

TEST(TabRevision, ACopySharesItUntilEitherChanges) {
  Tab a = Filled();
  const std::uint64_t first = a.Revision();
  const Tab copy = a;
  EXPECT_EQ(copy.Revision(), first);
  Tab b = a;
  b.Texts1[0] = "Z";
  EXPECT_NE(b.Revision(), a.Revision());
  EXPECT_EQ(copy.Revision(), a.Revision());
  a.Counts[1] = 0;
  EXPECT_NE(a.Revision(), copy.Revision());
  EXPECT_NE(a.Revision(), b.Revision());

  // A copy taken before the revision was ever asked for gets its own when asked: never the same
  // as another record's, even with the same content.
  Tab fresh = Filled();
  const Tab early = fresh;
  EXPECT_NE(early.Revision(), fresh.Revision());

  // Moving empties the source, which so changes too.
  Tab source = Filled();
  const std::uint64_t moved = source.Revision();
  const Tab target = std::move(source);
  EXPECT_EQ(target.Revision(), moved);
  EXPECT_NE(source.Revision(), moved);  // NOLINT: the moved-from record is asked on purpose
}

TEST(TabRevision, RecordsFilledAlikeAreAllToldApart) {
  // Records made in the same place by the same writes, with the same content or not: none may
  // take another's revision, whatever holder was written last.
  std::set<std::uint64_t> seen;
  constexpr int kRecords = 500;
  for (int i = 0; i < kRecords; ++i) {
    Tab tab;
    tab.Keys1[0] = "41";
    tab.Texts1[0] = std::string(1, static_cast<char>('a' + i % 26));
    if (i % 3 == 0) tab.Counts[0] = 1;
    if (i % 5 == 0) tab.Encoding = TextEncoding::Utf8;
    EXPECT_TRUE(seen.insert(tab.Revision()).second) << i;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRecords));
}

// The codec is held to the literal replacement after each command, one after the other on one
// record: a stale index after any of them is a wrong page.
TEST(TabRevision, TheCodecFollowsEveryCommand) {
  Tab tab = Filled();
  TableCodec codec(tab);
  std::vector<std::uint8_t> bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  for (const char* run : {"ABCD", "abcd", "ABAB", "\x01\x02\x03\x04"}) {
    for (const char* c = run; *c != '\0'; ++c) bytes.push_back(static_cast<std::uint8_t>(*c));
  }
  const std::string tokens = TokenText(bytes.data(), bytes.size());
  for (const Change& write : Writes()) {
    SCOPED_TRACE(write.what);
    write.change(tab);
    codec.Sync(tab);
    for (const ReplaceVariant variant : {ReplaceVariant::Plain, ReplaceVariant::Dump}) {
      EXPECT_EQ(codec.ReplaceByTable(tokens, variant),
                oracle::ReplaceByTable(tab, tokens, variant));
    }
  }
}

}  // namespace
}  // namespace vexil