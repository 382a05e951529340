// The mail program started with posix_spawnp and waited for.
#include "viewer/tools/mail_command.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "viewer/report/report_file.h"

// The process environment, handed unchanged to the spawned mail program.
extern char** environ;

namespace repscope::tools {

std::vector<std::string> mail_command(const std::vector<std::string>& attachments,
                                      const char* override_program) {
  std::vector<std::string> argv;
  // An empty variable counts as unset and gives xdg-email; posix_spawnp then looks the program up
  // in PATH.
  argv.push_back(override_program && *override_program ? override_program : "xdg-email");
  argv.push_back("--subject");
  argv.push_back(kMailSubject);
  for (const std::string& a : attachments) {
    argv.push_back("--attach");
    argv.push_back(a);
  }
  return argv;
}

std::string mail_result_message(int status) {
  switch (status) {
    case 0:
      return "";
    case -1:
    case 3:  // no mail program on the desktop
      return "Have not find MAPI on the system.";
    case 1:
    case 4:
      return "One or more unspecified errors occurred. No message was sent.";
    case 2:
      return "The specified attachment was not found. No message was sent.";
    case 5:
      return "The specified attachment could not be opened. No message was sent.";
    default:
      return "Unable to send the message";
  }
}

std::string send_mail(const std::vector<std::string>& attachments) {
  if (attachments.empty()) return "Can't find mail path";
  for (const std::string& a : attachments) {
    // Each attachment is checked before anything is started; a missing one gives the message for
    // status 2.
    if (!report::file_exists(a)) return mail_result_message(2);
  }
  const std::vector<std::string> args =
      mail_command(attachments, std::getenv(kMailCommandVariable));
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A program that cannot be started gets the message for -1, meaning no mail program.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return mail_result_message(-1);
  }
  int status = 0;
  // The wait is retried when a signal interrupts it; any other error counts as no mail program.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return mail_result_message(-1);
  }
  // A program ended by a signal gets the message for status 4, an unspecified error.
  if (!WIFEXITED(status)) return mail_result_message(4);
  // The shell's "command not found" from a wrapper is no mail program either.
  if (WEXITSTATUS(status) == 127) return mail_result_message(-1);
  return mail_result_message(WEXITSTATUS(status));
}

}  // namespace repscope::tools
