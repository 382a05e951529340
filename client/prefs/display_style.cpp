// The display style and its change listeners.
#include "client/prefs/display_style.h"

#include <vector>

namespace veslink {

DisplayStyle::DisplayStyle() : colours_(default_terminal_colours()) {}

void DisplayStyle::set_metrics(const CellMetrics& metrics) {
  metrics_ = metrics;
  changed();
}

void DisplayStyle::set_colours(const TerminalColours& colours) {
  colours_ = colours;
  changed();
}

int DisplayStyle::add_listener(Listener listener) const {
  const int id = next_id_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void DisplayStyle::remove_listener(int id) const {
  listeners_.erase(id);
}

void DisplayStyle::changed() {
  // A listener may remove itself (or another) while it runs: call a copy.
  std::vector<Listener> calls;
  for (const auto& [id, listener] : listeners_)
    calls.push_back(listener);
  for (const Listener& l : calls)
    if (l) l();
}

}  // namespace veslink
