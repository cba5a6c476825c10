// An ini file in the form of the profile-string files: "[name]" section lines and "key=value"
// lines, names matched without regard to case, values kept as bytes.
//
// Reading: a UTF-8 byte-order mark in front is set aside (and written back); a line ends at CR LF,
// LF or a lone CR. A line
// whose first non-blank character is "[" names a section (up to the "]" or the line's end); any
// other line holding "=" is a key. Blanks (spaces and tabs) around names and values are dropped,
// and one pair of double quotes around a value too. Other lines, and keys before the first
// section, are read as nothing. The first section of a name is the one read and written; in it,
// the first key of a name wins.
//
// Writing changes the lines in memory; UpdateFile() replaces the file with them through the safe
// replacement. Every line read is written back as it was, except a key given a new value, which is
// rewritten in place; a new key follows the last key of its section, a new section goes at the end.
// A value that could not be read back as it is (blanks at its ends, or quotes at both) is written
// in double quotes. Lines end in "\r\n".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexil {

class IniFile {
 public:
  // Reads `path`. A file that does not exist (nor its folder) holds no keys; any other failure to
  // read raises EInOutError.
  explicit IniFile(std::filesystem::path path);
  // The lines of `text`, for the file `path`, which is not read.
  IniFile(std::filesystem::path path, std::string_view text);

  // --- queries -------------------------------------------------------------------------------
  const std::filesystem::path& FileName() const { return path_; }
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // A value that is not a whole decimal number within 32 bits counts as missing.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // The names of the sections read or written, first occurrences only, in file order.
  std::vector<std::string> Sections() const;
  // The names of the keys in force in `section`, in file order.
  std::vector<std::string> Keys(std::string_view section) const;
  // The file's content as UpdateFile() writes it.
  std::string Text() const;

  // --- commands ------------------------------------------------------------------------------
  // A section name may not hold "]" or a line end (CR or LF), a key "=" or a line end nor begin
  // with "[", and neither may begin or end with a blank; a value may not hold a line end. Anything
  // else raises std::invalid_argument: the file could not hold it.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // Replaces the file with Text(); raises EInOutError when it cannot be written.
  void UpdateFile() const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // as read, or as rewritten
    std::string name;   // of the section or key, without the blanks around it
    std::string value;  // of a key, as read back
  };

  void Parse(std::string_view text);
  // The first section line of that name, or the number of lines.
  std::size_t FindSection(std::string_view section) const;
  // The line after the section's last line.
  std::size_t SectionEnd(std::size_t header) const;
  const Line* FindKey(std::string_view section, std::string_view key) const;

  std::filesystem::path path_;
  std::vector<Line> lines_;
  bool byteOrderMark_ = false;
};

}  // namespace vexil
