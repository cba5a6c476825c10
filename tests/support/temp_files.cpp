/*
 * Gives a test a private folder that lives as long as its TempFolder object, and reads, writes and
 * lists files with the standard library and stat alone.
 */
#include "tests/support/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace vexil::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // The process id keeps parallel runs apart, the random part the tests of one run.
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() /
        ("vexil-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    // False means the name already exists, so another number is tried; other errors throw.
    if (fs::create_directory(candidate)) dir_ = candidate;
  }
  if (dir_.empty()) throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal is ignored instead of throwing from the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The buffer iterator takes raw bytes, whitespace included.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  // Follows links. On failure the zeroed record makes the result 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  // The set sorts the names, so the unspecified listing order does not matter.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

}  // namespace vexil::testing
