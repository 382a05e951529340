// The navigation bar's buttons, their arrows and their places.
#include "client/screen/grid_navigation_bar.h"

#include <QPainter>
#include <QPainterPath>

namespace veslink {

namespace {
// The tool tips, by button.
const char* const kTips[8] = {"",          "Previous Item", "Next Item", "Previous Page",
                              "Next Page", "Go To Start",   "Go To End", "Find a record"};

// A navigation button that paints its own face and the arrows or binoculars of its kind.
class NavButton : public QAbstractButton {
 public:
  NavButton(int kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    // NoFocus leaves the keyboard focus where it was when the button is clicked.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kTips[kind]);
    setAccessibleName(kTips[kind]);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor bar = palette().color(QPalette::Button);
    // The scroll bar's colour lightened half way to white.
    const QColor face((bar.red() + 255) / 2, (bar.green() + 255) / 2, (bar.blue() + 255) / 2);
    // While pressed, the button shows the unlightened colour.
    p.fillRect(rect(), isDown() ? bar : face);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QColor ink =
        isEnabled() ? palette().color(QPalette::WindowText) : QColor(0xA0, 0xA0, 0xA0);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Draws a filled triangle 7 wide and 3.5 tall, centred at c.y() + dy. When up is true its
    // point faces up.
    auto arrow = [&](double dy, bool up) {
      QPainterPath path;
      const double s = 3.5;
      if (up) {
        path.moveTo(c.x() - s, c.y() + dy + s / 2);
        path.lineTo(c.x() + s, c.y() + dy + s / 2);
        path.lineTo(c.x(), c.y() + dy - s / 2);
      } else {
        path.moveTo(c.x() - s, c.y() + dy - s / 2);
        path.lineTo(c.x() + s, c.y() + dy - s / 2);
        path.lineTo(c.x(), c.y() + dy + s / 2);
      }
      path.closeSubpath();
      p.fillPath(path, ink);
    };
    switch (kind_) {
      case GridNavigationBar::PreviousItem:
        arrow(0, true);
        break;
      case GridNavigationBar::NextItem:
        arrow(0, false);
        break;
      case GridNavigationBar::PreviousPage:
        // Two arrows 4 pixels apart mark a page step.
        arrow(-2, true);
        arrow(2, true);
        break;
      case GridNavigationBar::NextPage:
        arrow(-2, false);
        arrow(2, false);
        break;
      case GridNavigationBar::Start:
        // A bar above an up arrow marks the start. End mirrors it below a down arrow.
        p.fillRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 1.5), ink);
        arrow(1, true);
        break;
      case GridNavigationBar::End:
        p.fillRect(QRectF(c.x() - 3.5, c.y() + 2.5, 7, 1.5), ink);
        arrow(-1, false);
        break;
      case GridNavigationBar::Find: {
        // Binoculars: two lenses and a bridge.
        p.setPen(QPen(ink, 1.5));
        p.drawEllipse(c + QPointF(-3, 1.5), 2.5, 2.5);
        p.drawEllipse(c + QPointF(3, 1.5), 2.5, 2.5);
        p.drawLine(c + QPointF(-3, -3), c + QPointF(3, -3));
        break;
      }
      default:
        break;
    }
  }

 private:
  int kind_;
};
}  // namespace

GridNavigationBar::GridNavigationBar(int button_width, int button_height, QWidget* parent)
    : QWidget(parent), g_(std::max(8, button_height)) {
  setObjectName("grid navigation bar");
  setFixedWidth(button_width);
  // Buttons are kept by their kind, so buttons_ and kTips are indexed by the same numbers.
  for (int b = PreviousItem; b <= Find; ++b) {
    auto* button = new NavButton(b, this);
    button->setObjectName(kTips[b]);
    buttons_[static_cast<std::size_t>(b)] = button;
    connect(button, &QAbstractButton::clicked, this, [this, b] {
      if (pressed) pressed(b);
    });
  }
  set_find_enabled(false);
}

void GridNavigationBar::set_percent(int percent) {
  // Only the page and end buttons follow the percentage. At 1, Start and Previous Page are
  // disabled. At 100, End and Next Page are disabled. At 50, all four are enabled.
  const bool up = percent > 1, down = percent < 100;
  for (Button b : {Start, PreviousPage})
    button(b)->setEnabled(up);
  for (Button b : {End, NextPage})
    button(b)->setEnabled(down);
}

void GridNavigationBar::set_find_enabled(bool on) {
  button(Find)->setEnabled(on);
}

void GridNavigationBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int h = height(), w = width(), g = g_;
  // Everything is hidden first, and only the buttons the height has room for are placed and shown
  // again.
  for (auto* b : buttons_)
    if (b) b->hide();
  auto place = [&](Button b, int y, int height) {
    button(b)->setGeometry(0, y, w, height);
    button(b)->show();
  };
  // Below two button heights only the item buttons show, splitting the height. With h=15 they get
  // 7 and 8 pixels.
  if (h < 2 * g) {
    place(PreviousItem, 0, h / 2);
    place(NextItem, h / 2, h - h / 2);
    return;
  }
  int top = 0, bottom = h;
  // For example, with g=16 and h=100: there is no Find (100 < 112), Start is at 0 and End at 84,
  // Previous Page at 16 and Next Page at 68, then Previous Item at 32 and Next Item at 52.
  if (h >= 7 * g) {
    place(Find, top, g);
    top += g;
  }
  if (h >= 6 * g) {
    place(Start, top, g);
    top += g;
    bottom -= g;
    place(End, bottom, g);
  }
  if (h >= 4 * g) {
    place(PreviousPage, top, g);
    top += g;
    bottom -= g;
    place(NextPage, bottom, g);
  }
  place(PreviousItem, top, g);
  // Next Item sits directly above whatever was placed at the bottom, leaving any spare height
  // between the item buttons.
  place(NextItem, bottom - g, g);
}

void GridNavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The fill shows in the gap the buttons leave between them.
  p.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
}

}  // namespace veslink
