// vexil-cli: the window's file commands for scripts, on the same core. The framework every
// subcommand shares: the subcommand table, the parsing of options, the loading of a ROM and its
// table as the window does, the conversions of text for the terminal, and the reporting of errors
// with the exit status they give.
//
// Exit status: 0 success, 1 a refusal or an error (reported as "vexil-cli: FILE[:LINE]: message"),
// 2 a usage error (a one-line reason and the hint to --help). Nothing is written when a command
// fails: a subcommand works everything out before it writes its one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/text_encoding.h"
#include "rom/rom_image.h"
#include "tools/messages.h"

namespace vexil {
struct Tab;
}  // namespace vexil

namespace vexil::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The terminal's side of the text; the table's side is the table's own encoding.
enum class Encoding {
  Cp1250,  // texts printed and arguments taken as Windows-1250 bytes
  Utf8     // texts printed and arguments taken as UTF-8
};

// The variables that decide the language and the encoding; tests fill them by hand.
struct Locale {
  std::string lcAll, lcMessages, lcCtype, lang;
  static Locale FromEnvironment();
};
// English when the first non-empty of LC_ALL, LC_MESSAGES, LANG begins with "en", else Polish.
Language LanguageOf(const Locale& locale);
Language LanguageFromEnvironment();
// Utf8 when the first non-empty of LC_ALL, LC_CTYPE, LANG names the UTF-8 codeset ("UTF-8" or
// "utf8", any case), else Cp1250.
Encoding EncodingOf(const Locale& locale);

// One run's streams and settings; --encoding overrides `encoding` before the subcommand runs.
struct Context {
  std::ostream& out;
  std::ostream& err;
  Language language = Language::Polish;
  Encoding encoding = Encoding::Utf8;
  // Characters that ForTerminal printed as "?" because the terminal's encoding lacks them; Run
  // says how many once the subcommand is done.
  mutable std::size_t standIns = 0;
};

// An option of a subcommand: "--table FILE" or "-t FILE" (also "--table=FILE"), or a flag.
struct OptionRule {
  std::string_view longName;  // without the dashes
  char shortName = 0;         // 0: none
  bool takesValue = false;
};

// The options every subcommand with a table takes, for the subcommand table.
inline constexpr OptionRule kTableOption{"table", 't', true};
inline constexpr OptionRule kEncodingOption{"encoding", 0, true};
inline constexpr OptionRule kOutputOption{"output", 'o', true};

// A subcommand's arguments after parsing: positionals in order, options by their long name.
struct Args {
  std::string_view subcommand;
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // long name, value ("" for a flag)

  // queries
  bool Has(std::string_view longName) const;
  // The value given last, or nothing when the option was not given.
  std::optional<std::string> Value(std::string_view longName) const;
};

// A usage error: its message (already in the user's language) and the hint to --help, exit 2.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// A refusal or an error about a file (and a line of it, 0 for none), exit 1.
class Failure : public std::runtime_error {
 public:
  Failure(std::filesystem::path file, std::size_t line, const std::string& message)
      : std::runtime_error(message), file_(std::move(file)), line_(line) {}

  const std::filesystem::path& File() const { return file_; }
  std::size_t Line() const { return line_; }

 private:
  std::filesystem::path file_;
  std::size_t line_;
};

// A subcommand's handler: runs with its parsed arguments, gives the exit status, and throws
// UsageError or Failure (or lets the platform's errors through) for Run to report.
using Handler = int (*)(const Args& args, Context& context);

struct Subcommand {
  std::string_view name;
  Handler run;
  std::span<const OptionRule> options;
  std::size_t minPositional, maxPositional;
  Message summary;  // one line for the program's help
  Message help;     // the whole text of "SUB --help"
};

// The subcommands in the order the program's help lists them.
std::span<const Subcommand> Subcommands();

// The handlers, one file each: decode.cpp, dump.cpp, insert.cpp, find.cpp (find and pointer),
// relsearch.cpp, table.cpp, script.cpp (script dump and script insert).
int RunDecode(const Args& args, Context& context);
int RunDump(const Args& args, Context& context);
int RunInsert(const Args& args, Context& context);
int RunFind(const Args& args, Context& context);
int RunPointer(const Args& args, Context& context);
int RunRelsearch(const Args& args, Context& context);
int RunTable(const Args& args, Context& context);
int RunScript(const Args& args, Context& context);

// The whole program: `args` are the words after the program's name. Reports every error itself.
int Run(std::span<const std::string> args, Context& context);

// --- for the handlers --------------------------------------------------------------------------

// A number argument in ParseNumber's forms; UsageError quoting the text otherwise.
std::uint32_t NumberArgument(std::string_view text, const Context& context);

// Loads the ROM as the window opens it. KeepMode for everything but a write back into the ROM
// itself. Failure with the window's refusal for a file over 40 MiB, or the system's text.
void LoadRomFile(const std::filesystem::path& file, RomImage& rom, LoadMode mode,
                 const Context& context);

// Loads into a fresh `tab` the table of --table, else the table beside `rom`, else the built-in
// ASCII table (Windows-1250). Lines the table leaves out are warned about on stderr in one line:
// how many, and the first kLeftOutLinesNamed of their numbers. Failure when a table that exists
// cannot be read.
void LoadTableFor(const Args& args, const std::filesystem::path& rom, Tab& tab, Context& context);
inline constexpr std::size_t kLeftOutLinesNamed = 5;

// "12, 40, 41": the line numbers, the first `named` of them, then ", ..." when there are more.
std::string LineList(std::span<const std::size_t> lines, std::size_t named);

// The system's text for an error number.
std::string SystemText(int errorCode);

// Runs `action`, turning an EInOutError into a Failure about `file` with the system's text.
template <class Action>
decltype(auto) OnFile(const std::filesystem::path& file, Action&& action) {
  try {
    return action();
  } catch (const EInOutError& e) {
    throw Failure(file, 0, SystemText(e.ErrorCode()));
  }
}

// Replaces `file` with `bytes` safely (a Failure about it otherwise).
void WriteFileSafely(const std::filesystem::path& file, std::string_view bytes);

// Writes the image over the ROM itself. The window gives a read-only ROM its write permission
// back when it opens it; here that happens only when the write is due, and is undone when the
// write fails, so that a refused or failed insert leaves the file exactly as it was.
void SaveInPlace(const RomImage& rom, const std::filesystem::path& file);

// Text in the `table` encoding as the terminal wants it. A UTF-8 terminal gets ill-formed bytes of
// a UTF-8 text as they are. A Windows-1250 terminal gets a character that Windows-1250 lacks as
// "?", counted in context.standIns.
std::string ForTerminal(std::string_view bytes, const Context& context,
                        TextEncoding table = TextEncoding::Cp1250);
// A text argument as UTF-8; UsageError when a UTF-8 terminal's argument is not well-formed.
std::string ArgumentText(std::string_view text, const Context& context);
// A text argument as Windows-1250 bytes, as the relative search takes its letters' codes;
// UsageError when it is not well-formed UTF-8 or holds a character Windows-1250 lacks.
std::string FromArgument(std::string_view text, const Context& context);
// The first character of the UTF-8 text that the encoding lacks: nothing for UTF-8, for
// Windows-1250 the first character it has no byte for.
std::optional<std::string> FirstCharacterLacking(std::string_view utf8,
                                                 TextEncoding encoding = TextEncoding::Cp1250);

// "vexil-cli: FILE:LINE: message" (or without the line when it is 0) on stderr, for warnings; a
// message of the window's box is put on one line.
void Warn(Context& context, const std::filesystem::path& file, std::size_t line,
          std::string_view message);

// A message of the window's box on one line: its line breaks and the blanks after them become one
// blank.
std::string OneLine(std::string_view message);

}  // namespace vexil::cli
