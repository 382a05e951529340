// The grids' windows, the column menu and the progress window on Qt.
#include "client/grid/qt_grid_ui.h"

#include <QApplication>
#include <QMenu>

#include "client/grid/field_data_grid.h"
#include "client/grid/grid_column_win.h"
#include "client/grid/grid_dialogs.h"
#include "client/grid/grid_ids.h"
#include "client/grid/grid_layer.h"
#include "client/grid/grid_progress_win.h"
#include "client/prefs/display_style.h"
#include "client/screen/field_colours.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "client/screen/screen_win.h"

namespace veslink {

namespace ids = grid_ids;

QtGridUi::QtGridUi(GridLayer& layer, const DisplayStyle& style, QtGridHooks hooks)
    : layer_(layer), style_(style), hooks_(std::move(hooks)) {}

// Windows still alive are detached first, since each was made with a reference to this object;
// entries whose window was already destroyed read null through QPointer and are skipped.
QtGridUi::~QtGridUi() {
  for (auto& [g, w] : grids_)
    if (w) w->detach();
  delete progress_.data();
}

GridScheme QtGridUi::scheme() const {
  const FieldScheme s = field_scheme(style_.colours());
  return {s.classes.normal_data, s.alternate_row, s.current_row};
}

QFont QtGridUi::font() const {
  return hooks_.screen_font ? hooks_.screen_font() : QApplication::font();
}

FieldDataGrid* QtGridUi::window_of(const DataGrid& g) const {
  auto it = grids_.find(&g);
  return it == grids_.end() ? nullptr : it->second.data();
}

// The window is made once per grid, inside the Qt view of the field's host window, and kept in
// grids_. Every call, the first included, places and repaints it. The result is false only when
// the host window has no view.
bool QtGridUi::show_grid(DataGrid& g) {
  FieldDataGrid* w = window_of(g);
  if (!w) {
    QWidget* parent = QtScreenUi::view_of(*g.field->window);
    if (!parent) return false;
    const bool navigation = hooks_.navigation_bar && hooks_.navigation_bar();
    w = new FieldDataGrid(*this, g, navigation, parent);
    grids_[&g] = w;
  }
  w->place();
  w->repaint_all();
  return true;
}

// False when the column has no grid or the grid's window was never made, so show_grid must come
// first.
bool QtGridUi::show_column(GridColumn& c) {
  if (!c.grid) return false;
  FieldDataGrid* w = window_of(*c.grid);
  if (!w) return false;
  w->add_column(c);
  w->header_changed();
  return true;
}

// The window is detached, hidden and deleted later from the event loop, and its entry is erased,
// so later calls for this grid find no window and do nothing.
void QtGridUi::grid_removed(DataGrid& g) {
  auto it = grids_.find(&g);
  if (it == grids_.end()) return;
  if (FieldDataGrid* w = it->second) {
    w->detach();
    w->hide();
    w->deleteLater();
  }
  grids_.erase(it);
}

void QtGridUi::column_removed(GridColumn& c) {
  if (!c.grid) return;
  if (FieldDataGrid* w = window_of(*c.grid)) w->remove_column(c);
}

void QtGridUi::repaint_rows(GridColumn& c, int first, int last) {
  if (!c.grid) return;
  if (FieldDataGrid* w = window_of(*c.grid))
    if (GridColumnWin* col = w->column_win(c)) col->repaint_rows(first, last);
}

void QtGridUi::repaint_grid(DataGrid& g) {
  if (FieldDataGrid* w = window_of(g)) w->repaint_all();
}

void QtGridUi::header_changed(DataGrid& g) {
  if (FieldDataGrid* w = window_of(g)) w->header_changed();
}

void QtGridUi::indicator_changed(DataGrid& g) {
  if (FieldDataGrid* w = window_of(g)) w->indicator_changed();
}

// With a row pitch of 20, row 3 starts at 40, so the editor's top is 38 in column coordinates: it
// begins 2 pixels above the row and is row_height + 4 high. Its width is the column's less 1, at
// least 8. Nothing is returned when the grid's window, the column window or the host parent is
// missing.
std::optional<PixelRect> QtGridUi::editor_rect(GridColumn& c, int row) {
  FieldDataGrid* w = c.grid ? window_of(*c.grid) : nullptr;
  GridColumnWin* column = w ? w->column_win(c) : nullptr;
  QWidget* host = w ? w->parentWidget() : nullptr;
  if (!column || !host) return std::nullopt;
  w->reveal(c);
  const int pitch = layer_.metrics().row_pitch();
  const QPoint at = column->mapTo(host, QPoint(0, (row - 1) * pitch - 2));
  return PixelRect{at.x(), at.y(), std::max(8, column->width() - 1),
                   layer_.metrics().row_height + 4};
}

void QtGridUi::open_column_menu(GridColumn& c, const QPoint& global) {
  if (!c.grid) return;
  const bool enabled = layer_.menu_enabled(c);
  QMenu menu;
  menu.setObjectName("column menu");
  auto add = [&](QMenu* m, const char* text, int id, bool on = true) {
    QAction* a = m->addAction(QString::fromLatin1(text));
    a->setData(id);
    a->setEnabled(enabled && on);
    return a;
  };
  QMenu* sort = menu.addMenu(QStringLiteral("&Sort"));
  sort->setEnabled(enabled);
  // Without a sort order only a new one can be started; with one, the items split into a new order
  // and an addition to the current one, plus a return to the default order.
  if (!c.grid->sorted()) {
    add(sort, "&Ascending", ids::kNewAscending);
    add(sort, "&Descending", ids::kNewDescending);
  } else {
    QMenu* fresh = sort->addMenu(QStringLiteral("&New Sort Order"));
    add(fresh, "&Ascending", ids::kNewAscending);
    add(fresh, "&Descending", ids::kNewDescending);
    QMenu* more = sort->addMenu(QStringLiteral("&Add To Current Sort"));
    add(more, "&Ascending", ids::kAddAscending);
    add(more, "&Descending", ids::kAddDescending);
    add(sort, "&Restore Default Sort Order", ids::kRestoreDefaultSort);
  }
  add(&menu, "&Filter", ids::kFilter);
  add(&menu, "&Highlight", ids::kHighlight, layer_.highlight_enabled(c));
  add(&menu, "&Aggregates", ids::kAggregates);
  int id = 0;
  // menu_answer replaces the modal menu and gives the chosen id directly.
  if (menu_answer) {
    id = menu_answer(c, menu);
  } else {
    // Right-aligned to the pointer.
    const QPoint at(global.x() - menu.sizeHint().width(), global.y());
    if (QAction* a = menu.exec(at)) id = a->data().toInt();
  }
  // The grid and the menu's enabled state are checked again after the menu closes, because the
  // modal menu ran an event loop in which either could change.
  if (id == 0 || !c.grid || !layer_.menu_enabled(c)) return;
  // Level 2 is used when no hook supplies the protocol level.
  const int level = hooks_.protocol_level ? hooks_.protocol_level() : 2;
  QWidget* owner = window_of(*c.grid);
  if (id == ids::kFilter) {
    ColumnFilterDlg dialog(*c.grid, c, level, owner);
    dialog.help = [this] { open_filter_help(); };
    // A cancelled dialog still has the header placed again.
    if (dialog.exec() == QDialog::Accepted)
      layer_.filter_chosen(c, dialog.choice());
    else
      layer_.ui().header_changed(*c.grid);
    return;
  }
  if (id == ids::kHighlight) {
    if (!layer_.highlight_enabled(c)) return;
    HighlightRulesDlg dialog(c, level, owner);
    dialog.help = [this] { open_filter_help(); };
    if (dialog.exec() == QDialog::Accepted)
      layer_.highlight_chosen(c, dialog.choice());
    else
      layer_.ui().header_changed(*c.grid);
    return;
  }
  // Every other id, the sort items included, goes to the grid layer as a column command.
  layer_.column_command(c, id);
}

void QtGridUi::open_filter_help() {
  // Sorting and filtering are described with the desktop's overview.
  layer_.model().open_help("desktop", 4);
}

void QtGridUi::progress(int kind) {
  auto close = [this] {
    // Forgotten at once, so that the host can open the next one right away.
    if (GridProgressWin* p = progress_.data()) {
      // progress_ is cleared before the window is hidden and handed to deleteLater, so progress()
      // and progress_window() see no window at once.
      progress_ = nullptr;
      p->hide();
      p->deleteLater();
    }
  };
  if (kind == 0) {
    close();
    return;
  }
  if (progress_) return;  // one at a time
  QWidget* main = hooks_.main_window ? hooks_.main_window() : nullptr;
  progress_ = new GridProgressWin(kind, main);
  // Cancel closes the window, tells the layer the sort was cancelled, then sends the interrupt
  // when that hook is set; close is captured by value because this call returns long before Cancel
  // is pressed.
  progress_->cancelled = [this, close] {
    close();
    layer_.sort_cancelled();
    if (hooks_.send_interrupt) hooks_.send_interrupt();
  };
  progress_->show();
}

GridProgressWin* QtGridUi::progress_window() const {
  return progress_.data();
}

}  // namespace veslink
