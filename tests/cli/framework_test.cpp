// The framework of vexil-cli: language and encoding from the locale, the parsing of options, help,
// usage errors and their exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace vexil::cli {
namespace {

// The status has no default, since RunWords fills all three fields at once.
struct Outcome {
  int status;
  std::string out, err;
};

// The encoding is fixed to UTF-8, so that Polish messages can be compared with the literals in
// this file.
Outcome RunWords(const std::vector<std::string>& words, Language language = Language::English) {
  std::ostringstream out, err;
  Context context{out, err, language, Encoding::Utf8};
  const int status = Run(words, context);
  return {status, out.str(), err.str()};
}

// The fields of each case are LC_ALL, LC_MESSAGES, LC_CTYPE and LANG, in that order.
TEST(CliLocale, LanguageIsEnglishOnlyForAnEnglishLocale) {
  struct Case {
    Locale locale;
    Language expected;
  };
  // The first of LC_ALL, LC_MESSAGES and LANG that is not empty decides alone: pl_PL in LC_ALL
  // wins over en_US in LANG. Polish is the default, so an empty locale and "C" both give it.
  // "english" counts as English although it is not of the form en_XX.
  const Case cases[] = {
      {{"", "", "", ""}, Language::Polish},
      {{"", "", "", "C"}, Language::Polish},
      {{"", "", "", "en_GB.UTF-8"}, Language::English},
      {{"", "", "", "pl_PL.UTF-8"}, Language::Polish},
      {{"pl_PL", "", "", "en_US"}, Language::Polish},   // LC_ALL first
      {{"", "en_US", "", "pl_PL"}, Language::English},  // then LC_MESSAGES
      {{"", "", "en_US", "pl_PL"}, Language::Polish},   // LC_CTYPE is no language
      {{"", "", "", "english"}, Language::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOf(c.locale), c.expected) << c.locale.lcAll << "|" << c.locale.lcMessages
                                                << "|" << c.locale.lcCtype << "|" << c.locale.lang;
  }
}

// Follows the same order as the language, but with LC_CTYPE in the place of LC_MESSAGES.
TEST(CliLocale, EncodingIsUtf8WhenTheCodesetSaysSo) {
  struct Case {
    Locale locale;
    Encoding expected;
  };
  // The codeset matches in any letter case and with or without its hyphen; anything else, even
  // ISO-8859-2, gives Windows-1250. A "C" in LC_ALL also settles the matter and hides the UTF-8 in
  // LANG.
  const Case cases[] = {
      {{"", "", "", ""}, Encoding::Cp1250},
      {{"", "", "", "C"}, Encoding::Cp1250},
      {{"", "", "", "pl_PL.UTF-8"}, Encoding::Utf8},
      {{"", "", "", "en_US.utf8"}, Encoding::Utf8},
      {{"", "", "", "pl_PL.Utf-8"}, Encoding::Utf8},
      {{"", "", "", "pl_PL.ISO-8859-2"}, Encoding::Cp1250},
      {{"C", "", "", "pl_PL.UTF-8"}, Encoding::Cp1250},  // LC_ALL first
      {{"", "", "pl_PL.UTF-8", "C"}, Encoding::Utf8},    // then LC_CTYPE
      {{"", "pl_PL.UTF-8", "", "C"}, Encoding::Cp1250},  // LC_MESSAGES is no codeset
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingOf(c.locale), c.expected)
        << c.locale.lcAll << "|" << c.locale.lcCtype << "|" << c.locale.lang;
  }
}

TEST(CliRun, HelpGoesToStandardOutputWithStatusZero) {
  // The first element spells out its type because the loop's element type is deduced from it; a
  // bare {"--help"} would give nothing to deduce from.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
    const Outcome o = RunWords(words);
    EXPECT_EQ(o.status, kExitSuccess);
    EXPECT_EQ(o.err, "");
    // The names come from Subcommands(), so a new subcommand is checked here without a change to
    // the test.
    for (const Subcommand& sub : Subcommands()) {
      EXPECT_NE(o.out.find("  " + std::string(sub.name) + " "), std::string::npos) << sub.name;
    }
  }
  for (const Subcommand& sub : Subcommands()) {
    const std::string name(sub.name);
    // The last form has a stray argument and an unknown option, yet prints the help with status
    // zero: a request for help wins over usage errors.
    for (const std::vector<std::string>& words : {std::vector<std::string>{name, "--help"},
                                                  {name, "-h"},
                                                  {"help", name},
                                                  {name, "x", "--bogus", "-h"}}) {
      const Outcome o = RunWords(words);
      EXPECT_EQ(o.status, kExitSuccess) << name;
      EXPECT_EQ(o.out, std::string(sub.help.English)) << name;
      EXPECT_EQ(o.err, "");
    }
    EXPECT_EQ(RunWords({name, "--help"}, Language::Polish).out, std::string(sub.help.Polish));
  }
}

// The reason comes first, then a hint that names the subcommand once it is known, or the program
// alone when it is not.
TEST(CliRun, UsageErrorsGiveStatusTwoAndTheHint) {
  struct Case {
    std::vector<std::string> words;
    std::string reason;
    std::string hint;
  };
  // "rom" need not exist: the words are checked before any file is opened, or these cases would
  // end with the status for a failed command. Some pairs differ by kind: --table without a value
  // and --line with one are opposite errors, and "-t" is reported as it was typed, not under its
  // long name.
  const Case cases[] = {
      {{}, "no subcommand given", "vexil-cli"},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'", "vexil-cli"},
      {{"help", "frobnicate"}, "unknown subcommand 'frobnicate'", "vexil-cli"},
      {{"decode", "rom", "0"}, "too few arguments", "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "2"}, "too many arguments: '2'", "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "--bogus"}, "unknown option '--bogus'", "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "-x"}, "unknown option '-x'", "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "--table"},
       "option '--table' needs a value",
       "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "--line=yes"},
       "option '--line' takes no value",
       "vexil-cli decode"},
      {{"decode", "rom", "0", "1", "--encoding", "latin2"},
       "unknown encoding 'latin2' (utf8 or cp1250)",
       "vexil-cli decode"},
      {{"dump", "rom", "0", "1", "-t"}, "option '-t' needs a value", "vexil-cli dump"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunWords(c.words);
    EXPECT_EQ(o.status, kExitUsage) << c.reason;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vexil-cli: " + c.reason + "\nvexil-cli: try '" + c.hint + " --help'\n");
  }
  // Both lines are translated, the reason and the hint, while the quoted word and the program's
  // name stay as they are.
  const Outcome polish = RunWords({"frobnicate"}, Language::Polish);
  EXPECT_EQ(polish.err,
            "vexil-cli: nieznane polecenie 'frobnicate'\nvexil-cli: spróbuj 'vexil-cli --help'\n");
}

TEST(CliRun, VersionIsPrinted) {
  const Outcome o = RunWords({"--version"});
  EXPECT_EQ(o.status, kExitSuccess);
  // Just the beginning is compared, so that a new version number does not break the test.
  EXPECT_TRUE(o.out.starts_with("vexil-cli ")) << o.out;
}

// A run of line breaks, together with a space next to it, becomes one space: "\r\n " and "\n\n"
// each give a single one. Text without breaks comes back unchanged.
TEST(CliText, BoxMessagesGoOnOneLine) {
  EXPECT_EQ(OneLine("Nieobsługuje większych\r\n plików niż 40MB."),
            "Nieobsługuje większych plików niż 40MB.");
  EXPECT_EQ(OneLine("a\n\nb"), "a b");
  EXPECT_EQ(OneLine("plain"), "plain");
}

}  // namespace
}  // namespace vexil::cli
