// A folder of its own for the files of one input, removed when the input is done. One per input,
// not one per process: libFuzzer may exit without running the destructors of static objects.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/support/check.h"

namespace vexil::fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string path = (std::filesystem::temp_directory_path() / "vexil-fuzz-XXXXXX").string();
    if (::mkdtemp(path.data()) == nullptr) Fail("cannot make a temporary folder", path);
    path_ = path;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vexil::fuzz
