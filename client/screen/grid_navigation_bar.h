// GridNavigationBar: the column of buttons beside a grid in place of its
// vertical scroll bar: "Find a record", "Go To Start", "Previous Page" and
// "Previous Item" from the top, "Next Item", "Next Page" and "Go To End"
// from the bottom, as many as the height allows. The host's position
// indicator enables the ones that can move.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>

namespace veslink {

class GridNavigationBar : public QWidget {
  Q_OBJECT
 public:
  // The buttons, also the scroll actions of GridLayer::scrolled (1-6), and
  // Find a record (7).
  enum Button {
    PreviousItem = 1,
    NextItem = 2,
    PreviousPage = 3,
    NextPage = 4,
    Start = 5,
    End = 6,
    Find = 7
  };
  GridNavigationBar(int button_width, int button_height, QWidget* parent);
  std::function<void(int button)> pressed;
  // Up buttons enabled when percent > 1, down buttons when below 100.
  void set_percent(int percent);
  void set_find_enabled(bool on);
  QAbstractButton* button(Button b) const { return buttons_[static_cast<std::size_t>(b)]; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  std::array<QAbstractButton*, 8> buttons_{};
  int g_;  // the height of one button
};

}  // namespace veslink
