// table: the check of a table file. The report of what the reader makes of it goes to stdout, each
// finding to stderr with its line.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/messages.h"
#include "table/tab.h"
#include "table/table_check.h"

namespace vexil::cli {
namespace {

// Takes the arguments as views, so callers can pass temporaries such as std::to_string(n): those
// live until the end of the full expression, and by then the result is a string of its own. Do not
// keep the list in a variable for a later call, as its views would dangle.
std::string Tr(const Message& message, const Context& context,
               std::initializer_list<std::string_view> args = {}) {
  return Format(message.In(context.language), args);
}

// An empty name or code gets the translated kTableNone text, so its line in the report is not left
// blank.
std::string OrNone(std::string_view bytes, const Context& context, TextEncoding encoding) {
  return bytes.empty() ? Tr(kTableNone, context) : ForTerminal(bytes, context, encoding);
}

void Report(const TableCheck& check, Context& context) {
  const Tab& tab = check.tab;
  const TextEncoding encoding = tab.Encoding;
  std::ostream& out = context.out;
  out << Tr(kTableName, context, {OrNone(tab.TableName, context, encoding)}) << '\n'
      << Tr(kTableLineBreakCode, context, {OrNone(tab.LineBreakCode, context, encoding)}) << '\n'
      << Tr(kTableEndCode, context, {OrNone(tab.EndCode, context, encoding)}) << '\n';
  // n is the key length in bytes, from 1 to 4.
  for (int n = 1; n <= 4; ++n) {
    out << Tr(kTableEntries, context, {std::to_string(n), std::to_string(tab.Count(n))}) << '\n';
  }
  // Counts holds the four key lengths at indices 0 to 3 and the bookmarks at index 4.
  out << Tr(kTableBookmarks, context, {std::to_string(tab.Counts[4])}) << '\n';
  // The second bound keeps k inside the bookmark slots even if the count is larger.
  for (std::size_t k = 0; k < tab.Counts[4] && k < kBookmarkSlots; ++k) {
    out << "  (" << ForTerminal(tab.MarkKeys[k], context, encoding) << ')'
        << ForTerminal(tab.MarkValues[k], context, encoding) << '\n';
  }
  // Only BookmarksFull findings supply line numbers here. The total comes separately from
  // check.linesLeftOut, and without such findings the message that lists no lines is used.
  std::vector<std::size_t> leftOut;
  for (const TableNote& note : check.notes) {
    if (note.finding == TableFinding::BookmarksFull) leftOut.push_back(note.line);
  }
  const std::string count = std::to_string(check.linesLeftOut);
  out << (leftOut.empty()
              ? Tr(kTableLinesLeftOut, context, {count})
              : Tr(kTableLinesLeftOutAt, context, {count, LineList(leftOut, leftOut.size())}))
      << '\n'
      << Tr(kTableFindings, context, {std::to_string(check.notes.size())}) << '\n';
}

// Each finding after the line's entry or bookmark as the file writes it, where it has one.
std::string FindingText(const TableNote& note, const Context& context, TextEncoding encoding) {
  const auto shown = [&](std::string_view bytes) { return ForTerminal(bytes, context, encoding); };
  // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about a chain of + on strings.
  const auto asWritten = [&](const char* open, const char* close) {
    std::string line = open;
    line += shown(note.key);
    line += close;
    line += shown(note.text);
    line += ": ";
    return line;
  };
  // Key "41" with text "A" gives "41=A: ", and the bookmark form with parentheses gives "(41)A: ".
  // Both end in a separator because the message follows directly.
  const std::string entry = asWritten("", "=");
  const std::string other = std::to_string(note.earlierLine);
  // Without a default, compilers that check enum switches can report a finding added later but not
  // handled here. Such a value would reach the empty return below.
  switch (note.finding) {
    case TableFinding::ByteOrderMark:
      return Tr(kTableByteOrderMark, context, {other});
    case TableFinding::LineLength:
      return Tr(kTableLineLength, context, {std::to_string(note.length)});
    case TableFinding::NoForm:
      return Tr(kTableNoForm, context);
    case TableFinding::CodeSecondCharacter:
      return Tr(kTableCodeSecondCharacter, context,
                {note.key, shown(note.text), shown(note.meantKey)});
    case TableFinding::BookmarksFull:
      return asWritten("(", ")") + Tr(kBookmarkLeftOut, context);
    case TableFinding::NeverMatches:
      return entry + Tr(kTableNeverMatches, context);
    case TableFinding::NeverReached:
      return entry + Tr(kTableNeverReached, context, {other});
    case TableFinding::SharedText:
      return entry + Tr(kTableSharedText, context, {LineList(note.sameText, note.sameText.size())});
    case TableFinding::NameReplaced:
      return Tr(kTableNameReplaced, context, {shown(note.text), other});
    case TableFinding::CodeReplaced:
      return Tr(kTableCodeReplaced, context, {note.key, shown(note.text), other});
  }
  return {};
}

}  // namespace

// Reads positional[0] directly, so the file argument must be present before this runs. The check
// finishes before Report prints, so an exception from it leaves no partial report.
int RunTable(const Args& args, Context& context) {
  const std::filesystem::path file = args.positional[0];
  const TableCheck check = OnFile(file, [&] { return CheckTableFile(file); });
  Report(check, context);
  for (const TableNote& note : check.notes) {
    // Key and text are shown in the table's own encoding, as in the report.
    Warn(context, file, note.line, FindingText(note, context, check.tab.Encoding));
  }
  // Findings alone do not change the exit code: it is a failure only when "strict" is given and
  // there is at least one note.
  return args.Has("strict") && !check.notes.empty() ? kExitFailure : kExitSuccess;
}

}  // namespace vexil::cli
