#include "rom/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rom/rom_image.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/naive_search.h"
#include "tests/support/real_tables.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vexil::testing::NaiveFind;
using vexil::testing::NaiveRelative;

std::uint64_t BaseSeed() {
  if (const char* text = std::getenv("VEXIL_SEED")) return std::strtoull(text, nullptr, 0);
  return 0x5ea4c4;
}

std::string Show(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

// An image held the way the program holds one: loaded from a file.
class Image {
 public:
  explicit Image(const Bytes& bytes) {
    vexil::testing::WriteFile(folder_ / "rom.bin", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(rom_.LoadRom(folder_ / "rom.bin"));
  }
  const RomImage& rom() const { return rom_; }

 private:
  vexil::testing::TempFolder folder_;
  RomImage rom_;
};

std::string HexKeyOf(char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  return {kDigits[b >> 4], kDigits[b & 15]};
}

Tab OneByteTable(const std::vector<std::pair<std::string, std::string>>& entries) {
  Tab tab;
  for (const auto& [key, text] : entries) {
    tab.Keys1[tab.Counts[0]] = key;
    tab.Texts1[tab.Counts[0]] = text;
    ++tab.Counts[0];
  }
  return tab;
}

// ---- pattern search ----------------------------------------------------------------------------

// 01 first so that the first 00 is known; 41 stands alone, then before 04, then before 42.
const Bytes kHexImage = {0x01, 0x02, 0x00, 0x41, 0x43, 0x10, 0x41, 0x04, 0x11, 0x41, 0x42, 0x12};

struct HexCase {
  const char* text;
  std::uint32_t start;
  std::uint32_t expected;
};

class FindPatternHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(FindPatternHex, TakesTheDigitPairsAsTheyStand) {
  const HexCase& c = GetParam();
  const Image image(kHexImage);
  SearchState state;
  state.SearchStart = c.start;
  EXPECT_EQ(state.FindPattern(image.rom(), Tab{}, c.text, true), c.expected);
  EXPECT_EQ(state.LastSearchText, c.text);
  EXPECT_EQ(state.SearchStart, c.start) << "FindPattern leaves SearchStart to its caller";
}

const std::uint32_t kSize = static_cast<std::uint32_t>(kHexImage.size());

INSTANTIATE_TEST_SUITE_P(
    Cases, FindPatternHex,
    ::testing::Values(HexCase{"4142", 0, 9},
                      HexCase{"41 42", 0, 6},   // the pairs 41 and " 4": 41 04
                      HexCase{"414", 0, 3},     // the odd 4 is dropped: 41 alone
                      HexCase{"ff", 0, 2},      // lowercase digits count 0: 00
                      HexCase{"FF", 0, kSize},  // not found gives the size
                      HexCase{"", 0, kSize},    // no pattern finds nothing
                      HexCase{"4", 0, kSize},   // nor does a single digit
                      HexCase{"41", 4, 6},      // from SearchStart on
                      HexCase{"41", 6, 6},      // a hit at SearchStart itself
                      HexCase{"1142", 0, kSize}, HexCase{"4212", 0, 10},  // ends at the last byte
                      HexCase{"421200", 0, kSize},                        // would run past the end
                      HexCase{"12", 11, 11},       // the last byte from the last offset
                      HexCase{"12", 12, kSize},    // SearchStart at the end
                      HexCase{"12", 13, kSize}));  // and past it

TEST(FindPattern, TextModeEncodesThroughTheOneByteEntries) {
  const Image image({0x41, 0x43, 0x41, 0x42, 0x00});
  const Tab tab = OneByteTable({{"41", "A"}, {"42", "B"}, {"61", "A"}});
  SearchState state;
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "AB", false), 2u);
  EXPECT_EQ(FindSelectionLength("AB", false), 2u);
  EXPECT_EQ(state.LastSearchText, "AB");
}

// A character no one-byte entry covers would drop out of the pattern and let other bytes match:
// the search looks for nothing, and the text is still remembered.
TEST(FindPattern, TextModeSearchesNothingWhenTheTableLacksACharacter) {
  std::string bytes = "..dragon..d@r#a%g^o&n..";
  const Image image(Bytes(bytes.begin(), bytes.end()));
  Tab tab;
  for (const char c : std::string("adgnor@#")) {
    tab.Keys1[tab.Counts[0]] = HexKeyOf(c);
    tab.Texts1[tab.Counts[0]++] = std::string(1, c);
  }
  const auto size = static_cast<std::uint32_t>(bytes.size());
  SearchState state;
  for (const char* text : {"d@r#a%g^o&n", "A?B", "xyz", "4142", "dragon?"}) {
    EXPECT_EQ(state.FindPattern(image.rom(), tab, text, false), size) << text;
    EXPECT_EQ(state.LastSearchText, text);
  }
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "dragon", false), 2u);
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "r#a", false), 12u);
  // Hex mode takes no table: "%" and "^" there are digits that count 0
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "2E2E", true), 0u);
}

struct UncoveredCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
  std::string text;
  std::optional<std::string> expected;
  TextEncoding encoding = TextEncoding::Cp1250;
};

class UncoveredCharacterCases : public ::testing::TestWithParam<UncoveredCase> {};

TEST_P(UncoveredCharacterCases, NamesTheFirstCharacterNoOneByteEntryIs) {
  const UncoveredCase& c = GetParam();
  Tab tab = OneByteTable(c.entries);
  tab.Encoding = c.encoding;
  EXPECT_EQ(UncoveredCharacter(tab, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncoveredCharacterCases,
    ::testing::Values(
        UncoveredCase{"EveryCharacterCovered", {{"41", "A"}, {"42", "B"}}, "ABBA", std::nullopt},
        UncoveredCase{"EmptyText", {}, "", std::nullopt},
        UncoveredCase{"FirstOfSeveral", {{"64", "d"}, {"72", "r"}}, "d@r#", "@"},
        UncoveredCase{"CaseMatters", {{"61", "a"}}, "aA", "A"},
        UncoveredCase{"ASpace", {{"61", "a"}}, "a a", " "},
        UncoveredCase{"LongerTextsCoverNoCharacter", {{"41", "AB"}}, "A", "A"},
        UncoveredCase{"EmptyEntryTextCoversNothing", {{"41", ""}}, "x", "x"},
        // A Polish letter is one Windows-1250 byte; an entry of it covers it
        UncoveredCase{"PolishLetter", {{"20", "\xB9"}}, "\xB9\xB9", std::nullopt},
        UncoveredCase{"PolishLetterMissing", {{"20", "\xB9"}}, "\xB9\xEA", "\xEA"},
        UncoveredCase{"NoTable", {}, "a", "a"},
        // In a UTF-8 table a character is its whole sequence: "あ" (E3 81 82) is one, and the
        // refusal names all of "い", not its first byte
        UncoveredCase{"KanaCovered",
                      {{"b1", "\xE3\x81\x82"}},
                      "\xE3\x81\x82\xE3\x81\x82",
                      std::nullopt,
                      TextEncoding::Utf8},
        UncoveredCase{"KanaMissing",
                      {{"b1", "\xE3\x81\x82"}, {"41", "A"}},
                      "A\xE3\x81\x82\xE3\x81\x84"
                      "A",
                      "\xE3\x81\x84",
                      TextEncoding::Utf8},
        UncoveredCase{"TwoKanaCoverNoCharacter",
                      {{"b1", "\xE3\x81\x82\xE3\x81\x84"}},
                      "\xE3\x81\x82",
                      "\xE3\x81\x82",
                      TextEncoding::Utf8},
        UncoveredCase{"LeadByteCoversNoKana",
                      {{"b1", "\xE3"}},
                      "\xE3\x81\x82",
                      "\xE3\x81\x82",
                      TextEncoding::Utf8},
        UncoveredCase{
            "AccentedLetterMissing", {{"65", "e"}}, "e\xC3\xA9", "\xC3\xA9", TextEncoding::Utf8},
        // The same bytes in a Windows-1250 table are three characters, none of them covered by
        // an entry of all three
        UncoveredCase{"KanaBytesInCp1250", {{"b1", "\xE3\x81\x82"}}, "\xE3\x81\x82", "\xE3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UncoveredCharacter, AnEntryOfAnyLengthWhoseWholeTextItIsCovers) {
  Tab tab = OneByteTable({{"41", "A"}});
  tab.Keys2[0] = "8140";
  tab.Texts2[0] = "B";
  tab.Keys3[0] = "01|$02|$03";
  tab.Texts3[0] = "CD";  // two characters: covers neither
  tab.Counts[1] = 1;
  tab.Counts[2] = 1;
  EXPECT_EQ(UncoveredCharacter(tab, "AB"), std::nullopt);
  EXPECT_EQ(UncoveredCharacter(tab, "ABC"), "C");
  tab.Counts[1] = 0;  // out of force
  EXPECT_EQ(UncoveredCharacter(tab, "AB"), "B");
  // The built-in table's entries in use cover the codes 19 to EB, and nothing else
  Tab ascii;
  UseAsciiTable(ascii);
  EXPECT_EQ(UncoveredCharacter(ascii, "d@r#a%g^o&n \xEB\x13"), std::nullopt);
  EXPECT_EQ(UncoveredCharacter(ascii, "ab\x12"), "\x12");
  EXPECT_EQ(UncoveredCharacter(ascii, std::string("a\0", 2)), std::string(1, '\0'));
  EXPECT_EQ(UncoveredCharacter(ascii, "z\xEC"), "\xEC");
}

TEST(FindPattern, SearchesForLastSearchTextItself) {
  // F3 hands the remembered text back in; remembering it again must not garble it.
  const Image image({0x00, 0x41, 0x42, 0x00, 0x41, 0x42});
  SearchState state;
  state.FindPattern(image.rom(), Tab{}, "4142", true);
  state.SearchStart = 2;
  EXPECT_EQ(state.FindPattern(image.rom(), Tab{}, state.LastSearchText, true), 4u);
  EXPECT_EQ(state.LastSearchText, "4142");
}

TEST(FindPattern, NoImageFindsNothing) {
  const RomImage rom;
  SearchState state;
  EXPECT_EQ(state.FindPattern(rom, Tab{}, "00", true), 0u);
  EXPECT_EQ(state.LastSearchText, "00");
}

TEST(FindPattern, PatternsPastOneHundredBytesAreSearchedWhole) {
  // One-byte keys of 30 bytes each: "xxxx" is a pattern of 120 bytes. A decoy that matches only
  // the first 100 of them comes first.
  std::string key;
  Bytes keyBytes;
  for (int k = 0; k < 30; ++k) {
    key += "A5";
    keyBytes.push_back(0xA5);
  }
  keyBytes.back() = 0x5A;
  key.replace(key.size() - 2, 2, "5A");
  const Tab tab = OneByteTable({{key, "x"}});
  Bytes pattern;
  for (int k = 0; k < 4; ++k) pattern.insert(pattern.end(), keyBytes.begin(), keyBytes.end());
  ASSERT_EQ(pattern.size(), 120u);

  Bytes bytes(16, 0x00);
  bytes.insert(bytes.end(), pattern.begin(), pattern.begin() + 100);
  bytes.insert(bytes.end(), 8, 0x00);
  const std::size_t at = bytes.size();
  bytes.insert(bytes.end(), pattern.begin(), pattern.end());
  const Image image(bytes);
  SearchState state;
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "xxxx", false), at);
  EXPECT_EQ(FindSelectionLength("xxxx", false), 4u);
}

TEST(FindSelectionLength, HalfTheDigitsOrOneCellPerCharacter) {
  EXPECT_EQ(FindSelectionLength("4142", true), 2u);
  EXPECT_EQ(FindSelectionLength("414", true), 1u);
  EXPECT_EQ(FindSelectionLength("41 42", true), 2u);
  EXPECT_EQ(FindSelectionLength("", true), 0u);
  EXPECT_EQ(FindSelectionLength("AB", false), 2u);
  EXPECT_EQ(FindSelectionLength("A", false), 1u);
  // UTF-8 characters count once each in a UTF-8 table, and byte by byte in a Windows-1250 one
  const std::string kana = "\xE3\x81\x82\xE3\x81\x84";
  EXPECT_EQ(FindSelectionLength(kana + "A", false, TextEncoding::Utf8), 3u);
  EXPECT_EQ(FindSelectionLength(kana + "A", false, TextEncoding::Cp1250), 7u);
  EXPECT_EQ(FindSelectionLength("e\xC3\xA9", false, TextEncoding::Utf8), 2u);
  EXPECT_EQ(FindSelectionLength("4142", true, TextEncoding::Utf8), 2u);
}

// Texts of a UTF-8 table: a one-byte entry whose text is one kana is one character of the search
// text, and keys in lowercase give the same bytes as in uppercase.
TEST(FindPattern, FindsKanaThroughAUtf8TableWithLowercaseKeys) {
  Tab tab;
  const fixtures::TableFixture fixture = fixtures::JapaneseTable();
  LoadTableFromText(tab, fixture.FileText());
  ASSERT_EQ(tab.Encoding, TextEncoding::Utf8);
  // ｱ ｲ ｳ are the one-byte entries B1 B2 B3; the kanji of 8B 40 has a lowercase key ("8b40")
  const std::string word = "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3";  // ｱｲｳ
  const Image image({0x00, 0xB1, 0xB2, 0x00, 0xB1, 0xB2, 0xB3, 0x00, 0x8B, 0x40, 0x00});
  SearchState state;
  EXPECT_EQ(PatternHexText(tab, word, false), "B1B2B3");
  EXPECT_EQ(state.FindPattern(image.rom(), tab, word, false), 4u);
  EXPECT_EQ(FindSelectionLength(word, false, tab.Encoding), 3u);
  EXPECT_EQ(UncoveredCharacter(tab, word), std::nullopt);
  // A kanji is a two-byte entry: a text with one is encoded character by character, the kanji
  // by its two-byte key (written "8b40")
  std::string kanji;
  for (const fixtures::TableEntry& e : fixture.entries) {
    if (e.key == "8b40") kanji = e.text;
  }
  ASSERT_EQ(kanji.size(), 3u);
  const Image more({0x00, 0xB3, 0x8B, 0x40, 0x00, 0xB3, 0x8B, 0x40, 0xB1, 0x00});
  EXPECT_EQ(UncoveredCharacter(tab, word + kanji), std::nullopt);
  EXPECT_EQ(PatternHexText(tab, "\xEF\xBD\xB3" + kanji + "\xEF\xBD\xB1", false), "B38B40B1");
  state.SearchStart = 0;
  EXPECT_EQ(state.FindPattern(more.rom(), tab, "\xEF\xBD\xB3" + kanji + "\xEF\xBD\xB1", false), 5u);
  EXPECT_EQ(FindSelectionLength("\xEF\xBD\xB3" + kanji + "\xEF\xBD\xB1", false, tab.Encoding), 3u);
  // A character no entry has is still refused, named whole.
  const std::string missing = "\xE2\x98\x83";  // ☃
  EXPECT_EQ(UncoveredCharacter(tab, kanji + missing), missing);
  EXPECT_EQ(state.FindPattern(more.rom(), tab, kanji + missing, false), more.rom().RomSize());
}

TEST(FindPattern, LowercaseOneByteKeysFindTheirBytes) {
  Tab tab;
  LoadTableFromText(tab, fixtures::LowercaseKeyTable().FileText());
  // "a1=1" and "a2=2" stand for A1 and A2 (ASCII "1" is 31, so the first hit is the lowercase
  // key's)
  const Image image({0x31, 0x00, 0xA1, 0xA2, 0x00});
  SearchState state;
  EXPECT_EQ(PatternHexText(tab, "12", false), "3132");
  tab.Counts[0] = 0;
  for (std::uint32_t b = 0xA0; b <= 0xFF; ++b) {
    if (b == 0xDB) continue;
    tab.Keys1[tab.Counts[0]] = fixtures::HexDigits(b, 1, true);
    tab.Texts1[tab.Counts[0]++] = std::string(1, static_cast<char>('0' + b % 10));
  }
  EXPECT_EQ(PatternHexText(tab, "12", false), "A1A2");
  EXPECT_EQ(state.FindPattern(image.rom(), tab, "12", false), 2u);
}

// Images where the two filter bytes of the pattern match almost everywhere and candidates fail
// late: the search has to give up verifying and still find the first match.
TEST(FindBytes, DenseCandidatesStillGiveTheFirstMatch) {
  struct Case {
    const char* name;
    std::size_t run;      // zeros before each 01 of the image
    std::size_t pattern;  // zeros looked for (one more than any run of the image)
  };
  for (const Case& c :
       {Case{"one past the runs", 99, 100}, Case{"long pattern", 299, 300}, Case{"short", 7, 8}}) {
    SCOPED_TRACE(c.name);
    Bytes image;
    while (image.size() < (1u << 17)) {
      image.insert(image.end(), c.run, 0x00);
      image.push_back(0x01);
    }
    const Bytes pattern(c.pattern, 0x00);
    const auto size = static_cast<std::uint32_t>(image.size());
    EXPECT_EQ(FindBytes(image.data(), size, 0, pattern.data(), pattern.size()), size);
    // a match planted near the end, and one ending at the last byte
    for (const std::size_t at : {image.size() - c.pattern - 1000, image.size() - c.pattern}) {
      Bytes planted = image;
      std::fill_n(planted.begin() + static_cast<std::ptrdiff_t>(at), c.pattern, 0x00);
      const std::uint32_t expected =
          NaiveFind(planted.data(), size, 0, pattern.data(), pattern.size());
      ASSERT_LT(expected, size);
      EXPECT_EQ(FindBytes(planted.data(), size, 0, pattern.data(), pattern.size()), expected);
      EXPECT_EQ(FindBytes(planted.data(), size, 5000, pattern.data(), pattern.size()), expected);
    }
  }
  // Wherever the filter gives up, the fallback goes on from the next offset it has not ruled out:
  // a match planted at each multiple of 8 in the first 8 KiB is the one found.
  Bytes image;
  while (image.size() < 12000) {
    image.insert(image.end(), 7, 0x00);
    image.push_back(0x01);
  }
  const Bytes pattern(8, 0x00);
  for (std::uint32_t at = 0; at < 8192; at += 8) {
    Bytes planted = image;
    planted[at + 7] = 0x00;  // joins two runs into one of 15 zeros
    ASSERT_EQ(FindBytes(planted.data(), 12000, 0, pattern.data(), 8), at);
  }
}

// Periodic patterns after the filter has given up: a window whose right part matches and whose
// left part fails moves on by the period, and must not pass over the match just after it. Blocks
// of 60 letters AB and a C make every candidate fail; then a C and a long run of AB follow, the
// prefix's length putting the C at every alignment of the scan.
TEST(FindBytes, PeriodicPatternsAfterTheFilterGivesUp) {
  for (const bool startsWithB : {false, true}) {
    Bytes pattern(80);
    for (std::size_t k = 0; k < pattern.size(); ++k) pattern[k] = (k + startsWithB) % 2 ? 'B' : 'A';
    for (std::size_t prefix = 3000; prefix < 3100; ++prefix) {
      Bytes image;
      for (std::size_t k = 0; k < prefix; ++k) {
        image.push_back(k % 61 == 60 ? 'C' : k % 61 % 2 ? 'B' : 'A');
      }
      image.push_back('C');
      for (std::size_t k = 0; k < 300; ++k) image.push_back(k % 2 ? 'B' : 'A');
      const auto size = static_cast<std::uint32_t>(image.size());
      ASSERT_EQ(FindBytes(image.data(), size, 0, pattern.data(), pattern.size()),
                prefix + 1 + startsWithB)
          << "prefix " << prefix << ", pattern " << Show(pattern);
    }
  }
}

// Random images of several kinds against the plain scan, with patterns cut from the image (so
// that there are hits), perturbed, or random. Periodic images with near misses make candidates
// that fail late, everywhere: the search has to leave the filter for its linear fallback.
TEST(FindBytes, AgreesWithThePlainScan) {
  const std::uint64_t base = BaseSeed();
  for (int iteration = 0; iteration < 3000; ++iteration) {
    SCOPED_TRACE("VEXIL_SEED=" + std::to_string(base) + ", iteration " + std::to_string(iteration));
    std::mt19937_64 rng(base * 1000003u + static_cast<std::uint64_t>(iteration));
    const int kind = iteration % 4;
    const std::size_t size = iteration % 25 == 1   ? 20000 + rng() % 100000
                             : iteration % 32 == 3 ? 10000 + rng() % 50000
                                                   : rng() % (iteration % 3 == 0 ? 40 : 3000);
    Bytes image(size);
    const unsigned alphabet = kind == 0 ? 256 : kind == 1 ? 2 : 4;
    const std::size_t period = 1 + rng() % 40;
    for (std::size_t i = 0; i < size; ++i) {
      image[i] = static_cast<std::uint8_t>(rng() % alphabet);
      if (kind == 3 && i >= period) image[i] = image[i - period];
    }
    if (kind == 2 && size > 0) {
      // long runs, as padding
      for (int run = 0; run < 5; ++run) {
        const std::size_t at = rng() % size;
        const std::size_t length = std::min<std::size_t>(size - at, rng() % 500);
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), length, rng() % 2 ? 0 : 0xFF);
      }
    }
    std::size_t n = 1 + rng() % (rng() % 8 == 0 || kind == 3 ? 300 : 20);
    Bytes pattern(n);
    if (size >= n && rng() % 4 != 0) {
      const std::size_t at = rng() % (size - n + 1);
      std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), n, pattern.begin());
      if (kind == 3) {
        // a near miss, wrong in its last quarter by a byte the image is full of, and found only
        // where it is planted, if at all
        std::uint8_t& miss = pattern[n - 1 - rng() % (n / 4 + 1)];
        miss = static_cast<std::uint8_t>((miss + 1) % alphabet);
        if (rng() % 2 == 0) {
          const std::size_t planted = size - n - rng() % (size / 8 + 1 - n / 8);
          std::copy(pattern.begin(), pattern.end(),
                    image.begin() + static_cast<std::ptrdiff_t>(planted));
        }
      } else if (rng() % 3 == 0) {
        pattern[rng() % n] = static_cast<std::uint8_t>(rng() % alphabet);
      }
    } else {
      for (auto& b : pattern) b = static_cast<std::uint8_t>(rng() % alphabet);
    }
    if (rng() % 20 == 0) n = 0;
    pattern.resize(n);
    const auto size32 = static_cast<std::uint32_t>(size);
    const auto start = static_cast<std::uint32_t>(rng() % 3 == 0 ? 0 : rng() % (size + 3));
    ASSERT_EQ(FindBytes(image.data(), size32, start, pattern.data(), n),
              NaiveFind(image.data(), size32, start, pattern.data(), n))
        << "size " << size << ", start " << start << ", pattern " << Show(pattern);
  }
}

// What FindAllBytes must give: the plain scan from the start, then from each hit + 1.
std::vector<std::uint32_t> NaiveFindAll(const Bytes& image, std::uint32_t start,
                                        const Bytes& pattern) {
  return vexil::testing::NaiveFindAll(image.data(), static_cast<std::uint32_t>(image.size()), start,
                                      pattern.data(), pattern.size());
}

// Every hit, overlapping ones too, on images where hits are rare, where they stand at every offset
// (the filter gives up and the fallback goes on finding), and where they stop and start again.
TEST(FindAllBytes, AgreesWithThePlainScanFromEachHit) {
  struct Case {
    const char* name;
    Bytes image;
    Bytes pattern;
    std::uint32_t start;
  };
  Bytes zeros(20000, 0x00);
  Bytes zerosThenText = zeros;
  for (const char c : std::string("..aaaa.aa.aaaaaaa")) zerosThenText.push_back(c == 'a' ? 0 : 1);
  zerosThenText.insert(zerosThenText.end(), 5000, 0x00);
  Bytes periodic;
  for (std::size_t k = 0; k < 30000; ++k) periodic.push_back(k % 61 == 60 ? 'C' : "AB"[k % 61 % 2]);
  // Candidates that fail late everywhere make the filter give up; hits planted after that, some
  // overlapping, are found by the fallback one after another.
  Bytes failing;
  while (failing.size() < 60000) {
    failing.insert(failing.end(), 99, 0x00);
    failing.push_back(0x01);
  }
  for (const std::size_t at : {30099u, 30199u, 45099u, 59999u}) failing[at] = 0x00;
  const std::vector<Case> cases = {
      {"failing candidates, then hits", failing, Bytes(100, 0x00), 0},
      {"one byte", {1, 0, 1, 1, 2, 1}, {1}, 0},
      {"one byte from an offset", {1, 0, 1, 1, 2, 1}, {1}, 3},
      {"one byte at the last byte only", {0, 0, 0, 7}, {7}, 0},
      {"overlapping", {5, 5, 5, 5, 6, 5, 5}, {5, 5}, 0},
      {"ends at the last byte", {1, 2, 3, 1, 2}, {1, 2}, 0},
      {"start past the last fit", {1, 2, 3, 1, 2}, {1, 2}, 4},
      {"start at the size", {1, 2}, {1, 2}, 2},
      {"start past the size", {1, 2}, {1, 2}, 3},
      {"empty pattern", {1, 2}, {}, 0},
      {"pattern longer than the image", {1, 2}, {1, 2, 3}, 0},
      {"every offset", zeros, Bytes(3, 0x00), 0},
      {"every offset of a long pattern", zeros, Bytes(100, 0x00), 17},
      {"dense, then a gap, then dense", zerosThenText, Bytes(4, 0x00), 0},
      {"periodic", periodic, Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindAllBytes(c.image.data(), static_cast<std::uint32_t>(c.image.size()), c.start,
                           c.pattern.data(), c.pattern.size()),
              NaiveFindAll(c.image, c.start, c.pattern));
  }
  const std::uint64_t base = BaseSeed();
  for (int iteration = 0; iteration < 600; ++iteration) {
    SCOPED_TRACE("VEXIL_SEED=" + std::to_string(base) + ", iteration " + std::to_string(iteration));
    std::mt19937_64 rng(base * 7919u + static_cast<std::uint64_t>(iteration));
    const std::size_t size = rng() % (iteration % 4 == 0 ? 20000 : 600);
    const unsigned alphabet = iteration % 3 == 0 ? 256 : 1 + iteration % 3;
    Bytes image(size);
    for (auto& b : image) b = static_cast<std::uint8_t>(rng() % alphabet);
    Bytes pattern(1 + rng() % (iteration % 5 == 0 ? 40 : 6));
    for (auto& b : pattern) b = static_cast<std::uint8_t>(rng() % alphabet);
    const auto start = static_cast<std::uint32_t>(rng() % 2 == 0 ? 0 : rng() % (size + 2));
    ASSERT_EQ(FindAllBytes(image.data(), static_cast<std::uint32_t>(size), start, pattern.data(),
                           pattern.size()),
              NaiveFindAll(image, start, pattern))
        << "size " << size << ", start " << start << ", pattern " << Show(pattern);
  }
}

// ---- relative search ---------------------------------------------------------------------------

struct RelCase {
  const char* name;
  Bytes image;
  std::string text;
  std::vector<std::uint32_t> hits;
};

class RelativeMatchesCases : public ::testing::TestWithParam<RelCase> {};

TEST_P(RelativeMatchesCases, FindsEveryOffset) {
  const RelCase& c = GetParam();
  std::uint32_t first[kMaxRelResults] = {};
  const std::uint32_t total = RelativeMatches(
      c.image.data(), static_cast<std::uint32_t>(c.image.size()), c.text, first, kMaxRelResults);
  ASSERT_EQ(total, c.hits.size());
  for (std::size_t k = 0; k < c.hits.size(); ++k) EXPECT_EQ(first[k], c.hits[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeMatchesCases,
    ::testing::Values(RelCase{"abc_on_10_11_12", {0x00, 0x10, 0x11, 0x12, 0x00}, "ABC", {1}},
                      RelCase{"abc_on_61_62_63", {0x61, 0x62, 0x63}, "ABC", {0}},
                      RelCase{"abc_wraps_ff_00_01", {0x05, 0xFF, 0x00, 0x01}, "ABC", {1}},
                      RelCase{"lowercase_same", {0x05, 0xFF, 0x00, 0x01}, "abc", {1}},
                      RelCase{"descending", {0x12, 0x11, 0x10, 0x13}, "CBA", {0}},
                      RelCase{"repeated_letter", {0x07, 0x07, 0x08, 0x07, 0x07}, "LLM", {0}},
                      RelCase{"only_wildcard_pairs", {1, 2, 3, 4, 5}, "A C", {0, 1, 2}},
                      RelCase{"wildcard_after_a_pair",
                              {0x10, 0x11, 0x50, 0x60, 0x20, 0x21, 0x00, 0x00},
                              "AB C",
                              {0, 4}},
                      RelCase{"all_spaces", {9, 9, 9, 9}, "  ", {0, 1, 2}},
                      RelCase{"single_character", {1, 2, 3}, "A", {}},
                      RelCase{"empty_text", {1, 2, 3}, "", {}},
                      RelCase{"longer_than_image", {0x10, 0x11}, "ABC", {}},
                      RelCase{"ends_at_last_byte", {0x00, 0x00, 0x30, 0x31, 0x32}, "xyz", {2}},
                      RelCase{"would_run_past_end", {0x00, 0x00, 0x00, 0x30, 0x31}, "xyz", {}},
                      // codes above 127 count as 128 to 255: a minus E1 is -128, so 10 90 matches
                      RelCase{"high_codes", {0x10, 0x90, 0x90, 0x10}, "a\xE1", {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RelativeMatches, CountsEveryMatchAndKeepsTheFirst) {
  // 40 places of 20 21 22 (and more in between where the bytes happen to rise) in 2000 bytes of
  // 00: the count covers the whole image, the list stops at its capacity.
  Bytes image(2000, 0x00);
  std::vector<std::uint32_t> places;
  for (std::uint32_t k = 0; k < 40; ++k) places.push_back(k * 49 + 3);
  places.back() = 1997;  // the last ends at the image's last byte
  for (const std::uint32_t at : places) {
    image[at] = 0x20;
    image[at + 1] = 0x21;
    image[at + 2] = 0x22;
  }
  std::uint32_t first[kMaxRelResults] = {};
  EXPECT_EQ(RelativeMatches(image.data(), 2000, "abc", first, kMaxRelResults), 40u);
  EXPECT_TRUE(std::equal(first, first + kMaxRelResults, places.begin()));
  // a word without differences: every offset where five bytes of padding follow each other
  EXPECT_EQ(RelativeMatches(image.data(), 2000, "aaaaa", first, kMaxRelResults),
            NaiveRelative(image.data(), 2000, "aaaaa").size());
  EXPECT_EQ(first[0], 6u);  // the first window clear of the bytes at 3 to 5
}

// Where nearly every offset matches, far past the kept hits: the count is exact whatever the
// capacity, the kept hits too, on images long enough for any way of counting in blocks to wrap.
TEST(RelativeMatches, CountsLongRunsOfMatchesExactly) {
  for (const std::size_t size : {40000u, 65537u, 200003u}) {
    Bytes image(size, 0x00);
    image[size / 3] = 0x01;  // the windows over it fail
    for (const char* word : {"aa", "aa a", "aaaaa"}) {
      const std::vector<std::uint32_t> expected =
          NaiveRelative(image.data(), static_cast<std::uint32_t>(size), word);
      for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, kMaxRelResults}) {
        SCOPED_TRACE(std::to_string(size) + " bytes, \"" + word + "\", capacity " +
                     std::to_string(capacity));
        std::uint32_t first[kMaxRelResults] = {};
        EXPECT_EQ(
            RelativeMatches(image.data(), static_cast<std::uint32_t>(size), word, first, capacity),
            expected.size());
        EXPECT_TRUE(std::equal(first, first + capacity, expected.begin()));
      }
    }
  }
}

// Long words go beyond what the first comparison covers.
TEST(RelativeMatches, AgreesWithThePlainScan) {
  const std::uint64_t base = BaseSeed();
  for (int iteration = 0; iteration < 3000; ++iteration) {
    SCOPED_TRACE("VEXIL_SEED=" + std::to_string(base) + ", iteration " + std::to_string(iteration));
    std::mt19937_64 rng(base * 999983u + static_cast<std::uint64_t>(iteration));
    const int kind = iteration % 3;
    const std::size_t size = rng() % (iteration % 2 == 0 ? 48 : 4000);
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) {
      image[i] = kind == 0   ? static_cast<std::uint8_t>(rng())
                 : kind == 1 ? static_cast<std::uint8_t>(rng() % 3)
                             : static_cast<std::uint8_t>(i == 0 ? rng() : image[i - 1] + rng() % 3);
    }
    std::string text(rng() % (rng() % 6 == 0 ? 40 : 9), ' ');
    for (char& c : text) {
      const auto roll = rng() % 10;
      c = roll == 0   ? ' '
          : roll == 1 ? static_cast<char>(rng())
                      : static_cast<char>('a' + rng() % 3);
    }
    if (size >= text.size() && !text.empty() && rng() % 2 == 0) {
      // shape the word after a place of the image so that it matches there
      const std::size_t at = rng() % (size - text.size() + 1);
      for (std::size_t j = 0; j < text.size(); ++j) {
        if (text[j] != ' ') text[j] = static_cast<char>(image[at + j] + 0x40);
      }
      if (rng() % 2 == 0) text[rng() % text.size()] = ' ';
    }
    const auto size32 = static_cast<std::uint32_t>(size);
    const std::vector<std::uint32_t> expected = NaiveRelative(image.data(), size32, text);
    std::uint32_t first[kMaxRelResults] = {};
    const std::size_t capacity = rng() % 4 == 0 ? rng() % 3 : kMaxRelResults;
    ASSERT_EQ(RelativeMatches(image.data(), size32, text, first, capacity), expected.size())
        << "text \"" << text << "\", size " << size;
    const std::size_t kept = std::min(capacity, expected.size());
    EXPECT_TRUE(std::equal(first, first + kept, expected.begin())) << "text \"" << text << "\"";
  }
}

// Every hit, far past the 31 kept, from the same scan: rare hits, hits at nearly every offset over
// many vector blocks, wildcards only, and random words on random images.
TEST(AllRelativeMatches, GivesEveryOffsetOfThePlainScan) {
  Bytes zeros(70001, 0x00);
  zeros[30000] = 0x01;
  Bytes planted(5000, 0x00);
  for (std::size_t at = 3; at + 3 < planted.size(); at += 97) {
    planted[at] = 0x40;
    planted[at + 1] = 0x41;
    planted[at + 2] = 0x42;
  }
  struct Case {
    const char* name;
    const Bytes* image;
    std::string text;
  };
  for (const Case& c : {Case{"rare", &planted, "abc"}, Case{"nearly everywhere", &zeros, "aaaa"},
                        Case{"with a wildcard", &zeros, "a aa"},
                        Case{"wildcards only", &zeros, "  "}, Case{"one character", &zeros, "a"}}) {
    SCOPED_TRACE(c.name);
    const auto size = static_cast<std::uint32_t>(c.image->size());
    const std::vector<std::uint32_t> all = AllRelativeMatches(c.image->data(), size, c.text);
    EXPECT_EQ(all, NaiveRelative(c.image->data(), size, c.text));
    std::uint32_t first[kMaxRelResults] = {};
    EXPECT_EQ(RelativeMatches(c.image->data(), size, c.text, first, kMaxRelResults), all.size());
  }
  EXPECT_EQ(AllRelativeMatches(planted.data(), 5000, "abc").size(), 52u);

  const std::uint64_t base = BaseSeed();
  for (int iteration = 0; iteration < 1000; ++iteration) {
    SCOPED_TRACE("VEXIL_SEED=" + std::to_string(base) + ", iteration " + std::to_string(iteration));
    std::mt19937_64 rng(base * 104729u + static_cast<std::uint64_t>(iteration));
    const std::size_t size = rng() % (iteration % 2 == 0 ? 64 : 3000);
    Bytes image(size);
    for (auto& b : image) b = static_cast<std::uint8_t>(iteration % 2 == 0 ? rng() : rng() % 3);
    std::string text(rng() % 8, ' ');
    for (char& c : text) c = rng() % 6 == 0 ? ' ' : static_cast<char>('a' + rng() % 3);
    const auto size32 = static_cast<std::uint32_t>(size);
    ASSERT_EQ(AllRelativeMatches(image.data(), size32, text),
              NaiveRelative(image.data(), size32, text))
        << "text \"" << text << "\", size " << size;
  }
}

class RelativeSearchTest : public ::testing::Test {
 protected:
  SearchState state_;
};

TEST_F(RelativeSearchTest, KeepsThirtyOneHitsAndRestartsTheCount) {
  Bytes bytes(64 * 40, 0x00);
  for (std::size_t k = 0; k < 40; ++k) {
    bytes[k * 64 + 5] = 0x61;
    bytes[k * 64 + 6] = 0x62;
  }
  const Image many(bytes);
  EXPECT_EQ(state_.RelativeSearch(many.rom(), "ab"), 5u);
  EXPECT_EQ(state_.RelCount, 31);
  EXPECT_EQ(state_.RelTotal, 40u);
  for (std::size_t k = 0; k < kMaxRelResults; ++k) EXPECT_EQ(state_.RelResults[k], k * 64 + 5);

  // A new search counts from 0 and leaves the entries past its count as they were
  const Image two({0x00, 0x20, 0x21, 0x00, 0x30, 0x31});
  EXPECT_EQ(state_.RelativeSearch(two.rom(), "xy"), 1u);
  EXPECT_EQ(state_.RelCount, 2);
  EXPECT_EQ(state_.RelResults[0], 1u);
  EXPECT_EQ(state_.RelResults[1], 4u);
  EXPECT_EQ(state_.RelResults[2], 2u * 64 + 5);

  // Without hits the result is the old first entry, which RelCount 0 says to ignore
  EXPECT_EQ(state_.RelativeSearch(two.rom(), "x"), 1u);
  EXPECT_EQ(state_.RelCount, 0);
  EXPECT_EQ(state_.RelativeSearch(RomImage{}, "xy"), 1u);
  EXPECT_EQ(state_.RelCount, 0);
}

TEST_F(RelativeSearchTest, AllSpacesStoreTheFirstOffsets) {
  const Image image(Bytes(100, 0x7E));
  state_.RelativeSearch(image.rom(), "   ");
  EXPECT_EQ(state_.RelCount, 31);
  EXPECT_EQ(state_.RelTotal, 98u);
  for (std::size_t k = 0; k < kMaxRelResults; ++k) EXPECT_EQ(state_.RelResults[k], k);
}

TEST_F(RelativeSearchTest, AddRelResultDropsPastTheThirtyFirst) {
  for (std::uint32_t k = 0; k < 35; ++k) state_.AddRelResult(100 + k);
  EXPECT_EQ(state_.RelCount, 31);
  EXPECT_EQ(state_.RelResults[0], 100u);
  EXPECT_EQ(state_.RelResults[30], 130u);
}

constexpr LetterBase kNone = std::nullopt;

struct BaseCase {
  const char* text;
  std::uint8_t byte;
  LetterBase lowerBefore, upperBefore;
  LetterBase lower, upper;
};

class FindLetterBaseCases : public ::testing::TestWithParam<BaseCase> {};

TEST_P(FindLetterBaseCases, SetsTheBaseOfTheFirstLettersCase) {
  const BaseCase& c = GetParam();
  const Image image({0x00, 0x00, c.byte, 0x00});
  SearchState state;
  state.LowerBase = c.lowerBefore;
  state.UpperBase = c.upperBefore;
  state.FindLetterBase(image.rom(), c.text, 2);
  EXPECT_EQ(state.LowerBase, c.lower);
  EXPECT_EQ(state.UpperBase, c.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLetterBaseCases,
    ::testing::Values(
        BaseCase{"hello", 0x48, 0, 0, 0x41, kNone}, BaseCase{"abc", 0x80, 7, 7, 0x80, kNone},
        BaseCase{"zone", 0x05, 0, 0, -20, kNone}, BaseCase{"z", 0xFF, 0, 0, 0xFF - 25, kNone},
        // "b" on 00: "a" stands on -1, a base like any other
        BaseCase{"bat", 0x00, 0, 0, -1, kNone},
        BaseCase{"{", 0x10, 0, 0, 0x10 - 26, kNone},           // above "z" still lowercase
        BaseCase{"\xE9t\xE9", 0x10, 0, 0, 0x10 - 136, kNone},  // codes past 127
        BaseCase{"Hello", 0x48, 0x30, 0, 0x30, 0x41},          // keeps LowerBase
        BaseCase{"Hello", 0x48, kNone, kNone, kNone, 0x41}, BaseCase{"Bat", 0x00, 0, kNone, 0, -1},
        BaseCase{"Zorro", 0x00, -1, 5, -1, -25},
        BaseCase{"`", 0x00, 3, 3, 3, -31},  // code 96 is past "Z" but below "a"
        BaseCase{"1up", 0x50, 3, 4, 3, 4},  // a digit changes neither
        BaseCase{" ab", 0x50, 3, kNone, 3, kNone}));

TEST(FindLetterBase, NothingForAnEmptyTextOrAHitOutsideTheImage) {
  const Image image({0x10});
  SearchState state;
  state.LowerBase = 7;
  state.UpperBase = 8;
  state.FindLetterBase(image.rom(), "", 0);
  state.FindLetterBase(image.rom(), "abc", 1);
  EXPECT_EQ(state.LowerBase, 7);
  EXPECT_EQ(state.UpperBase, 8);
}

// ---- alphabet ----------------------------------------------------------------------------------

std::vector<std::string> KeysOf(const Alphabet& alphabet) {
  std::vector<std::string> keys;
  for (const AlphabetEntry& e : alphabet) keys.push_back(e.key);
  return keys;
}

std::string LettersOf(const Alphabet& alphabet) {
  std::string letters;
  for (const AlphabetEntry& e : alphabet) letters += e.letter;
  return letters;
}

std::vector<std::string> HexRange(int from, int count, const char* format) {
  std::vector<std::string> keys;
  for (int v = from; v < from + count; ++v) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, static_cast<unsigned>(v));
    keys.push_back(digits);
  }
  return keys;
}

TEST(AlphabetFor, LowercaseFromLowerBase) {
  const auto alphabet = AlphabetFor(0x41, kNone);
  ASSERT_TRUE(alphabet);
  EXPECT_EQ(KeysOf(*alphabet), HexRange(0x41, 26, "%02X"));
  EXPECT_EQ(LettersOf(*alphabet), "abcdefghijklmnopqrstuvwxyz");
}

TEST(AlphabetFor, NegativeBaseGivesEightDigitKeys) {
  // "z" found on 05
  const auto alphabet = AlphabetFor(-20, kNone);
  ASSERT_TRUE(alphabet);
  std::vector<std::string> expected = HexRange(0xFFFFFFEC, 20, "%08X");
  EXPECT_EQ(expected.front(), "FFFFFFEC");
  EXPECT_EQ(expected.back(), "FFFFFFFF");
  for (const std::string& key : HexRange(0, 6, "%02X")) expected.push_back(key);
  EXPECT_EQ(KeysOf(*alphabet), expected);
  EXPECT_EQ((*alphabet)[25].key, "05");
  EXPECT_EQ((*alphabet)[25].letter, 'z');
}

TEST(AlphabetFor, KeysPastFFTakeTheDigitsTheyNeed) {
  const auto alphabet = AlphabetFor(0xF0, kNone);
  ASSERT_TRUE(alphabet);
  std::vector<std::string> expected = HexRange(0xF0, 16, "%02X");
  for (const std::string& key : HexRange(0x100, 10, "%X")) expected.push_back(key);
  EXPECT_EQ(KeysOf(*alphabet), expected);
  EXPECT_EQ(AlphabetFor(0x100, kNone).value()[25].key, "119");
  EXPECT_EQ(AlphabetFor(1, kNone).value()[0].key, "01");
}

TEST(AlphabetFor, MinusOneIsABaseLikeAnyOther) {
  // "b" found on 00: "a" on FFFFFFFF, "b" on 00, "z" on 18
  const auto lower = AlphabetFor(-1, kNone);
  ASSERT_TRUE(lower);
  std::vector<std::string> keys{"FFFFFFFF"};
  for (const std::string& key : HexRange(0, 25, "%02X")) keys.push_back(key);
  EXPECT_EQ(KeysOf(*lower), keys);
  EXPECT_EQ(LettersOf(*lower), "abcdefghijklmnopqrstuvwxyz");
  const auto upper = AlphabetFor(kNone, -1);
  ASSERT_TRUE(upper);
  EXPECT_EQ(KeysOf(*upper), keys);
  EXPECT_EQ(LettersOf(*upper), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(LettersOf(AlphabetFor(-1, -1).value()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(AlphabetFor, UppercaseOverwritesTheLowercase) {
  const auto alphabet = AlphabetFor(0x61, 0x30);
  ASSERT_TRUE(alphabet);
  EXPECT_EQ(KeysOf(*alphabet), HexRange(0x30, 26, "%02X"));
  EXPECT_EQ(LettersOf(*alphabet), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // the bases a run starts with: A to Z on 00 to 19
  EXPECT_EQ(KeysOf(AlphabetFor(0, 0).value()), HexRange(0, 26, "%02X"));
  EXPECT_EQ(LettersOf(AlphabetFor(0, 0).value()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(LettersOf(AlphabetFor(kNone, 0x41).value()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_FALSE(AlphabetFor(kNone, kNone));
}

TEST(WriteAlphabet, FillsTheFirstTwentySixOneByteSlotsOnly) {
  Tab tab;
  UseAsciiTable(tab);
  tab.Keys2[0] = "81|$40";
  tab.Texts2[0] = "ka";
  tab.Counts[1] = 1;
  tab.TableName = "name";
  Tab before = tab;
  ASSERT_TRUE(WriteAlphabet(tab, 0x80, kNone));
  EXPECT_EQ(tab.Counts[0], 26);
  for (std::size_t k = 0; k < 26; ++k) {
    EXPECT_EQ(tab.Keys1[k], HexRange(0x80, 26, "%02X")[k]);
    EXPECT_EQ(tab.Texts1[k], std::string(1, static_cast<char>('a' + k)));
  }
  // everything else as it was
  for (std::size_t k = 26; k < kTableSlots; ++k) {
    EXPECT_EQ(tab.Keys1[k], before.Keys1[k]);
    EXPECT_EQ(tab.Texts1[k], before.Texts1[k]);
  }
  before.Keys1 = tab.Keys1;
  before.Texts1 = tab.Texts1;
  before.Counts[0] = 26;
  EXPECT_EQ(tab.Keys2, before.Keys2);
  EXPECT_EQ(tab.Texts2, before.Texts2);
  EXPECT_EQ(tab.Counts, before.Counts);
  EXPECT_EQ(tab.TableName, before.TableName);

  Tab untouched = tab;
  EXPECT_FALSE(WriteAlphabet(tab, kNone, kNone));
  EXPECT_EQ(tab.Keys1, untouched.Keys1);
  EXPECT_EQ(tab.Counts, untouched.Counts);
}

// ---- stepping through the hits -----------------------------------------------------------------

struct StepCase {
  std::uint8_t count, indexBefore;
  bool forward;
  std::uint8_t indexAfter;
  const char* status;
};

class StepRelIndexCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepRelIndexCases, MovesAsAByteAndWraps) {
  const StepCase& c = GetParam();
  SearchState state;
  for (std::uint32_t k = 0; k < kMaxRelResults; ++k) state.RelResults[k] = 1000 + k;
  state.RelCount = c.count;
  state.RelIndex = c.indexBefore;
  const SearchState::Step step = state.StepRelIndex(c.forward);
  EXPECT_EQ(state.RelIndex, c.indexAfter);
  EXPECT_EQ(step.status, c.status);
  EXPECT_EQ(step.jump, c.count > 0);
  if (step.jump) {
    EXPECT_EQ(step.offset, 1000u + c.indexAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepRelIndexCases,
    ::testing::Values(StepCase{2, 0, true, 1, "Szukane 2/2"},   // forward after a new search
                      StepCase{2, 1, true, 0, "Szukane 1/2"},   // past the last wraps to the first
                      StepCase{3, 0, false, 0, "Szukane 1/3"},  // back from the first: 255, then 0
                      StepCase{3, 2, false, 1, "Szukane 2/3"},
                      StepCase{1, 0, true, 0, "Szukane 1/1"},  // one hit: both stay
                      StepCase{1, 0, false, 0, "Szukane 1/1"},
                      StepCase{0, 0, true, 0, "Szukane 1/0"},  // no hits: always 0
                      StepCase{0, 0, false, 0, "Szukane 1/0"},
                      StepCase{31, 30, true, 0, "Szukane 1/31"},
                      StepCase{31, 5, false, 4, "Szukane 5/31"},
                      StepCase{2, 30, true, 0, "Szukane 1/2"},   // an index left from a longer list
                      StepCase{1, 7, true, 0, "Szukane 1/1"}));  // not moved, but out of range

// ---- pointer text ------------------------------------------------------------------------------

TEST(PointerText, LowByteThenTheByteAboveIt) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0x1234, "3412"},  {0x5, "0500"},          {0x12345, "4523"}, {0x0, "0000"},
      {0xAB, "AB00"},    {0xABCDEF, "EFCD"},     {0xFF00, "00FF"},  {0xFFFFFFFF, "FFFF"},
      {0x10000, "0000"}, {0x2800000 - 1, "FFFF"}};
  for (const auto& [offset, text] : cases) EXPECT_EQ(PointerText(offset), text) << offset;
}

TEST(PointerText, FindsThePointerInHexMode) {
  const Image image({0x12, 0x34, 0x00, 0x34, 0x12, 0x00});
  SearchState state;
  const std::string text = PointerText(0x1234);
  EXPECT_EQ(state.FindPattern(image.rom(), Tab{}, text, true), 3u);
  EXPECT_EQ(FindSelectionLength(text, true), 2u);
  EXPECT_EQ(state.LastSearchText, "3412");
}

}  // namespace
}  // namespace vexil

namespace vexil {
namespace {

TEST(LastSearchTextIn, TheSameCharactersThroughATableOfAnotherEncoding) {
  const struct {
    const char* name;
    TextEncoding searched;
    std::string text;
    TextEncoding now;
    std::string expected;
  } cases[] = {
      {"same encoding, as it was", TextEncoding::Cp1250, "\xB9", TextEncoding::Cp1250, "\xB9"},
      {"Windows-1250 into UTF-8", TextEncoding::Cp1250, "z\xB9", TextEncoding::Utf8, "z\xC4\x85"},
      {"UTF-8 into Windows-1250", TextEncoding::Utf8, "\xC5\x82y", TextEncoding::Cp1250, "\xB3y"},
      {"what Windows-1250 lacks stays", TextEncoding::Utf8, "\xE3\x81\x82", TextEncoding::Cp1250,
       "\xE3\x81\x82"},
      {"hex digits are ASCII", TextEncoding::Cp1250, "4142", TextEncoding::Utf8, "4142"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tab tab;
    tab.Encoding = c.searched;
    SearchState state;
    const Image image(Bytes(16, 0));
    state.FindPattern(image.rom(), tab, c.text, false);
    EXPECT_EQ(state.LastSearchEncoding, c.searched);
    EXPECT_EQ(state.LastSearchTextIn(c.now), c.expected);
  }
}

}  // namespace
}  // namespace vexil
