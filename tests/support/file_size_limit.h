// Lowers this process's file size limit while it lives. A write that would
// take any file past `bytes` then stops part way and fails (EFBIG, with
// SIGXFSZ ignored). It needs no special file system and holds for root too,
// for whom a read-only directory is no obstacle.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace vestra::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    applied_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool applied() const { return applied_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool applied_ = false;
};

}  // namespace vestra::test
