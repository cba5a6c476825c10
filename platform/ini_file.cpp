#include "platform/ini_file.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vexil {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of blanks comes back empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The profile functions fold case; ours folds the ASCII letters only.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool Quoted(std::string_view text) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string ReadValue(std::string_view raw) {
  std::string_view value = Trim(raw);
  // Trimming comes first, so blanks outside the quotes go and those inside stay: the raw text `  "
  // a "  ` yields ` a `.
  if (Quoted(value)) value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The inverse of ReadValue(). A value already in quotes gets a second pair, since reading strips
// one: "a" is written as ""a"" and reads back as "a".
std::string WrittenValue(std::string_view value) {
  const bool quote =
      !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || Quoted(value));
  if (!quote) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  out += value;
  out += '"';
  return out;
}

void Refuse(const char* what, std::string_view text) {
  throw std::invalid_argument(std::string("an ini file cannot hold the ") + what + " \"" +
                              std::string(text) + "\"");
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  std::string content;
  try {
    content = ReadWholeFile(path_);
  } catch (const EInOutError& error) {
    // A missing file leaves the content empty, which parses to no lines; UpdateFile() can then
    // create it.
    if (error.ErrorCode() != ENOENT && error.ErrorCode() != ENOTDIR) throw;
  }
  Parse(content);
}

IniFile::IniFile(std::filesystem::path path, std::string_view text) : path_(std::move(path)) {
  Parse(text);
}

void IniFile::Parse(std::string_view text) {
  // Editors that save UTF-8 put the mark in front; it is no part of the first section's name.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    byteOrderMark_ = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    // CR LF, LF and a lone CR (old Mac editors) each end a line.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view raw = text.substr(0, end);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
        text[next] == '\n') {
      ++next;
    }
    text.remove_prefix(next);

    Line line;
    line.text = std::string(raw);
    const std::string_view content = Trim(raw);
    if (!content.empty() && content.front() == '[') {
      line.kind = Kind::Section;
      const std::size_t close = content.find(']');
      line.name = std::string(Trim(
          content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
      line.kind = Kind::Key;
      line.name = std::string(Trim(content.substr(0, equals)));
      line.value = ReadValue(content.substr(equals + 1));
    }
    lines_.push_back(std::move(line));
  }
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
  }
  return lines_.size();
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

// The pointer refers into lines_ and holds only until a line is added there.
const IniFile::Line* IniFile::FindKey(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return nullptr;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return &lines_[i];
  }
  return nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const Line* line = FindKey(section, key);
  // A key present with an empty value gives the empty string, not the fallback.
  return line ? line->value : std::string(fallback);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const Line* line = FindKey(section, key);
  if (!line) return fallback;
  try {
    return StrToInt(line->value);
  } catch (const EConvertError&) {
    return fallback;
  }
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Looking the name up again finds its first line, so a later section of the same name, in
    // whatever case, is skipped.
    if (lines_[i].kind == Kind::Section && FindSection(lines_[i].name) == i) {
      names.push_back(lines_[i].name);
    }
  }
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> names;
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return names;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    // Compares addresses, not names: a repeated key resolves to the earlier line and is left out.
    if (lines_[i].kind == Kind::Key && FindKey(section, lines_[i].name) == &lines_[i]) {
      names.push_back(lines_[i].name);
    }
  }
  return names;
}

std::string IniFile::Text() const {
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.text.size() + 2;
  std::string out;
  out.reserve(size + 3);
  if (byteOrderMark_) out = "\xEF\xBB\xBF";
  for (const Line& line : lines_) out.append(line.text).append("\r\n");
  return out;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (section.find_first_of("]\r\n") != std::string_view::npos || Trim(section) != section) {
    Refuse("section name", section);
  }
  if (key.find_first_of("=\r\n") != std::string_view::npos || Trim(key) != key ||
      (!key.empty() && key.front() == '[')) {
    Refuse("key", key);
  }
  if (value.find_first_of("\r\n") != std::string_view::npos) Refuse("value", value);

  Line line;
  line.kind = Kind::Key;
  line.name = std::string(key);
  line.value = std::string(value);
  line.text = line.name + '=' + WrittenValue(value);

  if (const Line* found = FindKey(section, key)) {
    // The key keeps its place and its spelling.
    Line& old = lines_[static_cast<std::size_t>(found - lines_.data())];
    line.name = old.name;
    line.text = line.name + '=' + WrittenValue(value);
    old = std::move(line);
    return;
  }
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    Line head;
    head.kind = Kind::Section;
    head.name = std::string(section);
    head.text = '[' + head.name + ']';
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  std::size_t at = header + 1;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

// No other method writes to disk, so edits not followed by this call are lost with the object. If
// it throws, the lines are still in memory and the call can be repeated.
void IniFile::UpdateFile() const {
  const std::string text = Text();
  ReplaceFile(path_, text.data(), text.size());
}

}  // namespace vexil
