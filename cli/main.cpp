// vexil-cli: the context of one run from the process's streams and environment.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  vexil::IgnoreFileSizeSignal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const vexil::cli::Locale locale = vexil::cli::Locale::FromEnvironment();
  vexil::cli::Context context{std::cout, std::cerr, vexil::cli::LanguageOf(locale),
                              vexil::cli::EncodingOf(locale)};
  return vexil::cli::Run(args, context);
}
