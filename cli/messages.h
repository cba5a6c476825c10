// Every text of vexil-cli in Polish and English: the help of the program and of each subcommand,
// the usage errors and the messages about files. Texts the window shows too are the core's
// (tools/messages.h). "%1", "%2": the arguments, filled by Format.
#pragma once

#include "tools/messages.h"

namespace vexil::cli {

// The program's help: the head, one line per subcommand (name and summary), the tail.
extern const Message kProgramHelpHead;
extern const Message kProgramHelpTail;
extern const Message kVersionText;  // "%1": the version

// Usage errors.
extern const Message kNoSubcommand;
extern const Message kUnknownSubcommand;  // "%1": the word
extern const Message kUnknownOption;      // "%1": the option as given
extern const Message kOptionNeedsValue;   // "%1": the option
extern const Message kOptionTakesNoValue;
extern const Message kTooFewArguments;
extern const Message kTooManyArguments;  // "%1": the first one too many
extern const Message kNotANumber;        // "%1": the text
extern const Message kUnknownEncoding;   // "%1": the text
extern const Message kNotUtf8;           // "%1": the text
extern const Message kNotInCp1250;       // "%1": the character
extern const Message kTryHelp;           // "%1": "vexil-cli" or "vexil-cli SUB"
extern const Message kStandardOutput;    // the name of standard output in messages
extern const Message kOutputFailed;      // "%1": the system's text
extern const Message kStandInsText;      // "%1": how many characters were printed as "?"

// Lines a table leaves out: all of them in one message for the commands that use the table, one
// message a line for `table`.
extern const Message kLinesLeftOutSummary;  // "%1": how many, "%2": their first line numbers
extern const Message kBookmarkLeftOut;      // no argument

// decode
extern const Message kDecodeSummary;
extern const Message kDecodeHelp;
extern const Message kOffsetOutside;  // "%1": the offset in hex, "%2": the ROM's size

// dump
extern const Message kDumpSummary;
extern const Message kDumpHelp;
extern const Message kRowTooLarge;  // "%1": the row number

// insert
extern const Message kInsertSummary;
extern const Message kInsertHelp;

// find, pointer, relsearch, table
extern const Message kFindSummary;
extern const Message kFindHelp;
extern const Message kPointerSummary;
extern const Message kPointerHelp;
extern const Message kRelsearchSummary;
extern const Message kRelsearchHelp;
extern const Message kTableSummary;
extern const Message kTableHelp;

// table: the report ("%1": the value) and the findings
extern const Message kTableName;           // "%1": the name
extern const Message kTableLineBreakCode;  // "%1": the code
extern const Message kTableEndCode;        // "%1": the code
extern const Message kTableNone;           // for a name or code the table lacks
extern const Message kTableEntries;        // "%1": the key length, "%2": the count
extern const Message kTableBookmarks;      // "%1": the count; the bookmarks follow
extern const Message kTableLinesLeftOut;   // "%1": the count
extern const Message kTableFindings;       // "%1": the count
extern const Message kTableLineLength;     // "%1": the line's length
extern const Message kTableNoForm;
extern const Message kTableNeverMatches;
extern const Message kTableNeverReached;    // "%1": the line of the entry that takes the key
extern const Message kTableNameReplaced;    // "%1": the name, "%2": the line that replaces it
extern const Message kTableCodeReplaced;    // "%1": "*" or "/", "%2": the code, "%3": the line
extern const Message kTableLinesLeftOutAt;  // "%1": the count, "%2": the lines
extern const Message kTableByteOrderMark;   // "%1": the first line with bytes that are no UTF-8
// "%1": "*" or "/", "%2": the code as read, "%3": the key likely meant
extern const Message kTableCodeSecondCharacter;
extern const Message kTableSharedText;  // "%1": the lines of the other entries

}  // namespace vexil::cli
