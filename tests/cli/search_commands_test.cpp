// find, pointer and relsearch: their hits against the plain scans on small images, the first or
// every hit, the table and the encoding of text arguments, no hit as exit 1, every relative hit
// past the window's 31, and the provisional alphabet as table lines the reader takes back.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "rom/search.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/naive_search.h"
#include "tests/support/temp_files.h"

namespace vexil::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vexil::testing::NaiveFind;
using vexil::testing::NaiveRelative;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunWords(const std::vector<std::string>& words, Encoding encoding = Encoding::Utf8) {
  std::ostringstream out, err;
  Context context{out, err, Language::English, encoding};
  const int status = Run(words, context);
  return {status, out.str(), err.str()};
}

std::string Lines(const std::vector<std::uint32_t>& hits) {
  std::string text;
  for (const std::uint32_t at : hits) {
    char line[32];
    std::snprintf(line, sizeof line, "%06X\t%u\n", at, at);
    text += line;
  }
  return text;
}

// Every hit of the plain scan from `start`, then from each hit + 1.
std::vector<std::uint32_t> NaiveAll(const Bytes& image, std::uint32_t start, const Bytes& pattern) {
  return vexil::testing::NaiveFindAll(image.data(), static_cast<std::uint32_t>(image.size()), start,
                                      pattern.data(), pattern.size());
}

class SearchCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs of 80 81 that overlap in 80 81 80 81, the pointer bytes 34 12 twice, a byte past
    // 0x100000 so that hits print with more than six digits nowhere, and script text for the
    // relative search.
    image_.assign(400, 0x00);
    const Bytes pieces[] = {{0x80, 0x81, 0x80, 0x81}, {0x34, 0x12}, {0xB9, 0x20}, {0x34, 0x12}};
    const std::size_t at[] = {10, 40, 100, 398};
    for (std::size_t k = 0; k < 4; ++k) {
      std::copy(pieces[k].begin(), pieces[k].end(), image_.begin() + static_cast<long>(at[k]));
    }
    for (std::size_t k = 0; k < 5; ++k) image_[200 + k] = static_cast<std::uint8_t>(0x40 + k);
    Write(image_);
    // The text a and b stand for 80 and 81, the Polish ą for 20 (B9 in Windows-1250).
    vexil::testing::WriteFile(folder_ / "rom.tbl", "80=a\r\n81=b\r\n20=\xB9\r\n");
  }
  void Write(const Bytes& image) {
    image_ = image;
    vexil::testing::WriteFile(rom(), std::string(image.begin(), image.end()));
  }
  std::string rom() const { return (folder_ / "rom.bin").string(); }

  vexil::testing::TempFolder folder_;
  Bytes image_;
};

TEST_F(SearchCommands, FindGivesEveryHitOfThePlainScanOrTheFirst) {
  struct Case {
    std::vector<std::string> words;
    Bytes pattern;
    std::uint32_t start;
    bool first;
  };
  const Case cases[] = {
      {{"--hex", "8081"}, {0x80, 0x81}, 0, false},
      {{"--hex", "80818081"}, {0x80, 0x81, 0x80, 0x81}, 0, false},
      {{"--hex", "0000"}, {0x00, 0x00}, 0, false},  // overlapping hits, hundreds of them
      {{"--hex", "0000", "--from", "0x101"}, {0x00, 0x00}, 0x101, false},
      {{"--hex", "0000", "--from", "15Fh", "--first"}, {0x00, 0x00}, 0x15F, true},
      {{"--hex", "3412", "--first"}, {0x34, 0x12}, 0, true},
      {{"--hex", "3412"}, {0x34, 0x12}, 0, false},  // the last ends at the image's last byte
      // the window's hex rules: a space or a lowercase digit counts 0, an odd digit is ignored
      {{"--hex", "8 81"}, {0x80, 0x81}, 0, false},
      {{"--hex", "B9a"}, {0xB9}, 0, false},
      {{"--hex", "f0"}, {0x00}, 0, false},
      // table text: the table beside the ROM, one-byte entries
      {{"ab"}, {0x80, 0x81}, 0, false},
      {{"abab", "--first"}, {0x80, 0x81, 0x80, 0x81}, 0, true},
      {{"\xC4\x85", "--encoding", "utf8"}, {0x20}, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"find", rom()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(::testing::PrintToString(words));
    std::vector<std::uint32_t> expected = NaiveAll(image_, c.start, c.pattern);
    ASSERT_FALSE(expected.empty());
    if (c.first) expected.erase(expected.begin() + 1, expected.end());
    const Outcome o = RunWords(words);
    EXPECT_EQ(o.status, kExitSuccess);
    EXPECT_EQ(o.out, Lines(expected));
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(SearchCommands, FindTakesTheTableAndTheEncodingGiven) {
  // Another table by --table: a is 34, b is 12.
  vexil::testing::WriteFile(folder_ / "other.tbl", "34=a\r\n12=b\r\n");
  Outcome o = RunWords({"find", rom(), "ab", "-t", (folder_ / "other.tbl").string()});
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_EQ(o.out, Lines({40, 398}));
  // Without a table file the built-in table: every byte from 13h is its own character.
  std::filesystem::remove(folder_ / "rom.tbl");
  o = RunWords({"find", rom(), "@ABCD"});
  EXPECT_EQ(o.out, Lines({200}));
  vexil::testing::WriteFile(folder_ / "rom.tbl", "20=\xB9\r\n");
  // In cp1250 the argument is the byte itself; in utf8 that lone byte is no UTF-8.
  o = RunWords({"find", rom(), "\xB9"}, Encoding::Cp1250);
  EXPECT_EQ(o.out, Lines({101}));
  o = RunWords({"find", rom(), "\xB9"}, Encoding::Utf8);
  EXPECT_EQ(o.status, kExitUsage);
  EXPECT_EQ(o.out, "");
}

TEST_F(SearchCommands, NothingFoundIsExitOneWithNothingPrinted) {
  const std::vector<std::vector<std::string>> cases = {
      {"find", rom(), "--hex", "8082"},
      {"find", rom(), "--hex", "3412", "--from", "399"},
      {"find", rom(), "--hex", "00", "--from", "1000"},
      {"find", rom(), "--hex", "8"},  // no whole pair: no pattern
      {"find", rom(), "bb", "--first"},
      {"pointer", rom(), "0x5678"},
      {"relsearch", rom(), "zq"},
      {"relsearch", rom(), "a"},  // a single letter matches nowhere
      {"relsearch", rom(), "zq", "--alphabet"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const Outcome o = RunWords(words);
    EXPECT_EQ(o.status, kExitFailure);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

// Left out, a character the table lacks would let other bytes match: "a?b" would find 80 81.
TEST_F(SearchCommands, FindRefusesATextTheTableCannotEncode) {
  struct Case {
    std::vector<std::string> words;
    std::string named, character;
  };
  const Case cases[] = {
      {{"a?b"}, "rom.tbl", "?"},
      {{"xyz"}, "rom.tbl", "x"},
      {{"ab", "-t", "other.tbl"}, "other.tbl", "b"},
      {{"\xC4\x87"}, "rom.tbl", "\xC4\x87"},  // a Polish letter the table lacks, named in UTF-8
  };
  vexil::testing::WriteFile(folder_ / "other.tbl", "80=a\r\n");
  for (const Case& c : cases) {
    std::vector<std::string> words{"find", rom()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    for (std::string& word : words) {
      if (word == "other.tbl") word = (folder_ / "other.tbl").string();
    }
    SCOPED_TRACE(::testing::PrintToString(words));
    const Outcome o = RunWords(words);
    EXPECT_EQ(o.status, kExitFailure);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vexil-cli: " + (folder_ / c.named).string() +
                         ": The table has no entry for the character \"" + c.character +
                         "\": the text was not searched for.\n");
  }
  // Hex digits need no table, and the built-in table covers every character from 13h.
  EXPECT_EQ(RunWords({"find", rom(), "--hex", "8081"}).status, kExitSuccess);
  std::filesystem::remove(folder_ / "rom.tbl");
  EXPECT_EQ(RunWords({"find", rom(), "@ABCD"}).out, Lines({200}));
}

TEST_F(SearchCommands, PointerFindsTheLowSixteenBitsLittleEndian) {
  for (const char* offset : {"0x1234", "4660", "1234h", "0x71234"}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(RunWords({"pointer", rom(), offset}).out, Lines({40, 398}));
    EXPECT_EQ(RunWords({"pointer", rom(), offset, "--first"}).out, Lines({40}));
  }
  // 0x8180: the pointer bytes 80 81, where the overlapping text stands
  EXPECT_EQ(RunWords({"pointer", rom(), "0x8180"}).out, Lines(NaiveAll(image_, 0, {0x80, 0x81})));
  for (const char* bad : {"12g", "0x", "-1", "0x100000000", ""}) {
    SCOPED_TRACE(bad);
    const Outcome o = RunWords({"pointer", rom(), bad});
    EXPECT_EQ(o.status, kExitUsage);
    EXPECT_EQ(o.out, "");
  }
}

TEST_F(SearchCommands, RelsearchPrintsEveryHitPastTheWindowsThirtyOne) {
  // 40 places of a word whose letters rise by one, on bases that differ, and one that wraps.
  Bytes image(40 * 23 + 5, 0x00);
  for (std::size_t k = 0; k < 40; ++k) {
    for (std::size_t j = 0; j < 3; ++j)
      image[k * 23 + 3 + j] = static_cast<std::uint8_t>(k * 7 + j);
  }
  image[40 * 23 + 1] = 0xFF;
  image[40 * 23 + 2] = 0x00;
  image[40 * 23 + 3] = 0x01;
  Write(image);
  const std::vector<std::uint32_t> expected =
      NaiveRelative(image.data(), static_cast<std::uint32_t>(image.size()), "abc");
  ASSERT_EQ(expected.size(), 41u);
  const Outcome o = RunWords({"relsearch", rom(), "abc"});
  EXPECT_EQ(o.status, kExitSuccess);
  EXPECT_EQ(o.out, Lines(expected));
  // Past the window's 31 the count in all goes to standard error, the hits stay alone on output.
  EXPECT_NE(o.err.find(rom() + ": "), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("Places that match in all: 41."), std::string::npos) << o.err;
  EXPECT_NE(RunWords({"relsearch", rom(), "abc", "--alphabet"}).err.find("in all: 41."),
            std::string::npos);
  // 31 or fewer say nothing more.
  Bytes fewer = image;
  fewer.resize(31 * 23);
  Write(fewer);
  ASSERT_EQ(NaiveRelative(fewer.data(), static_cast<std::uint32_t>(fewer.size()), "abc").size(),
            31u);
  EXPECT_EQ(RunWords({"relsearch", rom(), "abc"}).err, "");
  Write(image);
  // a space matches any byte; an uppercase word differs as the lowercase one does
  EXPECT_EQ(RunWords({"relsearch", rom(), "a c"}).out,
            Lines(NaiveRelative(image.data(), static_cast<std::uint32_t>(image.size()), "a c")));
  EXPECT_EQ(RunWords({"relsearch", rom(), "ABC"}).out, o.out);
  // The word's letters in Windows-1250: "ąb" is B9 62, a difference of 0x57.
  image[7] = 0x60;
  image[8] = 0x09;
  Write(image);
  EXPECT_EQ(RunWords({"relsearch", rom(),
                      "\xC4\x85"
                      "b"})
                .out,
            Lines({7}));
  EXPECT_EQ(RunWords({"relsearch", rom(),
                      "\xB9"
                      "b"},
                     Encoding::Cp1250)
                .out,
            Lines({7}));
}

TEST_F(SearchCommands, AlphabetLinesAreTheTableTheWindowBuildsFromTheFirstHit) {
  struct Case {
    const char* word;
    std::uint32_t first;      // the first hit
    LetterBase lower, upper;  // the bases a fresh run's FindLetterBase sets from it
  };
  // 40 41 42 43 44 at 200: "c" on 40 makes "a" 3E; "C" makes "A" 3E and leaves the fresh lower
  // base 0 to be overwritten; a first character below "A" leaves both at 0. "cd" is first found
  // on 80 81 at 10.
  const Case cases[] = {{"cdefg", 200, 0x3E, std::nullopt},
                        {"CDEFG", 200, 0, 0x3E},
                        {"cd", 10, 0x7E, std::nullopt},
                        {" defg", 199, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Outcome o = RunWords({"relsearch", rom(), c.word, "--alphabet"});
    ASSERT_EQ(o.status, kExitSuccess) << o.err;
    std::uint32_t first = 0;
    ASSERT_GT(RelativeMatches(image_.data(), static_cast<std::uint32_t>(image_.size()), c.word,
                              &first, 1),
              0u);
    ASSERT_EQ(first, c.first);
    Tab expected;
    ASSERT_TRUE(WriteAlphabet(expected, c.lower, c.upper));
    Tab read;
    EXPECT_EQ(LoadTableFromText(read, o.out).LinesLeftOut, 0u);
    EXPECT_EQ(read.Counts, expected.Counts);
    for (std::size_t k = 0; k < 26; ++k) {
      EXPECT_EQ(read.Keys1[k], expected.Keys1[k]) << k;
      EXPECT_EQ(read.Texts1[k], expected.Texts1[k]) << k;
    }
    // 26 lines, each ending in CR LF, nothing else
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = o.out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 26u);
    EXPECT_TRUE(o.out.ends_with("\r\n"));
    EXPECT_FALSE(o.out.ends_with("\r\n\r\n"));
  }
  EXPECT_TRUE(
      RunWords({"relsearch", rom(), "cdefg", "--alphabet"}).out.starts_with("3E=a\r\n3F=b\r\n"));
  // "z" on the byte 05: the lower base -20 gives the window's eight-digit keys, as it writes them
  Bytes image(8, 0x00);
  image[2] = 0x05;
  image[3] = 0x06;
  Write(image);
  EXPECT_TRUE(RunWords({"relsearch", rom(), "z{", "--alphabet"}).out.starts_with("FFFFFFEC=a\r\n"));
  // "b" on the byte 00: the lower base -1 is a base like any other, not "none"
  image.assign(8, 0x00);
  image[3] = 0x01;
  Write(image);
  const Outcome minusOne = RunWords({"relsearch", rom(), "bc", "--alphabet"});
  EXPECT_EQ(minusOne.status, kExitSuccess);
  EXPECT_TRUE(minusOne.out.starts_with("FFFFFFFF=a\r\n00=b\r\n01=c\r\n")) << minusOne.out;
}

// The read-only subcommands leave the ROM exactly as it was, even a file its owner may not write.
TEST_F(SearchCommands, TheRomKeepsItsBytesAndMode) {
  ASSERT_EQ(::chmod(rom().c_str(), 0444), 0);
  const std::vector<std::vector<std::string>> cases = {{"find", rom(), "ab"},
                                                       {"pointer", rom(), "0x1234"},
                                                       {"relsearch", rom(), "abc"},
                                                       {"relsearch", rom(), "abc", "--alphabet"}};
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    EXPECT_NE(RunWords(words).status, kExitUsage);
    EXPECT_EQ(vexil::testing::ModeOf(rom()), 0444u);
    EXPECT_EQ(vexil::testing::ReadFile(rom()), std::string(image_.begin(), image_.end()));
  }
}

TEST_F(SearchCommands, AMissingRomIsAFailureNamingIt) {
  const std::string missing = (folder_ / "missing.bin").string();
  for (const auto& words : std::vector<std::vector<std::string>>{
           {"find", missing, "ab"}, {"pointer", missing, "1"}, {"relsearch", missing, "ab"}}) {
    const Outcome o = RunWords(words);
    EXPECT_EQ(o.status, kExitFailure);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vexil-cli: " + missing + ": " + std::strerror(ENOENT) + "\n");
  }
}

}  // namespace
}  // namespace vexil::cli
