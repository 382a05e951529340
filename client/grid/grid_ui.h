// GridUi: what the grid layer asks of the grid's windows. Core tests run
// the layer with the defaults, which do nothing.
#pragma once

#include <optional>

#include "client/grid/grid_model.h"
#include "client/screen/screen_types.h"

namespace veslink {

class GridUi {
 public:
  virtual ~GridUi() = default;
  // The grid's window is made (first call) or placed again at its field's
  // geometry; false when it cannot be made.
  virtual bool show_grid(DataGrid&) { return true; }
  // The column's window is made or updated (title, alignment, width).
  virtual bool show_column(GridColumn&) { return true; }
  virtual void grid_removed(DataGrid&) {}
  virtual void column_removed(GridColumn&) {}
  // Rows first..last (1-based, inclusive) of one column or of every column
  // want painting.
  virtual void repaint_rows(GridColumn&, int /*first*/, int /*last*/) {}
  virtual void repaint_grid(DataGrid&) {}
  // Header order, widths or images changed: items and columns placed again.
  virtual void header_changed(DataGrid&) {}
  virtual void indicator_changed(DataGrid&) {}
  // The in-place editor's rectangle over row `row` of the column, in the
  // pixels of the host window, after scrolling the column into view;
  // nothing to place it by the grid's own geometry.
  virtual std::optional<PixelRect> editor_rect(GridColumn&, int /*row*/) { return std::nullopt; }
};

}  // namespace veslink
