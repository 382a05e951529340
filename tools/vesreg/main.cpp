// vesreg: query, set, delete and export keys of the registry stand-in.
#include <iostream>

#include "platform/cli/program_info.h"
#include "tools/vesreg/vesreg_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vestra::cli::answer_info_request(args, "vesreg", vestra::vesreg::kUsageText, std::cout))
    return 0;
  return vestra::vesreg::run(vestra::registry::Registry::process(), args, std::cout, std::cerr);
}
