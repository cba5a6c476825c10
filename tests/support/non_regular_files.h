// Files that are not regular files, made in a test's own folder, and a guard that keeps a reader
// stuck on a FIFO from hanging the test.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace vexil::testing {

// Each fails the test when the node cannot be made.
void MakeFifo(const std::filesystem::path& path);
void MakeSocket(const std::filesystem::path& path);
// A character device like /dev/null; false where this process may not make device nodes.
bool MakeCharDevice(const std::filesystem::path& path);

// What `path` itself is (a link is not followed): "file", "folder", "link", "fifo", "socket",
// "device", or "missing".
std::string KindOf(const std::filesystem::path& path);

// While it lives, opens and closes the write end of `fifo` whenever a reader holds it open, so
// that code which blocks in open() on the FIFO is let through (and then reads nothing) and the
// test fails instead of hanging.
class FifoWriterStandby {
 public:
  explicit FifoWriterStandby(std::filesystem::path fifo);
  ~FifoWriterStandby();
  FifoWriterStandby(const FifoWriterStandby&) = delete;
  FifoWriterStandby& operator=(const FifoWriterStandby&) = delete;

 private:
  std::filesystem::path fifo_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace vexil::testing
