// The product logo, drawn rather than shipped as a bitmap, so it stays sharp
// in the product's colours on any display depth.
#include "client/app/product_logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace veslink {

QImage product_logo() {
  QImage image(280, 96, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, image.height());
  fill.setColorAt(0, QColor(52, 86, 150));
  fill.setColorAt(1, QColor(24, 44, 92));
  QPainterPath badge;
  badge.addRoundedRect(QRectF(2, 2, image.width() - 4, image.height() - 4), 14, 14);
  p.fillPath(badge, fill);
  p.setPen(QPen(QColor(200, 164, 60), 3));
  p.drawLine(24, 62, image.width() - 24, 62);

  QFont name(QStringLiteral("Liberation Sans"));
  name.setPixelSize(34);
  name.setBold(true);
  p.setFont(name);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 10, image.width(), 48), Qt::AlignCenter, QStringLiteral("VESTRA-Nu"));
  QFont line(QStringLiteral("Liberation Sans"));
  line.setPixelSize(16);
  p.setFont(line);
  p.setPen(QColor(226, 232, 244));
  p.drawText(QRect(0, 64, image.width(), 26), Qt::AlignCenter, QStringLiteral("Thin Client"));
  return image;
}

}  // namespace veslink
