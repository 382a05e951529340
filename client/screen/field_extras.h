// What the field layer keeps with each field and window beside the host's
// values: the layout's neighbour and font marks, the parsed contents of push
// buttons and pictures, a scrolling area's column separators and position
// indicator. Plain data in the model's records, so that the rules that read
// them stay testable without controls.
#pragma once

#include <cstdint>
#include <vector>

#include "client/screen/contents_items.h"

namespace veslink {

// What the layout of an edit or prompt outside a scrolling area reads:
// its place, size, type and flags, its marks, the window's width and
// neighbour-change count, and which metrics it used (counted by the layer).
struct LayoutInputs {
  std::uint64_t neighbour_changes = 0;  // 0: not laid out yet
  std::uint64_t metrics_changes = 0;
  double column = 0, row = 0, width = 0, height = 0;
  std::uint32_t flags = 0;
  int type = 0;
  int size_percent = 0;
  int minimum_width = 0;
  int window_width = 0;
  bool left_neighbour = false;
  bool right_neighbour = false;
  bool operator==(const LayoutInputs&) const = default;
};

struct FieldExtras {
  // Layout: another edit or prompt touches the left or right edge; lay out
  // again once the current field is done; a smaller font so that an
  // upper-case text fits; the right edge is a column separator of the area.
  bool left_neighbour = false;
  bool right_neighbour = false;
  bool relayout = false;
  bool shrunk_font = false;
  bool ends_at_separator = false;
  int font_percent = 0;  // the shrunk font's size; 0 while not shrunk
  // The minimum width a narrow field got at its first layout (0: none); it
  // holds for later layouts, which find the right-neighbour mark it set.
  int minimum_width = 0;
  bool displayed = false;  // laid out and given its control once
  // Placed by its owner, not by the cell layout (the grid's cell editor).
  bool fixed_pixels = false;
  // The window's neighbour-change count and the field's own place when its
  // neighbours were last looked for: while neither changed, looking again
  // finds nothing new (the marks are only ever added).
  std::uint64_t neighbours_seen = 0;
  double seen_column = 0, seen_row = 0, seen_width = 0, seen_height = 0;
  bool looked = false;
  // The window's neighbour-change count when this edit or prompt was last
  // created in place and no other edit or prompt overlapped it: while the
  // count stays, a command that creates it again at exactly that place
  // finds it to reuse and nothing to cover without looking at the others.
  std::uint64_t alone_at = 0;
  // What its last layout read: the same again gives the same rectangle.
  LayoutInputs laid_out_with;

  // Push buttons: caption, images and placement; pictures: their one item.
  ButtonContents button;
  ContentsItem picture;

  // Scrolling areas: window columns of the separator lines, and the
  // position indicator (1 to 100) the host last set.
  std::vector<int> separators;
  int indicator = 50;
};

struct WindowFieldExtras {
  // The scrolling area ESC mrm last named (its field number), if any.
  bool separator_area_named = false;
  std::uint32_t separator_area = 0;
  // Counts what can give the window's fields new neighbours: a field came,
  // moved or changed its flags.
  std::uint64_t neighbour_changes = 1;
  // A neighbour mark asked for fields to be laid out again.
  bool relayout_pending = false;
  // No field of the window has had a number above this: a command naming a
  // higher one makes a new field without looking through the others (a host
  // numbering thousands of buttons upwards would otherwise cost a look
  // through all of them for each).
  std::uint32_t highest_number = 0;
};

}  // namespace veslink
