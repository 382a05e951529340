// Makes an existing directory refuse every write while the object lives, with
// its contents in place. An ordinary user gets it by permissions; root, whom
// permissions do not stop, by binding the directory read-only onto itself.
// `applied()` is false where neither is possible (a test then skips).
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vestra::test {

class ReadOnlyDir {
 public:
  explicit ReadOnlyDir(std::string path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      struct stat st {};
      if (::stat(path_.c_str(), &st) != 0) return;
      mode_ = st.st_mode & 07777;
      applied_ = ::chmod(path_.c_str(), 0555) == 0;
      return;
    }
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    applied_ =
        ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyDir() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    } else if (applied_) {
      ::chmod(path_.c_str(), mode_);
    }
  }
  ReadOnlyDir(const ReadOnlyDir&) = delete;
  ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;
  bool applied() const { return applied_; }

 private:
  std::string path_;
  mode_t mode_ = 0700;
  bool mounted_ = false;
  bool applied_ = false;
};

}  // namespace vestra::test
