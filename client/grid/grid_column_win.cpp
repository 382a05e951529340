// Painting and clicks of a grid column.
#include "client/grid/grid_column_win.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "client/grid/field_data_grid.h"
#include "client/grid/grid_colours.h"
#include "client/grid/grid_layer.h"
#include "client/grid/qt_grid_ui.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_text.h"
#include "client/screen/screen_types.h"

namespace veslink {

namespace {
// Field flag bit that turns the row separator lines off.
constexpr std::uint32_t kNoRowLines = 0x8;

QColor qcolour(ColourRef c) {
  return QColor(red_of(c), green_of(c), blue_of(c));
}
}  // namespace

// Opaque paint suits paintEvent, which fills its whole dirty rect before drawing.
GridColumnWin::GridColumnWin(QtGridUi& ui, GridColumn& column, QWidget* parent)
    : QWidget(parent), ui_(ui), column_(&column) {
  setObjectName(QStringLiteral("grid column %1").arg(column.field ? column.field->number : 0));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
}

// Row r starts at (r - 1) × pitch; one extra pixel each side takes in the lines above and below.
// Example, pitch 18, rows 3..3: top 35, bottom 55, 21 pixels tall.
void GridColumnWin::repaint_rows(int first, int last) {
  const int pitch = ui_.layer().metrics().row_pitch();
  const int top = std::max(0, (first - 1) * pitch - 1);
  const int bottom = last * pitch + 1;
  update(0, top, width(), bottom - top + 1);
}

void GridColumnWin::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect dirty = e->rect();
  // The space below the last row, and a detached column, show the window colour.
  p.fillRect(dirty, palette().window());
  if (!column_ || !column_->grid) return;
  const GridColumn& c = *column_;
  const DataGrid& g = *c.grid;
  const GridMetrics m = ui_.layer().metrics();
  const GridScheme s = ui_.scheme();
  const int h = m.row_height, pitch = m.row_pitch();
  const std::uint32_t flags = c.field ? c.field->flags : 0;
  // Lines show only when alternate rows are not shaded and the field does not turn them off.
  const bool lined =
      !(flags & kNoRowLines) && s.alternate_row.background == s.normal_data.background;
  Qt::Alignment align = Qt::AlignLeft;
  if (flags & field_flag::kCentred) {
    align = Qt::AlignHCenter;
  } else if (flags & field_flag::kRightAligned) {
    align = Qt::AlignRight;
  }
  p.setFont(ui_.font());
  const int w = width();
  // Rows meeting the dirty rect, from one row early: pitch 18, dirty 40..60 gives rows 2 to 4,
  // capped at the row count.
  const int first = std::max(1, dirty.top() / pitch);
  const int last = std::min(c.rows(), dirty.bottom() / pitch + 1);
  for (int row = first; row <= last; ++row) {
    const int top = (row - 1) * pitch;
    const bool current = row == g.current_row;
    // Without lines a band grows one pixel into the line's place; the current row keeps h because
    // its own lines are drawn later.
    const int band = (lined || current) ? h : h + 1;
    const ColourPair colours = grid_cell_colours(g, c, row, s);
    p.fillRect(QRect(0, top, w, band), qcolour(colours.background));
    const GridCell& cell = c.cells[static_cast<std::size_t>(row - 1)];
    if (!cell.text.empty()) {
      p.setPen(qcolour(colours.text));
      p.drawText(QRect(2, top, std::max(0, w - 4), band), int(align | Qt::AlignVCenter),
                 field_qstring(cell.text));
    }
    // The current row's edges get the teal and dotted lines instead.
    const bool bounds_current = row == g.current_row || row + 1 == g.current_row;
    if (lined && !bounds_current) {
      p.setPen(QColor(0xC0, 0xC0, 0xC0));
      p.drawLine(0, top + h, w, top + h);
    }
  }
  if (g.current_row >= 1 && g.current_row <= c.rows()) {
    // The current row between teal lines overdrawn with black dots.
    const int above = (g.current_row - 1) * pitch - 1;
    const int below = above + pitch;
    for (int y : {above, below}) {
      if (y < 0) continue;
      p.setPen(QColor(0, 0x80, 0x80));
      p.drawLine(0, y, w, y);
      QPen dots(Qt::black);
      dots.setDashPattern({1, 1});
      p.setPen(dots);
      p.drawLine(0, y, w, y);
    }
  }
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawLine(w - 1, 0, w - 1, height());
}

// Other buttons are ignored so the host window gets them. In copy mode the press never reaches the
// layer. Example, pitch 18, y 40: row 3; a row past the last copies nothing and clears the
// clipboard.
void GridColumnWin::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !column_ || !column_->grid) {
    e->ignore();  // the host window's context menu and middle button
    return;
  }
  const int pitch = ui_.layer().metrics().row_pitch();
  const int y = static_cast<int>(e->position().y());
  if (ui_.take_copy_mode()) {
    // The cell under the pointer goes to the clipboard, shown inverted
    // while the button is held; an empty cell empties the clipboard.
    const int row = y / pitch + 1;
    GridColumn& c = *column_;
    const std::string text =
        row >= 1 && row <= c.rows() ? c.cells[static_cast<std::size_t>(row - 1)].text : "";
    if (text.empty()) {
      QApplication::clipboard()->clear();
    } else {
      QApplication::clipboard()->setText(field_qstring(text));
    }
    c.copy_row = row;
    repaint_rows(row, row);
    return;
  }
  // Coordinates are the column window's own, not shifted by the grid's offset.
  ui_.layer().clicked(*column_->grid, column_, static_cast<int>(e->position().x()), y, false);
}

void GridColumnWin::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !column_ || !column_->grid) {
    e->ignore();
    return;
  }
  ui_.layer().clicked(*column_->grid, column_, static_cast<int>(e->position().x()),
                      static_cast<int>(e->position().y()), true);
}

// Release ends copy mode's inverted row and repaints it; any other release passes on.
void GridColumnWin::mouseReleaseEvent(QMouseEvent* e) {
  if (column_ && column_->copy_row >= 0) {
    const int row = column_->copy_row;
    column_->copy_row = -1;
    repaint_rows(row, row);
    return;
  }
  e->ignore();
}

// The column's parent is the grid's inside area, whose parent is the FieldDataGrid.
void GridColumnWin::wheelEvent(QWheelEvent* e) {
  // The grid turns it into scroll requests.
  QWidget* inside = parentWidget();
  if (auto* grid = inside ? qobject_cast<FieldDataGrid*>(inside->parentWidget()) : nullptr) {
    grid->take_wheel(e);
  } else {
    e->ignore();
  }
}

// The field's help cut to 79 bytes, a header's height below the pointer; with no help any tooltip
// is hidden. Every tooltip event is taken here.
bool GridColumnWin::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const std::string text = column_ && column_->field ? column_->field->help.substr(0, 79) : "";
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      const int below = ui_.layer().metrics().header_height;
      QToolTip::showText(help->globalPos() + QPoint(0, below), field_qstring(text), this);
    }
    return true;
  }
  return QWidget::event(e);
}

}  // namespace veslink
