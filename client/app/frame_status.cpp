// The connection pane's text.
#include "client/app/frame_status.h"

#include "client/settings/client_settings.h"

namespace veslink {

// The two TCP interfaces show the host name; codes 1 to 8 are serial ports, so 3 gives "COM3"; any
// other code leaves the pane empty.
std::string connection_pane_text(int interface_code, const std::string& current_host) {
  if (interface_code == INTERFACE_TELNET) return current_host;
  if (interface_code == INTERFACE_SSL_TELNET) return current_host + " (Secure)";
  if (interface_code >= 1 && interface_code <= 8) return "COM" + std::to_string(interface_code);
  return std::string();
}

}  // namespace veslink
