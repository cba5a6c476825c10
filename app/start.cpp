/*
 * Decides from the environment and then the arguments whether a display is named, and builds the
 * message for when none is; both read variables through the caller's lookup, where unset and empty
 * count alike.
 */
#include "app/start.h"

#include <string_view>

#include "tools/messages.h"

namespace vexil {

namespace {

bool Set(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value && *value;
}

std::string_view Value(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  // A string_view made from a null pointer is undefined behaviour, so an unset variable becomes
  // empty text.
  return value ? value : "";
}

}  // namespace

bool DisplayGiven(const EnvironmentLookup& environment, std::span<const char* const> arguments) {
  if (Set(environment, "DISPLAY") || Set(environment, "WAYLAND_DISPLAY") ||
      Set(environment, "WAYLAND_SOCKET") || Set(environment, "QT_QPA_PLATFORM")) {
    return true;
  }
  // Qt takes an option's value from the next argument, and an option at the end as none.
  for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (!arguments[i]) continue;
    std::string_view option = arguments[i];
    // Dropping one dash turns "--platform" into "-platform", so one comparison covers both
    // spellings.
    if (option.starts_with("--")) option.remove_prefix(1);
    // A null or empty value does not count, and the scan goes on to later arguments.
    if ((option == "-platform" || option == "-display") && arguments[i + 1] && *arguments[i + 1]) {
      return true;
    }
  }
  return false;
}

std::string NoDisplayLine(const EnvironmentLookup& environment) {
  const Language language = MessageLanguage(
      Value(environment, "LC_ALL"), Value(environment, "LC_MESSAGES"), Value(environment, "LANG"));
  return "vexil: " + std::string(kNoDisplayText.In(language)) + "\n";
}

}  // namespace vexil
