#include "platform/errors.h"

#include <cstring>

namespace vexil {
namespace {

// Both messages are appended piece by piece: GCC 12 falsely warns (-Wrestrict) about
// "literal" + std::string(...) when optimising.
std::string InOutMessage(int errorCode, const std::filesystem::path& file) {
  std::string message = "I/O error ";
  message += std::to_string(errorCode);
  message += ": ";
  message += std::strerror(errorCode);
  if (!file.empty()) {
    message += " (";
    message += file.string();
    message += ')';
  }
  return message;
}

std::string ConvertMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 32);
  message += '\'';
  message += text;
  message += "' is not a valid integer value";
  return message;
}

}  // namespace

EInOutError::EInOutError(int errorCode, const std::filesystem::path& file)
    : std::runtime_error(InOutMessage(errorCode, file)), errorCode_(errorCode) {}

EConvertError::EConvertError(std::string_view text) : std::runtime_error(ConvertMessage(text)) {}

}  // namespace vexil
