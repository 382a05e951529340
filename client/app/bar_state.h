// The shown or hidden state of the main window's toolbar and status bar,
// kept between runs under HKEY_CURRENT_USER "Software\VESTRA" in the profile
// sections "Settings\Toolbar-Summary" and "Settings\Toolbar-Bar<n>", one
// section per bar with its control id, as window frameworks keep it.
#pragma once

#include <optional>

#include "platform/registry/registry.h"

namespace veslink {

// The bars' control ids, by which their sections are found again.
inline constexpr unsigned kToolbarBarId = 0xE800;
inline constexpr unsigned kStatusBarBarId = 0xE801;

// What was kept; a bar without a section keeps its shown state from start-up.
struct SavedBars {
  std::optional<bool> toolbar;
  std::optional<bool> status_bar;
};

// A missing or unreadable section gives nothing for that bar.
SavedBars read_bar_state(vestra::registry::Registry& reg);
// Failures are ignored: the bars start as on a first run next time.
void write_bar_state(vestra::registry::Registry& reg, bool toolbar_shown, bool status_bar_shown);

}  // namespace veslink
