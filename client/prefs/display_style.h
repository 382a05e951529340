// DisplayStyle: what every painting window of the client reads its cell
// sizes and colours from. The application owns one and hands it to the
// windows; a change of font or colour scheme goes through it, and everyone
// who listens repaints, so open windows follow the change at once.
#pragma once

#include <functional>
#include <map>

#include "client/prefs/cell_metrics.h"
#include "client/terminal/terminal_colours.h"

namespace veslink {

class DisplayStyle {
 public:
  using Listener = std::function<void()>;

  DisplayStyle();
  DisplayStyle(const DisplayStyle&) = delete;
  DisplayStyle& operator=(const DisplayStyle&) = delete;

  const CellMetrics& metrics() const { return metrics_; }
  const TerminalColours& colours() const { return colours_; }

  // Each change tells every listener, in the order they were added.
  void set_metrics(const CellMetrics& metrics);
  void set_colours(const TerminalColours& colours);

  // A listener stays until removed with the number it was given; a window
  // removes its own before it goes. Listening changes nothing of the style,
  // so a window that only reads it may listen.
  int add_listener(Listener listener) const;
  void remove_listener(int id) const;

 private:
  void changed();

  CellMetrics metrics_;
  TerminalColours colours_;
  mutable std::map<int, Listener> listeners_;
  mutable int next_id_ = 1;
};

}  // namespace veslink
