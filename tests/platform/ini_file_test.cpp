#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/temp_files.h"

namespace vexil {
namespace {

using vexil::testing::InOutErrorOf, vexil::testing::ReadFile, vexil::testing::TempFolder,
    vexil::testing::WriteFile;

// With a text given, that text is the content, so no file called "unused.ini" has to exist.
IniFile FromText(std::string_view text) {
  return IniFile("unused.ini", text);
}

// Tells a missing key from an empty value, which a fallback alone cannot. If "(fallback)" ever
// comes out of here, ValueExists and ReadString disagree about the key.
std::optional<std::string> Lookup(const IniFile& ini, const char* section, const char* key) {
  if (!ini.ValueExists(section, key)) return std::nullopt;
  return ini.ReadString(section, key, "(fallback)");
}

// `what` is shown when a case fails; it is not used as a test name, so it may contain blanks.
struct ReadCase {
  const char* what;
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> value;  // nothing: the key is missing
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsTheValue) {
  const ReadCase& c = GetParam();
  const IniFile ini = FromText(c.text);
  EXPECT_EQ(Lookup(ini, c.section, c.key), c.value) << c.what;
  // For a missing key this expects the caller's fallback, and for an empty value the empty string.
  EXPECT_EQ(ini.ReadString(c.section, c.key, "(fallback)"), c.value.value_or("(fallback)"));
}

const ReadCase kReadCases[] = {
    {"plain", "[EMU]\nNES=/usr/bin/fceux\n", "EMU", "NES", "/usr/bin/fceux"},
    {"names in any case", "[dlugosc]\nLINI=64\n", "Dlugosc", "Lini", "64"},
    {"carriage returns", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w"},
    {"no line end at the end", "[A]\nk=v", "A", "k", "v"},
    {"blanks around names and value", "  [ A ]  \n\t k \t= \t v w \t\n", "A", "k", "v w"},
    {"quotes around a value", "[A]\nk= \" v \" \n", "A", "k", " v "},
    {"a lone quote stays", "[A]\nk=\"\n", "A", "k", "\""},
    {"the first equals sign splits", "[A]\nk=a=b\n", "A", "k", "a=b"},
    {"an empty value", "[A]\nk=\n", "A", "k", ""},
    {"first key wins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
    {"first section wins", "[A]\nx=1\n[a]\nk=2\n", "A", "k", std::nullopt},
    {"the first section's key", "[A]\nk=1\n[B]\n[a]\nk=2\n", "A", "k", "1"},
    {"keys before any section", "k=1\n[A]\n", "A", "k", std::nullopt},
    {"a key of another section", "[A]\nk=1\n[B]\n", "B", "k", std::nullopt},
    {"text after the bracket", "[A] note\nk=1\n", "A", "k", "1"},
    {"a header without its bracket", "[A\nk=1\n", "A", "k", "1"},
    {"lines that are neither", "[A]\n; note\n\nfree text\nk=1\n", "A", "k", "1"},
    {"a line without equals is no key", "[A]\nk\n", "A", "k", std::nullopt},
    {"bytes over 127",
     "[A]\nk=\xB3\xF3"
     "d\xBC\n",
     "A", "k",
     "\xB3\xF3"
     "d\xBC"},
    {"missing section", "", "A", "k", std::nullopt},
    // Files saved by other editors: a UTF-8 mark in front, old Mac line ends, a mix of all three.
    {"a byte-order mark before the first section", "\xEF\xBB\xBF[WINDOW]\r\nLeft=5\r\n", "WINDOW",
     "Left", "5"},
    {"a byte-order mark before a key", "\xEF\xBB\xBFk=1\n[A]\nk=2\n", "A", "k", "2"},
    {"a mark later on is text", "[A]\n\xEF\xBB\xBFk=1\n", "A", "\xEF\xBB\xBFk", "1"},
    {"carriage returns alone", "[A]\rk=v\rj=w\r", "A", "j", "w"},
    {"a lone CR ends the value", "[A]\rk=v\r[B]\rk=x", "A", "k", "v"},
    {"line ends mixed", "[A]\r\nk=1\rj=2\nl=3\r\r\nm=4", "A", "m", "4"},
};
INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, ::testing::ValuesIn(kReadCases));

TEST(IniFile, ReadIntegerTakesWholeDecimalNumbersOnly) {
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  // No valid case equals the fallback 7, so a 7 means that the text was refused as a whole:
  // "12abc" does not give 12. 2147483648 is one more than 32 bits hold. The lowest value is
  // written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {"64", 64},        {" 64 ", 64},
      {"+5", 5},         {"-1", -1},
      {"0x10", 7},       {"$10", 7},
      {"12abc", 7},      {"", 7},
      {"1.5", 7},        {"2147483647", 2147483647},
      {"2147483648", 7}, {"-2147483648", -2147483647 - 1},
      {"1 2", 7},
  };
  for (const Case& c : cases) {
    const IniFile ini = FromText(std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("A", "k", 7), c.expected) << '"' << c.value << '"';
  }
  EXPECT_EQ(FromText("").ReadInteger("A", "k", 7), 7);
}

TEST(IniFile, ListsSectionsAndKeysInForce) {
  // k stands before any section, X repeats x, and [a] repeats [A], so neither k, X nor z may be
  // listed.
  const IniFile ini = FromText("k=0\n[A]\nx=1\nX=2\ny=3\n[B]\n[a]\nz=4\n");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"A", "B"}));
  // Keys come in file order and in the file's spelling, although the section is asked for in
  // another case.
  EXPECT_EQ(ini.Keys("a"), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(ini.Keys("C").empty());
}

TEST(IniFile, WritingKeepsEveryOtherLineAndReplacesInPlace) {
  IniFile ini = FromText(
      "; settings\n"
      "[window]\r\n"
      "  LEFT = 10\n"
      "free text\n"
      "Top=20\n"
      "\n"
      "[Other]\n"
      "x=\"q\"");
  ini.WriteInteger("WINDOW", "Left", -3);    // in place, in the file's spelling
  ini.WriteInteger("WINDOW", "Width", 578);  // after the section's last key
  ini.WriteString("EMU", "GBA", "");         // a new section at the end
  ini.WriteString("emu", "NES", "nes");
  // Every line now ends in CR LF, including those that had a bare LF and the last, which had none.
  // The replaced line loses its indent and the blanks around its equals sign. Width goes in before
  // the blank line, and NES joins the [EMU] section just made despite the different case.
  EXPECT_EQ(ini.Text(),
            "; settings\r\n"
            "[window]\r\n"
            "LEFT=-3\r\n"
            "free text\r\n"
            "Top=20\r\n"
            "Width=578\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=\"q\"\r\n"
            "[EMU]\r\n"
            "GBA=\r\n"
            "NES=nes\r\n");
  EXPECT_EQ(ini.ReadInteger("Window", "left", 0), -3);
  // The quotes stay in the text but are stripped on reading.
  EXPECT_EQ(ini.ReadString("Other", "x", ""), "q");
}

TEST(IniFile, AKeyInAnEmptySectionFollowsItsHeader) {
  IniFile ini = FromText("[A]\n[B]\nk=1\n");
  // The new line has to go right below [A]; at the end of the text it would belong to [B].
  ini.WriteString("A", "k", "2");
  EXPECT_EQ(ini.Text(), "[A]\r\nk=2\r\n[B]\r\nk=1\r\n");
}

TEST(IniFile, ValuesReadBackAsWritten) {
  const std::string values[] = {
      "",    " ",    " lead", "trail\t", "\"q\"", "\"",       "\"a",
      "a\"", "a\tb", "end\t", "=x=",     "[s]",   "\xFF\x01", std::string("n\0ul", 4)};
  IniFile ini = FromText("");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    ini.WriteString("S", "k" + std::to_string(i), values[i]);
  }
  const IniFile again = FromText(ini.Text());
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const std::string key = std::string("k").append(std::to_string(i));
    EXPECT_EQ(again.ReadString("S", key, "(missing)"), values[i]) << i;
    EXPECT_EQ(ini.ReadString("S", key, "(missing)"), values[i]) << i;
  }
}

TEST(IniFile, RefusesWhatTheFileCannotHold) {
  IniFile ini = FromText("");
  EXPECT_THROW(ini.WriteString("a]", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString(" a", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a\n", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "k=", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "[k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "k ", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "k", "v\nw"), std::invalid_argument);
  // A carriage return ends a line as well.
  EXPECT_THROW(ini.WriteString("a\r", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "k\rj", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("a", "k", "v\rw"), std::invalid_argument);
  EXPECT_EQ(ini.Text(), "");
}

TEST(IniFile, AByteOrderMarkAndOtherLineEndsAreWrittenBackAsTheFileHadThem) {
  // The mark stays in front, and every line is written back with CR LF.
  IniFile ini = FromText("\xEF\xBB\xBF[EMU]\rNES=a\r[WINDOW]\nLeft=1");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"EMU", "WINDOW"}));
  ini.WriteString("EMU", "NES", "b");
  EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[EMU]\r\nNES=b\r\n[WINDOW]\r\nLeft=1\r\n");
  EXPECT_EQ(FromText(ini.Text()).Text(), ini.Text());
  EXPECT_EQ(FromText("[A]\rk=1").Text(), "[A]\r\nk=1\r\n");
}

TEST(IniFile, AMissingFileOrFolderHoldsNoKeys) {
  TempFolder dir;
  const IniFile missing(dir / "none.ini");
  EXPECT_TRUE(missing.Sections().empty());
  EXPECT_EQ(IniFile(dir / "no" / "such.ini").Text(), "");
  WriteFile(dir / "file", "x");
  // A file in the place of the folder (ENOTDIR) counts as no settings too, just like a missing
  // folder.
  EXPECT_EQ(IniFile(dir / "file" / "x.ini").Text(), "");
}

TEST(IniFile, AnUnreadableFileRaisesTheError) {
  TempFolder dir;
  // A path that exists but cannot be read as a file is an error; it must not pass for an empty set
  // of settings.
  EXPECT_EQ(InOutErrorOf([&] { IniFile ini(dir.Path()); }), EISDIR);
}

TEST(IniFile, UpdateFileCreatesAndReplacesTheFile) {
  TempFolder dir;
  const auto path = dir / "v.ini";
  IniFile ini(path);
  ini.WriteInteger("Dlugosc", "Lini", 64);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[Dlugosc]\r\nLini=64\r\n");

  IniFile again(path);
  EXPECT_EQ(again.ReadInteger("dlugosc", "lini", 0), 64);
  // The section and key exist by now, so the old line is replaced and the file keeps a single
  // Lini.
  again.WriteInteger("Dlugosc", "Lini", 65);
  again.UpdateFile();
  EXPECT_EQ(ReadFile(path), "[Dlugosc]\r\nLini=65\r\n");
}

TEST(IniFile, UpdateFileRaisesTheErrorAndLeavesTheFile) {
  TempFolder dir;
  WriteFile(dir / "file", "x");
  // Opening succeeds because nothing can be read there; the bad path shows up when UpdateFile
  // tries to write.
  IniFile orphan(dir / "file" / "v.ini");
  orphan.WriteString("A", "k", "v");
  EXPECT_EQ(InOutErrorOf([&] { orphan.UpdateFile(); }), ENOTDIR);

  std::filesystem::create_directory(dir / "v.ini");
  IniFile folder(dir / "other.ini");
  folder.WriteString("A", "k", "v");
  // Built from a text, since reading the folder would already raise EISDIR in the constructor.
  // That way the error checked next comes from UpdateFile.
  IniFile onFolder(dir / "v.ini", folder.Text());
  EXPECT_EQ(InOutErrorOf([&] { onFolder.UpdateFile(); }), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "v.ini"));
}

}  // namespace
}  // namespace vexil
