// Named locks shared by every process of the user: a lock file in the user's
// runtime directory held with flock(2). The kernel drops the lock when its
// holder ends, however it ends, so a killed print process never leaves one
// behind.
#pragma once

#include <string>

namespace repscope::print {

// Where the lock files live: $XDG_RUNTIME_DIR/vestra-locks, else
// /tmp/vestra-locks-<uid>; created (mode 0700) when missing.
std::string lock_directory();

class NamedLock {
 public:
  explicit NamedLock(std::string name);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // Takes the lock, waiting at most `timeout_ms` (below 0: without limit).
  // False when it could not be had in time or the lock file cannot be opened.
  bool acquire(int timeout_ms);
  void release();
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace repscope::print
