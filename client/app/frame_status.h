// What the main window's connection pane (105) says: the host for the two
// TCP interfaces, marked when the line is secure, the port for a serial line.
#pragma once

#include <string>

namespace veslink {

std::string connection_pane_text(int interface_code, const std::string& current_host);

}  // namespace veslink
