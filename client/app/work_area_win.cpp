// Painting the empty work area.
#include "client/app/work_area_win.h"

#include <QPaintEvent>
#include <QPainter>

#include "client/app/work_area_layout.h"
#include "client/navigation/qt_picture.h"

namespace veslink {

namespace {
QRect to_qrect(const AreaRect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}
}  // namespace

WorkAreaWin::WorkAreaWin(QWidget* parent) : QMdiArea(parent) {
  setObjectName("work area");
  setBackground(QBrush(Qt::white));
}

void WorkAreaWin::set_painting(bool on) {
  painting_ = on;
  viewport()->update();
}

void WorkAreaWin::set_background(std::shared_ptr<const Picture> picture) {
  background_ = std::move(picture);
  viewport()->update();
}

// Draws the white base first, then stops when painting is off, a page is shown, a window is shown
// or there is no logo. Otherwise plan_work_area places the logo and picture in the viewport's
// size.
void WorkAreaWin::paintEvent(QPaintEvent* e) {
  QMdiArea::paintEvent(e);  // white
  if (!painting_) return;
  if (sources_.page_shown && sources_.page_shown()) return;
  // The logo is chosen once per run, at the first painting.
  if (!logo_fixed_) {
    // Set before asking, so sources_.logo is called at most once: a null answer, or no source,
    // leaves the area without a logo for the whole run.
    logo_fixed_ = true;
    if (sources_.logo) logo_ = sources_.logo();
  }
  if (sources_.windows_shown && sources_.windows_shown()) return;
  if (logo_.isNull()) return;

  // A null image gives no size, so the plan places the logo alone.
  const QImage picture = image_of(background_.get());
  std::optional<AreaSize> picture_size;
  if (!picture.isNull()) picture_size = AreaSize{picture.width(), picture.height()};
  const QSize area = viewport()->size();
  const WorkAreaPlan plan =
      plan_work_area({area.width(), area.height()}, sources_.tree_width ? sources_.tree_width() : 0,
                     {logo_.width(), logo_.height()}, picture_size);
  QPainter p(viewport());
  // Each image is drawn only when its rectangle meets the region being repainted.
  if (plan.logo && to_qrect(*plan.logo).intersects(e->rect()))
    p.drawImage(to_qrect(*plan.logo), logo_);
  if (plan.picture && to_qrect(*plan.picture).intersects(e->rect()))
    p.drawImage(to_qrect(*plan.picture), picture);
}

}  // namespace veslink
