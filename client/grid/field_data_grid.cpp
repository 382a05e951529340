// The grid window: frame, header, columns, scroll bars and navigation bar.
#include "client/grid/field_data_grid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "client/grid/grid_column_win.h"
#include "client/grid/grid_header.h"
#include "client/grid/grid_layer.h"
#include "client/grid/qt_grid_ui.h"
#include "client/screen/field_flags.h"
#include "client/screen/grid_navigation_bar.h"
#include "client/screen/push_button.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_types.h"
#include "client/screen/vestra_mdi_win.h"

namespace veslink {

namespace {
// Line width of the sunken frame; place adds it on both sides of the width and height.
constexpr int kEdge = 2;

// The style's scroll bar thickness: the width of the right-hand bar (vertical bar or navigation
// bar) and the height of the horizontal bar.
int bar_extent() {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
}  // namespace

// inside_ holds the header and every column window, so moving its children by offset_ scrolls them
// while the bars stay put. Filters on inside_, the header's viewport and the parent route wheel
// turns, clicks beside the columns, the end of a column resize and the host's resizes through
// eventFilter.
FieldDataGrid::FieldDataGrid(QtGridUi& ui, DataGrid& grid, bool navigation, QWidget* parent)
    : QFrame(parent), ui_(ui), grid_(&grid) {
  setObjectName(QStringLiteral("grid %1").arg(grid.field->number));
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setLineWidth(kEdge);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(pal);
  inside_ = new QWidget(this);
  inside_->setObjectName("grid inside");
  inside_->installEventFilter(this);
  header_ = new GridHeader(inside_);
  header_->setFont(ui.font());
  header_->viewport()->installEventFilter(this);
  // The host window grows and shrinks with its frame: the grid follows.
  if (parent) parent->installEventFilter(this);
  connect(header_, &QHeaderView::sectionMoved, this,
          [this](int logical, int from, int to) { section_moved(logical, from, to); });
  connect(header_, &QHeaderView::sectionResized, this,
          [this](int logical, int o, int n) { section_resized(logical, o, n); });
  connect(header_, &QHeaderView::sectionClicked, this,
          [this](int logical) { section_clicked(logical); });
  const int extent = bar_extent();
  // Find asks the layer for a record search; any other button's code goes to scrolled unchanged.
  // No vertical bar is made, so vertical_ stays null and each later use tests it.
  if (navigation) {
    navigation_ = new GridNavigationBar(extent, extent, this);
    navigation_->pressed = [this](int b) {
      if (!grid_) return;
      if (b == GridNavigationBar::Find) {
        ui_.layer().find_record(*grid_);
      } else {
        ui_.layer().scrolled(*grid_, b);
      }
    };
  } else {
    vertical_ = new QScrollBar(Qt::Vertical, this);
    vertical_->setObjectName("grid vertical bar");
    // Range 1..100 matches the percentage in grid_->indicator that indicator_changed turns into a
    // thumb position.
    vertical_->setRange(1, 100);
    vertical_->setPageStep(10);
    vertical_->setFocusPolicy(Qt::NoFocus);
    connect(vertical_, &QScrollBar::actionTriggered, this, [this](int a) { scroll_action(a); });
    // The thumb's value when the drag began goes to thumb_dropped on release, with where it was
    // dropped. indicator_changed then puts the thumb back where grid_->indicator says.
    connect(vertical_, &QScrollBar::sliderPressed, this,
            [this] { thumb_start_ = vertical_->value(); });
    connect(vertical_, &QScrollBar::sliderReleased, this, [this] {
      if (grid_)
        ui_.layer().thumb_dropped(*grid_, vertical_->value(), vertical_->pageStep(),
                                  vertical_->maximum(), thumb_start_);
      indicator_changed();
    });
  }
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  horizontal_->setObjectName("grid horizontal bar");
  horizontal_->setFocusPolicy(Qt::NoFocus);
  horizontal_->hide();
  // The bar's value is how far the view is scrolled right: value 120 puts the columns' left edge
  // at x = -120.
  connect(horizontal_, &QScrollBar::valueChanged, this, [this](int v) {
    offset_ = -v;
    layout_columns();
  });
  indicator_changed();
}

FieldDataGrid::~FieldDataGrid() = default;

// After this every method needing the grid returns early, and no column window reaches its column
// any more.
void FieldDataGrid::detach() {
  grid_ = nullptr;
  for (auto& [c, w] : columns_)
    if (w) w->detach();
}

// QPointer reads as null once the window has been deleted.
GridColumnWin* FieldDataGrid::column_win(const GridColumn& c) const {
  auto it = columns_.find(&c);
  return it == columns_.end() ? nullptr : it->second.data();
}

// A column already shown is not added twice; the window gets its geometry from the next
// layout_columns.
void FieldDataGrid::add_column(GridColumn& c) {
  if (column_win(c)) return;
  auto* w = new GridColumnWin(ui_, c, inside_);
  w->setFont(ui_.font());
  columns_[&c] = w;
  w->show();
}

// Detached before its deferred deletion, so a paint or click delivered before deleteLater runs
// finds no column.
void FieldDataGrid::remove_column(GridColumn& c) {
  auto it = columns_.find(&c);
  if (it == columns_.end()) return;
  if (GridColumnWin* w = it->second) {
    w->detach();
    w->hide();
    w->deleteLater();
  }
  columns_.erase(it);
}

int FieldDataGrid::visible_width() const {
  return inside_->width();
}

// Example: pixels 300 × 200, extra 0, bar extent 16: width 300 + 0 + 16 + 4 = 320, height 200 + 4
// - 1 = 203, plus 16 when the columns total more than 300, so the horizontal bar lies below the
// rows.
void FieldDataGrid::place() {
  if (!grid_) return;
  const ScreenField& f = *grid_->field;
  const int side = bar_extent();
  const int total = grid_->total_width();
  // A frame the user or a view made wider than its computed size widens the
  // grid by as much, so the extra room shows more of the columns.
  const int width = f.pixels.width + extra_width() + side + 2 * kEdge;
  int height = f.pixels.height + 2 * kEdge - 1;
  if (total > f.pixels.width) height += bar_extent();
  setGeometry(f.pixels.left, f.pixels.top, width, height);
  setVisible(!(f.flags & field_flag::kHidden));
  layout_columns();
}

// 0 when detached, when the field has no window or when that window has no frame.
int FieldDataGrid::extra_width() const {
  if (!grid_ || !grid_->field->window) return 0;
  const VestraMDIWin* frame = QtScreenUi::frame_of(*grid_->field->window);
  return frame ? frame->extra_width() : 0;
}

void FieldDataGrid::enterEvent(QEnterEvent* e) {
  QFrame::enterEvent(e);
  // A button of the host window left for the grid may not have been told
  // (a fast move, a wait that took the pointer): none stays lit.
  if (QWidget* host = parentWidget())
    for (HostPushButton* b : host->findChildren<HostPushButton*>())
      b->end_hover();
}

void FieldDataGrid::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  layout_columns();
}

// Example: contents 316 × 203, bar extent 16, columns totalling 450: inner width 300, so the bar
// is needed, inside_ is 300 × 187 and the horizontal range is 0..150 with page 300.
void FieldDataGrid::layout_columns() {
  if (!grid_) return;
  const QRect in = contentsRect();
  const int side = bar_extent();
  const int total = grid_->total_width();
  const int inner_width = std::max(0, in.width() - side);
  const bool needs_bar = total > inner_width;
  const int bar_height = needs_bar ? side : 0;
  const int inner_height = std::max(0, in.height() - bar_height);
  inside_->setGeometry(in.left(), in.top(), inner_width, inner_height);
  if (vertical_) vertical_->setGeometry(in.left() + inner_width, in.top(), side, inner_height);
  if (navigation_) navigation_->setGeometry(in.left() + inner_width, in.top(), side, inner_height);
  // The offset: 0 when all fits, never past the right end of the last column.
  if (total <= inner_width) {
    offset_ = 0;
  } else if (offset_ + total < inner_width) {
    offset_ = inner_width - total;
  }
  {
    // Blocked so setting the value does not fire valueChanged, whose handler would run this layout
    // again.
    const QSignalBlocker block(horizontal_);
    horizontal_->setRange(0, std::max(0, total - inner_width));
    horizontal_->setPageStep(std::max(1, inner_width));
    horizontal_->setValue(-offset_);
  }
  horizontal_->setGeometry(in.left(), in.top() + inner_height, inner_width, bar_height);
  horizontal_->setVisible(needs_bar);
  const GridMetrics m = ui_.layer().metrics();
  // At least as wide as the view from offset_ on: 200 pixels of columns in a 300-pixel view still
  // get a 300-wide header.
  header_->setGeometry(offset_, 0, std::max(total, inner_width - offset_), m.header_height);
  int x = offset_;
  // From the field's pixels, not from inside_, so column height does not change with the
  // horizontal bar.
  const int column_height = grid_->field->pixels.height - m.header_height;
  // A column with no window still takes its width, keeping later columns under their sections.
  for (const GridColumn* c : grid_->header) {
    if (GridColumnWin* w = column_win(*c))
      w->setGeometry(x, m.header_height, c->width, column_height);
    x += c->width;
  }
}

void FieldDataGrid::header_changed() {
  if (!grid_) return;
  header_->rebuild(*grid_);
  // A column wider or narrower may change whether the horizontal bar shows.
  place();
  // "Find a record" follows the directions the columns show.
  indicator_changed();
}

// With a navigation bar, Find is enabled only while some column has a sort direction. Otherwise 1
// or less gives the minimum, 100 or more the maximum, else a proportional place less half a page.
// Example, range 1..100, page 10, indicator 50: 1 + 49 × 99 / 100 - 5 = 44.
void FieldDataGrid::indicator_changed() {
  if (!grid_) return;
  const int p = grid_->indicator;
  if (navigation_) {
    navigation_->set_percent(p);
    bool direction = false;
    for (const GridColumn* c : grid_->columns)
      direction = direction || grid_->sort_direction_of(*c) != 0;
    navigation_->set_find_enabled(direction);
    return;
  }
  const QSignalBlocker block(vertical_);
  const int lo = vertical_->minimum(), hi = vertical_->maximum(), page = vertical_->pageStep();
  int value = lo;
  if (p >= 100) {
    value = hi;
  } else if (p > 1) {
    value = lo + std::max(0, (p - 1) * (hi - lo) / 100 - page / 2);
  }
  vertical_->setValue(value);
}

void FieldDataGrid::repaint_all() {
  for (auto& [c, w] : columns_)
    if (w) w->update();
  header_->viewport()->update();
}

// Moves offset_ only as far as needed. Example: column at 400, width 100, view 300, offset 0: its
// right edge lies past 300, so offset becomes 300 - 400 - 100 = -200. layout_columns then clamps
// it.
void FieldDataGrid::reveal(const GridColumn& c) {
  if (!grid_) return;
  const int left = grid_->left_of(c);
  const int inner = visible_width();
  if (left + offset_ < 0) {
    offset_ = -left;
  } else if (left + c.width + offset_ > inner) {
    offset_ = inner - left - c.width;
  }
  layout_columns();
}

// The bar's actions become the layer's codes 1 to 6; its own value is unused. actionTriggered
// comes before the bar applies the action, so indicator_changed is queued to run after and restore
// the host's position.
void FieldDataGrid::scroll_action(int action) {
  if (!grid_) return;
  int a = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      a = 1;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      a = 2;
      break;
    case QAbstractSlider::SliderPageStepSub:
      a = 3;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      a = 4;
      break;
    case QAbstractSlider::SliderToMinimum:
      a = 5;
      break;
    case QAbstractSlider::SliderToMaximum:
      a = 6;
      break;
    default:
      return;  // tracking the thumb sends nothing
  }
  ui_.layer().scrolled(*grid_, a);
  QMetaObject::invokeMethod(
      this, [this] { indicator_changed(); }, Qt::QueuedConnection);
}

void FieldDataGrid::wheelEvent(QWheelEvent* e) {
  take_wheel(e);
}

// Deltas are summed and sent in notches of 120. Example: two turns of 60 send one notch; -150
// sends -1 and keeps -30, as division truncates toward zero. Accepted even when detached, so it
// never reaches the host.
void FieldDataGrid::take_wheel(QWheelEvent* e) {
  e->accept();
  if (!grid_) return;
  wheel_rest_ += e->angleDelta().y();
  const int notches = wheel_rest_ / 120;
  wheel_rest_ %= 120;
  if (notches != 0) ui_.layer().wheel(*grid_, notches);
}

// Parent resizes re-place the grid and still reach the parent. Presses reach inside_ only where no
// column window covers it; x is shifted by -offset_ into unscrolled grid coordinates and y counted
// from the top of the rows.
bool FieldDataGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget()) {
    if (e->type() == QEvent::Resize) place();
    return false;
  }
  if (header_ && watched == inside_ && e->type() == QEvent::Wheel) {
    take_wheel(static_cast<QWheelEvent*>(e));
    return true;
  }
  if (header_ && watched == inside_ && grid_ &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    // Below or beside the columns: a click with no column.
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const int header_height = ui_.layer().metrics().header_height;
    const QPoint at = m->position().toPoint();
    if (at.y() < header_height) return false;
    ui_.layer().clicked(*grid_, nullptr, at.x() - offset_, at.y() - header_height,
                        e->type() == QEvent::MouseButtonDblClick);
    return true;
  }
  if (header_ && watched == header_->viewport()) {
    if (e->type() == QEvent::MouseButtonRelease && resizing_) {
      // A finished resize keeps the layout.
      resizing_ = false;
      if (grid_) ui_.layer().save_column_layout(*grid_);
    }
  }
  return QFrame::eventFilter(watched, e);
}

// from is the visual index left, looked up in grid_->header, which still has the old order. The
// queued call checks the column is still there, as it may have gone meanwhile.
void FieldDataGrid::section_moved(int, int from, int to) {
  if (!grid_ || from < 0 || from >= static_cast<int>(grid_->header.size())) return;
  GridColumn* c = grid_->header[static_cast<std::size_t>(from)];
  // The header is rebuilt in the new order once its own drag has ended.
  QMetaObject::invokeMethod(
      this,
      [this, c, to] {
        if (grid_ &&
            std::find(grid_->header.begin(), grid_->header.end(), c) != grid_->header.end())
          ui_.layer().column_moved(*grid_, *c, to);
      },
      Qt::QueuedConnection);
}

// A size equal to the column's width, as on a header rebuild, changes nothing and does not mark a
// resize.
void FieldDataGrid::section_resized(int logical, int, int new_size) {
  if (!grid_) return;
  GridColumn* c = header_->column_at_visual(header_->visualIndex(logical));
  if (!c || c->width == new_size) return;
  c->width = new_size;
  resizing_ = true;
  layout_columns();
}

void FieldDataGrid::section_clicked(int logical) {
  if (!grid_) return;
  GridColumn* c = header_->column_at_visual(header_->visualIndex(logical));
  if (c) ui_.open_column_menu(*c, QCursor::pos());
}

}  // namespace veslink
