// Table files (".tbl"): line-oriented 8-bit text holding the table's name, two free codes, entries
// and bookmarks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "table/tab.h"

namespace vexil {

struct TableLoadResult {
  // Bookmark lines past the 20 that fit; they are not in the record, so a later save would drop
  // them. Entries are never left out.
  std::size_t LinesLeftOut = 0;
};

// How a table file's bytes are read: UTF-8 when they begin with the UTF-8 byte-order mark, or when
// they are well-formed UTF-8 holding a byte of 80h or more; Windows-1250 otherwise (a file of
// ASCII alone reads the same either way).
struct TableFileEncoding {
  TextEncoding encoding = TextEncoding::Cp1250;
  bool byteOrderMark = false;
};
TableFileEncoding TableFileEncodingOf(std::string_view content);

// Reads a table file into `tab`: empties everything a file can set (name, both codes, every entry
// and bookmark slot, the five counts), takes the file's encoding (the byte-order mark is not part
// of the first line), then applies the file's lines in order. TableFile is left to
// the callers. An empty name does nothing. A file that cannot be opened or read raises EInOutError
// and leaves `tab` exactly as it was.
TableLoadResult LoadTable(Tab& tab, const std::filesystem::path& file);

// The same, from a file's content already in memory.
TableLoadResult LoadTableFromText(Tab& tab, std::string_view content);

// Writes the whole table in the record's encoding, the UTF-8 mark first when it was read with one:
// name, codes, entries by key length and slot, bookmarks, each line ending in CR LF, then one
// empty line. The old file is replaced safely; a failure raises EInOutError and
// leaves it whole.
void SaveTable(const Tab& tab, const std::filesystem::path& file);

// The table that opening a ROM loads with it: the file beside the ROM, of the same name with the
// extension ".tbl" (replacing the ROM's, or added when it has none).
std::filesystem::path TableBesideRom(const std::filesystem::path& rom);

// The bytes SaveTable writes.
std::string TableFileText(const Tab& tab);

}  // namespace vexil
