// The two error types the program takes from its platform. Handlers let them through to the
// standard error box, which shows their message.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexil {

// A file operation failed. Carries the operating system's error number; the message holds the
// number, the system's text for it and, when known, the file concerned.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int errorCode, const std::filesystem::path& file = {});

  int ErrorCode() const noexcept { return errorCode_; }

 private:
  int errorCode_;
};

// A text was not a valid number: "'<text>' is not a valid integer value".
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string_view text);
};

}  // namespace vexil
