// Standard output of a shell command.
#include "tests/support/shell_output.h"

#include <sys/wait.h>

#include <cstdio>

namespace vestra::test {

std::string shell_output(const std::string& command, int* status) {
  std::string out;
  // Starts at -1 and stays so when popen fails, pclose fails, or the shell ends by a signal.
  if (status) *status = -1;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  // pclose waits for the shell to end, so the status it gives is final.
  const int rc = ::pclose(pipe);
  if (status && rc != -1 && WIFEXITED(rc)) *status = WEXITSTATUS(rc);
  return out;
}

}  // namespace vestra::test
