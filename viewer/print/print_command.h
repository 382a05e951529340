// The print process's command line: the private copies of the report it gets,
// the line the viewer writes for it (the print process form), and that line
// taken apart again into a program and its arguments for starting it.
#pragma once

#include <string>
#include <vector>

#include "viewer/print/print_settings.h"

namespace repscope::print {

// What one print process is asked to do.
struct PrintRequest {
  std::string program_path;
  std::string xml_copy;
  std::string xsl_copy;
  int from_page = 1;
  int to_page = 1;
  std::string printer;  // "DEFAULTPRINTER" for the system's default destination
  int copies = 1;
  PrintLayout layout;
};

// "\"prog\" \"prog\" xml=...;xsl=...;fromPage=..;...;colprint=..;"
std::string print_command_line(const PrintRequest& request);

// The private copies: "<work>/<base>P<counter><tag>.xml" and ".xsl".
std::string private_copy_name(const std::string& work_dir, const std::string& base_name,
                              int counter, const std::string& tag, const std::string& extension);
// The counter of private copies: 1, 2, ... 100, then 0 again.
int next_copy_counter(int counter);

// A command line as the viewer writes it: a quoted (or bare) program, then an
// optional second quoted or bare word, then the rest as one argument (the
// attributes, which may hold blanks). False when there is no program.
bool split_command_line(const std::string& line, std::string& program,
                        std::vector<std::string>& arguments);

}  // namespace repscope::print
