// posix_spawn, and the library's own directory through dladdr.
#include "tools/librepscope/viewer_process.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Passing environ lets the viewer inherit the client's environment.
extern char** environ;

namespace repscope::bridge {

namespace {

bool executable(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string library_directory() {
  Dl_info info{};
  // dladdr on a function of this library gives the path of the shared object that holds it; its
  // directory follows from the last slash.
  if (::dladdr(reinterpret_cast<void*>(&find_viewer), &info) == 0 || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string find_viewer(const std::string& util_dir) {
  if (const char* set = std::getenv("VESTRA_REPSCOPE_PROGRAM"); set && *set) return set;
  // The Util directory is tried before the library's own; an empty one is skipped.
  for (const std::string& dir : {util_dir, library_directory()}) {
    if (!dir.empty() && executable(dir + "/repscope")) return dir + "/repscope";
  }
  return "repscope";
}

pid_t start_viewer(const std::string& program, const std::string& attributes) {
  std::string arg0 = program;
  std::string arg1 = attributes;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  // A name without a slash is looked up on PATH by posix_spawnp; a path with one is used as given.
  const int rc = program.find('/') == std::string::npos
                     ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                     : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  return rc == 0 ? pid : 0;
}

bool viewer_running(pid_t pid) {
  if (pid <= 0) return false;
  int status = 0;
  // WNOHANG does not block: 0 means still running, the pid means it ended and is reaped now.
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  if (r == pid) return false;  // ended now
  if (r == 0) return true;
  // Reaped elsewhere (the client waits for programs of its own): ask the
  // kernel whether the id is still alive.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace repscope::bridge
