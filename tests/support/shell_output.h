// What a shell command prints on standard output, for tests that check a
// tool's view of what the programs wrote (unzip, pdftotext, xsltproc, lpstat).
#pragma once

#include <string>

namespace vestra::test {

// Runs `command` through /bin/sh and returns its standard output. `status`,
// when given, receives the exit status, or -1 when the command could not be
// started or ended by a signal.
std::string shell_output(const std::string& command, int* status = nullptr);

}  // namespace vestra::test
