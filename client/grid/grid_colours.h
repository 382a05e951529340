// The colours of one cell band of a grid column, chosen in the grid's order:
// the copy row, the cell's own colour code, the current row, a flagged row,
// then the even and odd row colours of the scheme. Core rules, so the order
// is tested without painting.
#pragma once

#include "client/grid/grid_model.h"
#include "client/terminal/terminal_colours.h"

namespace veslink {

struct GridScheme {
  ColourPair normal_data;
  ColourPair alternate_row;
  ColourPair current_row;
};

// Row `row` (1-based) of column `c` in grid `g`.
ColourPair grid_cell_colours(const DataGrid& g, const GridColumn& c, int row, const GridScheme& s);

}  // namespace veslink
