// The queue program's loop and its job runner.
#include "tools/queuekeeper/queue_server.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "viewer/print/named_lock.h"
#include "viewer/print/print_command.h"
#include "viewer/print/report_queue.h"

extern char** environ;

namespace vestra::queuekeeper {

using repscope::print::NamedLock;

int serve_queue(registry::Registry& registry, const JobRunner& run) {
  NamedLock server(repscope::print::kQueueServerLock);
  // Another queue program serves the queue already.
  if (!server.acquire(0)) return 0;
  for (;;) {
    NamedLock writers(repscope::print::kQueueWriterLock);
    if (!writers.acquire(-1)) return 1;
    std::string line;
    if (!repscope::print::take_next_job(registry, line)) {
      server.release();
      return 0;
    }
    writers.release();
    // A job that cannot start is dropped; the queue goes on with the next.
    static_cast<void>(run(line));
  }
}

bool run_and_wait(const std::string& command_line) {
  std::string program;
  std::vector<std::string> arguments;
  if (!repscope::print::split_command_line(command_line, program, arguments)) return false;
  std::vector<char*> argv{program.data()};
  for (std::string& a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace vestra::queuekeeper
