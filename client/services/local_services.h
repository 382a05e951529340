// LocalServices: what the local services keep for the life of the client
// and the objects they work on. The application owns one and installs its
// commands as the interpreter's routes (service_commands); tests build their
// own around a private registry.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/services/dde_conversations.h"
#include "client/services/local_programs.h"
#include "client/services/report_bridge.h"
#include "client/services/transfer_files.h"
#include "platform/registry/registry.h"

namespace veslink {

struct LocalServices {
  explicit LocalServices(vestra::registry::Registry& reg) : registry(reg) {}
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  vestra::registry::Registry& registry;
  // How started programs are waited for; the application installs its own.
  BlockingProgramWaits blocking_waits;
  ProgramWaits* waits = &blocking_waits;
  // The parent of the client's directory: its "lbin" is searched for
  // programs, and the utility key starts its "Util/r7".
  std::string utility_base_directory = "../";
  TransferFiles transfer_files;
  // The host's DDE conversations; the application gives them a transport.
  DdeConversations dde;
  // ESC mxv: the report viewer bridge, made on first use (its Util
  // directory follows utility_base_directory as set by then).
  std::unique_ptr<ReportBridge> report_bridge;
  // The installation directory whose "Util" holds the bridge library: the
  // parent of the client's program directory; empty: utility_base_directory.
  std::string installation_directory;
  // The slave print queue, for host prints of reports without a printer.
  std::function<std::string()> slave_print_queue;
};

}  // namespace veslink
