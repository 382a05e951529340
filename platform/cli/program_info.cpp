// The answers to --help and --version.
#include "platform/cli/program_info.h"

namespace vestra::cli {

// Only an exact sole argument counts: "--help" gives Help and "--version" gives Version, while no
// arguments, two or more, or another word such as "-h" give None.
InfoRequest info_request(const std::vector<std::string>& args) {
  if (args.size() != 1) return InfoRequest::None;
  if (args[0] == "--help") return InfoRequest::Help;
  if (args[0] == "--version") return InfoRequest::Version;
  return InfoRequest::None;
}

const char* version() {
  return VESTRA_VERSION;
}

// With None it writes nothing and returns false; either request writes its text, flushes the
// stream so the answer is out before the program ends, and returns true.
bool answer_info_request(const std::vector<std::string>& args, const char* name,
                         const char* help_text, std::ostream& out) {
  switch (info_request(args)) {
    case InfoRequest::None:
      return false;
    case InfoRequest::Help:
      out << help_text;
      break;
    case InfoRequest::Version:
      out << name << " " << version() << "\n";
      break;
  }
  out.flush();
  return true;
}

}  // namespace vestra::cli
