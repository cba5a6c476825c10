// Handlers whose files are not written yet; each file's author removes its definition here.
#include <stdexcept>

#include "cli/cli.h"

namespace vexil::cli {
namespace {

int NotYet(const Args& args) {
  throw std::logic_error(std::string(args.subcommand) + ": not built yet");
}

}  // namespace

int RunDecode(const Args& args, Context&) {
  return NotYet(args);
}
int RunDump(const Args& args, Context&) {
  return NotYet(args);
}
int RunInsert(const Args& args, Context&) {
  return NotYet(args);
}

}  // namespace vexil::cli
