// vesreg: query, set, delete and export keys of the registry stand-in.
#include <iostream>

#include "platform/cli/program_info.h"
#include "tools/vesreg/vesreg_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --help is the commands' own usage text; --version is the package's.
  if (vestra::cli::info_request(args) == vestra::cli::InfoRequest::Version) {
    std::cout << "vesreg " << vestra::cli::version() << "\n";
    return 0;
  }
  return vestra::vesreg::run(vestra::registry::Registry::process(), args, std::cout, std::cerr);
}
