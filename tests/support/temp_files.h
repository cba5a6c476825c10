// Scratch files for the tests that read and write real files: a private folder per test and the
// few plain file operations the checks need, done without the code under test.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/errors.h"

namespace vexil::testing {

// A fresh, empty folder of its own under the system's temporary folder, removed with everything in
// it when this goes. Throws std::runtime_error when no such folder can be made.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

// Makes or truncates `path` to hold exactly `bytes`; a failed write fails the test.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Every byte of `path`; empty for a file that cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

// The permission bits of `path` (07777); a file that cannot be examined fails the test.
mode_t ModeOf(const std::filesystem::path& path);

// The names of the entries directly in `folder`.
std::set<std::string> NamesIn(const std::filesystem::path& folder);

// Runs `action` and gives the error number of the EInOutError it raises, after checking that the
// message carries the system's text for it; nothing when it raises none.
template <typename Action>
std::optional<int> InOutErrorOf(Action action) {
  try {
    action();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(std::strerror(e.ErrorCode())), std::string::npos)
        << e.what();
    return e.ErrorCode();
  }
  return std::nullopt;
}

}  // namespace vexil::testing
