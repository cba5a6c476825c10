/*
 * Creates special files through direct system calls, names the kind of an existing path, and runs
 * a background thread that frees readers blocked on a FIFO. The ASSERT checks return only from the
 * helper they stand in, so the calling test continues after a failure unless it looks for one.
 */
#include "tests/support/non_regular_files.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vexil::testing {

namespace fs = std::filesystem;

void MakeFifo(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path << ": " << std::strerror(errno);
}

void MakeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating null that the copy below includes.
  ASSERT_LT(path.native().size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  // The node stays after the socket is closed; nobody listens on it.
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  ASSERT_EQ(bound, 0) << path << ": " << std::strerror(error);
}

bool MakeCharDevice(const fs::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

std::string KindOf(const fs::path& path) {
  struct stat st {};
  // Any lstat failure counts as missing, a folder on the way that may not be searched included.
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  switch (st.st_mode & S_IFMT) {
    case S_IFREG:
      return "file";
    case S_IFDIR:
      return "folder";
    case S_IFLNK:
      return "link";
    case S_IFIFO:
      return "fifo";
    case S_IFSOCK:
      return "socket";
    case S_IFCHR:
    case S_IFBLK:
      return "device";
    default:
      return "other";
  }
}

FifoWriterStandby::FifoWriterStandby(fs::path fifo) : fifo_(std::move(fifo)) {
  // Started in the body, once the path and the flag it reads are initialised.
  thread_ = std::thread([this] {
    while (!done_) {
      // Without a reader this fails at once with ENXIO; with one it lets that reader's open end.
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

FifoWriterStandby::~FifoWriterStandby() {
  // Must come before the join, or the loop would never end. The non-blocking open keeps the thread
  // from being stuck there, so the wait is about one sleep at most.
  done_ = true;
  thread_.join();
}

}  // namespace vexil::testing
