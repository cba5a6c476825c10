// The insert through UTF-8 tables and lowercase keys: a character is a UTF-8 character, a fault is
// shown and counted in the table's characters, and a dump of real-sized tables goes back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "tests/tools/tool_support.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace vexil::testing {
namespace {

// Kana of one byte, "きゃ" a one-byte entry of two characters, kanji of two bytes, one of them
// under a lowercase key, as a translator's UTF-8 table has them.
Tab KanaTable() {
  Tab tab;
  LoadTableFromText(tab,
                    "20= \n41=A\n01=あ\n02=い\n05=き\n06=ゃ\n07=きゃ\n81=。\n"
                    "8140=漢\n8bd5=語\n8bd6=日本\n");
  EXPECT_EQ(tab.Encoding, TextEncoding::Utf8);
  return tab;
}

TEST(InsertUtf8, ACharacterIsOneUtf8Character) {
  const Tab tab = KanaTable();
  struct Case {
    const char* name;
    std::string text;
    Bytes bytes;
  };
  const Case cases[] = {
      {"Kana", "あい A", {0x01, 0x02, 0x20, 0x41}},
      {"TwoCharactersOfTwoEntries", "きゃ", {0x05, 0x06}},
      {"OneByteEntryOfTwoCharactersByName", "<#きゃ>", {0x07}},
      {"OneCharacterByName", "<#あ>", {0x01}},
      {"KanjiByName", "<!漢>。", {0x81, 0x40, 0x81}},
      {"LowercaseKeyGivesItsBytes", "<!語><!日本>", {0x8B, 0xD5, 0x8B, 0xD6}},
      {"HexForms", "<$8b><$D5>", {0x8B, 0xD5}},
  };
  for (const Case& c : cases) {
    const InsertReading reading = InsertBytes(tab, c.text);
    EXPECT_FALSE(reading.fault.has_value()) << c.name << ": " << reading.fault->text;
    EXPECT_EQ(reading.bytes, c.bytes) << c.name;
  }
}

TEST(InsertUtf8, AFaultIsCountedAndShownInTheTablesCharacters) {
  const Tab tab = KanaTable();
  using K = InsertFaultKind;
  struct Case {
    const char* name;
    std::string text;
    K kind;
    std::size_t column;
    std::string shown;
    Bytes before;  // written up to the fault
  };
  const Case cases[] = {
      {"KanaNoEntryHas", "あいAう", K::Character, 4, "う", {0x01, 0x02, 0x41}},
      // Two-byte entries are no characters: only names reach them.
      {"KanjiOfATwoByteEntry", "あ漢", K::Character, 2, "漢", {0x01}},
      {"FourByteCharacter", "A😀", K::Character, 2, "😀", {0x41}},
      {"NameAfterCharacters", "日本", K::Character, 1, "日", {}},
      {"UnknownName", "あ<#かな>", K::Name, 2, "<#かな>", {0x01}},
      // Bytes that are no UTF-8 character are one character each, shown as their value.
      {"LoneByte", "あ\xFFい", K::Character, 2, "\\xFF", {0x01}},
      {"CutCharacter", "い\xE6\xBC", K::Character, 2, "\\xE6", {0x02}},
  };
  for (const Case& c : cases) {
    const InsertReading reading = InsertBytes(tab, c.text);
    ASSERT_TRUE(reading.fault.has_value()) << c.name;
    EXPECT_EQ(reading.fault->kind, c.kind) << c.name;
    EXPECT_EQ(reading.fault->column, c.column) << c.name;
    EXPECT_EQ(reading.fault->text, c.shown) << c.name;
    EXPECT_EQ(reading.bytes, c.before) << c.name;
  }
  // A line of a dump file: the column of a later line counts that line's characters.
  const InsertPlan plan =
      PlanInsert(tab, "Start: 0 ( 0 )  End: 27F ( 639 )\r\n\r\n\r\nああ\r\nいい漢\r\n<END>", 64,
                 InsertLines::All);
  ASSERT_EQ(plan.result, InsertResult::Unencodable);
  EXPECT_EQ(plan.fault.line, 5u);
  EXPECT_EQ(plan.fault.column, 3u);
  EXPECT_EQ(plan.fault.text, "漢");
}

TEST(InsertUtf8, AWindows1250TableStillReadsByteByByte) {
  // The bytes of "あ" (E3 81 82) as three Windows-1250 characters: each needs its own entry, and
  // the one missing is named as Windows-1250 shows it.
  Tab tab;
  LoadTableFromText(tab, "E3=\xE3\r\n81=\x81\r\n82=\x82\r\n");
  ASSERT_EQ(tab.Encoding, TextEncoding::Cp1250);
  EXPECT_EQ(InsertBytes(tab, "\xE3\x81\x82\xE3").bytes, (Bytes{0xE3, 0x81, 0x82, 0xE3}));
  const InsertReading missing = InsertBytes(tab, "\xE3\x81\x82\xB3");
  ASSERT_TRUE(missing.fault.has_value());
  EXPECT_EQ(missing.fault->column, 4u);
  EXPECT_EQ(missing.fault->text, "ł");
}

// An image of the table's keys, single bytes and bytes no entry covers, mixed at random; the
// dump of every block read back with every line must give it back.
void ExpectDumpGoesBack(const Tab& tab, const std::vector<Bytes>& pieces, unsigned seed) {
  std::mt19937 random(seed);
  Bytes image;
  while (image.size() < 3000) {
    const Bytes& piece = pieces[random() % pieces.size()];
    image.insert(image.end(), piece.begin(), piece.end());
  }
  const auto size = static_cast<std::uint32_t>(image.size());
  const TableCodec codec(tab);
  for (const std::uint32_t start : {0u, 16u, 0x200u}) {
    const std::string dump = DumpFileText(image.data(), size, codec, start, size - 1);
    const InsertPlan plan = PlanInsert(tab, dump, size, InsertLines::All);
    ASSERT_EQ(plan.result, InsertResult::Written) << start << ": " << plan.fault.text;
    EXPECT_EQ(plan.bytes, Bytes(image.begin() + start, image.end())) << start;
  }
}

TEST(InsertUtf8, TheDumpOfARealTableGoesBackByteForByte) {
  // Every form the fixtures' tables write reads back; "<", "$" and "|" are left out of the
  // images, as texts holding them can read as forms the dump did not write. (The lowercase-key
  // table gives its upper half the texts of digits below it, so its dump cannot go back.)
  const auto keyPieces = [](const fixtures::TableFixture& fixture) {
    std::vector<Bytes> pieces = {{0x00}, {0xFF}, {0x80}, {0x81, 0x20}};
    for (const fixtures::TableEntry& entry : fixture.entries) {
      if (entry.text == "<" || entry.text == "$" || entry.text == "|") continue;
      pieces.push_back(HexPairBytes(MatchKeyOf(entry.key)));
    }
    return pieces;
  };
  struct Case {
    const char* name;
    fixtures::TableFixture fixture;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"Japanese", fixtures::JapaneseTable(), TextEncoding::Utf8},
      {"EnglishGame", fixtures::EnglishGameTable(true), TextEncoding::Utf8},
      {"PolishWindows1250", fixtures::PolishCp1250Table(), TextEncoding::Cp1250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tab tab;
    LoadTableFromText(tab, c.fixture.FileText());
    ASSERT_EQ(tab.Encoding, c.encoding);
    for (const unsigned seed : {1u, 2u, 3u}) ExpectDumpGoesBack(tab, keyPieces(c.fixture), seed);
  }
}

TEST(InsertUtf8, LowercaseKeysWriteTheirBytesAsTheUppercaseOnes) {
  Tab tab;
  LoadTableFromText(tab, fixtures::LowercaseKeyTable().FileText());
  EXPECT_EQ(InsertBytes(tab, "<!ok>").bytes, (Bytes{0x8B, 0xD5}));  // "8bd5=ok"
  // Mixed case, in either encoding; a key with another letter still gives 0 for it.
  for (const char* table : {"a1=x\r\nDb=y\r\nfG=z\r\n", "a1=x\nDb=y\nfG=z\n01=\xC5\xBC\n"}) {
    Tab mixed;
    LoadTableFromText(mixed, table);
    EXPECT_EQ(InsertBytes(mixed, "xyz").bytes, (Bytes{0xA1, 0xDB, 0xF0})) << table;
  }
}

}  // namespace
}  // namespace vexil::testing
