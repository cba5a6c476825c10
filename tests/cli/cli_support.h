// What the command line's tests share: a run of the subcommands in-process, a run of the built
// program with an environment of the test's choosing, and the file facts a refusal must leave
// alone.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "tests/support/temp_files.h"

namespace vexil::cli::testing {

using vexil::testing::ReadFile;
using vexil::testing::TempFolder;
using vexil::testing::WriteFile;

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline Outcome RunCli(const std::vector<std::string>& words, Language language = Language::English,
                      Encoding encoding = Encoding::Utf8) {
  std::ostringstream out, err;
  Context context{out, err, language, encoding};
  const int status = Run(words, context);
  return {status, out.str(), err.str()};
}

// The built vexil-cli with `args`, its environment exactly `environment` ("NAME=value"), its
// standard output and error caught in files of `scratch` (standard output in `stdoutFile` instead
// when one is given).
inline Outcome RunProgram(const std::vector<std::string>& args,
                          const std::vector<std::string>& environment,
                          const std::filesystem::path& scratch,
                          const std::string& stdoutFile = {}) {
  const std::string outFile = stdoutFile.empty() ? (scratch / "program.out").string() : stdoutFile;
  const std::string errFile = (scratch / "program.err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argStrings = {VEXIL_CLI_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environment;
  for (std::string& var : envStrings) envp.push_back(var.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Outcome outcome;
  const int spawned =
      posix_spawn(&pid, VEXIL_CLI_PATH, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << VEXIL_CLI_PATH;
  if (spawned != 0) return outcome;
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = ReadFile(errFile);
  std::filesystem::remove(errFile);
  if (stdoutFile.empty()) {
    outcome.out = ReadFile(outFile);
    std::filesystem::remove(outFile);
  }
  return outcome;
}

// What a command that fails must leave as it was: the bytes, the mode and the modification time.
struct FileFacts {
  std::string bytes;
  mode_t mode = 0;
  struct timespec modified {};

  static FileFacts Of(const std::filesystem::path& file) {
    FileFacts facts;
    facts.bytes = ReadFile(file);
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    facts.mode = st.st_mode & 07777;
    facts.modified = st.st_mtim;
    return facts;
  }
  bool operator==(const FileFacts& other) const {
    return bytes == other.bytes && mode == other.mode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

// Sets the file's modification time an hour back, so that any rewrite shows.
inline void AgeFile(const std::filesystem::path& file) {
  std::filesystem::last_write_time(file,
                                   std::filesystem::last_write_time(file) - std::chrono::hours(1));
}

inline std::filesystem::path GoldenFolder(const std::string& name) {
  return std::filesystem::path(VEXIL_TEST_DATA) / name;
}

// A script test's table: `head` (name, codes and the entries that matter to the test), then each
// printable ASCII character as its own one-byte entry but for "<", ">" and "@", which a script
// writes as forms.
inline std::string ScriptTableText(std::string_view head) {
  std::string text(head);
  for (int b = 0x20; b < 0x7F; ++b) {
    if (b == '<' || b == '>' || b == '@') continue;
    char line[8];
    std::snprintf(line, sizeof line, "%02X=%c\n", b, b);
    text += line;
  }
  return text;
}

}  // namespace vexil::cli::testing
