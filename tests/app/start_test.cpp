/*
 * Checks when a command line and environment count as giving the program a display, and which
 * language the message for having none comes in. Variables come from a map handed over as a lookup
 * function, so no case has to set one in the test process itself. Each test walks a table of cases
 * and prints the failing case's input, since the cases share one assertion line.
 */
#include "app/start.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vexil {
namespace {

struct Environment {
  std::map<std::string, std::string> values;

  // The function returned holds a pointer to this object, and the strings it gives out belong to
  // the map, so the Environment must outlive both.
  EnvironmentLookup Lookup() const {
    return [this](const char* name) -> const char* {
      const auto found = values.find(name);
      // A variable set to "" comes back as an empty string and a missing one as null, so the cases
      // can tell the two apart.
      return found == values.end() ? nullptr : found->second.c_str();
    };
  }
};

// Puts the program's name in front, as in argv: {"-display", ":1"} is passed as {"vexil",
// "-display", ":1"}.
bool Given(const Environment& environment, std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vexil");
  return DisplayGiven(environment.Lookup(), arguments);
}

TEST(DisplayGiven, TheEnvironmentNamesADisplayOrAPlatform) {
  struct Case {
    std::map<std::string, std::string> values;
    bool given;
  };
  const Case cases[] = {
      {{}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"WAYLAND_SOCKET", "5"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      // Set but empty is as good as unset: Qt reads it so too.
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
      // What a terminal over ssh or a service has, none of which shows a window.
      {{{"HOME", "/root"}, {"TERM", "xterm"}, {"XDG_SESSION_TYPE", "tty"}, {"LANG", "pl_PL.UTF-8"}},
       false},
  };
  for (const Case& c : cases) {
    const Environment environment{c.values};
    EXPECT_EQ(Given(environment, {}), c.given) << ::testing::PrintToString(c.values);
    // A ROM path alone must not change the answer the environment gives.
    EXPECT_EQ(Given(environment, {"/roms/gra.gba"}), c.given) << ::testing::PrintToString(c.values);
  }
}

TEST(DisplayGiven, QtsOwnArgumentsNameOne) {
  struct Case {
    std::vector<const char*> arguments;
    bool given;
  };
  const Case cases[] = {
      {{"-platform", "offscreen"}, true},
      {{"--platform", "offscreen"}, true},
      {{"-display", ":1"}, true},
      {{"--display", ":1"}, true},
      {{"/roms/gra.gba", "-platform", "offscreen"}, true},
      {{"-platform", "offscreen", "/roms/gra.gba"}, true},
      // Without a value Qt takes no platform.
      {{"-platform"}, false},
      {{"/roms/gra.gba", "-display"}, false},
      {{"-platform", ""}, false},
      {{"---platform", "offscreen"}, false},
      {{"-platform=offscreen"}, false},
      {{"-platforms", "offscreen"}, false},
      {{"/roms/-platform"}, false},
      {{"/roms/gra.gba"}, false},
  };
  // With no variables set, only the arguments can make the answer true.
  const Environment none;
  for (const Case& c : cases) {
    EXPECT_EQ(Given(none, c.arguments), c.given) << ::testing::PrintToString(c.arguments);
  }
  // The program's own name is no option, even one that reads like it.
  EXPECT_FALSE(DisplayGiven(none.Lookup(), std::vector<const char*>{"-platform", "offscreen"}));
}

// The first of LC_ALL, LC_MESSAGES and LANG that is not empty decides: LC_ALL "pl_PL.UTF-8" beats
// an English LC_MESSAGES. With none set, or with "C", the line is Polish.
TEST(NoDisplayLine, IsOneLineInTheLocalesLanguage) {
  const std::string polish =
      "vexil: potrzebny jest ekran graficzny (nie ustawiono DISPLAY ani WAYLAND_DISPLAY); bez "
      "niego działa vexil-cli\n";
  const std::string english =
      "vexil: a graphical display is needed (neither DISPLAY nor WAYLAND_DISPLAY is set); "
      "vexil-cli works without one\n";
  struct Case {
    std::map<std::string, std::string> values;
    // Refers to one of the two strings above, which must stay alive while the cases are used.
    const std::string& line;
  };
  const Case cases[] = {
      {{}, polish},
      {{{"LANG", "C"}}, polish},
      {{{"LANG", "pl_PL.UTF-8"}}, polish},
      {{{"LANG", "en_GB.UTF-8"}}, english},
      {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "pl_PL.UTF-8"}}, english},
      {{{"LC_ALL", "pl_PL.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, polish},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US"}}, english},
      // The character type alone does not choose the language.
      {{{"LC_CTYPE", "en_US.UTF-8"}}, polish},
  };
  for (const Case& c : cases) {
    // The temporary Environment lasts until the end of this full expression, long enough for the
    // lookup that points to it.
    EXPECT_EQ(NoDisplayLine(Environment{c.values}.Lookup()), c.line)
        << ::testing::PrintToString(c.values);
  }
}

}  // namespace
}  // namespace vexil
