#include "platform/errors.h"

#include <cstring>

namespace vexil {
namespace {

std::string InOutMessage(int errorCode, const std::filesystem::path& file) {
  std::string message = "I/O error " + std::to_string(errorCode) + ": " + std::strerror(errorCode);
  if (!file.empty()) message += " (" + file.string() + ")";
  return message;
}

}  // namespace

EInOutError::EInOutError(int errorCode, const std::filesystem::path& file)
    : std::runtime_error(InOutMessage(errorCode, file)), errorCode_(errorCode) {}

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value") {}

}  // namespace vexil
