// Starting and stopping the private scheduler and its printer.
#include "tests/integration/services/private_cups.h"

#include <cups/cups.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/integration/connection/peer_harness.h"

// Declared so that run() hands the test's own environment to lpadmin, including the CUPS_SERVER
// that start() sets.
extern char** environ;

namespace veslink::peers {

PrivateCups::PrivateCups() {
  // The scheduler drops to the "lp" user for its helpers: they must reach
  // the spool below this directory.
  ::chmod(dir_.path().c_str(), 0755);
}

// The scheduler stops before the printer's listener, and libcups and CUPS_SERVER are pointed back
// at the default server, so later code in the same process does not talk to a socket that is gone.
PrivateCups::~PrivateCups() {
  cupsd_.stop();
  listener_.stop();
  cupsSetServer(nullptr);
  unsetenv("CUPS_SERVER");
}

// Spawns argv[0] by its full path, since posix_spawn does no PATH search, and waits for it. The
// result is true only on a normal exit with status 0; a failed spawn or a death by signal gives
// false. argv must not be empty.
bool PrivateCups::run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateCups::start(const std::string& queue, bool make_default) {
  const std::string d = dir_.path();
  // These directories must exist before cupsd reads cups-files.conf, which names them; "jobs" is
  // where the listener writes what it prints.
  for (const char* sub : {"spool", "cache", "state", "log", "jobs"})
    std::filesystem::create_directories(d + "/" + sub);
  // The scheduler listens on a socket file in the temporary directory rather than a TCP port, so
  // each test has its own.
  const std::string sock = d + "/cups.sock";
  std::ofstream(d + "/cupsd.conf")
      << "Listen " << sock
      << "\nBrowsing No\nLogLevel warn\nWebInterface No\n"
         "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
         "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
         "    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
  std::ofstream(d + "/cups-files.conf")
      << "ServerRoot " << d << "\nRequestRoot " << d << "/spool\nTempDir " << d
      << "/spool\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nAccessLog " << d
      << "/log/access_log\nErrorLog " << d << "/log/error_log\nPageLog " << d
      << "/log/page_log\nUser lp\nGroup lp\nSandboxing Relaxed\n";
  // -f keeps cupsd in the foreground so that cupsd_ owns the process and can stop it.
  if (!cupsd_.start(
          {"/usr/sbin/cupsd", "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"},
          d + "/cupsd.out")) {
    error_ = "cupsd did not start";
    return false;
  }
  // The socket file appearing is taken as the sign that cupsd accepts requests; the wait lasts at
  // most 10 seconds.
  if (!vestra::test::wait_for([&] { return std::filesystem::exists(sock); }, 10000)) {
    error_ = "cupsd does not listen on " + sock;
    return false;
  }
  // The variable reaches lpadmin through environ, while cupsSetServer points libcups in this
  // process. PRINTER and LPDEST are unset so that they cannot override the default queue.
  setenv("CUPS_SERVER", sock.c_str(), 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  cupsSetServer(sock.c_str());
  port_ = vestra::test::start_listening_peer(listener_, [&](int port) {
    return std::vector<std::string>{"/usr/bin/python3", peer_script("print_listener.py"),
                                    std::to_string(port), d + "/jobs"};
  });
  if (port_ == 0) {
    error_ = "the printer's listener did not start";
    return false;
  }
  // The queue must exist before lpadmin -d can make it the default.
  if (!add_queue(queue)) return false;
  if (make_default && !run({"/usr/sbin/lpadmin", "-d", queue})) {
    error_ = "lpadmin -d failed";
    return false;
  }
  return true;
}

bool PrivateCups::add_queue(const std::string& queue) {
  // The scheduler may still be reading its configuration: try a few times.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (run({"/usr/sbin/lpadmin", "-p", queue, "-E", "-v",
             "socket://127.0.0.1:" + std::to_string(port_)}))
      return true;
    ::usleep(100000);
  }
  error_ = "lpadmin -p " + queue + " failed";
  return false;
}

std::vector<std::string> PrivateCups::jobs() const {
  std::vector<std::string> out;
  // Jobs are numbered from 1 with no gaps. Reading stops at the first missing number, so if job-2
  // is absent, job-3 is never returned.
  for (int n = 1;; ++n) {
    const std::string path = dir_.path() + "/jobs/job-" + std::to_string(n) + ".prn";
    if (!std::filesystem::exists(path)) break;
    out.push_back(vestra::test::TempDir::read(path));
  }
  return out;
}

bool PrivateCups::wait_for_jobs(std::size_t count, int ms) const {
  // Each poll reads every job file again.
  return vestra::test::wait_for([&] { return jobs().size() >= count; }, ms);
}

}  // namespace veslink::peers
