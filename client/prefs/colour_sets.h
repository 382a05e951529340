// The colour sets of a run: the default set, the current data area's set
// and whether that area uses the default. The current colours go through
// the display style, so every open window repaints when they change.
#pragma once

#include <string>

#include "client/prefs/colour_scheme.h"
#include "client/prefs/display_style.h"
#include "platform/registry/registry.h"

namespace veslink {

class ColourSets {
 public:
  ColourSets(vestra::registry::Registry& reg, DisplayStyle& style) : reg_(reg), style_(style) {}

  // Start-up: the default set from the "Color" key (the built-in colours
  // when none is stored) becomes current and the data area's too.
  void start();

  const ColourScheme& current() const { return current_; }
  // Makes a set current and repaints every window.
  void make_current(const ColourScheme& scheme);

  // The host named the current data area: its own set when one is stored,
  // else the default set.
  void set_data_area(const std::string& name);
  const std::string& data_area() const { return data_area_; }
  bool data_area_uses_default() const { return uses_default_; }

  // The Color dialog ended with OK on the default set (`data_area` false)
  // or on the data area's set: the current colours are kept and stored.
  void dialog_confirmed(bool data_area);
  // It ended with Cancel: that mode's set is current again.
  void dialog_cancelled(bool data_area);
  // Deletes the data area's own set after asking; the default set returns.
  void restore_data_area();

 private:
  vestra::registry::Registry& reg_;
  DisplayStyle& style_;
  ColourScheme current_;
  ColourScheme default_set_;
  ColourScheme data_area_set_;
  std::string data_area_;
  bool uses_default_ = true;
};

}  // namespace veslink
