// The grid layer: the host's grid commands on the grid state, and the user's
// actions in a grid as event codes.
#include "client/grid/grid_layer.h"

#include <algorithm>
#include <cstdlib>

#include "client/grid/grid_ids.h"
#include "client/grid/grid_requests.h"
#include "client/grid/grid_view_settings.h"
#include "client/grid/grid_view_values.h"
#include "client/protocol/event_reply.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_layer.h"
#include "client/screen/key_queue.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_model.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"

namespace veslink {

namespace ft = field_type;
namespace ff = field_flag;
namespace reg = vestra::registry;

namespace {
// Column flags the grid reads.
constexpr std::uint32_t kNoRowLines = 0x8;
// Column field flag that allows the column menu, together with the window's grid-menu flag (see
// menu_enabled).
constexpr std::uint32_t kColumnMenus = 0x80000;
// Column field flag for a read-only column: a click on its current-row cell starts no edit, and
// edit_cell strips it from the editor's flags.
constexpr std::uint32_t kReadOnlyColumn = 0x1000000;

// Data rows of a grid field: its height in lines less the header line, never negative; a height of
// 11 gives 10 rows, and 0 gives 0.
int rows_of(const ScreenField& grid) {
  return std::max(0, static_cast<int>(grid.height.byte) - 1);
}
}  // namespace

GridLayer::GridLayer(ScreenModel& model) : model_(model) {}
GridLayer::~GridLayer() = default;

Interpreter& GridLayer::in() {
  return model_.interpreter();
}

// The header is one line plus 4 pixels high; char_width is at least 1, so clicked never divides by
// zero.
GridMetrics GridLayer::metrics() const {
  const LayoutMetrics m = model_.fields().ui().metrics();
  GridMetrics g;
  g.row_height = m.line_height;
  g.header_height = m.line_height + 4;
  g.char_width = std::max(1, m.cell_width);
  return g;
}

// Until this runs, the field layer's grid routes and the model's send_grid_view service do not
// reach this layer; every lambda captures this, so the layer must outlive those routes.
void GridLayer::install() {
  GridRoutes& r = model_.fields().grid;
  r.field_shown = [this](ScreenField& f) { field_shown(f); };
  r.field_removed = [this](ScreenField& f) { field_removed(f); };
  r.cell_input = [this](ScreenField& c, int row, std::uint32_t flags, std::uint32_t limit) {
    return edit_cell(c, row, flags, limit);
  };
  r.current_row = [this](ScreenField& g, int row) { set_current_row(g, row); };
  r.mark_row = [this](ScreenField& g, int row, bool on) { mark_row(g, row, on); };
  r.indicator = [this](ScreenField& g, int percent) { set_indicator(g, percent); };
  r.scroll = [this](ScreenField& g, int from, int to, bool down) { shift_rows(g, from, to, down); };
  r.clear_rows = [this](ScreenField& g, int from, int to) { clear_rows(g, from, to); };
  r.sort_indicator = [this](ScreenField& c, bool ascending) { set_sort_indicator(c, ascending); };
  r.column_text = [this](ScreenField& c, std::string_view text) { return column_text(c, text); };
  r.cell_text = [this](ScreenField& c, int row, int id, std::uint16_t colour,
                       std::uint16_t background, std::optional<std::string_view> text) {
    return cell_text(c, row, id, colour, background, text);
  };
  model_.services.send_grid_view = [this](ScreenWindow& w, HostReplies& r) {
    return send_view(w, r);
  };
}

// Grids and columns are keyed by the address of their screen field; a field never shown or already
// removed gives nullptr.
DataGrid* GridLayer::grid_of(const ScreenField& f) const {
  auto it = grids_.find(&f);
  return it == grids_.end() ? nullptr : it->second.get();
}

GridColumn* GridLayer::column_of(const ScreenField& f) const {
  auto it = columns_.find(&f);
  return it == columns_.end() ? nullptr : it->second.get();
}

// The first data grid field in the window's field order that has a DataGrid; grid fields without
// one are skipped.
DataGrid* GridLayer::first_grid(const ScreenWindow& w) const {
  for (const auto& f : w.fields)
    if (f->type == ft::kDataGrid)
      if (DataGrid* g = grid_of(*f)) return g;
  return nullptr;
}

// Fields ---------------------------------------------------------------------

void GridLayer::field_shown(ScreenField& f) {
  if (f.type == ft::kDataGrid) {
    display_grid(f);
  } else if (f.type == ft::kGridColumn) {
    display_column(f);
  }
}

// Creates the grid on its first display, or resizes it when the host changed the height. Returns
// false when the UI refuses the grid; a grid made in this call is then dropped again.
bool GridLayer::display_grid(ScreenField& f) {
  ScreenWindow& w = *f.window;
  const GridMetrics m = metrics();
  FieldLayer& fields = model_.fields();
  fields.lay_out(w, f);
  DataGrid* g = grid_of(f);
  const bool first = !g;
  if (first) {
    auto owned = std::make_unique<DataGrid>(f, rows_of(f));
    g = owned.get();
    // A new grid starts with the highlight colours last chosen in a column filter dialog
    // (filter_chosen stores them).
    g->highlight_text = last_highlight_text;
    g->highlight_background = last_highlight_background;
    grids_[&f] = std::move(owned);
    // The grid needs the window's vertical scroll bar beside it, unless the
    // window has one or asks not to be widened.
    if (!(w.flags & (window_flag::kScrollBar | window_flag::kNoScrollWidening)))
      model_.change_window_flags(w, window_flag::kScrollBar, true);
    const HostProgram* program = w.program;
    const bool tree_mode = program && program->tree_mode;
    // first_grid_made fires only when this grid is the window's first.
    if (first_grid(w) == g && first_grid_made) first_grid_made(w);
    // While initial_view holds, each column shown makes display_column restore the saved grid
    // settings.
    g->initial_view = !w.tag.empty() && registry_;
    // A failed registry read leaves saved_layout unset, so the columns keep their own positions
    // and widths.
    if (!w.tag.empty() && !tree_mode && registry_) {
      std::string text;
      const std::string view = view_name ? view_name(w) : std::string();
      if (registry_
              ->get_string(reg::Hive::CurrentUser, window_settings_key(w.tag, view), "DataGrid",
                           text)
              .ok())
        g->saved_layout = text;
    }
  } else if (g->rows != rows_of(f)) {
    // The host made the grid taller or shorter: every column gets as many slots.
    g->rows = rows_of(f);
    // The current row is clamped to the new row count; row_flags is resized only when it is in
    // use.
    g->current_row = std::min(g->current_row, g->rows);
    for (GridColumn* c : g->columns)
      c->cells.resize(static_cast<std::size_t>(g->rows));
    if (!g->row_flags.empty()) g->row_flags.resize(static_cast<std::size_t>(g->rows));
  }
  // With 10 rows, a row pitch of 18 and a header of 22 pixels, the field becomes 202 pixels high.
  f.pixels.height = g->rows * m.row_pitch() + m.header_height;
  f.extra.displayed = true;
  if (!ui_->show_grid(*g)) {
    if (first) grids_.erase(&f);
    return false;
  }
  // Columns shown before their grid come in now.
  if (first)
    for (auto& o : w.fields)
      if (o->type == ft::kGridColumn && !column_of(*o) && o->extra.displayed) display_column(*o);
  return true;
}

// A column already made is only laid out and shown again. Otherwise its grid is the first data
// grid field whose number equals the column's limit, or the first data grid when the limit is 0;
// false while that grid does not exist yet.
bool GridLayer::display_column(ScreenField& f) {
  ScreenWindow& w = *f.window;
  if (GridColumn* c = column_of(f)) {
    model_.fields().lay_out(w, f);
    return ui_->show_column(*c);
  }
  f.extra.displayed = true;  // remembered, so that a grid made later takes it
  DataGrid* g = nullptr;
  for (const auto& o : w.fields)
    if (o->type == ft::kDataGrid && (f.limit == 0 || o->number == f.limit)) {
      // The search stops at the first matching field even when that field has no grid yet, so g
      // can stay null.
      g = grid_of(*o);
      break;
    }
  if (!g) return false;
  model_.fields().lay_out(w, f);
  auto owned = std::make_unique<GridColumn>(f, g->rows);
  GridColumn& c = *owned;
  c.grid = g;
  std::string title = f.contents;
  // Leading spaces are cut from right-aligned titles; an all-space title becomes empty.
  if (f.flags & ff::kRightAligned)
    title.erase(0, title.find_first_not_of(' ') == std::string::npos
                       ? title.size()
                       : title.find_first_not_of(' '));
  // A title one line high or less goes through cell_text_of.
  if (f.height.byte <= 1) title = cell_text_of(title);
  c.title = title;
  // The column id is the default position; a saved layout that lists the id replaces both position
  // and width.
  c.display_position = c.column_id;
  c.width = f.pixels.width;
  if (g->saved_layout) apply_saved_layout(*g, c);
  columns_[&f] = std::move(owned);
  // Columns are put at the front, so g->columns lists them newest first; header order comes from
  // insert_in_header.
  g->columns.insert(g->columns.begin(), &c);
  g->insert_in_header(c);
  // When the UI refuses the column, it leaves the grid and is dropped, but its field stays marked
  // as displayed.
  if (!ui_->show_column(c)) {
    g->remove_column(c);
    columns_.erase(&f);
    return false;
  }
  // The restore with initial true also refreshes the header, so only the other branch needs
  // header_changed.
  if (g->initial_view) {
    restore_grid_settings(*g, true);
  } else {
    ui_->header_changed(*g);
  }
  return true;
}

// The saved layout is a list of id/value pairs: a pair's index becomes the display position and
// its value the width. For pairs (7,120),(3,80), column 3 gets position 1 and width 80; with
// duplicate ids the first one wins.
void GridLayer::apply_saved_layout(DataGrid& g, GridColumn& c) const {
  const std::vector<IdPair> pairs = parse_id_pairs(*g.saved_layout);
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].id == c.column_id) {
      c.display_position = static_cast<int>(i);
      c.width = pairs[i].value;
      return;
    }
}

void GridLayer::field_removed(ScreenField& f) {
  if (f.type == ft::kGridColumn) {
    auto it = columns_.find(&f);
    if (it == columns_.end()) return;
    GridColumn& c = *it->second;
    ui_->column_removed(c);
    // A column whose grid went earlier has no grid pointer, so only its UI part and its own entry
    // are removed.
    if (c.grid) {
      DataGrid& g = *c.grid;
      g.remove_column(c);
      ui_->header_changed(g);
    }
    columns_.erase(it);
    return;
  }
  auto it = grids_.find(&f);
  if (it == grids_.end()) return;
  DataGrid& g = *it->second;
  // Its columns stay until their fields go, but no longer reach the grid.
  for (GridColumn* c : g.columns) {
    ui_->column_removed(*c);
    c->grid = nullptr;
  }
  ui_->grid_removed(g);
  ScreenWindow& w = *f.window;
  grids_.erase(it);
  // last_grid_gone fires once the window has no grid left.
  if (!first_grid(w) && last_grid_gone) last_grid_gone(w);
}

// Cells and rows --------------------------------------------------------------

bool GridLayer::column_text(ScreenField& f, std::string_view text) {
  GridColumn* c = column_of(f);
  if (!c) return false;
  c->set_addressed_text(text);
  // An addressed row below 1 means no row is addressed, and nothing is repainted.
  if (c->addressed_row >= 1) ui_->repaint_rows(*c, c->addressed_row, c->addressed_row);
  return true;
}

bool GridLayer::cell_text(ScreenField& f, int row, int id, std::uint16_t colour,
                          std::uint16_t background, std::optional<std::string_view> text) {
  GridColumn* c = column_of(f);
  // False when the field has no column or set_cell_text refuses the cell.
  if (!c || !c->set_cell_text(row, id, colour, background, text)) return false;
  if (c->addressed_row >= 1 && c->addressed_row <= c->rows())
    ui_->repaint_rows(*c, c->addressed_row, c->addressed_row);
  return true;
}

void GridLayer::set_current_row(ScreenField& f, int row) {
  DataGrid* g = grid_of(f);
  if (!g) return;
  g->set_current_row(row);
  ui_->repaint_grid(*g);
}

void GridLayer::mark_row(ScreenField& f, int row, bool marked) {
  DataGrid* g = grid_of(f);
  if (g && g->set_row_flag(row, marked)) ui_->repaint_grid(*g);
}

void GridLayer::set_indicator(ScreenField& f, int percent) {
  DataGrid* g = grid_of(f);
  if (!g) return;
  // The percentage is clamped to 1..100: 0 becomes 1 and 150 becomes 100.
  g->indicator = std::clamp(percent, 1, 100);
  ui_->indicator_changed(*g);
}

void GridLayer::shift_rows(ScreenField& f, int first, int last, bool down) {
  DataGrid* g = grid_of(f);
  if (!g) return;
  // DataGrid::shift_rows takes the inverse of down; after any shift the indicator is set to 50
  // percent.
  g->shift_rows(first, last, !down);
  g->indicator = 50;
  ui_->repaint_grid(*g);
  ui_->indicator_changed(*g);
}

void GridLayer::clear_rows(ScreenField& f, int first, int last) {
  DataGrid* g = grid_of(f);
  if (!g) return;
  g->clear_rows(first, last);
  ui_->repaint_grid(*g);
}

void GridLayer::set_sort_indicator(ScreenField& f, bool ascending) {
  GridColumn* c = column_of(f);
  if (!c) return;
  c->host_sort = ascending ? 1 : -1;
  if (c->grid) ui_->header_changed(*c->grid);
}

// False for an unknown or detached column, or a row outside 1..rows; otherwise true, whether or
// not the edit returned text.
bool GridLayer::edit_cell(ScreenField& f, int row, std::uint32_t flags, std::uint32_t limit) {
  GridColumn* c = column_of(f);
  if (!c || !c->grid || row < 1 || row > c->rows()) return false;
  DataGrid& g = *c->grid;
  ScreenWindow& w = *f.window;
  const GridMetrics m = metrics();
  // A temporary edit over the cell runs the input as an edit field does;
  // it answers with the column's number.
  auto owned = std::make_unique<ScreenField>();
  ScreenField& editor = *owned;
  editor.window = &w;
  editor.number = f.number;
  editor.type = ft::kEdit;
  // The editor takes the column's flags without the read-only and no-row-lines bits, with bit 0x1
  // added.
  editor.flags = (f.flags & ~(kReadOnlyColumn | kNoRowLines)) | 0x1;
  editor.width = f.width;
  editor.height = CellValue::of(1);
  editor.column = f.column;
  // The cell's screen row is the grid's row plus the cell row: a grid at row 4 puts cell row 3 at
  // row 7.
  editor.row = CellValue::of(g.field->row.real + row);
  editor.help = f.help;
  editor.contents = c->cells[static_cast<std::size_t>(row - 1)].text;
  editor.extra.displayed = true;
  editor.extra.fixed_pixels = true;
  // Over the cell: the grid's place in the window, the column's place in
  // the header, the row's band.
  const PixelRect at = g.field->pixels;
  // Default placement: the grid's 2-pixel inset, the column's left offset in the header, and one
  // row pitch per row below the header. The band is raised 2 pixels and is 4 pixels taller than a
  // row; the width is the column's less one, at least 8.
  editor.pixels = {at.left + 2 + g.left_of(*c),
                   at.top + 2 + m.header_height + (row - 1) * m.row_pitch() - 2,
                   std::max(8, c->width - 1), m.row_height + 4};
  if (const std::optional<PixelRect> placed = ui_->editor_rect(*c, row)) editor.pixels = *placed;
  editor.extra.minimum_width = 0;
  // The window's field list owns the editor while it runs; the reference stays valid because the
  // field lives behind a unique_ptr.
  w.fields.push_back(std::move(owned));
  note_neighbour_change(w);
  FieldLayer& fields = model_.fields();
  fields.ui().show_field(editor);
  fields.ui().set_edit_text(editor, editor.contents);
  const std::optional<std::string> text = fields.run_cell_editor(editor, flags, limit);
  // The editor goes; the column may have gone with its window meanwhile.
  auto it = std::find_if(w.fields.begin(), w.fields.end(),
                         [&editor](const auto& p) { return p.get() == &editor; });
  // The editor is removed only if it is still in the window, and the focus is cleared so the
  // window does not point at the destroyed field.
  if (it != w.fields.end()) {
    fields.ui().remove_field(editor);
    if (w.focus == &editor) w.focus = nullptr;
    w.fields.erase(it);
  }
  // The column is looked up again because it may have gone during the edit; missing or empty text
  // leaves the cell unchanged.
  if (GridColumn* still = column_of(f); still && text && !text->empty()) {
    still->cells[static_cast<std::size_t>(row - 1)].text = cell_text_of(*text);
    ui_->repaint_rows(*still, row, row);
  }
  return true;
}

// Only the window's first grid, and only once its view has changed. The filter list goes first,
// and only when fill_filter_list reports one; the sort list always goes.
bool GridLayer::send_view(ScreenWindow& w, HostReplies&) {
  DataGrid* g = first_grid(w);
  if (!g || !g->view_changed) return false;
  Interpreter& interpreter = in();
  if (fill_filter_list(*g, interpreter.events)) send_event(interpreter, -35);
  fill_sort_list(*g, interpreter.events);
  send_event(interpreter, -34);
  return true;
}

// The user's actions ------------------------------------------------------------

void GridLayer::queue(std::int16_t code) {
  model_.keys.push(code);
}

// Ignored unless the keys wait for window clicks. The row index is y divided by the row pitch: a
// pitch of 18 and y of 40 give index 2, and a negative y counts as 0. Click row and column are
// screen positions, offset by the field's and the window's place.
void GridLayer::clicked(DataGrid& g, GridColumn* c, int x, int y, bool double_click) {
  KeyQueue& keys = model_.keys;
  if (!(keys.mode() & wait_mode::kWindowClicks)) return;
  const GridMetrics m = metrics();
  const ScreenWindow& w = *g.field->window;
  const int index = std::max(0, y) / m.row_pitch();
  EventValues& v = in().events;
  v.click_row = index + g.field->row.byte + w.row.byte;
  v.click_column = x / m.char_width + g.field->column.byte + w.column.byte;
  // The column's field number for a single click on a column, 0 otherwise.
  v.target = double_click || !c || !c->field ? 0 : c->field->number;
  if (double_click) {
    queue(-40);
    return;
  }
  // Rows are 1-based, hence index + 1. A single click on the current row of a writable column ends
  // a running edit with -20 and queues nothing more; otherwise windows asking for focus notices
  // get -32 before -39.
  if (c && c->field && index + 1 == g.current_row && !(c->field->flags & kReadOnlyColumn)) {
    if (model_.fields().editing()) {
      // The edit running on the grid ends as when the focus moves by mouse
      // to another field: the column takes over.
      queue(-20);
      return;
    }
    if (w.flags & window_flag::kFocusNotices) queue(-32);
  }
  queue(-39);
}

// Scroll actions 1 to 6; ignored while editing, outside window-click waits or while keys are
// queued, and a bell for a window that is not current. Actions 1 to 4 go to host-scrolling windows
// as -29 with target and selector, to the others through kCodes.
void GridLayer::scrolled(DataGrid& g, int action) {
  KeyQueue& keys = model_.keys;
  ScreenWindow& w = *g.field->window;
  if (model_.fields().editing() || !(keys.mode() & wait_mode::kWindowClicks) || !keys.empty())
    return;
  if (model_.current_window() != &w) {
    model_.bell();
    return;
  }
  if (action == 5) return queue(-36);
  if (action == 6) return queue(-37);
  if (action < 1 || action > 4) return;
  if (w.flags & window_flag::kHostScrolling) {
    EventValues& v = in().events;
    v.target = g.field->number;
    v.selector = action;
    queue(-29);
    return;
  }
  // Entry 0 is never used: action 1 gives -7, 2 gives -8, 3 gives -2 and 4 gives -4.
  static constexpr std::int16_t kCodes[5] = {0, -7, -8, -2, -4};
  queue(kCodes[action]);
}

// With page 10 and maximum 100 (half 5): a drop at 3 from 40 gives action 5; at 88 (at least 85)
// from 50 gives 6; at 60 from 40 gives 4, since 60 > 50. Drops within a page of the old place, or
// to an end the thumb was already at, scroll nothing.
void GridLayer::thumb_dropped(DataGrid& g, int p, int page, int maximum, int before) {
  const int half = page / 2;
  if (p <= half) {
    if (before > half) scrolled(g, 5);
  } else if (p >= maximum - page - half) {
    if (before < maximum - page - half) scrolled(g, 6);
  } else if (p > before + page) {
    scrolled(g, 4);
  } else if (p < before - page) {
    scrolled(g, 3);
  }
}

void GridLayer::wheel(DataGrid& g, int notches) {
  KeyQueue& keys = model_.keys;
  if (notches == 0) return;
  // While editing, a single code is queued whatever the notch count.
  if (model_.fields().editing()) {
    // Forward: back to the previous field; backward: on to the next, as Tab.
    queue(notches > 0 ? -25 : 9);
    return;
  }
  const bool host = g.field->window->flags & window_flag::kHostScrolling;
  // At most four notches count per call; for host scrolling, each one sets the same target and
  // selector again before pushing -29.
  for (int i = 0; i < std::min(std::abs(notches), 4); ++i) {
    const bool up = notches > 0;
    if (host) {
      EventValues& v = in().events;
      v.target = g.field->number;
      v.selector = up ? 1 : 2;
      keys.push(-29);
    } else {
      keys.push(up ? -7 : -8);
    }
  }
}

// Only in the current window; any other gets a bell.
void GridLayer::find_record(DataGrid& g) {
  if (model_.current_window() != g.field->window) {
    model_.bell();
    return;
  }
  queue(-16);
}

// The column needs a grid and a field, its window must be current with the grid-menu flag, the
// column must have kColumnMenus, and the keys must wait for buttons.
bool GridLayer::menu_enabled(const GridColumn& c) const {
  if (!c.field || !c.grid) return false;
  const ScreenWindow& w = *c.field->window;
  return model_.current_window() == &w && (w.flags & window_flag::kGridMenus) &&
         (c.field->flags & kColumnMenus) && (model_.keys.mode() & wait_mode::kButtons);
}

bool GridLayer::highlight_enabled(const GridColumn& c) const {
  // Requires a program level above 2 as well as an enabled menu.
  return menu_enabled(c) && model_.interpreter().programs.level() > 2;
}

void GridLayer::aggregates(GridColumn& c) {
  if (!c.field) return;
  in().events.aggregate_column = c.field->number;
  in().events.target = c.field->number;
  queue(-43);
}

void GridLayer::column_command(GridColumn& c, int id) {
  if (!menu_enabled(c)) return;
  DataGrid& g = *c.grid;
  // initial_view is cleared for every id, including the ones the switch ignores.
  g.initial_view = false;
  EventValues& v = in().events;
  switch (id) {
    case grid_ids::kNewAscending:
    case grid_ids::kNewDescending:
      new_sort_order(g, c, id == grid_ids::kNewAscending, v);
      break;
    case grid_ids::kAddAscending:
    case grid_ids::kAddDescending: {
      const SortRefusal refused = add_to_sort(g, c, id == grid_ids::kAddAscending, v);
      // A refused add-to-sort shows a notice and still reports a changed view, but queues nothing
      // and leaves the header as it is.
      if (refused != SortRefusal::None) {
        vestra::messages::show_notice("VESTRA", sort_refusal_message(refused),
                                      vestra::messages::Icon::None);
        if (g.view_changed && view_changed) view_changed(*g.field->window);
        return;
      }
      break;
    }
    case grid_ids::kRestoreDefaultSort:
      restore_default_sort(g, v);
      break;
    case grid_ids::kAggregates:
      aggregates(c);
      return;
    default:
      return;
  }
  if (g.view_changed && view_changed) view_changed(*g.field->window);
  queue(-34);
  ui_->header_changed(g);
}

// The chosen colours are kept for grids made later. The view change is always reported, -35 goes
// only when apply_filter_choice asks for it, and both the header and the rows are repainted.
void GridLayer::filter_chosen(GridColumn& c, const FilterChoice& choice) {
  if (!c.grid) return;
  DataGrid& g = *c.grid;
  g.initial_view = false;
  const bool send = apply_filter_choice(g, c, choice, in().events);
  last_highlight_text = choice.text;
  last_highlight_background = choice.background;
  if (view_changed) view_changed(*g.field->window);
  if (send) queue(-35);
  ui_->header_changed(g);
  ui_->repaint_grid(g);
}

// Unlike filter_chosen, -35 is always queued and the rows are not repainted.
void GridLayer::highlight_chosen(GridColumn& c, const HighlightChoice& choice) {
  if (!c.grid) return;
  DataGrid& g = *c.grid;
  g.initial_view = false;
  apply_highlight_choice(g, c, choice, in().events);
  if (view_changed) view_changed(*g.field->window);
  queue(-35);
  ui_->header_changed(g);
}

// Clears the pending sort in the event values, then the sort of the current window's first grid,
// if there is one.
void GridLayer::sort_cancelled() {
  in().events.sort = {};
  ScreenWindow* w = model_.current_window();
  DataGrid* g = w ? first_grid(*w) : nullptr;
  if (!g) return;
  g->sort = {};
  ui_->header_changed(*g);
}

// After removal the index is clamped to 0..size: with 4 columns, a move to 9 puts the column last
// at index 3. Every display position is then renumbered from header order, and the layout is
// saved.
void GridLayer::column_moved(DataGrid& g, GridColumn& c, int index) {
  std::erase(g.header, &c);
  index = std::clamp(index, 0, static_cast<int>(g.header.size()));
  g.header.insert(g.header.begin() + index, &c);
  for (std::size_t i = 0; i < g.header.size(); ++i)
    g.header[i]->display_position = static_cast<int>(i);
  ui_->header_changed(g);
  save_column_layout(g);
}

void GridLayer::column_resized(DataGrid& g, GridColumn& c, int width) {
  // A negative width is stored as 0.
  c.width = std::max(0, width);
  ui_->header_changed(g);
  save_column_layout(g);
}

// Written only for tagged windows outside tree mode with a registry, under the same key and value
// name that display_grid reads.
void GridLayer::save_column_layout(DataGrid& g) {
  const ScreenWindow& w = *g.field->window;
  const bool tree_mode = w.program && w.program->tree_mode;
  if (w.tag.empty() || tree_mode || !registry_) return;
  const std::string view = view_name ? view_name(w) : std::string();
  // Failures are ignored: the layout is a convenience.
  (void)registry_->set_string(reg::Hive::CurrentUser, window_settings_key(w.tag, view), "DataGrid",
                              format_column_layout(g));
}

}  // namespace veslink

namespace veslink {

// No tag or no registry counts as success with nothing written; unlike save_column_layout, tree
// mode does not stop it.
reg::Result GridLayer::save_grid_settings(DataGrid& g) {
  const ScreenWindow& w = *g.field->window;
  if (w.tag.empty() || !registry_) return reg::Result::success();
  const std::string view = view_name ? view_name(w) : std::string();
  return veslink::save_grid_settings(*registry_, window_settings_key(w.tag, view), g);
}

void GridLayer::restore_grid_settings(DataGrid& g, bool initial) {
  const ScreenWindow& w = *g.field->window;
  const std::string view = view_name ? view_name(w) : std::string();
  const bool tree_mode = w.program && w.program->tree_mode;
  // The registry is read only for a tagged window, and not in tree mode without a view name; the
  // restore still runs with read false.
  const bool read = registry_ && !w.tag.empty() && !(tree_mode && view.empty());
  EventValues& v = in().events;
  RestoredRequests sent;
  if (registry_) {
    sent = veslink::restore_grid_settings(*registry_, window_settings_key(w.tag, view), read, g, v);
  }
  ui_->header_changed(g);
  ui_->repaint_grid(g);
  // On an initial restore nothing is queued; view_changed is set instead, so send_view answers the
  // host's next request.
  if (initial) {
    // The host learns of them when it asks for the grid's view (ESC mgv F 2).
    g.view_changed = g.sorted() || sent.filter;
    return;
  }
  g.initial_view = false;
  if (sent.filter) queue(-35);
  queue(-34);
}

// Only in GUI mode with a current window: the grid commands need a grid and a tag, and the quick
// link commands a window flag bit.
bool GridLayer::frame_command_enabled(int id) const {
  ScreenWindow* w = model_.current_window();
  if (!w || !model_.interpreter().gui_mode) return false;
  switch (id) {
    case grid_ids::kExportColumns:
    case grid_ids::kDataGridReport:
    case grid_ids::kCustomProcess:
      return first_grid(*w) && !w->tag.empty();
    case grid_ids::kQuickLinksAdministration:
      return (w->flags & 0x80000) != 0;
    case grid_ids::kQuickLinks:
      return (w->flags & 0x100000) != 0;
    default:
      return false;
  }
}

bool GridLayer::frame_command(int id) {
  if (!model_.interpreter().gui_mode) return false;
  const int mode = model_.keys.mode();
  std::int16_t code = 0;
  bool needs_menu_wait = true;
  switch (id) {
    case grid_ids::kExportColumns:
      code = -38;
      break;
    case grid_ids::kDataGridReport:
      code = -47;
      break;
    case grid_ids::kCustomProcess:
      code = -48;
      break;
    case grid_ids::kQuickLinksAdministration:
      code = -45;
      needs_menu_wait = false;
      break;
    case grid_ids::kQuickLinks:
      code = -44;
      needs_menu_wait = false;
      break;
    default:
      return false;
  }
  // The grid commands need a wait for buttons; the quick link commands need only some wait mode. A
  // refused command rings the bell and returns false.
  const bool takes = needs_menu_wait ? (mode & wait_mode::kButtons) != 0 : mode != 0;
  if (!takes) {
    model_.bell();
    return false;
  }
  queue(code);
  return true;
}

}  // namespace veslink
