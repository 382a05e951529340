// A private scratch directory per fuzzing process for the targets that
// need files or a registry: /tmp/vestra-fuzz-<pid>/<name>, removed when the
// process ends, so campaigns and replays leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vestra::fuzz {

inline std::string scratch_dir(const std::string& name) {
  static const std::string root = [] {
    std::string dir = "/tmp/vestra-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    static std::string removed = dir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed, ignored);
    });
    return dir;
  }();
  const std::string dir = root + "/" + name;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vestra::fuzz
