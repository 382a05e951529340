// The pixel sizes of one character cell of the two fonts: the terminal font
// (character screen) and the screen font (host windows and their fields).
#pragma once

namespace veslink {

struct CellMetrics {
  int terminal_char_width = 8;
  int terminal_line_height = 16;
  int screen_char_width = 8;
  int screen_max_char_width = 8;
  int screen_line_height = 15;
  int cell_height = 19;  // screen line height + 4
};

}  // namespace veslink
