// Sending a mail with attachments through the desktop's mail program:
// `xdg-email --subject "Xml Report:" --attach FILE ...`, or the program named
// by VESTRA_MAIL_COMMAND (same arguments), so a test or a site can put its
// own sender in place. The program's exit status becomes the message the
// user sees; success says nothing.
#pragma once

#include <string>
#include <vector>

namespace repscope::tools {

inline constexpr const char kMailSubject[] = "Xml Report:";
inline constexpr const char kMailCommandVariable[] = "VESTRA_MAIL_COMMAND";

// The program and its arguments.
std::vector<std::string> mail_command(const std::vector<std::string>& attachments,
                                      const char* override_program);

// Runs the command and waits for it; the message for the user, "" when the
// mail went to the mail program. "Can't find mail path" without attachments.
std::string send_mail(const std::vector<std::string>& attachments);

// The message for a mail program's exit status (xdg-email's codes); -1: the
// program could not be started.
std::string mail_result_message(int status);

}  // namespace repscope::tools
