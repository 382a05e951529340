// Five report lines with check boxes and two scroll bars.
#include "viewer/excel/heading_lines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace repscope::excel {

// Five check boxes go in column 0, the vertical scroll bar beside all of them and the horizontal
// one below; moving either bar redraws the rows.
HeadingLines::HeadingLines(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int i = 0; i < kRows; ++i) {
    rows_[i] = new QCheckBox(this);
    rows_[i]->setObjectName(QString("line%1").arg(i));
    rows_[i]->setFont(fixed);
    // An ignored width keeps a long line from widening the widget; the horizontal bar scrolls
    // along it instead.
    rows_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(rows_[i], i, 0);
    connect(rows_[i], &QCheckBox::toggled, this, [this, i](bool on) { toggled(i, on); });
  }
  vertical_ = new QScrollBar(Qt::Vertical, this);
  vertical_->setObjectName("vertical");
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  horizontal_->setObjectName("horizontal");
  grid->addWidget(vertical_, 0, 1, kRows, 1);
  grid->addWidget(horizontal_, kRows, 0);
  grid->setColumnStretch(0, 1);
  connect(vertical_, &QScrollBar::valueChanged, this, [this] { show_rows(); });
  connect(horizontal_, &QScrollBar::valueChanged, this, [this] { show_rows(); });
}

void HeadingLines::set_lines(const std::vector<std::string>& lines,
                             const std::vector<int>& checked) {
  lines_.clear();
  longest_ = 0;
  for (const std::string& line : lines) {
    lines_.push_back(QString::fromStdString(line));
    longest_ = std::max(longest_, static_cast<int>(lines_.back().size()));
  }
  checked_ = checked;
  vertical_->setRange(0, std::max(0, static_cast<int>(lines_.size()) - kRows));
  vertical_->setPageStep(kRows);
  vertical_->setSingleStep(1);
  vertical_->setValue(0);
  horizontal_->setValue(0);
  // With no event, only the horizontal range and the rows are redone for the new lines.
  resizeEvent(nullptr);
}

int HeadingLines::line_of(int row) const {
  const int line = vertical_->value() + row;
  return line < static_cast<int>(lines_.size()) ? line : -1;
}

int HeadingLines::visible_columns() const {
  const QFontMetrics m(rows_[0]->font());
  const int indicator = 24;  // the check box itself
  // Counts in widths of "M": a row 224 pixels wide with an 8-pixel "M" shows (224 - 24) / 8 = 25
  // characters, and never fewer than 1.
  return std::max(1, (rows_[0]->width() - indicator) / std::max(1, m.horizontalAdvance('M')));
}

void HeadingLines::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  const int columns = visible_columns();
  // The bar stops when the longest line's end reaches the right edge: 40 characters in 25 columns
  // give range 0..15.
  horizontal_->setRange(0, std::max(0, longest_ - columns));
  horizontal_->setPageStep(columns);
  show_rows();
}

void HeadingLines::show_rows() {
  // setChecked below fires toggled; showing_ keeps that redraw from changing checked_.
  showing_ = true;
  for (int i = 0; i < kRows; ++i) {
    const int line = line_of(i);
    rows_[i]->setEnabled(line >= 0);
    // The horizontal value is the number of leading characters cut off.
    rows_[i]->setText(line >= 0 ? lines_[line].mid(horizontal_->value()) : QString());
    rows_[i]->setChecked(line >= 0 && std::count(checked_.begin(), checked_.end(), line) > 0);
  }
  showing_ = false;
}

void HeadingLines::toggled(int row, bool on) {
  if (showing_) return;
  const int line = line_of(row);
  if (line < 0) return;
  // Removes every entry for the line before adding it back once, then sorts all of checked_, so a
  // toggled line is listed once.
  std::erase(checked_, line);
  if (on) {
    checked_.push_back(line);
    std::sort(checked_.begin(), checked_.end());
  }
  if (changed) changed();
}

void HeadingLines::wheelEvent(QWheelEvent* event) {
  // The wheel moves through the lines, as over any list.
  QCoreApplication::sendEvent(vertical_, event);
}

}  // namespace repscope::excel
