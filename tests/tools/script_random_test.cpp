// Random round trips of the script workflow: a random table with multi-byte entries, a random
// image of strings and pointer tables, the script dumped, every string's length changed at
// random, inserted, and dumped again: each pointer must lead to its new text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "table/codec.h"
#include "tests/tools/tool_support.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace vexil {
namespace {

using testing::Bytes;

constexpr std::uint8_t kEnd = 0xFF;

std::string HexPair(unsigned b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4 & 15], kDigits[b & 15]};
}

// One-byte keys below 40 and multi-byte keys led by bytes of A0 and above that no one-byte entry
// has, as a game's table keeps them apart; FF is the end code and has no entry.
struct RandomTable {
  Tab tab;
  std::vector<std::vector<std::uint8_t>> keys;  // of every entry
  std::vector<std::string> texts;
};

RandomTable MakeTable(std::mt19937& random) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz .,!?'ABCDE";
  RandomTable t;
  std::set<std::string> used;
  const auto text = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += kLetters[random() % kLetters.size()];
    return s;
  };
  std::uniform_int_distribution<int> ones(5, 60);
  for (int k = 1, n = ones(random); k < n; ++k) {
    // Mostly one character, some longer ("ch"), each text once.
    std::string s = text(random() % 5 == 0 ? 2 : 1);
    if (!used.insert(s).second) continue;
    const std::size_t slot = t.tab.Counts[0]++;
    t.tab.Keys1[slot] = HexPair(static_cast<unsigned>(k));
    t.tab.Texts1[slot] = s;
    t.keys.push_back({static_cast<std::uint8_t>(k)});
    t.texts.push_back(s);
  }
  for (int n = 2; n <= 4; ++n) {
    const int count = static_cast<int>(random() % 12);
    for (int e = 0; e < count; ++e) {
      // Each length its own lead bytes, the bytes after a lead below 40: the bytes of a string
      // read as keys in one way only, as the game reads them.
      std::vector<std::uint8_t> key = {
          static_cast<std::uint8_t>(0x60 + 0x20 * n + random() % 0x1F)};
      while (key.size() < static_cast<std::size_t>(n)) {
        key.push_back(static_cast<std::uint8_t>(1 + random() % 0x3F));
      }
      std::string s = text(1 + random() % 6);
      // A key twice would leave its second text to no bytes at all.
      if (std::find(t.keys.begin(), t.keys.end(), key) != t.keys.end()) continue;
      if (!used.insert(s).second) continue;
      std::string form;
      for (const std::uint8_t b : key) form += (form.empty() ? "" : "|$") + HexPair(b);
      const std::size_t slot = t.tab.Counts[static_cast<std::size_t>(n - 1)]++;
      t.tab.Keys(n)[slot] = form;
      t.tab.Texts(n)[slot] = s;
      t.keys.push_back(key);
      t.texts.push_back(s);
    }
  }
  return t;
}

// The text without the dump's marks around entry texts: what a reader of the game sees.
std::string Plain(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '#')) {
      const std::size_t close = text.find('>', i);
      out.append(text.substr(i + 2, close - i - 2));
      i = close;
      continue;
    }
    out += text[i];
  }
  return out;
}

TEST(ScriptRandom, DumpChangeInsertDumpGivesTheNewTexts) {
  const unsigned seed = 20270101;
  for (unsigned round = 0; round < 60; ++round) {
    std::mt19937 random(seed + round);
    SCOPED_TRACE(::testing::Message() << "seed " << seed + round);
    const RandomTable t = MakeTable(random);
    const TableCodec codec(t.tab);

    // The image: two tables of random shape, then the strings, then free space.
    const std::uint32_t strings = 4 + random() % 40;
    const std::uint32_t size = 0x10000;
    Bytes image(size);
    for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
    std::vector<PointerTable> tables(2);
    tables[0].offset = 0x10;
    tables[0].count = strings / 2;
    tables[0].width = 2 + static_cast<int>(random() % 3);
    tables[0].order = random() % 2 ? ByteOrder::Little : ByteOrder::Big;
    tables[1].offset = 0x200;
    tables[1].count = strings - strings / 2;
    tables[1].width = 4;
    tables[1].stride = 6;
    tables[1].base = -0x08000000;
    std::uint32_t at = 0x400;
    std::vector<std::uint32_t> targets;
    for (std::uint32_t k = 0; k < strings; ++k) {
      if (k > 0 && random() % 6 == 0) {  // shared with an earlier pointer
        targets.push_back(targets[random() % targets.size()]);
        continue;
      }
      targets.push_back(at);
      for (std::uint32_t n = random() % 12; n > 0; --n) {
        if (random() % 8 == 0) {
          image[at++] = static_cast<std::uint8_t>(0x40 + random() % 0x40);  // maybe no entry
        } else {
          for (const std::uint8_t b : t.keys[random() % t.keys.size()]) image[at++] = b;
        }
      }
      image[at++] = kEnd;
    }
    std::uint32_t number = 0;
    for (const PointerTable& table : tables) {
      for (std::uint32_t k = 0; k < table.count; ++k, ++number) {
        const std::uint32_t value = static_cast<std::uint32_t>(targets[number] - table.base);
        WritePointerValue(table, image.data() + table.PointerAt(k), value);
      }
    }
    const EndCodes ends = {{kEnd}};

    const ScriptStrings dumped = CollectStrings(tables, image.data(), size, ends);
    ASSERT_TRUE(dumped.problems.empty());
    ScriptReading script = ReadScript(ScriptText(dumped, image.data(), codec), t.tab.Encoding);
    ASSERT_TRUE(script.problems.empty());
    ASSERT_EQ(script.entries.size(), dumped.strings.size());

    // Inserted as it is: the same image.
    {
      const ScriptPlan plan =
          PlanScriptInsert(t.tab, codec, tables, ends, image.data(), size, script, {});
      ASSERT_TRUE(plan.Ok());
      Bytes same = image;
      ApplyScriptPlan(plan, same.data(), size);
      ASSERT_EQ(same, image);
    }

    // Every text a new length: entries' texts cut or added to, the end code kept.
    std::vector<std::string> wanted;
    for (ScriptEntry& entry : script.entries) {
      std::string body;
      for (std::uint32_t n = random() % 24; n > 0; --n) {
        if (random() % 10 == 0) {
          body += "<$" + HexPair(0x40 + random() % 0x40) + ">";
        } else {
          body += t.texts[random() % t.texts.size()];
        }
      }
      entry.text = body + "<$FF>";
      wanted.push_back(entry.text);
    }
    ScriptInsertOptions options;
    options.spaces = {{0x8000, 0xFFFF}};
    options.fill = 0x00;
    const ScriptPlan plan =
        PlanScriptInsert(t.tab, codec, tables, ends, image.data(), size, script, options);
    ASSERT_TRUE(plan.Ok()) << static_cast<int>(plan.problems[0].kind) << " line "
                           << plan.problems[0].line << " " << plan.problems[0].text;
    Bytes inserted = image;
    ApplyScriptPlan(plan, inserted.data(), size);

    // Followed by hand: each pointer's value, through its table's base, to its new text.
    number = 0;
    std::vector<std::string> byPointer(strings);
    for (std::size_t e = 0; e < script.entries.size(); ++e) {
      for (const ScriptLabelPointer& p : script.entries[e].pointers)
        byPointer[p.number] = wanted[e];
    }
    for (const PointerTable& table : tables) {
      for (std::uint32_t k = 0; k < table.count; ++k, ++number) {
        const std::uint32_t value = ReadPointerValue(table, inserted.data() + table.PointerAt(k));
        const auto target = static_cast<std::uint32_t>(std::int64_t{value} + table.base);
        const std::optional<std::uint32_t> length =
            StringLengthAt(inserted.data(), size, target, ends);
        ASSERT_TRUE(length) << "pointer " << number;
        const std::string text =
            codec.DecodeBlock(inserted.data() + target, *length, ReplaceVariant::Dump);
        EXPECT_EQ(Plain(text), Plain(byPointer[number])) << "pointer " << number;
      }
    }
    // Dumped again, the script names the same pointers with the new texts.
    const ScriptStrings again = CollectStrings(tables, inserted.data(), size, ends);
    ASSERT_TRUE(again.problems.empty());
    const ScriptReading reread =
        ReadScript(ScriptText(again, inserted.data(), codec), t.tab.Encoding);
    for (const ScriptEntry& entry : reread.entries) {
      for (const ScriptLabelPointer& p : entry.pointers) {
        EXPECT_EQ(Plain(entry.text), Plain(byPointer[p.number]));
      }
    }
  }
}

}  // namespace
}  // namespace vexil
