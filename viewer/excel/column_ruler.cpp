// Painting and editing column breaks.
#include "viewer/excel/column_ruler.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace repscope::excel {

namespace {
// Pixels left blank on every side of the ruler and the text. x_of, sizeHint and the painting all
// add it, so they must agree.
constexpr int kMargin = 4;
constexpr int kRulerLines = 2;
}  // namespace

// The ruler edits the caller's vector in place, so that vector must outlive the widget. The
// fixed-pitch font makes each character one column of cw_ pixels.
ColumnRuler::ColumnRuler(std::vector<int>& breaks, QWidget* parent)
    : QWidget(parent), breaks_(breaks) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics m(font());
  // Kept at least 1 so that column_at never divides by zero.
  cw_ = std::max(1, m.horizontalAdvance('0'));
  lh_ = m.height();
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

void ColumnRuler::set_lines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  updateGeometry();
  update();
}

QSize ColumnRuler::sizeHint() const {
  // Never narrower than 80 columns. It is one column wider than the longest line, so a break after
  // a line's last character can still be placed and seen.
  std::size_t longest = 80;
  for (const std::string& l : lines_)
    longest = std::max(longest, l.size());
  return QSize(kMargin * 2 + static_cast<int>(longest + 1) * cw_,
               kMargin * 2 + static_cast<int>(lines_.size() + kRulerLines) * lh_);
}

// With kMargin 4 and cw_ 8, column 10 lies at x 84.
int ColumnRuler::x_of(int column) const {
  return kMargin + column * cw_;
}

// Rounds to the nearest column edge and never goes below 1. With cw_ 8, x 84 to 87 give 10, x 88
// gives 11, and x 2 gives 1.
int ColumnRuler::column_at(int x) const {
  return std::max(1, (x - kMargin + cw_ / 2) / cw_);
}

// A press within max(3, cw_/2) pixels of a break's line (4 pixels for cw_ 8) hits that break. When
// several are in reach, the first in the vector wins.
int ColumnRuler::break_near(int x) const {
  for (std::size_t i = 0; i < breaks_.size(); ++i)
    if (std::abs(x_of(breaks_[i]) - x) <= std::max(3, cw_ / 2)) return static_cast<int>(i);
  return -1;
}

// Keeps breaks_ sorted and free of duplicates, since an add or a drag can land two breaks on one
// column.
void ColumnRuler::tidy() {
  std::sort(breaks_.begin(), breaks_.end());
  breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
}

void ColumnRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  p.setPen(palette().text().color());
  const int width = sizeHint().width();
  // The ruler: a mark every column, a longer one and the number every ten.
  for (int c = 0; x_of(c) < width; ++c) {
    const int x = x_of(c);
    // Ticks are the full line height every tenth column, half every fifth and a quarter otherwise.
    // All of them end on the bottom of the second ruler line.
    const int h = c % 10 == 0 ? lh_ : c % 5 == 0 ? lh_ / 2 : lh_ / 4;
    p.drawLine(x, kMargin + 2 * lh_ - h, x, kMargin + 2 * lh_);
    if (c % 10 == 0 && c > 0) p.drawText(x + 2, kMargin + lh_ - 2, QString::number(c));
  }
  const QFontMetrics m(font());
  // The report lines start below the two ruler lines, one line height apart.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    p.drawText(kMargin, kMargin + static_cast<int>(i + kRulerLines) * lh_ + m.ascent(),
               QString::fromStdString(lines_[i]));
  p.setPen(QPen(Qt::red, 1));
  for (int b : breaks_)
    p.drawLine(x_of(b), kMargin, x_of(b), height());
}

void ColumnRuler::mousePressEvent(QMouseEvent* e) {
  const int x = static_cast<int>(e->position().x());
  const int near = break_near(x);
  if (e->button() == Qt::RightButton) {
    if (near >= 0) breaks_.erase(breaks_.begin() + near);
  } else if (e->button() == Qt::LeftButton) {
    if (near >= 0) {
      dragging_ = near;
    } else {
      breaks_.push_back(column_at(x));
      tidy();
    }
  }
  update();
}

void ColumnRuler::mouseMoveEvent(QMouseEvent* e) {
  // Only a break grabbed on press moves. The vector is tidied on release, so while dragging it may
  // be unsorted or hold a duplicate.
  if (dragging_ < 0) return;
  breaks_[dragging_] = column_at(static_cast<int>(e->position().x()));
  update();
}

void ColumnRuler::mouseReleaseEvent(QMouseEvent*) {
  if (dragging_ >= 0) {
    dragging_ = -1;
    tidy();
    update();
  }
}

}  // namespace repscope::excel
