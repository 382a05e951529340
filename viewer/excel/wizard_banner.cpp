// Drawing the wizards' banner.
#include "viewer/excel/wizard_banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace repscope::excel {

QPixmap wizard_banner(int width, int height) {
  QPixmap banner(width, height);
  QPainter p(&banner);
  p.setRenderHint(QPainter::Antialiasing);
  // Light at the left, where the titles stand, darker towards the sheet.
  QLinearGradient band(0, 0, width, 0);
  band.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
  band.setColorAt(0.55, QColor(0xE6, 0xF0, 0xE8));
  band.setColorAt(1.0, QColor(0x4E, 0x8F, 0x5E));
  p.fillRect(banner.rect(), band);

  // A sheet of 4 x 3 cells, its top row bold and shaded like the export's
  // column-name rows.
  const int rows = 3, columns = 4;
  const int cell_h = std::max(6, (height - 16) / (rows + 1));
  const int cell_w = cell_h * 2;
  const QRect sheet(width - columns * cell_w - 12, (height - rows * cell_h) / 2, columns * cell_w,
                    rows * cell_h);
  p.fillRect(sheet, Qt::white);
  p.fillRect(QRect(sheet.left(), sheet.top(), sheet.width(), cell_h), QColor(0x00, 0x00, 0x80));
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  for (int r = 0; r <= rows; ++r)
    p.drawLine(sheet.left(), sheet.top() + r * cell_h, sheet.right(), sheet.top() + r * cell_h);
  for (int c = 0; c <= columns; ++c)
    p.drawLine(sheet.left() + c * cell_w, sheet.top(), sheet.left() + c * cell_w, sheet.bottom());
  // Figures in the cells below: short bars.
  p.setPen(QPen(QColor(0x4E, 0x8F, 0x5E), 2));
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int y = sheet.top() + r * cell_h + cell_h / 2;
      const int len = cell_w / 3 + ((r + c) % 3) * cell_w / 8;
      const int x = sheet.left() + (c + 1) * cell_w - 3 - len;
      p.drawLine(x, y, x + len, y);
    }
  return banner;
}

}  // namespace repscope::excel
