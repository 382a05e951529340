// The column menu's sort commands and the filter and highlight dialogs'
// outcomes as grid state and pending request lists.
#include "client/grid/grid_requests.h"

#include "client/grid/value_list.h"
#include "client/screen/screen_types.h"

namespace veslink {

namespace {
// A column whose field went is sent as number 0.
std::uint32_t number_of(const GridColumn& c) {
  return c.field ? c.field->number : 0;
}
}  // namespace

const char* sort_refusal_message(SortRefusal r) {
  switch (r) {
    case SortRefusal::AlreadyInSort:
      return "Column already in sort order";
    case SortRefusal::TooMany:
      return "Too many columns in sort";
    case SortRefusal::None:
      break;
  }
  return "";
}

// The host's list and the grid's order both become this one column, dropping any earlier slots.
void new_sort_order(DataGrid& g, GridColumn& c, bool ascending, EventValues& v) {
  g.view_changed = true;
  const std::uint8_t d = ascending ? 1 : 0;
  v.sort = {};
  v.sort[0] = {number_of(c), d};
  g.sort = {};
  g.sort[0] = {&c, d};
}

SortRefusal add_to_sort(DataGrid& g, GridColumn& c, bool ascending, EventValues& v) {
  // Only a descending add marks the view changed, before the checks, so that mark stays even when
  // the add is refused.
  if (!ascending) g.view_changed = true;
  // Built aside so a refusal leaves v.sort untouched; order [A asc, B desc] plus C asc gives [A 1,
  // B 0, C 1].
  std::array<SortRequestColumn, kSortSlots> pending{};
  int n = 0;
  for (; n < kSortSlots && g.sort[static_cast<std::size_t>(n)].column; ++n) {
    const SortSlot& s = g.sort[static_cast<std::size_t>(n)];
    if (s.column == &c) return SortRefusal::AlreadyInSort;
    pending[static_cast<std::size_t>(n)] = {number_of(*s.column), s.direction};
  }
  if (n == kSortSlots) return SortRefusal::TooMany;
  const std::uint8_t d = ascending ? 1 : 0;
  pending[static_cast<std::size_t>(n)] = {number_of(c), d};
  g.sort[static_cast<std::size_t>(n)] = {&c, d};
  v.sort = pending;
  return SortRefusal::None;
}

void restore_default_sort(DataGrid& g, EventValues& v) {
  g.view_changed = true;
  g.sort = {};
  v.sort = {};
}

void fill_sort_list(const DataGrid& g, EventValues& v) {
  v.sort = {};
  for (std::size_t i = 0; i < g.sort.size() && g.sort[i].column; ++i)
    v.sort[i] = {number_of(*g.sort[i].column), g.sort[i].direction};
}

void reset_filter_list(const DataGrid& g, EventValues& v) {
  v.filters.clear();
  v.filter_mode = g.filter_mode;
}

// With force, the filter entry is sent even with operator 0, so the host drops that column's
// filter. A pending clear (-1) is sent as 0 and also stored as 0. A highlight rule at -1 is sent
// as 0 but stays -1 on the column. Only the rule entries carry colours.
bool add_filter_entries(GridColumn& c, bool force, EventValues& v) {
  bool added = false;
  const std::uint32_t number = number_of(c);
  if (c.filter_op != 0 || force) {
    if (c.filter_op == -1) c.filter_op = 0;
    v.filters.push_back({number, false, static_cast<std::uint16_t>(c.filter_op), c.filter_value});
    added = true;
  }
  for (const HighlightRule& r : c.rules) {
    if (r.op == 0) break;
    const int op = r.op == -1 ? 0 : r.op;
    v.filters.push_back(
        {number, true, static_cast<std::uint16_t>(op), r.value, r.text, r.background});
    added = true;
  }
  return added;
}

bool apply_filter_choice(DataGrid& g, GridColumn& c, const FilterChoice& choice, EventValues& v) {
  g.view_changed = true;
  // An empty value always means no filter, whatever operator was chosen.
  const int op = choice.value.empty() ? 0 : choice.op;
  const bool mode_changed = choice.mode != g.filter_mode;
  // The mode is switched, and the row flags reset, before the change test, and the colours are
  // stored even when false is returned.
  if (mode_changed) g.set_filter_mode(choice.mode);
  const bool colour_changed =
      choice.text != g.highlight_text || choice.background != g.highlight_background;
  g.highlight_text = choice.text;
  g.highlight_background = choice.background;
  const bool filter_changed = op != c.filter_op || choice.value != c.filter_value;
  // A colour change alone counts only in filter mode 1 or 2; in mode 0 with the same filter
  // nothing is pending.
  if (!filter_changed && !mode_changed && !(colour_changed && g.filter_mode != 0)) return false;
  c.filter_op = op;
  c.filter_value = op != 0 ? choice.value : std::string();
  reset_filter_list(g, v);
  add_filter_entries(c, true, v);
  return true;
}

void apply_highlight_choice(DataGrid& g, GridColumn& c, const HighlightChoice& choice,
                            EventValues& v) {
  g.view_changed = true;
  std::size_t n = 0;
  // Rows without an operator or value are skipped and the rest packed in order; rows [eq "a",
  // none, gt "5", empty value] become rules [eq "a", gt "5", cleared, cleared].
  for (const HighlightRule& row : choice.rows) {
    if (row.op == 0 || row.value.empty()) continue;
    HighlightRule r = row;
    if (!choice.match_case) r.op |= comparison::kIgnoreCase;
    c.rules[n++] = r;
  }
  for (; n < c.rules.size(); ++n)
    c.rules[n] = HighlightRule{};
  reset_filter_list(g, v);
  // Without force, this column's filter entry appears only if it has a filter.
  add_filter_entries(c, false, v);
}

bool fill_filter_list(DataGrid& g, EventValues& v) {
  reset_filter_list(g, v);
  bool added = false;
  for (GridColumn* c : g.columns)
    added = add_filter_entries(*c, false, v) || added;
  return added;
}

}  // namespace veslink
