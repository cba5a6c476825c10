// script: the strings behind pointer tables dumped to a script file, and a translated script
// inserted back with the pointers moved to the new places.
//
// --pointers takes the description itself when the word holds "=", else the name of a
// description file. Options that belong to the other action are refused, not passed over.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/messages.h"
#include "platform/files.h"
#include "platform/hex_text.h"
#include "platform/text_encoding.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/messages.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace vexil::cli {
namespace {

namespace fs = std::filesystem;

// Turns a `script` command line into one of two runs: a dump of the strings that pointer tables
// lead to, or an insert of an edited script into a ROM image. Arguments are judged first and throw
// UsageError; then the ROM, the table and, for an insert, the script are loaded. Both runs gather
// problems as data, which Describe turns into a file, a line and a text, and ReportProblems prints
// them before anything is written. An insert is first worked out as a plan, and the same plan is
// either printed for --check or applied to the image and saved.
std::string Tr(const Message& message, const Context& context) {
  return std::string(message.In(context.language));
}

// The arguments are views that own nothing. A temporary such as Number(5) in the braced list lives
// until the end of the caller's full expression, which outlasts the Format call here.
std::string Tr(const Message& message, const Context& context,
               std::initializer_list<std::string_view> args) {
  return Format(message.In(context.language), args);
}

std::string Hex(std::uint64_t value) {
  return HexLiteral(value);
}

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

std::string Bytes(std::uint64_t count, const Context& context) {
  return ByteCountText(count, context.language);
}

// --- the arguments -----------------------------------------------------------------------------

enum class Action { Dump, Insert };

// One row per action word. ActionOf checks the number of positional arguments against it, so
// RunScriptDump and RunScriptInsert can index them without checks of their own.
struct ActionRule {
  std::string_view name;
  Action action;
  std::size_t positional;  // with the action's own word
};
// The counts include the action word: "dump ROM" makes 2, "insert ROM SCRIPT" makes 3.
constexpr ActionRule kActions[] = {{"dump", Action::Dump, 2}, {"insert", Action::Insert, 3}};

// The options only one action takes.
constexpr std::string_view kInsertOnly[] = {"space", "fill", "check", "encoding"};

// Expects at least one positional argument, since it reads the first without a check. An unknown
// word falls out of the loop to the last throw; a known one must also have exactly its number of
// arguments.
Action ActionOf(const Args& args, const Context& context) {
  const std::string& word = args.positional[0];
  for (const ActionRule& rule : kActions) {
    if (word != rule.name) continue;
    if (args.positional.size() < rule.positional) throw UsageError(Tr(kTooFewArguments, context));
    if (args.positional.size() > rule.positional) {
      // The index equals the allowed count, so it names the first argument too many: for dump with
      // 4 arguments that is positional[2], the third.
      throw UsageError(Tr(kTooManyArguments, context, {args.positional[rule.positional]}));
    }
    if (rule.action == Action::Dump) {
      // Only dump has options to refuse here; insert takes those in kInsertOnly as well as the
      // shared ones.
      for (const std::string_view option : kInsertOnly) {
        if (args.Has(option)) throw UsageError(Tr(kScriptInsertOnly, context, {option}));
      }
    }
    return rule.action;
  }
  throw UsageError(Tr(kScriptUnknownAction, context, {word}));
}

// The value of an option that may be given once: a second one would silently replace the first.
std::optional<std::string> OnlyValue(const Args& args, std::string_view name,
                                     const Context& context) {
  // Stays empty when the option is absent, which callers tell apart from an option given with an
  // empty value.
  std::optional<std::string> value;
  for (const auto& [option, given] : args.options) {
    if (option != name) continue;
    if (value) throw UsageError(Tr(kScriptOptionTwice, context, {name}));
    value = given;
  }
  return value;
}

// The messages that may follow "Column N: " begin in lowercase, and with an ASCII letter.
std::string Capitalized(std::string text) {
  // Lowercase and capital ASCII letters lie 32 apart, so 'c' (99) becomes 'C' (67). A text that is
  // empty or begins with anything else comes back as it was.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// Picks the message by the error's kind, then fills in the word and the earlier line.
// PointerTables puts "--pointers: " before the result, or hands it to Failure with the description
// file's line.
std::string DescriptionErrorText(const PointerDescriptionError& error, const Context& context) {
  // Set before the switch, which has no default, so the pointer is valid for any value of kind.
  const Message* message = &kDescriptionNoTables;
  switch (error.kind) {
    case PointerDescriptionErrorKind::NotAWord:
      message = &kDescriptionNotAWord;
      break;
    case PointerDescriptionErrorKind::UnknownKey:
      message = &kDescriptionUnknownKey;
      break;
    case PointerDescriptionErrorKind::KeyTwice:
      message = &kDescriptionKeyTwice;
      break;
    case PointerDescriptionErrorKind::BadNumber:
      message = &kDescriptionBadNumber;
      break;
    case PointerDescriptionErrorKind::BadWidth:
      message = &kDescriptionBadWidth;
      break;
    case PointerDescriptionErrorKind::BadOrder:
      message = &kDescriptionBadOrder;
      break;
    case PointerDescriptionErrorKind::BadMapping:
      message = &kDescriptionBadMapping;
      break;
    case PointerDescriptionErrorKind::BadBank:
      message = &kDescriptionBadBank;
      break;
    case PointerDescriptionErrorKind::BadStride:
      message = &kDescriptionBadStride;
      break;
    case PointerDescriptionErrorKind::NoOffset:
      message = &kDescriptionNoOffset;
      break;
    case PointerDescriptionErrorKind::NoCount:
      message = &kDescriptionNoCount;
      break;
    case PointerDescriptionErrorKind::CountAndEnd:
      message = &kDescriptionCountAndEnd;
      break;
    case PointerDescriptionErrorKind::ZeroCount:
      message = &kDescriptionZeroCount;
      break;
    case PointerDescriptionErrorKind::EndNotWhole:
      message = &kDescriptionEndNotWhole;
      break;
    case PointerDescriptionErrorKind::BankNeeded:
      message = &kDescriptionBankNeeded;
      break;
    case PointerDescriptionErrorKind::TooLarge:
      message = &kDescriptionTooLarge;
      break;
    case PointerDescriptionErrorKind::Overlap:
      message = &kDescriptionOverlap;
      break;
    case PointerDescriptionErrorKind::NoTables:
      message = &kDescriptionNoTables;
      break;
  }
  // Both values are passed whatever the message, so a message may use "%1", "%2" or neither. The
  // word comes from the user's input and goes through ForTerminal first.
  std::string text = Tr(*message, context, {ForTerminal(error.word, context), Number(error.other)});
  // Column 0 means the error has no column. With one, the prefix opens the sentence and the
  // message stays in lowercase; without one, the message opens it and needs the capital.
  if (error.column != 0) return Tr(kScriptColumn, context, {Number(error.column)}) + text;
  return Capitalized(text);
}

// The tables of --pointers: the description on the command line (a usage error when it is
// wrong), or read from the file it names (a refusal naming the file's line).
std::vector<PointerTable> PointerTables(const Args& args, const Context& context) {
  // Both runs call this before they load the ROM, so a wrong description is reported without
  // reading the image.
  const std::optional<std::string> description = OnlyValue(args, "pointers", context);
  if (!description) throw UsageError(Tr(kScriptNoPointers, context));
  if (description->find('=') != std::string::npos) {
    const PointerDescriptionReading reading = ParsePointerDescription(*description);
    if (reading.error) {
      // The error's line is left out here, because the text stands on the command line and not in
      // a file.
      throw UsageError("--pointers: " + DescriptionErrorText(*reading.error, context));
    }
    return reading.tables;
  }
  const fs::path file = *description;
  const std::string content = OnFile(file, [&] { return ReadWholeFile(file); });
  const PointerDescriptionReading reading = ParsePointerDescription(content);
  if (reading.error) {
    throw Failure(file, reading.error->line, DescriptionErrorText(*reading.error, context));
  }
  return reading.tables;
}

// Writes the codes for a message: bytes joined as pairs of hex digits, codes parted by commas. The
// codes {00} and {FF, FE} give "00,FFFE".
std::string EndCodesText(const EndCodes& ends) {
  std::string out;
  for (const auto& code : ends) {
    if (!out.empty()) out += ',';
    for (const std::uint8_t byte : code) {
      // Two hex digits and the terminating zero; a byte never needs more.
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", byte);
      out += pair;
    }
  }
  return out;
}

// --end, else the table's "/" code; a refusal naming the table when it has none in hex digits.
EndCodes EndCodesFor(const Args& args, const Tab& tab, const fs::path& romFile,
                     const Context& context) {
  // A given --end settles the matter: the table's own code is not looked at, and a bad value is an
  // error and not a reason to fall back on the table.
  if (const auto given = OnlyValue(args, "end", context)) {
    const std::optional<EndCodes> ends = ParseEndCodes(*given);
    if (!ends) throw UsageError(Tr(kScriptBadEndCodes, context, {*given}));
    return *ends;
  }
  if (const std::optional<EndCodes> ends = EndCodesOfTable(tab)) return *ends;
  // The refusal names the table's file, or the ROM when the table has no file name of its own.
  const fs::path named = tab.TableFile.empty() ? romFile : fs::path(tab.TableFile);
  // Two different refusals: the table has no end code at all, or it has one that EndCodesOfTable
  // gave no bytes for. The second shows the code, converted from the table's encoding.
  if (tab.EndCode.empty()) throw Failure(named, 0, Tr(kScriptNoEndCode, context));
  throw Failure(
      named, 0,
      Tr(kScriptEndCodeNotHex, context, {ForTerminal(tab.EndCode, context, tab.Encoding)}));
}

// Unlike the other options read here, --space may be repeated; its ranges are kept in the order
// given. Without --fill, the fill keeps the default of ScriptInsertOptions.
ScriptInsertOptions InsertOptions(const Args& args, const Context& context) {
  ScriptInsertOptions options;
  for (const auto& [option, value] : args.options) {
    if (option != "space") continue;
    const std::optional<ByteRange> range = ParseByteRange(value);
    if (!range) throw UsageError(Tr(kScriptBadRange, context, {value}));
    options.spaces.push_back(*range);
  }
  if (const auto fill = OnlyValue(args, "fill", context)) {
    // The fill byte is read with the parser for end codes and then held to one code of one byte.
    // Two codes, or one code of two bytes, are refused.
    const std::optional<EndCodes> byte = ParseEndCodes(*fill);
    // The order of the tests matters: front() may only be called once the list is known to hold a
    // code.
    if (!byte || byte->size() != 1 || byte->front().size() != 1) {
      throw UsageError(Tr(kScriptBadFill, context, {*fill}));
    }
    options.fill = byte->front().front();
  }
  return options;
}

// --- the problems ------------------------------------------------------------------------------

std::string MappingName(const PointerTable& table) {
  // These are words of the description's own kind, so they are the same in both languages. Linear
  // leaves the switch and shares the last return.
  switch (table.mapping) {
    case AddressMapping::LoRom:
      return "lorom";
    case AddressMapping::HiRom:
      return "hirom";
    case AddressMapping::Linear:
      break;
  }
  return "linear";
}

struct Where {
  fs::path file;
  std::size_t line = 0;
};

// One problem's message and the file (and line) it is about: the image's for what the pointers
// say, the script's for its labels and texts.
struct ProblemFiles {
  // The members up to the end codes are references, so this must not outlive the caller's
  // variables. It is built just for the call to ReportProblems.
  const fs::path& rom;
  const fs::path& script;
  const std::vector<PointerTable>& tables;
  const EndCodes& ends;
  std::uint32_t romSize = 0;
};

// The kind decides which fields of the problem are read. Problems of the pointers and of the given
// space name the ROM without a line; those of labels and texts name the script, mostly with the
// line.
std::pair<Where, std::string> Describe(const ScriptProblem& p, const ProblemFiles& files,
                                       const Context& context) {
  const fs::path& romFile = files.rom;
  const fs::path& scriptFile = files.script;
  const std::uint32_t romSize = files.romSize;
  const Where rom{romFile, 0}, script{scriptFile, p.line};
  const std::string pointer = Number(p.pointer), at = Hex(p.at);
  switch (p.kind) {
    case ScriptProblemKind::PointerFault:
      if (p.fault == PointerFaultKind::TableOutside) {
        return {rom, Tr(kScriptTableOutside, context, {pointer, at, Hex(romSize)})};
      }
      if (p.fault == PointerFaultKind::NotAnAddress) {
        // The problem holds the pointer's offset but not its table, so the table is looked up by
        // range. End() is exclusive: a table from 0x100 with End() 0x120 holds 0x11F but not
        // 0x120.
        std::string mapping = "linear";
        for (const PointerTable& table : files.tables) {
          if (p.at >= table.offset && p.at < table.End()) mapping = MappingName(table);
        }
        return {rom, Tr(kScriptNotAnAddress, context, {pointer, at, Hex(p.value), mapping})};
      }
      // The target is signed and Hex takes an unsigned value. A target of -16 is therefore written
      // as "-" and the hex of 16; a plain cast would show a huge number.
      return {rom, Tr(kScriptTargetOutside, context,
                      {pointer, at, Hex(p.value),
                       p.target < 0 ? "-" + Hex(static_cast<std::uint64_t>(-p.target))
                                    : Hex(static_cast<std::uint64_t>(p.target)),
                       Hex(romSize)})};
    case ScriptProblemKind::NoEndCode:
      return {rom, Tr(kScriptNoEndCodeAfter, context,
                      {pointer, at, Hex(p.offset), Number(kMaxStringBytes)})};
    case ScriptProblemKind::TextBeforeLabel:
      return {script, Tr(kScriptTextBeforeLabel, context)};
    case ScriptProblemKind::BadLabel:
      return {script,
              Tr(kScriptColumn, context, {Number(p.column)}) + Tr(kScriptBadLabel, context)};
    case ScriptProblemKind::UnknownPointer:
      return {script, Tr(kScriptUnknownPointer, context, {pointer})};
    case ScriptProblemKind::PointerTwice:
      return {script, Tr(kScriptPointerTwice, context, {pointer, Number(p.other)})};
    case ScriptProblemKind::PointerMissing:
      // A pointer that the script lacks has no line there, so the place is the file alone and the
      // message gives the pointer's number and offset.
      return {{scriptFile, 0}, Tr(kScriptPointerMissing, context, {pointer, at})};
    case ScriptProblemKind::PointerMoved:
      return {script, Tr(kScriptPointerMoved, context, {pointer, Hex(p.offset), at})};
    case ScriptProblemKind::Unencodable: {
      // The window's insert's words, with the script's line and column.
      const Message& pattern = p.insertFault == InsertFaultKind::Name        ? kInsertNameText
                               : p.insertFault == InsertFaultKind::HexDigits ? kInsertHexText
                                                                             : kInsertCharacterText;
      return {
          {scriptFile, 0},
          Tr(pattern, context,
             {Number(p.line), Number(p.column), ForTerminal(p.text, context, TextEncoding::Utf8)})};
    }
    case ScriptProblemKind::NoEndCodeAtEnd:
      return {script, Tr(kScriptNoEndCodeAtEnd, context, {pointer, EndCodesText(files.ends)})};
    case ScriptProblemKind::EndCodeInside:
      return {script, Tr(kScriptColumn, context, {Number(p.column)}) +
                          Tr(kScriptEndCodeInside, context, {pointer})};
    case ScriptProblemKind::NotDecodingBack:
      return {script, Tr(kScriptNotDecodingBack, context,
                         {pointer, ForTerminal(p.text, context, TextEncoding::Utf8),
                          ForTerminal(p.expected, context, TextEncoding::Utf8)})};
    case ScriptProblemKind::SpaceOutside:
      return {rom, Tr(kScriptSpaceOutside, context,
                      {Hex(p.range.first), Hex(p.range.last), Hex(romSize)})};
    case ScriptProblemKind::NoRoom:
      return {script, Tr(kScriptNoRoom, context,
                         {pointer, Bytes(p.bytes, context), Bytes(p.shortBy, context)})};
    case ScriptProblemKind::Unreachable:
      return {script, Tr(kScriptUnreachable, context, {pointer, at, Hex(p.offset)})};
  }
  // Each case above returns, so this is reached only by a value that is none of the enumerators;
  // it satisfies the return type.
  return {rom, ""};
}

// Every problem on its own line, then that nothing was written; exit 1.
int ReportProblems(const std::vector<ScriptProblem>& problems, const ProblemFiles& files,
                   Context& context) {
  // Goes through the whole list and does not stop at the first, so one run shows all that was
  // found. Callers must come here before they write any file, or the closing message would be
  // untrue.
  for (const ScriptProblem& problem : problems) {
    const auto [where, text] = Describe(problem, files, context);
    Warn(context, where.file, where.line, text);
  }
  context.err << "vexil-cli: " << Tr(kScriptNothingWritten, context) << '\n';
  return kExitFailure;
}

// --- dump --------------------------------------------------------------------------------------

int RunScriptDump(const Args& args, Context& context) {
  // The order follows what each step needs: the table gives the end codes when --end is absent,
  // and the end codes tell CollectStrings where a string stops.
  const fs::path romFile = args.positional[1];
  const std::vector<PointerTable> tables = PointerTables(args, context);
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  LoadTableFor(args, romFile, tab, context);
  const EndCodes ends = EndCodesFor(args, tab, romFile, context);
  const ScriptStrings strings = CollectStrings(tables, rom.RomData(), rom.RomSize(), ends);
  // Checked before any output is opened or printed, so a dump with problems leaves no partial
  // script.
  if (!strings.problems.empty()) {
    // A dump has no script file, yet ProblemFiles needs a path to refer to; this empty one fills
    // the place.
    const fs::path noScript;
    return ReportProblems(strings.problems, {romFile, noScript, tables, ends, rom.RomSize()},
                          context);
  }
  const TableCodec codec(tab);
  if (const auto output = args.Value("output")) {
    // For a file the whole text is built first and handed over in one call; for standard output
    // the pieces are printed as they come.
    WriteFileSafely(*output, ScriptText(strings, rom.RomData(), codec));
  } else {
    WriteScript(strings, rom.RomData(), codec,
                [&](std::string_view piece) { context.out << piece; });
  }
  return kExitSuccess;
}

// --- insert ------------------------------------------------------------------------------------

// Characters, not bytes: the column names hold Polish letters.
std::size_t Width(std::string_view text) {
  // Counts the bytes that do not continue a UTF-8 character, those whose top bits are not 10. "ó"
  // is C3 B3: C3 counts, B3 does not, so the width is 1.
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Fills up to the width in characters, with the blanks on the left when right is true. Longer text
// is returned whole, not cut, and pushes the rest of its row along.
std::string Pad(std::string text, std::size_t width, bool right = false) {
  const std::size_t has = Width(text);
  // Also keeps the subtraction below from wrapping round, as both numbers are unsigned.
  if (has >= width) return text;
  const std::string blanks(width - has, ' ');
  return right ? blanks + text : text + blanks;
}

// The numbers joined without blanks, such as "1,4,7", to keep the column narrow.
std::string PointerList(const std::vector<std::uint32_t>& pointers) {
  std::string out;
  for (const std::uint32_t number : pointers) {
    if (!out.empty()) out += ',';
    out += std::to_string(number);
  }
  return out;
}

// Used both for the space given to the plan and for what is left of it. An empty list gives a
// message in words, so the summary line never ends in nothing.
std::string RangeList(const std::vector<ByteRange>& ranges, const Context& context) {
  std::string out;
  for (const ByteRange& range : ranges) {
    if (!out.empty()) out += ", ";
    out += Hex(range.first) + "-" + Hex(range.last) + " (" + Bytes(range.Size(), context) + ")";
  }
  return out.empty() ? Tr(kScriptNoRanges, context) : out;
}

// One line of the --check table: the label's line, the pointers, the old place and length, the
// new ones, what became of the string.
std::string LayoutRow(const std::vector<std::string>& cells) {
  // Widths for the first six cells. The seventh, the note on what became of the string, has no
  // entry and is added unpadded.
  constexpr std::size_t kWidths[] = {6, 14, 12, 8, 12, 8};
  constexpr bool kRight[] = {true, false, false, true, false, true};
  std::string row;
  // The heading and the strings pass through the same loop, which is what keeps the columns in
  // line. The test on k keeps a row with more cells than widths inside the arrays.
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k > 0) row += "  ";
    row += k < std::size(kWidths) ? Pad(cells[k], kWidths[k], kRight[k]) : cells[k];
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// --check: a line a string, then how many strings and pointers change, the space and what is
// left of it.
void PrintLayout(const ScriptPlan& plan, Context& context) {
  // Reads the plan only and changes nothing in the image, so it can run in place of the insert.
  std::vector<std::string> head;
  const std::string columns = Tr(kScriptCheckColumns, context);
  for (std::size_t from = 0;;) {
    // Splits the translated heading at each "|". At the last name bar is npos; the count is then
    // larger than what remains, and substr stops at the end of the text.
    const std::size_t bar = columns.find('|', from);
    head.push_back(columns.substr(from, bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  context.out << LayoutRow(head) << '\n';
  std::size_t unchanged = 0, fresh = 0, shared = 0, changed = 0;
  for (const PlacedString& s : plan.strings) {
    std::string note;
    // Each string falls into exactly one of three groups, so unchanged, new and shared add up to
    // the number of strings. Kept is tested first and wins over sharing.
    if (s.kept) {
      ++unchanged;
      note = Tr(kScriptUnchanged, context);
    } else if (s.sharedWith) {
      ++shared;
      // sharedWith is an index into plan.strings, so the entry is looked up to print its script
      // line, the number a user can find.
      note = Tr(kScriptSharedBytes, context, {Number(plan.strings[*s.sharedWith].line)});
    } else {
      ++fresh;
      note = Tr(kScriptNewBytes, context);
    }
    // A string without an old offset shows "-" for both the old place and the old length.
    context.out << LayoutRow({Number(s.line), PointerList(s.pointers),
                              s.oldOffset ? Hex(*s.oldOffset) : "-",
                              s.oldOffset ? Number(s.oldLength) : "-", Hex(s.newOffset),
                              Number(s.bytes.size()), note})
                << '\n';
  }
  // The comparison adds 1 or 0. This counts pointers, not strings: one moved string with three
  // pointers can add 3.
  for (const PointerWrite& w : plan.pointers) changed += w.newValue != w.oldValue;
  context.out << Tr(kScriptCheckStrings, context,
                    {Number(plan.strings.size()), Number(unchanged), Number(fresh), Number(shared),
                     Number(changed)})
              << '\n'
              << Tr(kScriptCheckSpace, context, {RangeList(plan.space, context)}) << '\n'
              << Tr(kScriptCheckLeft, context,
                    {Bytes(plan.LeftBytes(), context), RangeList(plan.left, context)})
              << '\n';
}

int RunScriptInsert(const Args& args, Context& context) {
  const fs::path romFile = args.positional[1];
  const fs::path scriptFile = args.positional[2];
  const bool check = args.Has("check");
  // Refused before any file is read: --check ends without writing, so an output name would have no
  // effect.
  if (check && args.Has("output")) throw UsageError(Tr(kScriptCheckWritesNothing, context));
  const std::vector<PointerTable> tables = PointerTables(args, context);
  // Read before the ROM is loaded, so that a bad --space or --fill is reported as a usage error
  // first.
  const ScriptInsertOptions options = InsertOptions(args, context);
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  LoadTableFor(args, romFile, tab, context);
  const EndCodes ends = EndCodesFor(args, tab, romFile, context);
  const std::string content = OnFile(scriptFile, [&] { return ReadWholeFile(scriptFile); });
  // Needs the table loaded already, because the script is read in the table's encoding.
  const ScriptReading script = ReadScript(content, tab.Encoding);
  const TableCodec codec(tab);
  // The plan is worked out against the image as loaded. Nothing in the image may change before
  // this, as the plan also compares old places and pointer values with new ones.
  const ScriptPlan plan =
      PlanScriptInsert(tab, codec, tables, ends, rom.RomData(), rom.RomSize(), script, options);
  // The one gate before the image changes: a single problem anywhere stops the whole insert.
  if (!plan.Ok()) {
    return ReportProblems(plan.problems, {romFile, scriptFile, tables, ends, rom.RomSize()},
                          context);
  }
  // Comes after the problems and before ApplyScriptPlan, so --check reports the same faults as a
  // real insert but leaves the image alone.
  if (check) {
    PrintLayout(plan, context);
    return kExitSuccess;
  }
  // Changes the loaded image; the file on disk is written only by the save below.
  ApplyScriptPlan(plan, rom.RomData(), rom.RomSize());
  // With --output the result goes to that file; without it, the ROM that was read is itself
  // replaced.
  if (const auto output = args.Value("output")) {
    const fs::path target = *output;
    OnFile(target, [&] { rom.SaveRom(target); });
  } else {
    SaveInPlace(rom, romFile);
  }
  return kExitSuccess;
}

}  // namespace

// ActionOf throws for an unknown word or a wrong number of arguments, so whatever is not Dump here
// is Insert, with its positional arguments in place.
int RunScript(const Args& args, Context& context) {
  return ActionOf(args, context) == Action::Dump ? RunScriptDump(args, context)
                                                 : RunScriptInsert(args, context);
}

}  // namespace vexil::cli
