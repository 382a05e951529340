// ScrollingAreaWin: the window of a scrolling area. It paints one band per
// character row (the current row, even and odd rows, or the area's own
// background), the column separators and row lines, holds the row fields'
// controls in its inside, turns clicks into area clicks and its scroll bar
// (range 1 to 100, thumb at the host's position indicator), or the
// navigation bar in its place, into scroll requests or cursor keys.
#pragma once

#include <QFrame>
#include <QScrollBar>

#include "client/screen/field_widgets.h"

namespace veslink {

class GridNavigationBar;

class ScrollingAreaWin : public QFrame, public FieldLink {
  Q_OBJECT
 public:
  // With `navigation` ("vestra_vscroll") the navigation bar stands where the
  // scroll bar would.
  ScrollingAreaWin(QtFieldUi& ui, ScreenField& field, QWidget* parent, bool navigation = false);
  // The row fields' parent: the area less its edge.
  QWidget* inside() const { return inside_; }
  QScrollBar* scroll_bar() const { return bar_; }  // null with the navigation bar
  GridNavigationBar* navigation_bar() const { return navigation_; }
  // Bands, separators and the indicator from the field again.
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void paint_inside(QPainter& p);
  void clicked(QPoint pos, bool double_click);
  void scroll_action(int action);
  void thumb_released();

  QWidget* inside_;
  QScrollBar* bar_ = nullptr;
  GridNavigationBar* navigation_ = nullptr;
  int thumb_start_ = 50;
  int wheel_rest_ = 0;  // wheel units short of a notch
};

}  // namespace veslink
