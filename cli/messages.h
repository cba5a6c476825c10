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

// script
extern const Message kScriptSummary;
extern const Message kScriptHelp;
// Its usage errors; "%1": the word or option (without its dashes) or the value as given.
extern const Message kScriptUnknownAction;
extern const Message kScriptInsertOnly;
extern const Message kScriptOptionTwice;
extern const Message kScriptNoPointers;
extern const Message kScriptBadEndCodes;
extern const Message kScriptBadRange;
extern const Message kScriptBadFill;
extern const Message kScriptCheckWritesNothing;
// The table's end code: none, or "%1" that is no hex digits.
extern const Message kScriptNoEndCode;
extern const Message kScriptEndCodeNotHex;
// "Column %1: " before a message that names a column; the messages after it begin in lowercase.
extern const Message kScriptColumn;
// The pointer description's faults; "%1": the word or value, "%2": the earlier table's line.
extern const Message kDescriptionNotAWord;
extern const Message kDescriptionUnknownKey;
extern const Message kDescriptionKeyTwice;
extern const Message kDescriptionBadNumber;
extern const Message kDescriptionBadWidth;
extern const Message kDescriptionBadOrder;
extern const Message kDescriptionBadMapping;
extern const Message kDescriptionBadBank;
extern const Message kDescriptionBadStride;
extern const Message kDescriptionNoOffset;
extern const Message kDescriptionNoCount;
extern const Message kDescriptionCountAndEnd;
extern const Message kDescriptionZeroCount;
extern const Message kDescriptionEndNotWhole;
extern const Message kDescriptionBankNeeded;
extern const Message kDescriptionTooLarge;
extern const Message kDescriptionOverlap;
extern const Message kDescriptionNoTables;
// What the pointers say; "%1": the pointer's number, "%2": its offset.
extern const Message kScriptTableOutside;    // "%3": the image's size
extern const Message kScriptNotAnAddress;    // "%3": the value, "%4": the mapping
extern const Message kScriptTargetOutside;   // "%3": the value, "%4": its offset, "%5": the size
extern const Message kScriptNoEndCodeAfter;  // "%3": the string's offset, "%4": the most bytes
// The script's labels and texts; "%1": the pointer's number.
extern const Message kScriptTextBeforeLabel;
extern const Message kScriptBadLabel;
extern const Message kScriptUnknownPointer;
extern const Message kScriptPointerTwice;    // "%2": the line that names it first
extern const Message kScriptPointerMissing;  // "%2": its offset
extern const Message kScriptPointerMoved;    // "%2": the label's offset, "%3": the tables'
extern const Message kScriptNoEndCodeAtEnd;  // "%2": the end codes
extern const Message kScriptEndCodeInside;
extern const Message kScriptNotDecodingBack;  // "%2": what the bytes read as, "%3": the text
// The layout; "%1" to "%3" as each says.
extern const Message kScriptSpaceOutside;  // "%1"-"%2": the range, "%3": the image's size
extern const Message kScriptNoRoom;        // "%2": the string's bytes, "%3": how many short
extern const Message kScriptUnreachable;   // "%2": the pointer's offset, "%3": the new place
extern const Message kScriptNothingWritten;
// --check: the column names separated by "|", what became of a string, the summary.
extern const Message kScriptCheckColumns;
extern const Message kScriptUnchanged;
extern const Message kScriptNewBytes;
extern const Message kScriptSharedBytes;   // "%1": the line of the entry whose bytes it shares
extern const Message kScriptCheckStrings;  // "%1" all, "%2" unchanged, "%3" new, "%4" shared,
                                           // "%5" the pointers whose value changes
extern const Message kScriptCheckSpace;    // "%1": the ranges
extern const Message kScriptCheckLeft;     // "%1": the bytes, "%2": the ranges
extern const Message kScriptNoRanges;

}  // namespace vexil::cli
