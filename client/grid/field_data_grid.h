// FieldDataGrid: the window of a data grid inside its host window. A sunken
// frame around the header control and the column windows below it, with a
// horizontal scroll bar when the columns are wider than the grid, and at
// its right either the navigation bar or a vertical scroll bar that only
// shows the host's position indicator: rows move when the host sends them.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QScrollBar>
#include <map>

#include "client/grid/grid_model.h"

namespace veslink {

class QtGridUi;
class GridHeader;
class GridColumnWin;
class GridNavigationBar;

class FieldDataGrid : public QFrame {
  Q_OBJECT
 public:
  FieldDataGrid(QtGridUi& ui, DataGrid& grid, bool navigation, QWidget* parent);
  ~FieldDataGrid() override;
  DataGrid* grid() const { return grid_; }
  void detach();

  GridHeader* header() const { return header_; }
  GridNavigationBar* navigation_bar() const { return navigation_; }
  QScrollBar* vertical_bar() const { return vertical_; }
  QScrollBar* horizontal_bar() const { return horizontal_; }
  GridColumnWin* column_win(const GridColumn& c) const;
  // The area of the columns below the header (tests click into it).
  QWidget* inside() const { return inside_; }

  void add_column(GridColumn& c);
  void remove_column(GridColumn& c);
  // Size and place from the grid field's pixel rectangle.
  void place();
  // `LayoutColumns`: the header and the column windows at the horizontal
  // offset, the scroll range, the grid's height with or without a
  // horizontal bar.
  void layout_columns();
  // The header's sections again (order, titles, widths, images).
  void header_changed();
  void indicator_changed();
  void repaint_all();
  // The wheel over the grid or any of its columns.
  void take_wheel(QWheelEvent* e);
  // The horizontal offset that shows the whole of `c` (the in-place editor).
  void reveal(const GridColumn& c);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void scroll_action(int action);
  void section_moved(int logical, int from, int to);
  void section_resized(int logical, int old_size, int new_size);
  void section_clicked(int logical);
  int visible_width() const;
  int extra_width() const;

  QtGridUi& ui_;
  DataGrid* grid_;
  QWidget* inside_ = nullptr;
  GridHeader* header_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  GridNavigationBar* navigation_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  std::map<const GridColumn*, QPointer<GridColumnWin>> columns_;
  int offset_ = 0;  // the header's and columns' x: 0 or negative
  int thumb_start_ = 1;
  int wheel_rest_ = 0;
  bool resizing_ = false;  // a section is being resized with the mouse
};

}  // namespace veslink
