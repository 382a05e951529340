// QtGridUi: the grids' windows on Qt. It makes a FieldDataGrid in the host
// window of each grid and a GridColumnWin per column, places and repaints
// them as the grid layer asks, opens the column menu and the progress
// window, and gives the windows the scheme, font and copy mode they use.
#pragma once

#include <QFont>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "client/grid/grid_colours.h"
#include "client/grid/grid_ui.h"

namespace veslink {

class GridLayer;
class FieldDataGrid;
class GridProgressWin;
class DisplayStyle;

struct QtGridHooks {
  std::function<QFont()> screen_font;     // the normal font (the default font when unset)
  std::function<bool()> navigation_bar;   // "vestra_vscroll"
  std::function<bool()> take_copy_mode;   // Copy Field armed: taken by this click
  std::function<QWidget*()> main_window;  // where the progress window centres
  std::function<void()> send_interrupt;   // the progress window's Cancel
  std::function<int()> protocol_level;
};

class QtGridUi : public QObject, public GridUi {
  Q_OBJECT
 public:
  QtGridUi(GridLayer& layer, const DisplayStyle& style, QtGridHooks hooks = {});
  ~QtGridUi() override;

  GridLayer& layer() { return layer_; }
  GridScheme scheme() const;
  QFont font() const;
  bool take_copy_mode() { return hooks_.take_copy_mode && hooks_.take_copy_mode(); }
  FieldDataGrid* window_of(const DataGrid& g) const;

  bool show_grid(DataGrid& g) override;
  bool show_column(GridColumn& c) override;
  void grid_removed(DataGrid& g) override;
  void column_removed(GridColumn& c) override;
  void repaint_rows(GridColumn& c, int first, int last) override;
  void repaint_grid(DataGrid& g) override;
  void header_changed(DataGrid& g) override;
  void indicator_changed(DataGrid& g) override;
  std::optional<PixelRect> editor_rect(GridColumn& c, int row) override;

  // The column menu at `global` for a header click on `c`; the choice runs
  // before it returns. Tests may answer it instead.
  void open_column_menu(GridColumn& c, const QPoint& global);
  std::function<int(GridColumn&, QMenu&)> menu_answer;  // an id, or 0 for none
  // "&Help" of the filter and highlight dialogs.
  void open_filter_help();
  // The progress window: 0 closes it, else it opens with the kind.
  void progress(int kind);
  GridProgressWin* progress_window() const;

 private:
  GridLayer& layer_;
  const DisplayStyle& style_;
  QtGridHooks hooks_;
  std::map<const DataGrid*, QPointer<FieldDataGrid>> grids_;
  QPointer<GridProgressWin> progress_;
};

}  // namespace veslink
