// A private scratch directory per fuzzing process for the targets that
// need files or a registry: vestra-fuzz-<pid>/<name> in /dev/shm (a
// registry's writes wait for the disk elsewhere, which makes a fuzzer
// slower by far) or else /tmp, removed when the process ends, so campaigns
// and replays leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vestra::fuzz {

inline std::string scratch_dir(const std::string& name) {
  static const std::string root = [] {
    std::error_code no_shm;
    const std::string base =
        std::filesystem::is_directory("/dev/shm", no_shm) && ::access("/dev/shm", W_OK) == 0
            ? "/dev/shm"
            : "/tmp";
    std::string dir = base + "/vestra-fuzz-" + std::to_string(::getpid());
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
