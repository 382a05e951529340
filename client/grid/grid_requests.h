// What the user's sort, filter and highlight choices on a column make of the
// grid and of the pending requests the host reads (the sort list of event
// -34, the filter list of event -35). Each function changes the grid, fills
// the pending lists in `EventValues` and says whether its event is to be
// queued; the windows show the menus and dialogs and queue the codes.
#pragma once

#include <array>

#include "client/grid/grid_model.h"
#include "client/protocol/event_values.h"

namespace veslink {

enum class SortRefusal { None, AlreadyInSort, TooMany };
const char* sort_refusal_message(SortRefusal r);

// "New Sort Order": the order becomes this column alone.
void new_sort_order(DataGrid& g, GridColumn& c, bool ascending, EventValues& v);
// "Add To Current Sort": refused when the column is already in the order or
// all five slots are taken; then nothing is pending.
SortRefusal add_to_sort(DataGrid& g, GridColumn& c, bool ascending, EventValues& v);
// "Restore Default Sort Order": an empty order, sent as such.
void restore_default_sort(DataGrid& g, EventValues& v);
// The pending sort list from the grid's order (a view restore, the view query).
void fill_sort_list(const DataGrid& g, EventValues& v);

// The pending filter list emptied, with the grid's filter mode.
void reset_filter_list(const DataGrid& g, EventValues& v);
// Adds the column's filter entry (when it has a filter, or `force`) and its
// highlight rules in use; true when anything was added. An operator left as
// "to be cleared" is sent as 0 so the host drops that filter or rule.
bool add_filter_entries(GridColumn& c, bool force, EventValues& v);

// What the Column Filter dialog returns on OK.
struct FilterChoice {
  int op = 0;  // with the ignore-case bit when "Match case" is off
  std::string value;
  int mode = 0;
  ColourRef text = 0x0000FF;
  ColourRef background = 0xFFFFFF;
};
// Applies it; true when a filter request (-35) is to be queued.
bool apply_filter_choice(DataGrid& g, GridColumn& c, const FilterChoice& choice, EventValues& v);

// What the Conditional Highlighting dialog returns on OK: its four rows as
// chosen (operators without the ignore-case bit) and "Match Case".
struct HighlightChoice {
  std::array<HighlightRule, kHighlightRules> rows{};
  bool match_case = false;
};
// Stores the complete rows in order and fills the filter list; the request
// (-35) is always queued.
void apply_highlight_choice(DataGrid& g, GridColumn& c, const HighlightChoice& choice,
                            EventValues& v);

// The filter and sort state of the whole grid as pending lists (a restored
// view, the view query): every column's entries without forcing.
bool fill_filter_list(DataGrid& g, EventValues& v);

}  // namespace veslink
