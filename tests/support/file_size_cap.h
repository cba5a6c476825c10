// A cap on the size of the files this process may write, for tests of writes failing part-way.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace vexil::testing {

// Caps the size of the files this process may write, so that a write fails part-way with EFBIG;
// unlike permissions, the cap holds for root too. Nothing may be printed while it is in force.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    rlimit capped = old_;
    capped.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

}  // namespace vexil::testing
