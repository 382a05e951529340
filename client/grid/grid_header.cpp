// The grid's header control and the small images of its sections.
#include "client/grid/grid_header.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "client/screen/field_flags.h"
#include "client/screen/field_text.h"
#include "client/screen/screen_types.h"

namespace veslink {

namespace {
// Width in pixels of the image area at a section's right edge; paintSection narrows it to the
// section's width when the section is smaller.
constexpr int kImageWidth = 16;

// Fills a dark grey triangle 8 pixels wide and 5 high around the box's centre, whatever the box's
// size; with down true the tip is at the bottom (cy + 3), otherwise at the top (cy - 2).
void triangle(QPainter& p, const QRect& box, bool down) {
  const int cx = box.center().x(), cy = box.center().y();
  QPainterPath path;
  if (down) {
    path.moveTo(cx - 4, cy - 2);
    path.lineTo(cx + 4, cy - 2);
    path.lineTo(cx, cy + 3);
  } else {
    path.moveTo(cx - 4, cy + 3);
    path.lineTo(cx + 4, cy + 3);
    path.lineTo(cx, cy - 2);
  }
  path.closeSubpath();
  p.fillPath(path, QColor(64, 64, 64));
}

// Fills a navy funnel around the box's centre: a 10-pixel top edge at cy - 4 narrows to a 2-pixel
// stem that reaches cy + 5; like triangle, only the box's centre is used.
void funnel(QPainter& p, const QRect& box) {
  const int cx = box.center().x(), cy = box.center().y();
  QPainterPath path;
  path.moveTo(cx - 5, cy - 4);
  path.lineTo(cx + 5, cy - 4);
  path.lineTo(cx + 1, cy);
  path.lineTo(cx + 1, cy + 4);
  path.lineTo(cx - 1, cy + 5);
  path.lineTo(cx - 1, cy);
  path.closeSubpath();
  p.fillPath(path, QColor(0, 0, 128));
}
}  // namespace

// The painter's state is saved and restored, so the antialiasing hint set here does not stay on
// the caller's painter.
void paint_header_image(QPainter& p, const QRect& box, HeaderImage image) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  switch (image) {
    case HeaderImage::None:
      break;
    // Ascending draws the triangle pointing down and Descending the one pointing up.
    case HeaderImage::Ascending:
      triangle(p, box, true);
      break;
    case HeaderImage::Descending:
      triangle(p, box, false);
      break;
    case HeaderImage::Funnel:
      funnel(p, box);
      break;
    case HeaderImage::FunnelAscending:
    // The box is split into halves: funnel in the left half, widened by 2 pixels on each side, and
    // triangle in the right half. For a 16-wide box at x 100, the funnel's box spans 98 to 109 and
    // the triangle's starts at 108; with an odd width the last pixel column stays unused.
    case HeaderImage::FunnelDescending: {
      const QRect left(box.left(), box.top(), box.width() / 2, box.height());
      const QRect right(box.left() + box.width() / 2, box.top(), box.width() / 2, box.height());
      funnel(p, left.adjusted(-2, 0, 2, 0));
      triangle(p, right, image == HeaderImage::FunnelAscending);
      break;
    }
  }
  p.restore();
}

// Titles and alignments live in the header's own item model; sections are clickable, draggable and
// resizable, and with NoFocus the header never takes the keyboard focus.
GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setObjectName("grid header");
  setModel(&model_);
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setStretchLastSection(false);
  // A section can be dragged down to 4 pixels wide.
  setMinimumSectionSize(4);
  setSectionResizeMode(QHeaderView::Interactive);
  setFocusPolicy(Qt::NoFocus);
}

// With signals blocked, the section moves and resizes made here emit no sectionMoved or
// sectionResized signals, which the header otherwise sends when the user drags.
void GridHeader::rebuild(const DataGrid& g) {
  const QSignalBlocker block(this);
  // The visual order back to the logical one: the grid's header order rules.
  for (int logical = 0; logical < count(); ++logical)
    if (visualIndex(logical) != logical) moveSection(visualIndex(logical), logical);
  // Logical index i now stands for the i-th column of the grid's header order; images_ is rebuilt
  // in the same order so that paintSection can index it by logical index.
  columns_ = g.header;
  images_.clear();
  model_.setColumnCount(static_cast<int>(columns_.size()));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const GridColumn& c = *columns_[i];
    const int n = static_cast<int>(i);
    model_.setHeaderData(n, Qt::Horizontal, field_qstring(c.title));
    // Right alignment wins when both flags are set; a column without a field is left-aligned.
    Qt::Alignment align = Qt::AlignLeft;
    const std::uint32_t flags = c.field ? c.field->flags : 0;
    if (flags & field_flag::kRightAligned) {
      align = Qt::AlignRight;
    } else if (flags & field_flag::kCentred) {
      align = Qt::AlignHCenter;
    }
    model_.setHeaderData(n, Qt::Horizontal, QVariant::fromValue(int(align | Qt::AlignVCenter)),
                         Qt::TextAlignmentRole);
    resizeSection(n, c.width);
    images_.push_back(g.header_image(c));
  }
  viewport()->update();
}

// logicalIndex gives -1 for a visual index outside the sections; the bounds check turns that, or
// any index past columns_, into nullptr.
GridColumn* GridHeader::column_at_visual(int visual) const {
  const int logical = logicalIndex(visual);
  return logical >= 0 && logical < static_cast<int>(columns_.size())
             ? columns_[static_cast<std::size_t>(logical)]
             : nullptr;
}

// Linear search by pointer; -1 when the column is not in the header.
int GridHeader::visual_of(const GridColumn* c) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == c) return visualIndex(static_cast<int>(i));
  return -1;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logical) const {
  // A logical index outside images_ is painted as a plain section.
  const HeaderImage image = logical >= 0 && logical < static_cast<int>(images_.size())
                                ? images_[static_cast<std::size_t>(logical)]
                                : HeaderImage::None;
  if (image == HeaderImage::None) {
    QHeaderView::paintSection(p, rect, logical);
    return;
  }
  // The title keeps the room left of the image.
  p->save();
  // The base painting runs between save and restore, so whatever painter state it leaves behind
  // cannot affect the image.
  QHeaderView::paintSection(p, rect, logical);
  p->restore();
  // The box takes the rightmost w pixels: for a section spanning 0 to 99 it is 16 wide starting at
  // 83; the inset fill with the button brush covers title text under the image before the image is
  // drawn.
  const int w = std::min(kImageWidth, rect.width());
  QRect box(rect.right() - w, rect.top(), w, rect.height());
  p->fillRect(box.adjusted(1, 2, -1, -2), palette().button());
  paint_header_image(*p, box, image);
}

std::optional<GridHeader::Tip> GridHeader::tip_at(int x) const {
  // logicalIndexAt gives -1 outside the sections, which the range check rejects.
  const int logical = logicalIndexAt(x);
  if (logical < 0 || logical >= static_cast<int>(columns_.size())) return std::nullopt;
  const GridColumn* c = columns_[static_cast<std::size_t>(logical)];
  if (!c || c->title.empty()) return std::nullopt;
  // The first 79 characters of the stored title, and the section's left edge in viewport
  // coordinates.
  return Tip{field_qstring(c->title.substr(0, 79)), sectionViewportPosition(logical)};
}

bool GridHeader::viewportEvent(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QHeaderView::viewportEvent(e);
  auto* help = static_cast<QHelpEvent*>(e);
  // At the item's left edge, so the tip reads as the item's full title.
  if (const std::optional<Tip> tip = tip_at(help->pos().x())) {
    // The tip keeps the pointer's y but takes the section's left x; showText needs global
    // coordinates, hence mapToGlobal.
    QToolTip::showText(viewport()->mapToGlobal(QPoint(tip->left, help->pos().y())), tip->text,
                       viewport());
  } else {
    // With no tip here, any tip still showing from another section is hidden.
    QToolTip::hideText();
  }
  // Tool tip events count as handled in both cases, so the base class's own tool tip handling
  // never runs.
  return true;
}

}  // namespace veslink
