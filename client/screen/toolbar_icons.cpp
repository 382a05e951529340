// Drawn toolbar icons: simple shapes in a few colours, one per command.
#include "client/screen/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace veslink {

namespace {
// The palette shared by the icons; all the colours are opaque.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 170);
const QColor kGreen(30, 130, 50);
const QColor kRed(190, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kGold(220, 170, 20);

// Leaves the pen as NoPen and the fill as the brush on the painter. Any shape drawn afterwards in
// the same case inherits them.
void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({a, b, c}));
}

// Draws bold text centred in the 16×16 logical square. Both pixmap scales therefore get the same
// layout.
void text(QPainter& p, const QString& t, const QColor& ink, int pixel_size = 9) {
  QFont f = p.font();
  f.setPixelSize(pixel_size);
  f.setBold(true);
  p.setFont(f);
  p.setPen(ink);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, t);
}

// The 2-pixel blue strip is inset by half a pixel so that it sits inside the rectangle's outline.
void window_box(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 2), kBlue);
}

void draw(QPainter& p, int id) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (id) {
    case 57635:  // Cut: scissors
      p.setPen(QPen(kInk, 1.4));
      p.drawLine(QPointF(4, 2), QPointF(10, 11));
      p.drawLine(QPointF(12, 2), QPointF(6, 11));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kRed, 1.4));
      p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
      p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
      return;
    case 57634:  // Copy: two sheets
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 8, 10));
      // The second sheet is drawn after the first, so it covers the first sheet's corner.
      p.drawRect(QRectF(6.5, 4.5, 8, 10));
      return;
    case 57637:  // Paste: a clipboard with a sheet
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(180, 130, 70));
      p.drawRect(QRectF(2.5, 2.5, 10, 12));
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(QRectF(5.5, 1.5, 4, 2));
      p.setBrush(kPaper);
      p.drawRect(QRectF(7.5, 6.5, 7, 8));
      return;
    case 32782:  // Help
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(1, 1, 14, 14));
      text(p, "?", Qt::white, 11);
      return;
    case 32842:  // Calculator: a body with keys
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(210, 210, 200));
      p.drawRect(QRectF(2.5, 0.5, 11, 15));
      p.fillRect(QRectF(4, 2, 8, 3), QColor(170, 200, 160));
      // The keys are 2-pixel squares on a 3-pixel pitch starting at (4, 7), so the last one sits
      // at (10, 13).
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          p.fillRect(QRectF(4 + c * 3, 7 + r * 3, 2, 2), kInk);
      return;
    case 32808:  // Export Columns: columns and an arrow out
      for (int c = 0; c < 3; ++c)
        p.fillRect(QRectF(1 + c * 3, 2, 2, 12), kBlue);
      p.setPen(QPen(kGreen, 1.6));
      p.drawLine(QPointF(10, 8), QPointF(15, 8));
      triangle(p, QPointF(15.5, 8), QPointF(12, 5), QPointF(12, 11), kGreen);
      return;
    case 32870:  // Data Grid Report: a grid on a sheet
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      // Steps of 13/4 make four rows. Steps of 13/3 make three columns, with the third vertical
      // line falling on the right edge.
      for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(1.5, 1.5 + i * 3.25), QPointF(14.5, 1.5 + i * 3.25));
        p.drawLine(QPointF(1.5 + i * 4.33, 1.5), QPointF(1.5 + i * 4.33, 14.5));
      }
      return;
    case 102:  // Print Reports: a printer
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      return;
    case 32772:  // Hot Key Menu (F3)
      text(p, "F3", kBlue);
      return;
    case 32789:  // Shortcut Menu (F11)
      text(p, "F11", kBlue, 8);
      return;
    case 32849: {  // Favourites: a star
      QPolygonF star;
      // Ten points, 36° apart, alternate between radius 7.5 and radius 3. They start straight up
      // from (8, 8.5), so the first point is (8, 1).
      for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 3.0 : 7.5;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
      }
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(kGold);
      p.drawPolygon(star);
      return;
    }
    case 32825:  // Go To Start: a bar and an arrow up
      p.fillRect(QRectF(3, 2, 10, 2), kBlue);
      triangle(p, QPointF(8, 5), QPointF(2.5, 13), QPointF(13.5, 13), kBlue);
      return;
    case 32777:  // Previous Item
      triangle(p, QPointF(8, 3), QPointF(2.5, 12), QPointF(13.5, 12), kBlue);
      return;
    case 32776:  // Next Item
      triangle(p, QPointF(8, 13), QPointF(2.5, 4), QPointF(13.5, 4), kBlue);
      return;
    case 32826:  // Go To End
      triangle(p, QPointF(8, 11), QPointF(2.5, 3), QPointF(13.5, 3), kBlue);
      p.fillRect(QRectF(3, 12, 10, 2), kBlue);
      return;
    case 32778: {  // Enter: the return arrow
      p.setPen(QPen(kInk, 1.8));
      // The path runs down the right side and then left. The arrowhead sits on the left end of the
      // horizontal line.
      QPainterPath path(QPointF(13, 2));
      path.lineTo(13, 10);
      path.lineTo(5, 10);
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      triangle(p, QPointF(1.5, 10), QPointF(6, 6), QPointF(6, 14), kInk);
      return;
    }
    case 32774: {  // OK/Finish: a tick
      p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath path(QPointF(2.5, 8.5));
      path.lineTo(6.5, 12.5);
      path.lineTo(13.5, 3.5);
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      return;
    }
    case 32773:  // Cancel: a cross
      p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      return;
    case 32862:  // Quick Links Administration: a link and a pen
    case 32864:  // Quick Links: two links of a chain
      p.setPen(QPen(kBlue, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
      p.drawRoundedRect(QRectF(6.5, 5.5, 7, 5), 2.5, 2.5);
      // The red stroke is added only for 32862; 32864 keeps just the two links.
      if (id == 32862) {
        p.setPen(QPen(kRed, 1.8));
        p.drawLine(QPointF(10, 15), QPointF(15, 10));
      }
      return;
    case 32855:  // Back
      triangle(p, QPointF(2, 8), QPointF(10, 2.5), QPointF(10, 13.5), kGreen);
      p.fillRect(QRectF(9, 6, 5, 4), kGreen);
      return;
    case 32858:  // Forward
      triangle(p, QPointF(14, 8), QPointF(6, 2.5), QPointF(6, 13.5), kGreen);
      p.fillRect(QRectF(2, 6, 5, 4), kGreen);
      return;
    case 32857: {  // Stop: an octagon
      QPolygonF oct;
      for (int i = 0; i < 8; ++i) {
        // Starting at 22.5° puts flat edges at the top, bottom and sides.
        const double a = M_PI / 8 + i * M_PI / 4;
        oct << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawPolygon(oct);
      p.fillRect(QRectF(4, 7, 8, 2), Qt::white);
      return;
    }
    case 32856:  // Refresh: a turning arrow
      p.setPen(QPen(kGreen, 1.8));
      p.setBrush(Qt::NoBrush);
      // drawArc takes sixteenths of a degree. It starts at the top and turns 270° anticlockwise,
      // leaving the upper-right quarter open for the arrowhead.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
      triangle(p, QPointF(13, 1), QPointF(13, 7), QPointF(8, 3.5), kGreen);
      return;
    case 32854:  // Home: a house
      triangle(p, QPointF(8, 1.5), QPointF(1, 8), QPointF(15, 8), kRed);
      p.fillRect(QRectF(3, 8, 10, 6), QColor(200, 160, 100));
      p.fillRect(QRectF(7, 10, 2, 4), kInk);
      return;
    case 32859:  // Show Browser Window: a globe
      p.setPen(QPen(kBlue, 1.2));
      p.setBrush(QColor(200, 225, 250));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(5, 1.5, 6, 13));
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      return;
    case 32860:  // Show (Restore) Application Windows: two windows
      window_box(p, QRectF(0.5, 0.5, 10, 8));
      // The second window box is drawn later and overlaps the first.
      window_box(p, QRectF(5.5, 6.5, 10, 8));
      return;
    case 32866:  // New Session: a screen and a plus
      window_box(p, QRectF(0.5, 1.5, 12, 10));
      // The two 1.8-pixel bars cross near (13.5, 9.9) to form the plus.
      p.fillRect(QRectF(11, 9, 5, 1.8), kGreen);
      p.fillRect(QRectF(12.6, 7.4, 1.8, 5), kGreen);
      return;
    default:
      return;
  }
}

// Lists the same 28 ids that draw handles. An id drawn but not listed gets no icon, and an id
// listed but not drawn gets a blank icon.
bool known(int id) {
  switch (id) {
    case 57635:
    case 57634:
    case 57637:
    case 32782:
    case 32842:
    case 32808:
    case 32870:
    case 102:
    case 32772:
    case 32789:
    case 32849:
    case 32825:
    case 32777:
    case 32776:
    case 32826:
    case 32778:
    case 32774:
    case 32773:
    case 32862:
    case 32864:
    case 32855:
    case 32858:
    case 32857:
    case 32856:
    case 32854:
    case 32859:
    case 32860:
    case 32866:
      return true;
    default:
      return false;
  }
}
}  // namespace

QIcon toolbar_icon(int command_id) {
  // An unknown id gives a null QIcon, which callers can test with isNull.
  if (!known(command_id)) return QIcon();
  QIcon icon;
  // Builds a 16×16 pixmap at ratio 1 and a 32×32 pixmap at ratio 2, both from the same logical
  // drawing. Qt then chooses between them by screen scale.
  for (int scale : {1, 2}) {
    QPixmap pixmap(16 * scale, 16 * scale);
    pixmap.setDevicePixelRatio(scale);
    // The transparent fill lets the toolbar show through wherever nothing is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    draw(p, command_id);
    // The painter must finish before the pixmap is copied into the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace veslink
