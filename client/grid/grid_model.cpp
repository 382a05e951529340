// The cell, row and header rules of the data grid's state.
#include "client/grid/grid_model.h"

#include <algorithm>

#include "client/screen/screen_types.h"

namespace veslink {

// Keeps at most the first 1023 bytes, then strips every trailing byte of value 32 or less, so
// blanks and control characters go too: "AB \t" becomes "AB", and text of only blanks becomes
// empty.
std::string cell_text_of(std::string_view text) {
  std::string out(text.substr(0, 1023));
  while (!out.empty() && static_cast<unsigned char>(out.back()) <= 32)
    out.pop_back();
  return out;
}

// A negative row count gives no cells, so rows() is 0 and set_cell_text then accepts only row 0 or
// a missing row, and stores nothing.
GridColumn::GridColumn(ScreenField& f, int row_count)
    : field(&f),
      column_id(f.column.byte),
      cells(static_cast<std::size_t>(std::max(0, row_count))) {}

bool GridColumn::set_cell_text(int row, int id, std::uint16_t colour, std::uint16_t background,
                               std::optional<std::string_view> text) {
  // A given id (0 or more) that names another column refuses the command, and so does a row past
  // the last slot; both return before addressed_row changes.
  if (id >= 0 && id != column_id) return false;
  if (row > rows()) return false;
  // A given row becomes the addressed row, so later commands with row < 0 write to the same cell;
  // with 10 rows, row 3 then row -1 both write row 3.
  if (row >= 0) addressed_row = row;
  // Row 0, or no row ever addressed, is accepted (true) but stores nothing.
  if (addressed_row < 1 || addressed_row > rows()) return true;
  GridCell& cell = cells[static_cast<std::size_t>(addressed_row - 1)];
  if (text) cell.text = cell_text_of(*text);
  // Colours are replaced even when the text is kept: without the kGiven bit each falls back to 0,
  // the scheme's colour.
  cell.colour = (colour & cell_colour::kGiven) ? colour : 0;
  cell.background = (background & cell_colour::kGiven) ? background : 0;
  return true;
}

// Unlike set_cell_text, this overwrites the whole cell, so any colours set before are reset to 0.
void GridColumn::set_addressed_text(std::string_view text) {
  if (addressed_row < 1 || addressed_row > rows()) return;
  cells[static_cast<std::size_t>(addressed_row - 1)] = GridCell{cell_text_of(text), 0, 0};
}

// Counting stops at the first operator 0, so a rule placed after a gap is not counted.
int GridColumn::rules_in_use() const {
  int n = 0;
  while (n < kHighlightRules && rules[static_cast<std::size_t>(n)].op != 0)
    ++n;
  return n;
}

DataGrid::DataGrid(ScreenField& f, int row_count) : field(&f), rows(std::max(0, row_count)) {}

// Any row outside 0..rows becomes 0, the same as no current row.
void DataGrid::set_current_row(int row) {
  current_row = (row >= 0 && row <= rows) ? row : 0;
}

// After clamping to 1..rows, up moves rows first+1..last one slot up and empties last; down moves
// first..last-1 one slot down and empties first. For example, first 2, last 4, up: row 3 goes to
// 2, row 4 to 3, row 4 is emptied.
void DataGrid::shift_rows(int first, int last, bool up) {
  first = std::max(first, 1);
  last = std::min(last, rows);
  if (last < first) return;
  auto shift = [&](auto& slots, auto empty) {
    auto begin = slots.begin() + (first - 1);
    auto end = slots.begin() + last;
    if (up) {
      std::move(begin + 1, end, begin);
      *(end - 1) = empty;
    } else {
      std::move_backward(begin, end - 1, end);
      *begin = empty;
    }
  };
  // A column with fewer slots than last is left as it is rather than shifted in part.
  for (GridColumn* c : columns)
    if (c->rows() >= last) shift(c->cells, GridCell{});
  // Outside filter modes row_flags is empty, so only the cells move.
  if (static_cast<int>(row_flags.size()) >= last) shift(row_flags, 0);
}

void DataGrid::clear_rows(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, rows);
  for (int r = first; r <= last; ++r) {
    for (GridColumn* c : columns)
      if (r <= c->rows()) c->cells[static_cast<std::size_t>(r - 1)] = GridCell{};
    if (r <= static_cast<int>(row_flags.size())) row_flags[static_cast<std::size_t>(r - 1)] = 0;
  }
}

// The index here counts from 0, unlike flagged(), which counts from 1; outside filter modes (no
// flags) it always refuses.
bool DataGrid::set_row_flag(int index, bool on) {
  if (row_flags.empty() || index < 0 || index >= rows) return false;
  row_flags[static_cast<std::size_t>(index)] = on ? 1 : 0;
  return true;
}

// An unknown mode counts as 0 and drops the flags. Moving between 1 and 2 keeps the flags unless
// their count no longer matches rows; entering from 0 starts them all at 0.
void DataGrid::set_filter_mode(int mode) {
  if (mode != 1 && mode != 2) mode = 0;
  if (mode == 0) {
    row_flags.clear();
  } else if (filter_mode == 0 || row_flags.size() != static_cast<std::size_t>(rows)) {
    row_flags.assign(static_cast<std::size_t>(rows), 0);
  }
  filter_mode = mode;
}

bool DataGrid::flagged(int row) const {
  return row >= 1 && row <= static_cast<int>(row_flags.size()) &&
         row_flags[static_cast<std::size_t>(row - 1)] != 0;
}

// While the user has no sort order the host's direction stands; once there is one, host_sort is
// ignored and a column outside the order gets 0.
int DataGrid::sort_direction_of(const GridColumn& c) const {
  if (!sorted()) return c.host_sort;
  for (const SortSlot& s : sort) {
    if (!s.column) break;
    if (s.column == &c) return s.direction ? 1 : -1;
  }
  return 0;
}

HeaderImage DataGrid::header_image(const GridColumn& c) const {
  const int d = sort_direction_of(c);
  // A filter or a first highlight rule switches to the funnel images, keeping the sort direction.
  if (c.has_condition())
    return d == 1    ? HeaderImage::FunnelAscending
           : d == -1 ? HeaderImage::FunnelDescending
                     : HeaderImage::Funnel;
  return d == 1 ? HeaderImage::Ascending : d == -1 ? HeaderImage::Descending : HeaderImage::None;
}

// Counts the filled slots from the front; remove_column keeps them packed, so there is no gap.
int DataGrid::sort_length() const {
  int n = 0;
  while (n < kSortSlots && sort[static_cast<std::size_t>(n)].column)
    ++n;
  return n;
}

GridColumn* DataGrid::column_by_id(int id) const {
  for (GridColumn* c : columns)
    if (c->column_id == id) return c;
  return nullptr;
}

GridColumn* DataGrid::column_of(const ScreenField& f) const {
  for (GridColumn* c : columns)
    if (c->field == &f) return c;
  return nullptr;
}

// With positions [1, 3, 3, 5], a new column at 3 goes in at index 3, after both 3s and before 5.
int DataGrid::insert_in_header(GridColumn& c) {
  auto at = std::find_if(header.begin(), header.end(), [&c](const GridColumn* o) {
    return o->display_position > c.display_position;
  });
  const int index = static_cast<int>(at - header.begin());
  header.insert(at, &c);
  return index;
}

// With order [A, B, C], removing B leaves [A, C, empty]. The column is unlinked from the grid but
// not freed here.
void DataGrid::remove_column(GridColumn& c) {
  std::erase(columns, &c);
  std::erase(header, &c);
  // A column that goes leaves the sort order; the rest move up.
  auto kept =
      std::remove_if(sort.begin(), sort.end(), [&c](const SortSlot& s) { return s.column == &c; });
  std::fill(kept, sort.end(), SortSlot{});
  c.grid = nullptr;
}

// A column not in the header gets the total width.
int DataGrid::left_of(const GridColumn& c) const {
  int x = 0;
  for (const GridColumn* o : header) {
    if (o == &c) break;
    x += o->width;
  }
  return x;
}

int DataGrid::total_width() const {
  int x = 0;
  for (const GridColumn* o : header)
    x += o->width;
  return x;
}

}  // namespace veslink
