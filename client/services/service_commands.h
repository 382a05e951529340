// The local services' entry for the host's commands: registry values, local
// files, transfer files, DDE conversations, the report viewer bridge,
// starting local programs and sending a local file, installed as the
// interpreter's routes over one LocalServices.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/protocol/gui_routes.h"
#include "client/services/local_services.h"

namespace veslink::service_commands {

void file_exists(const GuiCall& call);                             // mre
void report_viewer(const GuiCall& call, LocalServices& services);  // mxv

// ESC dG: the file's bytes as they are, then ^D ^M; a file that cannot be
// opened is reported to the user and only ^D ^M goes to the host.
void send_local_file(std::string_view file_name, HostReplies& replies);

void install(GuiRoutes& routes, LocalServices& services);

}  // namespace veslink::service_commands
