// The scrolling area's window: bands, separators, clicks and scroll bar.
#include "client/screen/scrolling_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "client/prefs/display_style.h"

#include "client/screen/field_colours.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_layer.h"
#include "client/screen/grid_navigation_bar.h"
#include "client/screen/screen_model.h"

namespace veslink {

namespace {
// Builds an opaque QColor from the colour reference's red, green and blue parts.
QColor qcolour(ColourRef c) {
  return QColor(red_of(c), green_of(c), blue_of(c));
}
// The area's client edge, each side.
constexpr int kEdge = 2;
}  // namespace

// Creates either the navigation bar or the scroll bar, never both. inside_ gets this object as its
// event filter, so the frame paints and handles clicks for it.
ScrollingAreaWin::ScrollingAreaWin(QtFieldUi& ui, ScreenField& field, QWidget* parent,
                                   bool navigation)
    : QFrame(parent), FieldLink(ui, field) {
  setObjectName(QStringLiteral("area %1").arg(field.number));
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setLineWidth(kEdge);
  setFocusPolicy(Qt::NoFocus);
  inside_ = new QWidget(this);
  inside_->setObjectName("area inside");
  inside_->installEventFilter(this);
  inside_->setAttribute(Qt::WA_OpaquePaintEvent);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (navigation) {
    // The same buttons as beside a grid, moving within the host's list; an
    // area has no sort, so "Find a record" stays disabled.
    navigation_ = new GridNavigationBar(extent, extent, this);
    navigation_->pressed = [this](int b) {
      // The button number goes straight to area_scrolled as the selector. A press is ignored once
      // field_ is null.
      if (field_) ui_.layer().area_scrolled(*field_, b);
    };
    // Returning here leaves bar_ null, so scroll_bar() reports null.
    return;
  }
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setObjectName("area scroll bar");
  bar_->setRange(1, 100);
  // The page step of 10 is also the threshold that thumb_released uses.
  bar_->setPageStep(10);
  bar_->setValue(50);
  bar_->setFocusPolicy(Qt::NoFocus);
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int a) { scroll_action(a); });
  // The value at press time is the baseline that thumb_released compares against.
  connect(bar_, &QScrollBar::sliderPressed, this, [this] { thumb_start_ = bar_->value(); });
  connect(bar_, &QScrollBar::sliderReleased, this, [this] { thumb_released(); });
}

void ScrollingAreaWin::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  const QRect in = contentsRect();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Example: a contents rectangle at left 2 and width 196 with a 16-pixel bar puts the strip at x
  // 182. The inside then gets width 180, and its width is never negative.
  const QRect side(in.right() + 1 - bar, in.top(), bar, in.height());
  if (bar_) bar_->setGeometry(side);
  if (navigation_) navigation_->setGeometry(side);
  inside_->setGeometry(in.left(), in.top(), std::max(0, in.width() - bar), in.height());
}

void ScrollingAreaWin::refresh() {
  if (!field_) return;
  if (navigation_) {
    navigation_->set_percent(field_->extra.indicator);
    return;
  }
  // The blocker keeps valueChanged quiet while the host's indicator is applied.
  const QSignalBlocker block(bar_);
  bar_->setValue(field_->extra.indicator);
  inside_->update();
}

bool ScrollingAreaWin::eventFilter(QObject* watched, QEvent* e) {
  if (watched != inside_) return QFrame::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::Paint: {
      QPainter p(inside_);
      paint_inside(p);
      return true;
    }
    case QEvent::Wheel:
      // The wheel over the rows scrolls the area as over its edge.
      wheelEvent(static_cast<QWheelEvent*>(e));
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Other buttons return false and go on to inside_ itself.
      if (m->button() != Qt::LeftButton) return false;
      clicked(m->position().toPoint(), e->type() == QEvent::MouseButtonDblClick);
      return true;
    }
    default:
      return false;
  }
}

void ScrollingAreaWin::paint_inside(QPainter& p) {
  if (!field_) return;
  const ScreenField& area = *field_;
  const CellMetrics& m = ui_.style().metrics();
  const FieldScheme scheme = ui_.scheme();
  const int lh = m.cell_height;
  // Window row r starts where the rows' fields are placed for it.
  const int offset = area.pixels.top + 3;
  const int first = area.row.byte;
  const int last = first + std::max<int>(1, area.height.byte);
  const int width = inside_->width();
  p.fillRect(inside_->rect(), qcolour(area_row_background(area, first, scheme)));
  // Row lines are drawn only when the bands alone would not separate the rows: there are
  // separators, there is a border, the alternate colour equals the normal one, and the area has no
  // background of its own.
  const bool lined = !area.extra.separators.empty() && !(area.flags & field_flag::kNoBorder) &&
                     scheme.alternate_row.background == scheme.classes.normal_data.background &&
                     !has_own_colour(area.background);
  // The loop covers one row beyond each end of the area's rows. The first fill paints any space
  // below them.
  for (int row = first - 1; row <= last; ++row) {
    const int top = row * lh - offset;
    p.fillRect(QRect(0, top, width, lh), qcolour(area_row_background(area, row, scheme)));
    if (lined) {
      p.setPen(QColor(192, 192, 192));
      p.drawLine(0, top + lh - 1, width, top + lh - 1);
    }
  }
  p.setPen(QColor(192, 192, 192));
  for (int x : area.extra.separators) {
    // Example: separator 20 with 8-pixel characters and pixels.left 100 lands at x 55.
    const int at = x * m.screen_char_width - area.pixels.left - 5;
    p.drawLine(at, 0, at, inside_->height());
  }
}

void ScrollingAreaWin::clicked(QPoint pos, bool double_click) {
  if (!field_ || !field_->window) return;
  const CellMetrics& m = ui_.style().metrics();
  const ScreenField& area = *field_;
  const ScreenWindow& w = *area.window;
  // Back to window pixels, then cells.
  const QPoint at = inside_->mapTo(parentWidget(), pos);
  const int x = at.x(), y = at.y();
  const int column = w.column.byte + (m.screen_char_width > 0 ? x / m.screen_char_width : 0);
  const int row = w.row.byte + (m.cell_height > 0 ? y / m.cell_height : 0);
  ui_.layer().area_clicked(*field_, column, row, double_click);
}

void ScrollingAreaWin::wheelEvent(QWheelEvent* e) {
  // The wheel scrolls the area, not the window around it.
  e->accept();
  if (field_) {
    wheel_rest_ += e->angleDelta().y();
    // The remainder keeps its sign. For example, −200 gives −1 step and keeps −80. area_wheel is
    // called even when steps is 0.
    const int steps = std::clamp(wheel_rest_ / 120, -4, 4);
    wheel_rest_ %= 120;
    ui_.layer().area_wheel(*field_, steps);
  }
}

void ScrollingAreaWin::scroll_action(int action) {
  if (!field_) return;
  int selector = 0;
  switch (action) {
    // The four step actions map to selectors 1 to 4; any other action sends nothing.
    case QAbstractSlider::SliderSingleStepSub:
      selector = 1;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      selector = 2;
      break;
    case QAbstractSlider::SliderPageStepSub:
      selector = 3;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      selector = 4;
      break;
    default:
      return;
  }
  ui_.layer().area_scrolled(*field_, selector);
  refresh();  // the thumb stays where the host put it
}

void ScrollingAreaWin::thumb_released() {
  if (!field_) return;
  const int moved = bar_->value() - thumb_start_;
  // Only a move of more than a page counts: a page down or up.
  if (moved > bar_->pageStep()) {
    ui_.layer().area_scrolled(*field_, 4);
  } else if (moved < -bar_->pageStep()) {
    ui_.layer().area_scrolled(*field_, 3);
  }
  refresh();
}

}  // namespace veslink
