// The main window's menus, toolbar-only commands and their enabling rules:
// which commands act on the running input wait (as a key the host's
// application reads, or as an event code), which need GUI mode or the menu
// bar, and which wait for modules still being built (they stay disabled).
#pragma once

#include <vector>

#include "client/app/main_frame.h"

namespace veslink {

class ClientApp;

// Builds File, Edit (given), View, Settings, Tools, Host and Help, and the
// commands given only by the toolbar and accelerators.
void add_main_menus(ClientApp& app, CMainFrame& frame,
                    const std::vector<CMainFrame::Command>& edit_menu);

// Key codes and events of the commands that act on an input wait.
namespace frame_events {
constexpr int kGoToStart = -36;
constexpr int kGoToEnd = -37;
}  // namespace frame_events

}  // namespace veslink
