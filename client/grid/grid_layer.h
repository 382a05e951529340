// GridLayer: the data grids of the host windows. It keeps a DataGrid for
// every grid field and a GridColumn for every column field once shown,
// carries out the host's grid commands on them (cells, rows, current row,
// row marks, indicator, sort indicators, cell input) and turns what the user
// does in a grid (clicks, scrolling, the wheel, the navigation bar, the
// column menu) into event codes and the values their replies read. Core
// code: the windows are reached through GridUi.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/grid/grid_model.h"
#include "client/grid/grid_requests.h"
#include "client/grid/grid_ui.h"

namespace vestra::registry {
class Registry;
struct Result;
}  // namespace vestra::registry

namespace veslink {

class ScreenModel;
class FieldLayer;
class Interpreter;
class HostReplies;
struct ScreenField;
struct ScreenWindow;

// The geometry of rows: the row height h of the screen font; rows are h + 1
// apart, the header is h + 4 high.
struct GridMetrics {
  int row_height = 15;
  int header_height = 19;
  int char_width = 8;
  int row_pitch() const { return row_height + 1; }
};

class GridLayer {
 public:
  explicit GridLayer(ScreenModel& model);
  ~GridLayer();
  GridLayer(const GridLayer&) = delete;
  GridLayer& operator=(const GridLayer&) = delete;

  // Puts the grid's routes into the model's field layer and its answer to
  // the view query into the model's services.
  void install();
  void set_ui(GridUi* ui) { ui_ = ui ? ui : &no_ui_; }
  GridUi& ui() { return *ui_; }
  ScreenModel& model() { return model_; }
  GridMetrics metrics() const;

  DataGrid* grid_of(const ScreenField& f) const;
  GridColumn* column_of(const ScreenField& f) const;
  // The first grid of a window that has its window made, if any.
  DataGrid* first_grid(const ScreenWindow& w) const;

  // The host's commands (the routes).
  void field_shown(ScreenField& f);
  void field_removed(ScreenField& f);
  bool column_text(ScreenField& column, std::string_view text);
  bool cell_text(ScreenField& column, int row, int id, std::uint16_t colour,
                 std::uint16_t background, std::optional<std::string_view> text);
  void set_current_row(ScreenField& grid, int row);
  void mark_row(ScreenField& grid, int row, bool marked);
  void set_indicator(ScreenField& grid, int percent);
  void shift_rows(ScreenField& grid, int first, int last, bool down);
  void clear_rows(ScreenField& grid, int first, int last);
  void set_sort_indicator(ScreenField& column, bool ascending);
  // ESC mid: the in-place editor on `row`; false when it cannot run.
  bool edit_cell(ScreenField& column, int row, std::uint32_t flags, std::uint32_t limit);
  // ESC mgv F 2: the filter and sort replies of a changed grid view.
  bool send_view(ScreenWindow& w, HostReplies& r);

  // From the windows.
  // A left click (or double click) at `y` pixels below the header in a
  // column, at `x` pixels from its left; `column` none: outside the columns.
  void clicked(DataGrid& g, GridColumn* column, int x, int y, bool double_click);
  // Scroll actions: 1 line up, 2 line down, 3 page up, 4 page down, 5 top, 6 bottom.
  void scrolled(DataGrid& g, int action);
  // The thumb dropped at `position` (page `page`, range maximum `maximum`,
  // where it stood before the drag `before`).
  void thumb_dropped(DataGrid& g, int position, int page, int maximum, int before);
  // The wheel: `notches` forward (positive) or backward.
  void wheel(DataGrid& g, int notches);
  // The navigation bar's "Find a record".
  void find_record(DataGrid& g);
  // The column menu may act: the column's window is current, has the grid
  // menus, the column allows them and the wait takes menu commands.
  bool menu_enabled(const GridColumn& c) const;
  bool highlight_enabled(const GridColumn& c) const;
  // Queues an event code with the values it needs already set.
  void queue(std::int16_t code);
  // Aggregates of the column (-43).
  void aggregates(GridColumn& c);
  // A command of the column menu (ids of grid_ids.h): the sort commands and
  // Aggregates act here; Filter and Highlight open their dialogs in the
  // window and come back through filter_chosen and highlight_chosen. Does
  // nothing while the menu is disabled.
  void column_command(GridColumn& c, int id);
  void filter_chosen(GridColumn& c, const FilterChoice& choice);
  void highlight_chosen(GridColumn& c, const HighlightChoice& choice);
  // The view of the column's window changed by the user's sort or filter.
  std::function<void(ScreenWindow&)> view_changed;
  // The progress window's Cancel: the pending sort and the sort order of the
  // current window's first grid are dropped.
  void sort_cancelled();

  // A header item was dragged to `index` or resized: the layout is saved.
  void column_moved(DataGrid& g, GridColumn& c, int index);
  void column_resized(DataGrid& g, GridColumn& c, int width);
  // "DataGrid" of the window's current view, when the window has a tag and
  // the menu tree mode is off.
  void save_column_layout(DataGrid& g);
  // `SaveGridSettings` into the window's current view key.
  vestra::registry::Result save_grid_settings(DataGrid& g);
  // `RestoreGridSettings` from the current view key; unless `initial` the
  // restored filter and sort are sent to the host.
  void restore_grid_settings(DataGrid& g, bool initial);
  // The main frame's grid and quick-link commands (grid_ids.h): the event
  // code queued, or false (the bell) when the wait does not take it.
  bool frame_command(int id);
  bool frame_command_enabled(int id) const;

  // Where views are kept, and the current view's name of a window (empty:
  // the standard view).
  void set_registry(vestra::registry::Registry* reg) { registry_ = reg; }
  vestra::registry::Registry* registry() const { return registry_; }
  std::function<std::string(const ScreenWindow&)> view_name;
  // The window's first grid is being made (its initial view is chosen now),
  // and its last grid went (its view state goes with it).
  std::function<void(ScreenWindow&)> first_grid_made;
  std::function<void(ScreenWindow&)> last_grid_gone;

  // The filter highlight colours last chosen for any grid: a new grid
  // starts with them (red on white at first).
  ColourRef last_highlight_text = 0x0000FF;
  ColourRef last_highlight_background = 0xFFFFFF;

 private:
  Interpreter& in();
  bool display_grid(ScreenField& f);
  bool display_column(ScreenField& f);
  void apply_saved_layout(DataGrid& g, GridColumn& c) const;
  void update_navigation(DataGrid& g);

  ScreenModel& model_;
  GridUi no_ui_;
  GridUi* ui_ = &no_ui_;
  vestra::registry::Registry* registry_ = nullptr;
  std::unordered_map<const ScreenField*, std::unique_ptr<DataGrid>> grids_;
  std::unordered_map<const ScreenField*, std::unique_ptr<GridColumn>> columns_;
};

}  // namespace veslink
