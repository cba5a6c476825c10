// script dump and script insert through vexil-cli: a made-up game per address mapping dumped,
// its script made longer by a third and inserted into its own space plus a free range, the
// pointers then followed by hand; an unchanged script giving the same bytes; --check agreeing
// with the insert it stands for; refusals that name what is wrong and leave the ROM as it was;
// the usage errors; the help beside the manual pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "platform/text_encoding.h"
#include "tests/cli/cli_support.h"
#include "tools/script.h"

namespace vexil::cli::testing {
namespace {

namespace fs = std::filesystem;

// Letters whose runs never spell a dictionary entry's text ("the ", "you ") or the two-byte
// entry "qr", so that plain text encodes back byte for byte.
constexpr char kLetters[] = "abcdfgijklmnpsvwxz";

// 00 ends a string; 80 and 81 are dictionary words, F001 a name, 7172 ("qr") a two-byte entry
// whose letters typed one by one would read back as it.
std::string TableText() {
  // The "/=00" line declares the end code, while "00=[end]" gives the same byte a text, which is
  // why dumps close each string with <#[end]>. In the dumps a one-byte entry shows as <#the > and
  // a two-byte one as <!Hero>.
  return ScriptTableText("[Script test]\n/=00\n00=[end]\n80=the \n81=you \nF001=Hero\n7172=Q\n");
}

// One address mapping: the description, where the game keeps its table, strings and free range,
// and the pointer's value for a file offset and back, written out by hand.
struct Mapping {
  // This also becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* description;
  // The image's length in bytes; the table, the strings and the free range must all lie below it.
  std::uint32_t size;
  std::uint32_t table;  // the first pointer
  // Bytes per pointer. Pointer k stands at table + k * width.
  int width;
  bool big;
  std::uint32_t text;  // the first string
  const char* space;   // the --space range
  // These two are inverses over the offsets the tests use. They are kept apart from the tool's own
  // arithmetic, so that a mistake there cannot hide itself in the expected values.
  std::function<std::uint32_t(std::uint32_t)> value;
  std::function<std::uint32_t(std::uint32_t)> offset;
};

// Worked by hand, the first string's offset and pointer value are: gba 0x2000 and 0x08002000,
// gameboy 0x8100 and 0x4100, nes 0x200 and 0x81F0, lorom 0x8100 and 0x018100, hirom 0x10100 and
// 0x0100. A two-byte pointer cannot name a bank, so the gameboy and hirom free ranges lie in the
// same bank as the strings. A new mapping needs the same care, and a count of 12.
const Mapping kMappings[] = {
    {"gba", "at=0x1000 count=12 width=4 base=-0x08000000", 0x10000, 0x1000, 4, false, 0x2000,
     "0xF000-0xFFFF", [](std::uint32_t o) { return 0x08000000 + o; },
     [](std::uint32_t v) { return v - 0x08000000; }},
    // bank 2 of a Game Boy cartridge, seen at 4000h-7FFFh
    {"gameboy", "at=0x8000 count=12 width=2 base=0x4000", 0x10000, 0x8000, 2, false, 0x8100,
     "0xB000-0xBFFF", [](std::uint32_t o) { return o - 0x4000; },
     [](std::uint32_t v) { return v + 0x4000; }},
    // NES: 16-byte header, the first bank at 8000h
    {"nes", "at=0x10 count=12 base=-0x7FF0", 0x8010, 0x10, 2, false, 0x200, "0x7000-0x7FFF",
     [](std::uint32_t o) { return o - 0x10 + 0x8000; },
     [](std::uint32_t v) { return v - 0x8000 + 0x10; }},
    {"megadrive", "at=0x200 count=12 width=4 order=big", 0x10000, 0x200, 4, true, 0x1000,
     "0xF000-0xFFFF", [](std::uint32_t o) { return o; }, [](std::uint32_t v) { return v; }},
    // LoROM, 3-byte pointers: the strings in bank 01, the free range in bank 03
    {"lorom", "at=0x100 count=12 width=3 map=lorom", 0x20000, 0x100, 3, false, 0x8100,
     "0x18000-0x18FFF", [](std::uint32_t o) { return (o / 0x8000) << 16 | 0x8000 | (o & 0x7FFF); },
     [](std::uint32_t v) { return (v >> 16 & 0x7F) * 0x8000 + (v & 0x7FFF); }},
    // HiROM, 2-byte pointers into bank C1
    {"hirom", "at=0x100 count=12 map=hirom bank=0xC1", 0x20000, 0x100, 2, false, 0x10100,
     "0x1F000-0x1FFFF", [](std::uint32_t o) { return o & 0xFFFF; },
     [](std::uint32_t v) { return 0x10000 + v; }},
};

// Must equal the count=12 in every description above.
constexpr std::uint32_t kPointers = 12;
// The shared pointer must come first: MakeGame copies its string and value while building the
// later one.
constexpr std::uint32_t kSharing = 9, kShared = 4;  // pointer 9 names pointer 4's string

// Byte b is shifted by 8 * b in little-endian order and by 8 * (width - 1 - b) in big-endian
// order. The big-endian bytes 00 00 10 00 thus give 0x1000.
std::uint32_t ReadValue(const std::string& image, const Mapping& m, std::uint32_t k) {
  std::uint32_t value = 0;
  for (int b = 0; b < m.width; ++b) {
    // Without the cast to an unsigned byte, a value of 80 or above could be sign-extended and
    // spoil the higher bits.
    const auto byte = static_cast<std::uint8_t>(image[m.table + k * m.width + b]);
    value |= std::uint32_t{byte} << (8 * (m.big ? m.width - 1 - b : b));
  }
  return value;
}

// The mirror of ReadValue. Only the low `width` bytes are stored, so 0x4100 in a two-byte
// little-endian pointer becomes 00 41.
void WriteValue(std::string& image, const Mapping& m, std::uint32_t k, std::uint32_t value) {
  for (int b = 0; b < m.width; ++b) {
    image[m.table + k * m.width + b] =
        static_cast<char>(value >> (8 * (m.big ? m.width - 1 - b : b)));
  }
}

// The game: code-like bytes, the pointer table, and its strings one after another.
struct Game {
  std::string image;
  // Indexed by pointer number, so the shared string appears twice here though the image holds it
  // once.
  std::vector<std::string> strings;  // each pointer's bytes, end code included
};

// The same seed gives the same game everywhere: the standard fixes the output of mt19937, and
// plain remainders are used because the library's distributions may differ between
// implementations.
Game MakeGame(const Mapping& m, std::uint32_t seed = 7) {
  std::mt19937 rng(seed);
  Game game;
  game.image.resize(m.size);
  // The remainder plus 1 runs from 1 to 255. Zero bytes then come only from the strings and the
  // pointers, and StringAt can rely on the first zero after a string's start being its end.
  for (char& c : game.image) c = static_cast<char>(rng() % 255 + 1);  // no stray end codes
  // The strings are packed from here with no gaps between them. Tests that compute the old space,
  // or expect nothing left over, depend on this.
  std::uint32_t at = m.text;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    if (k == kSharing) {
      game.strings.push_back(game.strings[kShared]);
      // No bytes are added to the image for this pointer; it only repeats the earlier value, and
      // `at` stays where it was.
      WriteValue(game.image, m, k, ReadValue(game.image, m, kShared));
      continue;
    }
    std::string s;
    // From 6 to 25 one-byte picks. With the end code, and the two-byte name some strings carry, a
    // string is 7 to 28 bytes long.
    const std::size_t length = 6 + rng() % 20;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned pick = rng() % 12;
      // The 18 is the number of letters in kLetters and must follow it. A larger number would
      // reach the array's closing zero, which would end the string early.
      s += pick == 0 ? '\x80' : pick == 1 ? '\x81' : pick == 2 ? ' ' : kLetters[rng() % 18];
    }
    // Pointers 0, 5 and 10 get the name, so every game has a two-byte entry to dump whatever the
    // seed.
    if (k % 5 == 0) s += "\xF0\x01";
    s += '\0';
    // The replaced stretch is as long as the string, so the image keeps its size.
    game.image.replace(at, s.size(), s);
    game.strings.push_back(s);
    WriteValue(game.image, m, k, m.value(at));
    at += static_cast<std::uint32_t>(s.size());
  }
  return game;
}

// Each text made a third longer: letters before its end code.
std::string Lengthened(const std::string& script) {
  // The insertion point counts characters as dumped, so <#the > counts as seven though it is one
  // byte. With the end code at column 20, 20 / 3 + 1 = 7 letters are added. Label lines pass
  // unchanged. Applying it twice compounds: 20 becomes 27, then 37.
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    // getline takes off only the LF. The CR is dropped here so that every line can be closed with
    // CR LF again below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t end = line.rfind("<#[end]>");
    if (!line.empty() && line[0] != '@' && end != std::string::npos) {
      line.insert(end, std::string(end / 3 + 1, 'w'));
    }
    out += line + "\r\n";
  }
  return out;
}

// The bytes of the string at `offset`, end code included.
std::string StringAt(const std::string& image, std::uint32_t offset) {
  // An empty result means that no end code follows. A real string always has at least its end
  // code, so the two cannot be confused.
  const std::size_t end = image.find('\0', offset);
  return end == std::string::npos ? "" : image.substr(offset, end - offset + 1);
}

// Lays out one game on disk: the ROM, its table and its pointer description, in a folder of its
// own. The image is written once, in the constructor, so a test that alters its Game afterwards
// must write the ROM again itself.
class Files {
 public:
  Files(const Mapping& m, const Game& game) : m_(m) {
    WriteFile(Rom(), game.image);
    WriteFile(Table(), TableText());
    // The description comes after a comment line holding the mapping's name, so each dump also
    // passes over a comment.
    WriteFile(Description(), std::string("# ") + m.name + "\n" + m.description + "\n");
  }
  fs::path Rom() const { return scratch_ / "game.bin"; }
  fs::path Table() const { return scratch_ / "game.tbl"; }
  fs::path Description() const { return scratch_ / "game.ptr"; }
  fs::path operator/(const std::string& name) const { return scratch_ / name; }

  // The script comes back on standard output, so the result can be fed straight to ReadScript or
  // Insert.
  Outcome Dump(const fs::path& rom) const {
    return RunCli({"script", "dump", rom.string(), "--pointers", Description().string(), "-t",
                   Table().string()});
  }
  // Each call overwrites script.txt. Without -o or --check among the extra words, a successful
  // insert rewrites the ROM itself, so a test that needs the old bytes afterwards must take them
  // from its Game.
  Outcome Insert(const std::string& script, std::vector<std::string> more = {}) const {
    WriteFile(scratch_ / "script.txt", script);
    std::vector<std::string> words = {"script",       "insert",
                                      Rom().string(), (scratch_ / "script.txt").string(),
                                      "--pointers",   Description().string(),
                                      "-t",           Table().string()};
    words.insert(words.end(), more.begin(), more.end());
    return RunCli(words);
  }

 private:
  const Mapping& m_;
  TempFolder scratch_;
};

class ScriptMapping : public ::testing::TestWithParam<Mapping> {};

// The result is checked in two independent ways: first by following the pointers with the
// mapping's own arithmetic, then by dumping the new image and comparing it with the script that
// went in.
TEST_P(ScriptMapping, LongerByAThirdIntoItsOwnSpaceAndAFreeRange) {
  const Mapping& m = GetParam();
  const Game game = MakeGame(m);
  const Files files(m, game);
  const Outcome dumped = files.Dump(files.Rom());
  ASSERT_EQ(dumped.status, kExitSuccess) << dumped.err;
  const ScriptReading read = ReadScript(dumped.out, TextEncoding::Cp1250);
  ASSERT_TRUE(read.problems.empty());
  // Twelve pointers give eleven entries, because pointers 4 and 9 share one.
  ASSERT_EQ(read.entries.size(), kPointers - 1) << dumped.out;  // the shared string once
  const auto shared = std::find_if(read.entries.begin(), read.entries.end(),
                                   [](const ScriptEntry& e) { return e.pointers.size() == 2; });
  ASSERT_NE(shared, read.entries.end()) << dumped.out;
  EXPECT_EQ(shared->pointers[0].number, kShared);
  EXPECT_EQ(shared->pointers[1].number, kSharing);
  // For the gba mapping this is 0x1000 + 9 * 4 = 0x1024.
  EXPECT_EQ(shared->pointers[1].at, m.table + kSharing * m.width);
  EXPECT_NE(dumped.out.find("<#the >"), std::string::npos);
  EXPECT_NE(dumped.out.find("<!Hero>"), std::string::npos);

  const std::string script = Lengthened(dumped.out);
  const fs::path out = files / "out.bin";
  const Outcome inserted = files.Insert(script, {"--space", m.space, "-o", out.string()});
  ASSERT_EQ(inserted.status, kExitSuccess) << inserted.err;
  EXPECT_EQ(inserted.out, "");
  EXPECT_EQ(ReadFile(files.Rom()), game.image) << "-o leaves the ROM alone";

  // The pointers followed by hand: each names its string made longer, letters before its end.
  const std::string result = ReadFile(out);
  ASSERT_EQ(result.size(), game.image.size());
  std::vector<std::uint32_t> places;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    // Checked against the image's size before use, since a wrong pointer would otherwise send
    // StringAt past the end.
    const std::uint32_t offset = m.offset(ReadValue(result, m, k));
    ASSERT_LT(offset, result.size()) << "pointer " << k;
    std::string wanted = game.strings[k];
    // The end code comes off here and goes back on after the added letters, as Lengthened puts
    // them in front of it.
    wanted.pop_back();
    // The letters added are a third of the text's dumped length, forms counted as written.
    const std::size_t entry = k == kSharing ? kShared : k < kSharing ? k : k - 1;
    // Must stay the same sum as in Lengthened. It is taken from the dumped text and not from the
    // bytes, whose count is smaller wherever an entry is written out as a form.
    wanted += std::string(read.entries[entry].text.rfind("<#[end]>") / 3 + 1, 'w') + '\0';
    EXPECT_EQ(StringAt(result, offset), wanted) << "pointer " << k << " at " << offset;
    places.push_back(offset);
  }
  EXPECT_EQ(places[kShared], places[kSharing]);
  const ByteRange space = ParseByteRange(m.space).value();
  // Both ends of the range belong to it. Without this check the test could pass with the free
  // range never used.
  EXPECT_TRUE(std::any_of(places.begin(), places.end(), [&](std::uint32_t p) {
    return p >= space.first && p <= space.last;
  })) << "the old space alone cannot hold strings a third longer";

  // Dumped again, the texts are the longer ones.
  const Outcome again = files.Dump(out);
  ASSERT_EQ(again.status, kExitSuccess) << again.err;
  const ScriptReading reread = ReadScript(again.out, TextEncoding::Cp1250);
  const ScriptReading wantedScript = ReadScript(script, TextEncoding::Cp1250);
  ASSERT_EQ(reread.entries.size(), wantedScript.entries.size());
  // Only texts and pointers are compared. The places are left out, because the strings have moved.
  for (std::size_t e = 0; e < reread.entries.size(); ++e) {
    EXPECT_EQ(reread.entries[e].text, wantedScript.entries[e].text);
    EXPECT_EQ(reread.entries[e].pointers, wantedScript.entries[e].pointers);
  }
}

// The free range is offered but must not be used: strings that have not changed stay where they
// are. Inserting without -o and comparing the whole image catches a moved string as well as a
// changed pointer.
TEST_P(ScriptMapping, UnchangedScriptGivesTheSameBytesInPlace) {
  const Mapping& m = GetParam();
  const Game game = MakeGame(m, 11);
  const Files files(m, game);
  const Outcome dumped = files.Dump(files.Rom());
  ASSERT_EQ(dumped.status, kExitSuccess) << dumped.err;
  const Outcome inserted = files.Insert(dumped.out, {"--space", m.space});
  ASSERT_EQ(inserted.status, kExitSuccess) << inserted.err;
  EXPECT_EQ(ReadFile(files.Rom()), game.image);
}

INSTANTIATE_TEST_SUITE_P(Mappings, ScriptMapping, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- refusals ----------------------------------------------------------------------------------

const Mapping& Gba() {
  // The tests below quote this mapping's numbers in their expected messages (0x1004, 0x2000, size
  // 0x10000), so it must remain the first of the list.
  return kMappings[0];
}

// The first line of the script that is a text (not a label), counted from 1.
std::size_t FirstTextLine(const std::string& script) {
  // A blank line in a CR LF script reads as a lone CR and is passed over. With no text at all the
  // result is 0, which is no valid line number.
  std::istringstream in(script);
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line[0] != '@' && line != "\r") return number;
  }
  return 0;
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` fails the test but does not stop it. Otherwise a change in the dump's format
  // would hand over an unaltered script, and the refusal would seem to have gone wrong for another
  // reason.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One way to spoil a good script. Both functions take the dumped script, so an expected message
// can be worked out from it, such as the number of its first text line.
struct Refusal {
  const char* name;
  // The script to insert, from the dumped one.
  std::function<std::string(const std::string&)> script;
  // Added after the usual arguments of the insert; ScriptRefusal appends --check to a copy of them
  // in its second round.
  std::vector<std::string> options;
  // What stderr must hold, from the dumped script.
  std::function<std::vector<std::string>(const std::string&)> said;
};

// Every text's first letter made "ł", which the table does not write.
const Refusal kRefusals[] = {
    {"no_room",
     [](const std::string& s) { return Lengthened(Lengthened(s)); },
     {},
     [](const std::string&) {
       // No --space is given, so only the old strings' own bytes can be used. The pointer number
       // and the byte counts depend on the generated game, so only the fixed parts of the message
       // are named.
       return std::vector<std::string>{"No room for the text of pointer ", "bytes short.",
                                       "Nothing was written."};
     }},
    {"no_room_in_a_small_space",
     [](const std::string& s) { return Lengthened(Lengthened(s)); },
     {"--space", "0xF000-0xF00F"},
     [](const std::string&) {
       // The range adds just 16 bytes, F000 to F00F with both ends counted, far less than the
       // added letters need.
       return std::vector<std::string>{"No room for the text of pointer", "Nothing was written."};
     }},
    {"unknown_character",
     [](const std::string& s) {
       // The letter goes in front of the first text, hence column 1 in the expected message. The
       // lines keep their CR here, since only the LF is cut off and put back.
       const std::size_t line = FirstTextLine(s);
       std::istringstream in(s);
       std::string out, text;
       for (std::size_t n = 1; std::getline(in, text); ++n) {
         if (n == line) text = "\xB3" + text;  // "ł" in Windows-1250
         out += text + "\n";
       }
       return out;
     },
     {},
     [](const std::string& s) {
       return std::vector<std::string>{"script.txt: Line " + std::to_string(FirstTextLine(s)) +
                                       ", column 1: no table entry writes the character \"ł\"."};
     }},
    {"unknown_name",
     [](const std::string& s) { return ReplaceFirst(s, "<#the >", "<#thee>"); },
     {},
     [](const std::string&) {
       // The form is well written but matches no entry: it differs from the real <#the > only in
       // its last character.
       return std::vector<std::string>{"\"<#thee>\" names no table entry."};
     }},
    {"does_not_decode_back",
     [](const std::string& s) { return ReplaceFirst(s, "0x2000\r\n", "0x2000\r\nqr"); },
     {},
     [](const std::string&) {
       return std::vector<std::string>{
           "script.txt:2: The text of pointer 0 gives bytes that read "
           "back as \"<!Q>",
           ", not \"qr"};
     }},
    {"no_end_code",
     [](const std::string& s) { return ReplaceFirst(s, "<#[end]>", ""); },
     {},
     [](const std::string&) {
       // The first end code in the script belongs to pointer 0, whose text is then left with none.
       return std::vector<std::string>{"does not end with an end code (00)"};
     }},
    {"end_code_inside",
     [](const std::string& s) { return ReplaceFirst(s, "<#[end]>", "<$00>a<#[end]>"); },
     {},
     [](const std::string&) {
       // <$00> writes the raw byte 00, the end code, with a letter still to come after it. A game
       // would stop reading there.
       return std::vector<std::string>{"an end code stands inside the text of pointer 0"};
     }},
    {"pointer_missing",
     [](const std::string& s) {
       // Cuts everything from the label of pointer 2 up to the label of pointer 3, so the text
       // goes along with its label. Pointer 2 stands at 0x1000 + 2 * 4 = 0x1008.
       const std::size_t from = s.find("@2 at");
       return s.substr(0, from) + s.substr(s.find("@3 at"));
     },
     {},
     [](const std::string&) {
       // No line of the script can be blamed for a label that is absent, so the message names the
       // file alone.
       return std::vector<std::string>{"script.txt: No label names pointer 2 at 0x1008"};
     }},
    {"pointer_moved",
     [](const std::string& s) { return ReplaceFirst(s, "@1 at 0x1004", "@1 at 0x1005"); },
     {},
     [](const std::string&) {
       // Pointer 1 of a four-byte table at 0x1000 stands at 0x1004; the altered label claims one
       // byte more.
       return std::vector<std::string>{
           "The label puts pointer 1 at 0x1005, the pointer tables at 0x1004"};
     }},
    {"bad_label",
     [](const std::string& s) { return ReplaceFirst(s, "@1 at 0x1004", "@1 ta 0x1004"); },
     {},
     [](const std::string&) {
       return std::vector<std::string>{"script.txt:4: Column", "the label is not"};
     }},
    {"space_outside",
     [](const std::string& s) { return Lengthened(s); },
     {"--space", "0xF000-0x10000"},
     [](const std::string&) {
       // The end of a range is its last byte, so in an image of 0x10000 bytes 0xFFFF is the
       // highest allowed and 0x10000 is one too many.
       return std::vector<std::string>{
           "The range --space 0xF000-0x10000 reaches past the end of the image (size 0x10000)."};
     }},
};

class ScriptRefusal : public ::testing::TestWithParam<Refusal> {};

// Each refusal is tried twice, as a real insert and with --check, and both must fail with the same
// messages. The facts recorded once before the loop serve both rounds, so a write in the first
// would also show in the second.
TEST_P(ScriptRefusal, NamesWhatIsWrongAndLeavesTheRomAsItWas) {
  const Refusal& refusal = GetParam();
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const Outcome dumped = files.Dump(files.Rom());
  ASSERT_EQ(dumped.status, kExitSuccess) << dumped.err;
  AgeFile(files.Rom());
  const FileFacts before = FileFacts::Of(files.Rom());
  for (const bool check : {false, true}) {
    std::vector<std::string> options = refusal.options;
    if (check) options.push_back("--check");
    const Outcome outcome = files.Insert(refusal.script(dumped.out), options);
    EXPECT_EQ(outcome.status, kExitFailure) << outcome.err;
    EXPECT_EQ(outcome.out, "") << "nothing of a layout is printed for a refused insert";
    for (const std::string& part : refusal.said(dumped.out)) {
      EXPECT_NE(outcome.err.find(part), std::string::npos) << part << "\n" << outcome.err;
    }
    EXPECT_TRUE(FileFacts::Of(files.Rom()) == before);
  }
}

INSTANTIATE_TEST_SUITE_P(Refusals, ScriptRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Three rounds of lengthening compound: a text of 30 dumped characters grows to 41, 55 and then
// 74. With no --space given, the strings have to compete for their old bytes.
TEST(ScriptNoRoom, EveryStringWithoutRoomIsNamedOnItsLabelsLineWithTheShortfall) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const Outcome dumped = files.Dump(files.Rom());
  const std::string script = Lengthened(Lengthened(Lengthened(dumped.out)));
  const Outcome outcome = files.Insert(script);
  ASSERT_EQ(outcome.status, kExitFailure);
  // Keeps the script's lines, so that a message's line number can be looked up and shown to be
  // that of the label it speaks of.
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::istringstream err(outcome.err);
  std::size_t named = 0;
  for (std::string line; std::getline(err, line);) {
    unsigned number = 0, pointer = 0;
    unsigned long long bytes = 0, shortBy = 0;
    const std::string prefix = "vexil-cli: " + (files / "script.txt").string() + ":";
    // Messages that do not start with the script's path and a colon are not about one line of it,
    // and are skipped.
    if (line.rfind(prefix, 0) != 0) continue;
    ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(),
                          "%u: No room for the text of pointer %u (%llu bytes): the largest free "
                          "gap is %llu bytes short.",
                          &number, &pointer, &bytes, &shortBy),
              4)
        << line;
    // Line numbers count from 1. A zero would make the index below wrap round to a huge value.
    ASSERT_GE(number, 1u);
    EXPECT_EQ(lines[number - 1].rfind("@" + std::to_string(pointer) + " at", 0), 0u) << line;
    EXPECT_GT(shortBy, 0u);
    // The shortfall is the string's length less the largest gap, so it reaches the full length
    // only when no gap is left.
    EXPECT_LE(shortBy, bytes);
    ++named;
  }
  // Tripled texts: the old space holds a few of them at most, never all.
  EXPECT_GE(named, 6u) << outcome.err;
}

// Pointer 3 stands at 0x100C and its value less 0x08000000 is 0xFF0000, beyond the 0x10000 bytes
// of the image. Pointer 7 stands at 0x101C and 0x10 less the same base is -0x7FFFFF0. Both are
// reported in one run, and the offset below zero is printed with its sign.
TEST(ScriptPointers, PointingOutsideTheImageIsRefusedByDumpAndInsert) {
  Game game = MakeGame(Gba());
  const std::string good = game.image;
  WriteValue(game.image, Gba(), 3, 0x08FF0000);
  WriteValue(game.image, Gba(), 7, 0x00000010);  // below the cartridge's base
  const Files files(Gba(), game);
  AgeFile(files.Rom());
  const FileFacts before = FileFacts::Of(files.Rom());
  const Outcome dumped = files.Dump(files.Rom());
  EXPECT_EQ(dumped.status, kExitFailure);
  EXPECT_EQ(dumped.out, "");
  const std::string rom = "vexil-cli: " + files.Rom().string() + ": ";
  EXPECT_NE(dumped.err.find(rom + "Pointer 3 at 0x100C (value 0x8FF0000) points at 0xFF0000, "
                                  "outside the image (size 0x10000)."),
            std::string::npos)
      << dumped.err;
  EXPECT_NE(dumped.err.find("Pointer 7 at 0x101C (value 0x10) points at -0x7FFFFF0"),
            std::string::npos)
      << dumped.err;
  // A script dumped before the pointers went wrong.
  WriteFile(files.Rom(), good);
  // A broken ROM yields no script, so the sound image is put in place just long enough to dump
  // one. The broken image then returns, and its facts are recorded afresh, since both writes
  // touched the file.
  const std::string script = files.Dump(files.Rom()).out;
  WriteFile(files.Rom(), game.image);
  AgeFile(files.Rom());
  const FileFacts broken = FileFacts::Of(files.Rom());
  const Outcome inserted = files.Insert(script);
  EXPECT_EQ(inserted.status, kExitFailure);
  EXPECT_NE(inserted.err.find("Pointer 3 at 0x100C"), std::string::npos) << inserted.err;
  EXPECT_TRUE(FileFacts::Of(files.Rom()) == broken);
  (void)before;
}

// --- --check -----------------------------------------------------------------------------------

TEST(ScriptCheck, PrintsTheLayoutThatTheInsertThenWrites) {
  const Mapping& m = Gba();
  const Game game = MakeGame(m);
  const Files files(m, game);
  const std::string script = Lengthened(files.Dump(files.Rom()).out);
  AgeFile(files.Rom());
  const FileFacts before = FileFacts::Of(files.Rom());
  // The same script and space go first to --check and then to a real insert, so each printed row
  // can be held against the image that the insert writes.
  const Outcome check = files.Insert(script, {"--space", m.space, "--check"});
  ASSERT_EQ(check.status, kExitSuccess) << check.err;
  EXPECT_TRUE(FileFacts::Of(files.Rom()) == before) << "--check writes nothing";

  const fs::path out = files / "out.bin";
  ASSERT_EQ(files.Insert(script, {"--space", m.space, "-o", out.string()}).status, kExitSuccess);
  const std::string result = ReadFile(out);
  std::istringstream in(check.out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "  line  pointers        old offset      length  new offset      length");
  std::size_t rows = 0;
  // The loop ends with the "Strings:" line still in `line`; the check after the loop relies on
  // that.
  while (std::getline(in, line) && line.rfind("Strings:", 0) != 0) {
    unsigned number = 0, oldAt = 0, oldLength = 0, newAt = 0, newLength = 0;
    char pointers[32] = {};
    // The six conversions follow the heading's columns. The pointers are read as one word, at most
    // 31 characters, which leaves room in the array for the closing zero.
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %31s 0x%X %u 0x%X %u", &number, pointers, &oldAt,
                          &oldLength, &newAt, &newLength),
              6)
        << line;
    // stoul stops at the first character that is no digit, so a row for a shared string gives its
    // first pointer.
    const unsigned first = static_cast<unsigned>(std::stoul(pointers));
    // Where the insert put the string is where the check said, at the length it said.
    EXPECT_EQ(m.offset(ReadValue(result, m, first)), newAt) << line;
    EXPECT_EQ(StringAt(result, newAt).size(), newLength) << line;
    EXPECT_EQ(StringAt(game.image, oldAt), game.strings[first]) << line;
    EXPECT_EQ(oldLength, game.strings[first].size()) << line;
    EXPECT_NE(line.find("new bytes"), std::string::npos) << line;
    ++rows;
  }
  EXPECT_EQ(rows, kPointers - 1);
  // Counted from the two images and not assumed to be 12: a string may get new bytes and still
  // start where it did, which leaves its pointer as it was.
  std::size_t changed = 0;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    changed += ReadValue(result, m, k) != ReadValue(game.image, m, k);
  }
  // Lengthened changes each of the eleven texts, so none may be counted as unchanged.
  EXPECT_EQ(line,
            "Strings: 11 (0 unchanged, 11 with new bytes, 0 on another's bytes); pointers "
            "changed: " +
                std::to_string(changed) + ".");
  // After the count come exactly two more lines, the space and what is left of it. The range F000
  // to FFFF counts both ends, which makes 4096 bytes.
  std::getline(in, line);
  EXPECT_EQ(line.rfind("Space: 0x2000-", 0), 0u) << line;
  EXPECT_NE(line.find(", 0xF000-0xFFFF (4096 bytes)."), std::string::npos) << line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("Left: ", 0), 0u) << line;
  EXPECT_FALSE(std::getline(in, line)) << line;
}

// The old strings lie packed without gaps and all stay, so the space they form has nothing left
// over.
TEST(ScriptCheck, UnchangedScriptLeavesEveryStringWhereItIs) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const Outcome check = files.Insert(files.Dump(files.Rom()).out, {"--check"});
  ASSERT_EQ(check.status, kExitSuccess) << check.err;
  EXPECT_NE(check.out.find("Strings: 11 (11 unchanged, 0 with new bytes, 0 on another's bytes); "
                           "pointers changed: 0."),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("Left: 0 bytes: none."), std::string::npos) << check.out;
}

TEST(ScriptCheck, PolishColumnsLineUpWithTheRows) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const std::string script = files.Dump(files.Rom()).out;
  // Files::Insert has no way to choose a language, so the script is written and the command given
  // by hand.
  WriteFile(files / "script.txt", script);
  const Outcome check =
      RunCli({"script", "insert", files.Rom().string(), (files / "script.txt").string(),
              "--pointers", files.Description().string(), "-t", files.Table().string(), "--check"},
             Language::Polish);
  ASSERT_EQ(check.status, kExitSuccess) << check.err;
  std::istringstream in(check.out);
  std::string head, row;
  std::getline(in, head);
  std::getline(in, row);
  EXPECT_NE(row.find("bez zmian"), std::string::npos) << row;
  // Each column's last character stands above the row's: counted in characters, not bytes.
  const auto characters = [](const std::string& text, std::size_t bytes) {
    // In UTF-8 every byte of the form 10xxxxxx continues a character, so counting the other bytes
    // counts characters. "długość" is 10 bytes but 7 characters.
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes; ++i)
      n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
  };
  // The first "długość" in the heading is the old length; the new length has a column of the same
  // name further on.
  const std::size_t oldLengthEnd = head.find("długość") + std::string("długość").size();
  std::istringstream cells(row);
  std::string cell;
  // Reads the line number, pointers, old offset and old length. The position after the fourth is
  // the byte just past the old length, which is valid because more cells follow it.
  for (int k = 0; k < 4; ++k) cells >> cell;
  const std::size_t rowEnd = static_cast<std::size_t>(cells.tellg());
  EXPECT_EQ(characters(head, oldLengthEnd), characters(row, rowEnd)) << head << "\n" << row;
  // One leading blank here against two in the English heading: "linia" is a letter longer than
  // "line", and the column stays six wide.
  EXPECT_EQ(head.rfind(" linia  wskaźniki", 0), 0u) << head;
}

// --- --fill ------------------------------------------------------------------------------------

TEST(ScriptFill, FreedBytesOfTheOldStringsTakeTheFillOrKeepWhatTheyHeld) {
  const Mapping& m = Gba();
  const Game game = MakeGame(m);
  const Files files(m, game);
  const std::string script = Lengthened(files.Dump(files.Rom()).out);
  // Becomes the offset just past the last old string. The sharing pointer is left out, as it has
  // no bytes of its own and would push the end too far.
  std::uint32_t oldEnd = m.text;
  for (std::uint32_t k = 0; k < kPointers; ++k) {
    if (k != kSharing) oldEnd += static_cast<std::uint32_t>(game.strings[k].size());
  }
  // The same insert runs without and with --fill, each into its own file, so both are measured
  // against the same original image.
  for (const bool fill : {false, true}) {
    const fs::path out = files / (fill ? "filled.bin" : "kept.bin");
    std::vector<std::string> options = {"--space", m.space, "-o", out.string()};
    if (fill) options.insert(options.end(), {"--fill", "FF"});
    ASSERT_EQ(files.Insert(script, options).status, kExitSuccess);
    const std::string result = ReadFile(out);
    // Marks every byte that a new string now holds. The shared string is marked twice, which does
    // no harm.
    std::vector<bool> taken(result.size(), false);
    for (std::uint32_t k = 0; k < kPointers; ++k) {
      const std::uint32_t at = m.offset(ReadValue(result, m, k));
      for (std::size_t i = 0; i < StringAt(result, at).size(); ++i) taken[at + i] = true;
    }
    std::size_t freed = 0;
    // Within the old strings, a byte that no new string took must be FF with --fill and the
    // original byte without it.
    for (std::uint32_t at = m.text; at < oldEnd; ++at) {
      if (taken[at]) continue;
      ++freed;
      EXPECT_EQ(result[at], fill ? '\xFF' : game.image[at]) << "byte " << at;
    }
    // Guards the loop above: had no byte been freed, it would have compared nothing and passed.
    EXPECT_GT(freed, 0u);
    // Outside the old strings, the new ones and the pointers, nothing changed.
    for (std::uint32_t at = 0; at < result.size(); ++at) {
      // The pointers may differ, so their table is left out of the comparison; for gba that is
      // 0x1000 to 0x102F.
      const bool pointer = at >= m.table && at < m.table + kPointers * m.width;
      if (!taken[at] && !pointer && (at < m.text || at >= oldEnd)) {
        ASSERT_EQ(result[at], game.image[at]) << "byte " << at;
      }
    }
  }
}

// --- arguments ---------------------------------------------------------------------------------

struct Usage {
  // Only a word equal to one of these names is replaced by a path; every other word is passed on
  // as it stands.
  std::vector<std::string>
      words;  // after "script"; ROM, SCRIPT and DESCRIPTION stand for the files
  const char* said;
};

// The columns in the expected messages count from 1 within the description given on the command
// line: in "at=0x1000 count=12 width=5" the word "width" starts at 20 and its value stands at 26.
// The misspelt "widht" is deliberate.
const Usage kUsages[] = {
    {{}, "too few arguments"},
    {{"dump"}, "too few arguments"},
    {{"copy", "ROM", "--pointers", "DESCRIPTION"}, "unknown action 'copy' (dump or insert)"},
    {{"dump", "ROM"}, "script needs --pointers DESCRIPTION"},
    {{"dump", "ROM", "SCRIPT", "--pointers", "DESCRIPTION"}, "too many arguments: '"},
    {{"insert", "ROM", "--pointers", "DESCRIPTION"}, "too few arguments"},
    {{"dump", "ROM", "--pointers", "DESCRIPTION", "--space", "1-2"},
     "option '--space' belongs to script insert"},
    {{"dump", "ROM", "--pointers", "DESCRIPTION", "--check"},
     "option '--check' belongs to script insert"},
    {{"dump", "ROM", "--pointers", "DESCRIPTION", "--fill", "FF"},
     "option '--fill' belongs to script insert"},
    {{"dump", "ROM", "--pointers", "DESCRIPTION", "--pointers", "DESCRIPTION"},
     "option '--pointers' given twice (one description holds several pointer tables)"},
    {{"dump", "ROM", "--pointers", "at=0x1000 count=12 widht=4"},
     "--pointers: Column 20: unknown key \"widht\""},
    {{"dump", "ROM", "--pointers", "at=0x1000 count=12 width=5"},
     "--pointers: Column 26: the width \"5\" is none of 2, 3 and 4."},
    {{"dump", "ROM", "--pointers", "count=12"}, "--pointers: "},
    {{"dump", "ROM", "--pointers", "DESCRIPTION", "--end", "0"}, "'0' is no list of end codes"},
    {{"insert", "ROM", "SCRIPT", "--pointers", "DESCRIPTION", "--space", "0x20-0x10"},
     "'0x20-0x10' is no range START-END"},
    {{"insert", "ROM", "SCRIPT", "--pointers", "DESCRIPTION", "--fill", "1FF"},
     "'1FF' is no byte (HH)"},
    {{"insert", "ROM", "SCRIPT", "--pointers", "DESCRIPTION", "--check", "-o", "x.bin"},
     "--check writes nothing: it takes no -o"},
};

class ScriptUsage : public ::testing::TestWithParam<Usage> {};

// The ROM, the script and the description are all good, so the complaint can only be about the
// arguments themselves. Such an error has its own status and ends with a pointer to the command's
// help.
TEST_P(ScriptUsage, IsAUsageErrorThatWritesNothing) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  WriteFile(files / "script.txt", files.Dump(files.Rom()).out);
  AgeFile(files.Rom());
  const FileFacts before = FileFacts::Of(files.Rom());
  std::vector<std::string> words = {"script"};
  for (const std::string& word : GetParam().words) {
    words.push_back(word == "ROM"           ? files.Rom().string()
                    : word == "SCRIPT"      ? (files / "script.txt").string()
                    : word == "DESCRIPTION" ? files.Description().string()
                                            : word);
  }
  const Outcome outcome = RunCli(words);
  EXPECT_EQ(outcome.status, kExitUsage) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(GetParam().said), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("try 'vexil-cli script --help'"), std::string::npos);
  EXPECT_TRUE(FileFacts::Of(files.Rom()) == before);
}

INSTANTIATE_TEST_SUITE_P(Usages, ScriptUsage, ::testing::ValuesIn(kUsages));

TEST(ScriptDescriptionFile, ItsFaultIsNamedWithItsLineAndColumn) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  WriteFile(files.Description(),
            "# two tables\nat=0x1000 count=6 width=4 base=-0x08000000\n"
            "at=0x1010 count=6 width=4 base=-0x08000000\n");
  const Outcome outcome = files.Dump(files.Rom());
  EXPECT_EQ(outcome.status, kExitFailure);
  EXPECT_EQ(outcome.err, "vexil-cli: " + files.Description().string() +
                             ":3: Column 1: the table shares bytes with the table of line 2.\n")
      << outcome.err;
  // --end takes the place of a table's end code, so the missing description is what stops the
  // command.
  const Outcome missing = RunCli({"script", "dump", files.Rom().string(), "--pointers",
                                  (files / "none.ptr").string(), "--end", "00"});
  EXPECT_EQ(missing.status, kExitFailure);
  EXPECT_NE(missing.err.find("none.ptr: No such file or directory"), std::string::npos)
      << missing.err;
}

// The second table starts at 0x1018, right where the first ends, so its pointers go on as 6 to 11
// and the dump must equal that of one table of twelve. Pointer 9 is then found in the second table
// and still shares a label with pointer 4 in the first. The second line also shows that commas may
// separate the keys.
TEST(ScriptDescriptionFile, SeveralTablesNumberTheirPointersInTurn) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  WriteFile(files.Description(),
            "at=0x1000 count=6 width=4 base=-0x08000000  # the first half\n"
            "at=0x1018, count=6, width=4, base=-0x08000000\n");
  const Outcome split = files.Dump(files.Rom());
  ASSERT_EQ(split.status, kExitSuccess) << split.err;
  const Outcome inline_ =
      RunCli({"script", "dump", files.Rom().string(), "--pointers",
              "at=0x1000 count=12 width=4 base=-0x08000000", "-t", files.Table().string()});
  ASSERT_EQ(inline_.status, kExitSuccess) << inline_.err;
  EXPECT_EQ(split.out, inline_.out);
  EXPECT_NE(split.out.find("@4 at 0x1010, 9 at 0x1024 -> "), std::string::npos) << split.out;
}

TEST(ScriptEndCodes, TheTablesCodeOrEndAndARefusalWithoutEither) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const Outcome byTable = files.Dump(files.Rom());
  ASSERT_EQ(byTable.status, kExitSuccess);
  std::string noCode = TableText();
  // Removes only the five characters of the "/" line. The entry 00=[end] stays, so the later dump
  // with --end 00 can match the one made with the full table.
  noCode.erase(noCode.find("/=00\n"), 5);
  WriteFile(files.Table(), noCode);
  const Outcome refused = files.Dump(files.Rom());
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_EQ(refused.err, "vexil-cli: " + files.Table().string() +
                             ": The table has no end code (a \"/\" line): give the end codes "
                             "with --end HH[,HH...].\n");
  const Outcome byOption =
      RunCli({"script", "dump", files.Rom().string(), "--pointers", files.Description().string(),
              "-t", files.Table().string(), "--end", "00"});
  ASSERT_EQ(byOption.status, kExitSuccess) << byOption.err;
  EXPECT_EQ(byOption.out, byTable.out);
  // Here the end code is given as an entry's text and not as hex digits, which the command
  // refuses.
  WriteFile(files.Table(), ReplaceFirst(TableText(), "/=00", "/=[end]"));
  const Outcome notHex = files.Dump(files.Rom());
  EXPECT_NE(notHex.err.find("The table's end code (/) \"[end]\" is no hex digits"),
            std::string::npos)
      << notHex.err;
}

// The file must hold the same bytes as standard output, CR LF line ends included, and nothing may
// be printed besides.
TEST(ScriptDump, ToAFileAsToStandardOutputWithCrLf) {
  const Game game = MakeGame(Gba());
  const Files files(Gba(), game);
  const Outcome toStdout = files.Dump(files.Rom());
  const fs::path out = files / "dumped.txt";
  const Outcome toFile =
      RunCli({"script", "dump", files.Rom().string(), "--pointers", files.Description().string(),
              "-t", files.Table().string(), "-o", out.string()});
  ASSERT_EQ(toFile.status, kExitSuccess) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(out), toStdout.out);
  EXPECT_EQ(toStdout.out.rfind("@0 at 0x1000 -> 0x2000\r\n", 0), 0u) << toStdout.out;
}

// --- help --------------------------------------------------------------------------------------

TEST(ScriptHelp, NamesEveryOptionInBothLanguagesAndBothManualPages) {
  // The option names come from the command's own rules, so an option added there fails this test
  // until both help texts and both manual pages name it.
  const auto subcommands = Subcommands();
  const auto script = std::find_if(subcommands.begin(), subcommands.end(),
                                   [](const Subcommand& s) { return s.name == "script"; });
  ASSERT_NE(script, subcommands.end());
  const Outcome english = RunCli({"script", "--help"});
  const Outcome polish = RunCli({"script", "--help"}, Language::Polish);
  EXPECT_EQ(english.out, std::string(kScriptHelp.English));
  EXPECT_EQ(polish.out, std::string(kScriptHelp.Polish));
  EXPECT_EQ(RunCli({"help", "script"}).out, english.out);
  EXPECT_EQ(RunCli({"script", "insert", "--help"}).out, english.out);
  // The manual pages are read from the source tree, two levels above the test data.
  const fs::path cli = fs::path(VEXIL_TEST_DATA) / ".." / ".." / "cli";
  const std::string pages[] = {ReadFile(cli / "vexil-cli.1"), ReadFile(cli / "vexil-cli.pl.1")};
  for (const OptionRule& option : script->options) {
    const std::string name = "--" + std::string(option.longName);
    EXPECT_NE(english.out.find(name), std::string::npos) << name;
    EXPECT_NE(polish.out.find(name), std::string::npos) << name;
    std::string roff;
    // The manual pages write a hyphen in an option as a backslash and a hyphen, so "--space" is
    // looked for as "\-\-space".
    for (const char c : name) roff += c == '-' ? "\\-" : std::string(1, c);
    for (const std::string& page : pages) EXPECT_NE(page.find(roff), std::string::npos) << name;
  }
  EXPECT_NE(RunCli({"--help"}).out.find("  script     a script through pointer tables"),
            std::string::npos);
}

}  // namespace
}  // namespace vexil::cli::testing
