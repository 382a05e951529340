// GridColumnWin: the window of one grid column. It paints the column's row
// bands (colours by grid_colours.h, separator lines, the current row's
// dotted lines) and turns left clicks into grid clicks or, in copy mode,
// copies the cell under the pointer; other buttons go on to the host window.
#pragma once

#include <QWidget>

#include "client/grid/grid_model.h"

namespace veslink {

class QtGridUi;

class GridColumnWin : public QWidget {
  Q_OBJECT
 public:
  GridColumnWin(QtGridUi& ui, GridColumn& column, QWidget* parent);
  GridColumn* column() const { return column_; }
  // The column went: the window no longer reaches it.
  void detach() { column_ = nullptr; }
  // The band of rows first..last, with the lines above and below.
  void repaint_rows(int first, int last);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  QtGridUi& ui_;
  GridColumn* column_;
};

}  // namespace veslink
