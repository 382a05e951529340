// Pixel geometry and placement of host windows.
#include "client/screen/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace veslink {

int cells_to_pixels(double cells, int pixels_per_cell) {
  const double product = cells * pixels_per_cell;
  const double whole = std::floor(product);
  int pixels = static_cast<int>(whole);
  // This rounds half up, with a threshold just under 0.5 so that a product falling a hair short of
  // .5 through real arithmetic still rounds up. For example, 0.3125 cells x 8 = 2.5 gives 3.
  if (product - whole >= 0.49999998) ++pixels;
  return pixels;
}

WindowGeometry compute_window_geometry(const ScreenWindow& w, const CellPixels& c,
                                       const FrameMetrics& f, std::optional<SavedSize> saved,
                                       bool framed) {
  // Flag kTerminalWidth measures both the column position and the width in terminal characters;
  // rows always use cell_height.
  const int cell_width =
      (w.flags & window_flag::kTerminalWidth) ? c.terminal_char_width : c.cell_width;
  WindowGeometry g;
  g.cells.width = cells_to_pixels(w.width.real, cell_width);
  g.cells.height = cells_to_pixels(w.height.real, c.cell_height);
  g.cells.left = cells_to_pixels(w.column.real, cell_width);
  g.cells.top = cells_to_pixels(w.row.real, c.cell_height);

  int width = g.cells.width;
  int height = g.cells.height;
  // For example, 80x23 cells at 8x19 give 640x437. With a 17-pixel scroll bar, frame 4 each way
  // and caption 23, that becomes 640+17+16 = 673 wide and 437+16+23 = 476 high.
  if (w.flags & window_flag::kScrollBar) width += f.scroll_bar_width;
  if (framed) {
    width += 4 * f.frame_width;
    height += 4 * f.frame_height + f.caption_height;
  }
  g.computed_width = width;
  g.computed_height = height;
  // The computed size is kept before the saved size is applied, and the saved size can only
  // enlarge the frame, never shrink it.
  if (saved) {
    width = std::max(width, saved->width);
    height = std::max(height, saved->height);
  }
  g.frame_width = width;
  g.frame_height = height;
  return g;
}

FramePosition place_frame(int placement, int w, int h, const PixelRect& cells,
                          const WorkArea& area) {
  // right and bottom are the last pixel's coordinates. For example, in an area 1000 wide, a
  // 400-wide frame with placement 2 gets left (999-400)/2 = 299.
  const int right = area.width - 1;    // R
  const int bottom = area.height - 1;  // B
  FramePosition p;
  switch (placement) {
    case 1:
      break;
    case 2:
      p.left = (right - w) / 2;
      break;
    case 3:
      p.left = right - w;
      break;
    case 4:
      p.top = (bottom - h) / 2;
      break;
    case 5:
      p.left = (right - w) / 2;
      p.top = (bottom - h) / 2;
      break;
    case 6:
      p.left = right - w;
      p.top = (bottom - h) / 2;
      break;
    case 7:
      p.top = bottom - h;
      break;
    case 8:
      p.left = (right - w) / 2;
      p.top = bottom - h;
      break;
    case 9:
      p.left = right - w;
      p.top = bottom - h;
      break;
    default: {
      // Centred in what lies right of and below the window's own cells, and
      // right of the menu tree, which always leaves the base work width free.
      int tree = area.tree_width;
      // The tree is capped so it leaves base_work_width plus two frame widths free. For example,
      // an area of 1000 with base 800 and frame 4 allows a tree of at most 192.
      if (tree > 0)
        tree =
            std::max(0, std::min(tree, area.width - area.base_work_width - 2 * area.frame_width));
      const int x0 = cells.left;
      const int y0 = cells.top;
      // For example, with right 999, tree 192, cell left 0 and frame width 400: left = 0 + 192 +
      // (999-192-0-400)/2 = 192 + 203 = 395.
      p.left = x0 + tree + (right - tree - x0 - w) / 2;
      p.top = y0 + (bottom - y0 - h) / 2;
      // A frame running past the right or bottom edge is pulled back to just inside it. Both
      // coordinates are then clamped at 0 below.
      if (p.left + w > right) p.left = right - w - 2;
      if (p.top + h > bottom) p.top = bottom - h - 1;
      break;
    }
  }
  p.left = std::max(0, p.left);
  p.top = std::max(0, p.top);
  return p;
}

FramePosition recentre_frame(const PixelRect& frame, int new_width, int new_height, int area_width,
                             int area_height) {
  auto axis = [](int start, int old_size, int new_size, int area) {
    // Take a frame at 100 and 400 wide, whose middle is 300, grown to 600: it gets 100+200-300 =
    // 0. In an area of 500, 0+600 > 500 gives -100, which is clamped to 0.
    int p = start + old_size / 2 - new_size / 2;
    if (p + new_size > area) p = area - new_size;
    return std::max(0, p);
  };
  return {axis(frame.left, frame.width, new_width, area_width),
          axis(frame.top, frame.height, new_height, area_height)};
}

}  // namespace veslink
