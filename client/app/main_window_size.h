// "MainWindowSize" under "Software\VESTRA\ScreenSettings": the main
// window's outer size kept between runs, "0/0" for a maximised window.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace veslink {

struct SavedMainSize {
  enum class Kind { None, Maximised, Size };
  Kind kind = Kind::None;
  int width = 0;
  int height = 0;
};

// Digits make a number, "/" ends the width; anything else is skipped. Both
// at least 100: that size; both 0 (or no digits at all): maximised; any
// other value is not used.
SavedMainSize parse_main_window_size(std::string_view text);
std::string format_main_window_size(bool maximised, int width, int height);

// A missing key or value, or a registry failure: no saved size.
SavedMainSize read_main_window_size(vestra::registry::Registry& reg);
// Failures are ignored: the size is computed again next time.
void write_main_window_size(vestra::registry::Registry& reg, bool maximised, int width, int height);

}  // namespace veslink
