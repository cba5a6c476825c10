// The settings the program keeps in memory while it runs.
#pragma once

#include <cstdint>

namespace vexil {

struct Settings {
  // Characters in a line of the game's text box, against which text entry counts.
  std::uint8_t LineLength = 32;
};

}  // namespace vexil
