// --help and --version for the programs, answered before anything else runs:
// the client and the viewer would otherwise read the word as an INI file or a
// report, and open windows for it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vestra::cli {

enum class InfoRequest { None, Help, Version };

// Only a sole argument asks: the programs' own command lines take one word
// (an INI file, a bundle) or attribute lists, never these words beside others.
InfoRequest info_request(const std::vector<std::string>& args);

// The version every program of the package reports.
const char* version();

// Writes the help text or "NAME VERSION" to out when args ask for it, and
// returns whether the program should now end (with status 0).
bool answer_info_request(const std::vector<std::string>& args, const char* name,
                         const char* help_text, std::ostream& out);

}  // namespace vestra::cli
