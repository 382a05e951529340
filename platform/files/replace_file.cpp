// A temporary sibling, fsync, rename, fsync of the directory.
#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vestra::files {

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
  discard();
}

bool ReplacingFile::fail(const char* what, int errno_value) {
  if (error_.empty()) {
    error_ = what;
    if (errno_value != 0) error_ += std::string(": ") + std::strerror(errno_value);
  }
  return false;
}

bool ReplacingFile::open() {
  discard();
  error_.clear();
  // The name starts with a dot and ends in random letters, so no program
  // scanning the directory takes it for the file itself.
  // A link is followed: the file it names is replaced and the link stays.
  replaced_ = target_;
  struct stat link {};
  if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      replaced_ = real;
      std::free(real);
    }
  }
  const std::string dir = directory_of(replaced_);
  const std::size_t slash = replaced_.rfind('/');
  const std::string base = slash == std::string::npos ? replaced_ : replaced_.substr(slash + 1);
  std::string pattern = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return fail("cannot create a file in its directory", errno);
  temporary_ = pattern;
  struct stat st {};
  mode_t mode = 0;
  if (::stat(replaced_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  return true;
}

bool ReplacingFile::write(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReplacingFile::commit() {
  if (temporary_.empty()) return fail("cannot write", EBADF);
  if (!error_.empty()) {
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int e = errno;
    discard();
    return fail("cannot write", e);
  }
  // Synced through the name: a library that wrote the temporary file by its
  // name may have made a new file there. Without the sync a crash after the
  // rename could leave an empty file where the old one was.
  const int synced = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (synced < 0 || ::fsync(synced) != 0) {
    const int e = errno;
    if (synced >= 0) ::close(synced);
    discard();
    return fail("cannot write", e);
  }
  ::close(synced);
  if (::rename(temporary_.c_str(), replaced_.c_str()) != 0) {
    const int e = errno;
    discard();
    return fail("cannot replace the file", e);
  }
  temporary_.clear();
  // The rename itself is on disk only once the directory is.
  const int dir_fd = ::open(directory_of(replaced_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

void ReplacingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool replace_file(const std::string& target, std::string_view bytes, std::string* error) {
  ReplacingFile file(target);
  const bool ok = file.open() && file.write(bytes) && file.commit();
  if (!ok && error) *error = file.error();
  return ok;
}

}  // namespace vestra::files
