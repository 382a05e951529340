// The colour order of a grid cell.
#include "client/grid/grid_colours.h"

namespace veslink {

// Rows 2, 4, ... use alternate_row. The copy row gets normal_data inverted, text and background
// swapped. A cell's own background counts only when it differs from normal_data's, so alternate
// rows keep their shade. On the current row, highlight text replaces current_row text only for a
// flagged row and only if it differs from the current row background, so the text stays visible.
ColourPair grid_cell_colours(const DataGrid& g, const GridColumn& c, int row, const GridScheme& s) {
  // Rows 2, 4, ... are the alternate rows.
  const ColourPair base = (row % 2 == 0) ? s.alternate_row : s.normal_data;
  if (c.copy_row == row) return {s.normal_data.background, s.normal_data.text};
  const GridCell* cell =
      row >= 1 && row <= c.rows() ? &c.cells[static_cast<std::size_t>(row - 1)] : nullptr;
  if (cell && has_own_colour(cell->colour)) {
    ColourRef background = base.background;
    if (has_own_colour(cell->background)) {
      const ColourRef own = colour_of_cell_code(cell->background);
      if (own != s.normal_data.background) background = own;
    }
    return {colour_of_cell_code(cell->colour), background};
  }
  const bool flagged = g.flagged(row);
  if (row == g.current_row) {
    const ColourRef text = flagged && g.highlight_text != s.current_row.background
                               ? g.highlight_text
                               : s.current_row.text;
    return {text, s.current_row.background};
  }
  if (flagged) {
    const ColourRef background = g.highlight_background != s.normal_data.background
                                     ? g.highlight_background
                                     : base.background;
    return {g.highlight_text, background};
  }
  return base;
}

}  // namespace veslink
