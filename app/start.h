// What the program settles before it creates the application object: whether there is a display
// to show the window on. Plain C++, so that a test can ask without Qt.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace vexil {

// Reads one environment variable: null for an unset one. std::getenv fits.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether Qt has somewhere to show the window: an X or Wayland display in the environment, or a
// platform named by QT_QPA_PLATFORM or by Qt's own "-platform NAME" or "-display NAME" arguments
// (with one dash or two, as Qt reads them). Without any of them Qt would abort while the
// application object is being made.
bool DisplayGiven(const EnvironmentLookup& environment, std::span<const char* const> arguments);

// The one line, with its line feed, that says why the program does not start without a display:
// in English when the locale asks for it, else in Polish.
std::string NoDisplayLine(const EnvironmentLookup& environment);

}  // namespace vexil
