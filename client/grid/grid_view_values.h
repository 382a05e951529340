// The texts a grid keeps in a window's view key: the column layout
// ("DataGrid": id/width pairs in header order), the sort order ("SortCols":
// id/direction pairs), and the names of the per-column filter and highlight
// values. Formatting and parsing only; grid_view_settings.h reads and writes
// the registry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/grid/grid_model.h"

namespace veslink {

struct IdPair {
  int id = 0;
  int value = 0;
};

// Pairs of "id/value" as the grid writes them: digits accumulate a number,
// "/" ends the id, any other character ends a pair. A pair counts only when
// a separator follows it (the grid always ends the text with a space).
std::vector<IdPair> parse_id_pairs(std::string_view text);

// "id/width " for every header item in display order.
std::string format_column_layout(const DataGrid& g);
// "id/direction " for every column of the sort order; empty without one.
std::string format_sort_columns(const DataGrid& g);

// Value names: "FilterOp_12", "FilterValues_12", "HiliteCol_12_0",
// "HiliteVal_12_0", "HiliteColColor_12_0".
std::string filter_op_name(int id);
std::string filter_values_name(int id);
std::string hilite_op_name(int id, int rule);
std::string hilite_value_name(int id, int rule);
std::string hilite_colour_name(int id, int rule);

// "text/background" in decimal, and back (missing halves read as 0).
std::string format_colour_pair(ColourRef text, ColourRef background);
void parse_colour_pair(std::string_view value, ColourRef& text, ColourRef& background);

}  // namespace veslink
