// Lock files held with flock(2).
#include "viewer/print/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace repscope::print {

std::string lock_directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = (runtime && *runtime) ? std::string(runtime) + "/vestra-locks"
                                          : "/tmp/vestra-locks-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

NamedLock::NamedLock(std::string name) : path_(lock_directory() + "/" + name + ".lock") {}

NamedLock::~NamedLock() {
  release();
}

bool NamedLock::acquire(int timeout_ms) {
  if (fd_ >= 0) return true;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (timeout_ms < 0) {
    int r;
    do {
      r = ::flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }
  // flock has no time limit of its own: try, then wait a little.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::close(fd);
  return false;
}

void NamedLock::release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a waiter hold a lock on a file
  // that a newcomer no longer finds.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace repscope::print
