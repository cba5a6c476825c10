#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "cli/messages.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "table/tab.h"
#include "table/table_check.h"
#include "table/table_file.h"

#ifndef VEXIL_VERSION
#define VEXIL_VERSION "0"
#endif

namespace vexil::cli {
namespace {

// Each list is also the limit of what its subcommand accepts: ParseArgs refuses an option missing
// from it, even one that other subcommands know. So "dump --encoding utf8" is a usage error, while
// decode takes it.
constexpr OptionRule kDecodeOptions[] = {{"line", 0, false}, kTableOption, kEncodingOption};
constexpr OptionRule kDumpOptions[] = {{"rows", 0, false}, kOutputOption, kTableOption};
constexpr OptionRule kInsertOptions[] = {{"all-lines", 0, false}, kOutputOption, kTableOption};
constexpr OptionRule kFindOptions[] = {
    {"hex", 0, false}, {"first", 0, false}, {"from", 0, true}, kTableOption, kEncodingOption};
constexpr OptionRule kPointerOptions[] = {{"first", 0, false}};
constexpr OptionRule kRelsearchOptions[] = {{"alphabet", 0, false}, kEncodingOption};
constexpr OptionRule kTableCheckOptions[] = {{"strict", 0, false}, kEncodingOption};
// One list for both actions of script; RunScript refuses those of insert given to dump.
constexpr OptionRule kScriptOptions[] = {
    {"pointers", 0, true}, {"end", 0, true}, {"space", 0, true}, {"fill", 0, true},
    {"check", 0, false},   kOutputOption,    kTableOption,       kEncodingOption};

// The two numbers are the least and the most positionals, so script takes two or three. The table
// lives as long as the program, which lets FindSubcommand hand out pointers into it and Args keep
// a view of the name.
const Subcommand kSubcommands[] = {
    {"decode", RunDecode, kDecodeOptions, 3, 3, kDecodeSummary, kDecodeHelp},
    {"dump", RunDump, kDumpOptions, 3, 3, kDumpSummary, kDumpHelp},
    {"insert", RunInsert, kInsertOptions, 2, 2, kInsertSummary, kInsertHelp},
    {"find", RunFind, kFindOptions, 2, 2, kFindSummary, kFindHelp},
    {"pointer", RunPointer, kPointerOptions, 2, 2, kPointerSummary, kPointerHelp},
    {"relsearch", RunRelsearch, kRelsearchOptions, 2, 2, kRelsearchSummary, kRelsearchHelp},
    {"table", RunTable, kTableCheckOptions, 1, 1, kTableSummary, kTableHelp},
    {"script", RunScript, kScriptOptions, 2, 3, kScriptSummary, kScriptHelp},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, and a char above 0x7F may be negative, hence
  // the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a reference to one of the caller's strings, so those must outlive its use. The static
// empty string gives the reference something lasting to name when all of them are empty.
const std::string& FirstSet(std::initializer_list<const std::string*> values) {
  static const std::string kNone;
  for (const std::string* value : values) {
    if (!value->empty()) return *value;
  }
  return kNone;
}

// getenv gives null for an unset variable; here that becomes "", so unset and empty count the same
// when the first non-empty one is sought.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& sub : kSubcommands) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

std::string Tr(const Message& message, const Context& context) {
  return std::string(message.In(context.language));
}

std::string Tr(const Message& message, const Context& context,
               std::initializer_list<std::string_view> args) {
  return Format(message.In(context.language), args);
}

void PrintProgramHelp(Context& context) {
  context.out << Tr(kProgramHelpHead, context);
  for (const Subcommand& sub : kSubcommands) {
    std::string name(sub.name);
    // Pads to 11 columns: "relsearch" has 9 letters and gets two blanks. The max keeps a longer
    // name from being cut by resize.
    name.resize(std::max<std::size_t>(name.size(), 11), ' ');
    context.out << "  " << name << Tr(sub.summary, context) << '\n';
  }
  context.out << Tr(kProgramHelpTail, context);
}

const OptionRule* FindLong(const Subcommand& sub, std::string_view name) {
  for (const OptionRule& option : sub.options) {
    if (option.longName == name) return &option;
  }
  return nullptr;
}

const OptionRule* FindShort(const Subcommand& sub, char name) {
  for (const OptionRule& option : sub.options) {
    // 0 marks an option without a short form, so it must not match even if the character looked
    // for is itself 0.
    if (option.shortName != 0 && option.shortName == name) return &option;
  }
  return nullptr;
}

// Walks the words once, sorting them into positionals and options, and checks the number of
// positionals last. An unknown option is therefore reported before a missing argument.
Args ParseArgs(const Subcommand& sub, std::span<const std::string> words, const Context& context) {
  Args args;
  args.subcommand = sub.name;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is a positional. A word such as "-12" is not, and ends as an unknown option
    // unless "--" came before it.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      args.positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionRule* option = nullptr;
    std::string given = word;
    std::optional<std::string> inlineValue;
    if (word[1] == '-') {
      // The split is at the first "=", so "--table=a=b" gives the option "--table" and the value
      // "a=b".
      const std::size_t equals = word.find('=');
      if (equals != std::string::npos) {
        given = word.substr(0, equals);
        inlineValue = word.substr(equals + 1);
      }
      option = FindLong(sub, std::string_view(given).substr(2));
    } else if (word.size() == 2) {
      // Short options are exactly two characters long: "-tFILE" and bundled flags leave `option`
      // null and are refused below.
      option = FindShort(sub, word[1]);
    }
    if (option == nullptr) throw UsageError(Tr(kUnknownOption, context, {word}));
    std::string value;
    if (option->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else {
        if (i + 1 == words.size()) throw UsageError(Tr(kOptionNeedsValue, context, {given}));
        // The next word is taken whatever it looks like, even with a leading dash, and the
        // increment keeps the loop from reading it again as an option.
        value = words[++i];
      }
    } else if (inlineValue) {
      throw UsageError(Tr(kOptionTakesNoValue, context, {given}));
    }
    // Stored under the long name even when given as "-t", so handlers need to ask for one spelling
    // only.
    args.options.emplace_back(std::string(option->longName), std::move(value));
  }
  if (args.positional.size() < sub.minPositional) {
    throw UsageError(Tr(kTooFewArguments, context));
  }
  if (args.positional.size() > sub.maxPositional) {
    throw UsageError(Tr(kTooManyArguments, context, {args.positional[sub.maxPositional]}));
  }
  return args;
}

// Runs before ParseArgs, so help is shown even when the other words would be refused. After "--"
// the words are plain arguments, and a "--help" there is not a request.
bool AsksForHelp(std::span<const std::string> words) {
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word == "--help" || word == "-h") return true;
  }
  return false;
}

// `subcommand` is empty until Run has recognised one: the hint then names "vexil-cli" alone,
// otherwise for example "vexil-cli find".
void ReportUsage(Context& context, const UsageError& error, std::string_view subcommand) {
  std::string program = "vexil-cli";
  if (!subcommand.empty()) {
    program += ' ';
    program += subcommand;
  }
  context.err << "vexil-cli: " << error.what() << '\n'
              << "vexil-cli: " << Tr(kTryHelp, context, {program}) << '\n';
}

void ReportFailure(Context& context, const Failure& failure) {
  Warn(context, failure.File(), failure.Line(), failure.what());
}

// After the output, so that it is not lost among it; a refusal may have shown them too.
void ReportStandIns(Context& context) {
  if (context.standIns == 0) return;
  context.err << "vexil-cli: " << Tr(kStandInsText, context, {std::to_string(context.standIns)})
              << '\n';
}

int RunSubcommand(const Subcommand& sub, std::span<const std::string> words, Context& context) {
  const Args args = ParseArgs(sub, words, context);
  // Must come before the handler, which converts its arguments and output by context.encoding.
  // Without the option the caller's setting stays. The names are matched exactly, so "UTF8" is
  // refused.
  if (const auto encoding = args.Value("encoding")) {
    if (*encoding == "utf8") {
      context.encoding = Encoding::Utf8;
    } else if (*encoding == "cp1250") {
      context.encoding = Encoding::Cp1250;
    } else {
      throw UsageError(Tr(kUnknownEncoding, context, {*encoding}));
    }
  }
  return sub.run(args, context);
}

}  // namespace

// --- the locale --------------------------------------------------------------------------------

Locale Locale::FromEnvironment() {
  return {EnvironmentValue("LC_ALL"), EnvironmentValue("LC_MESSAGES"), EnvironmentValue("LC_CTYPE"),
          EnvironmentValue("LANG")};
}

Language LanguageOf(const Locale& locale) {
  return MessageLanguage(locale.lcAll, locale.lcMessages, locale.lang);
}

Language LanguageFromEnvironment() {
  return LanguageOf(Locale::FromEnvironment());
}

Encoding EncodingOf(const Locale& locale) {
  // Only the first non-empty variable is searched: with LC_ALL "pl_PL" and LANG "en_US.UTF-8" the
  // result is Cp1250, since LANG is not reached.
  const std::string name = Lower(FirstSet({&locale.lcAll, &locale.lcCtype, &locale.lang}));
  const bool utf8 =
      name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  return utf8 ? Encoding::Utf8 : Encoding::Cp1250;
}

// --- arguments ---------------------------------------------------------------------------------

bool Args::Has(std::string_view longName) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const auto& option) { return option.first == longName; });
}

std::optional<std::string> Args::Value(std::string_view longName) const {
  // Searched from the back so that a repeated option's last value wins. A flag gives "" rather
  // than nothing.
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == longName) return it->second;
  }
  return std::nullopt;
}

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

std::uint32_t NumberArgument(std::string_view text, const Context& context) {
  const std::optional<std::uint32_t> value = ParseNumber(text);
  if (!value) throw UsageError(Tr(kNotANumber, context, {text}));
  return *value;
}

// --- the run -----------------------------------------------------------------------------------

int Run(std::span<const std::string> args, Context& context) {
  // Declared outside the try so that the handler for usage errors can see how far the run got. It
  // views a name in the static table, not one of the caller's words.
  std::string_view subcommand;
  int status = kExitSuccess;
  try {
    if (args.empty()) throw UsageError(Tr(kNoSubcommand, context));
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || (first == "help" && args.size() == 1)) {
      PrintProgramHelp(context);
    } else if (first == "--version") {
      context.out << Tr(kVersionText, context, {VEXIL_VERSION});
    } else if (first == "help") {
      // args[1] exists here, because "help" on its own was taken by the first branch.
      const Subcommand* sub = FindSubcommand(args[1]);
      if (sub == nullptr) throw UsageError(Tr(kUnknownSubcommand, context, {args[1]}));
      if (args.size() > 2) throw UsageError(Tr(kTooManyArguments, context, {args[2]}));
      context.out << Tr(sub->help, context);
    } else {
      const Subcommand* sub = FindSubcommand(first);
      if (sub == nullptr) throw UsageError(Tr(kUnknownSubcommand, context, {first}));
      subcommand = sub->name;
      const std::span<const std::string> words = args.subspan(1);
      if (AsksForHelp(words)) {
        context.out << Tr(sub->help, context);
      } else {
        status = RunSubcommand(*sub, words, context);
      }
    }
  } catch (const UsageError& e) {
    // UsageError and Failure both derive from std::exception, so their handlers must stand before
    // the general one, which would otherwise swallow them and lose the usage status and the file
    // name.
    ReportUsage(context, e, subcommand);
    return kExitUsage;
  } catch (const Failure& e) {
    ReportFailure(context, e);
    ReportStandIns(context);
    return kExitFailure;
  } catch (const std::exception& e) {
    context.err << "vexil-cli: " << e.what() << '\n';
    return kExitFailure;
  }
  ReportStandIns(context);
  // A result that could not be written is a failure, not a success with a cut-off output.
  if (!context.out.flush()) {
    // Copied at once, since building and printing the message may change errno. EIO stands in when
    // errno holds no error. This path overrides whatever status the handler gave.
    const int error = errno;
    Warn(context, Tr(kStandardOutput, context), 0,
         Tr(kOutputFailed, context, {SystemText(error != 0 ? error : EIO)}));
    return kExitFailure;
  }
  return status;
}

// --- for the handlers --------------------------------------------------------------------------

void LoadRomFile(const std::filesystem::path& file, RomImage& rom, LoadMode mode,
                 const Context& context) {
  // Two kinds of failure meet here: an EInOutError becomes a Failure inside OnFile, while a false
  // result means the file is too large and is turned into one below.
  const bool loaded = OnFile(file, [&] { return rom.LoadRom(file, mode); });
  if (!loaded) throw Failure(file, 0, Tr(kRomTooLargeText, context));
}

void LoadTableFor(const Args& args, const std::filesystem::path& rom, Tab& tab, Context& context) {
  std::filesystem::path file;
  // A table named by the user is not tested for existence, so a missing one fails in the read
  // below. A missing table beside the ROM is normal and leads to the ASCII table.
  if (const auto given = args.Value("table")) {
    file = *given;
  } else {
    file = TableBesideRom(rom);
    if (!FileExists(file)) {
      UseAsciiTable(tab);
      return;
    }
  }
  // Read once and used for both the loading and the later check, so the line numbers in the
  // warning belong to the very text that was loaded.
  const std::string content = OnFile(file, [&] { return ReadWholeFile(file); });
  const TableLoadResult result = LoadTableFromText(tab, content);
  tab.TableFile = file.string();
  if (result.LinesLeftOut == 0) return;
  // One line however many there are: a table of hundreds of extra bookmarks would bury the output.
  std::vector<std::size_t> lines;
  for (const TableNote& note : CheckTableText(content).notes) {
    if (note.finding == TableFinding::BookmarksFull) lines.push_back(note.line);
  }
  Warn(context, file, 0,
       Tr(kLinesLeftOutSummary, context,
          {std::to_string(result.LinesLeftOut), LineList(lines, kLeftOutLinesNamed)}));
}

std::string LineList(std::span<const std::size_t> lines, std::size_t named) {
  std::string out;
  for (std::size_t k = 0; k < lines.size() && k < named; ++k) {
    if (k > 0) out += ", ";
    out += std::to_string(lines[k]);
  }
  if (lines.size() > named) out += ", ...";
  return out;
}

void WriteFileSafely(const std::filesystem::path& file, std::string_view bytes) {
  OnFile(file, [&] { ReplaceFile(file, bytes.data(), bytes.size()); });
}

void SaveInPlace(const RomImage& rom, const std::filesystem::path& file) {
  OnFile(file, [&] {
    // The regular-file test comes first, so IsReadOnly is not asked about a path that is missing
    // or a directory.
    const bool readOnly = std::filesystem::is_regular_file(file) && IsReadOnly(file);
    if (readOnly) SetReadOnly(file, false);
    try {
      rom.SaveRom(file);
    } catch (...) {
      // Puts the attribute back before the same exception goes on to OnFile. After a successful
      // save the file stays writable.
      if (readOnly) SetReadOnly(file, true);
      throw;
    }
  });
}

// A UTF-8 terminal gets a conversion from the table's encoding, and bytes already in Windows-1250
// pass unchanged to a terminal that uses it. The loop handles what remains, UTF-8 text for a
// Windows-1250 terminal: "ł" (C5 82) becomes the single byte B3.
std::string ForTerminal(std::string_view bytes, const Context& context, TextEncoding table) {
  if (context.encoding == Encoding::Utf8) return EncodedToUtf8(bytes, table);
  if (table == TextEncoding::Cp1250) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = CharacterLength(bytes, at, TextEncoding::Utf8);
    const std::string_view character = bytes.substr(at, length);
    at += length;
    if (Utf8CharacterLength(character, 0) == 0) {
      out += character;  // not UTF-8: the byte as it is, as a Windows-1250 table's would be
      continue;
    }
    const std::optional<std::string> byte = Utf8ToEncoded(character, TextEncoding::Cp1250);
    if (byte) {
      out += *byte;
    } else {
      out += '?';
      // Counts occurrences, not distinct characters: the same missing letter printed three times
      // adds three. The member is mutable because the context arrives const.
      ++context.standIns;
    }
  }
  return out;
}

std::string ArgumentText(std::string_view text, const Context& context) {
  if (context.encoding == Encoding::Cp1250) return EncodedToUtf8(text, TextEncoding::Cp1250);
  if (!IsWellFormedUtf8(text)) throw UsageError(Tr(kNotUtf8, context, {text}));
  return std::string(text);
}

std::string FromArgument(std::string_view text, const Context& context) {
  if (context.encoding == Encoding::Cp1250) return std::string(text);
  if (!IsWellFormedUtf8(text)) throw UsageError(Tr(kNotUtf8, context, {text}));
  // The order of the checks matters: well-formed text first, then text without missing characters,
  // so that the conversion below has a value to dereference.
  if (const std::optional<std::string> missing = FirstCharacterLacking(text)) {
    throw UsageError(Tr(kNotInCp1250, context, {*missing}));
  }
  return *Utf8ToEncoded(text, TextEncoding::Cp1250);
}

std::optional<std::string> FirstCharacterLacking(std::string_view utf8, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::nullopt;
  for (std::size_t at = 0; at < utf8.size();) {
    // An ill-formed byte has length 0; taking it as 1 keeps the loop moving.
    const std::size_t length = std::max<std::size_t>(1, Utf8CharacterLength(utf8, at));
    const std::string_view character = utf8.substr(at, length);
    if (!FitsCp1250(character)) return std::string(character);
    at += length;
  }
  return std::nullopt;
}

// `file` may also be a plain label: Run passes the name of the standard output here.
void Warn(Context& context, const std::filesystem::path& file, std::size_t line,
          std::string_view message) {
  context.err << "vexil-cli: " << file.string();
  if (line != 0) context.err << ':' << line;
  context.err << ": " << OneLine(message) << '\n';
}

std::string OneLine(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    // Swallows the rest of the break and the indentation after it, so "A\r\n  B" becomes "A B".
    // Blanks before a break are kept.
    while (i + 1 < message.size() &&
           (message[i + 1] == '\r' || message[i + 1] == '\n' || message[i + 1] == ' ')) {
      ++i;
    }
    out += ' ';
  }
  return out;
}

std::string SystemText(int errorCode) {
  // strerror may reuse its buffer on a later call; returning std::string copies the text out in
  // time.
  return std::strerror(errorCode);
}

}  // namespace vexil::cli
