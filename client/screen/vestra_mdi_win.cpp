// The host window frame.
#include "client/screen/vestra_mdi_win.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "client/screen/screen_model.h"
#include "client/screen/screen_win.h"
#include "client/screen/window_geometry.h"

namespace veslink {

VestraMDIWin::VestraMDIWin(ScreenModel& model, ScreenWindow& window, ScreenWin* view,
                           QWidget* parent)
    : QMdiSubWindow(parent), model_(model), window_(&window), view_(view) {
  setObjectName(QStringLiteral("VestraMDIWin %1").arg(window.number));
  // With WA_DeleteOnClose off, a close never deletes the frame. closeEvent ignores every close in
  // any case, so the frame lives until whoever owns it destroys it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWidget(view);
}

void VestraMDIWin::detach() {
  // Once the model lets go of the window, the close box stops reaching the model and user resizes
  // are no longer reported. The view is detached too, but only if it still exists, since view_ is
  // a QPointer.
  window_ = nullptr;
  user_resized = nullptr;
  if (view_) view_->detach();
}

void VestraMDIWin::place(const QRect& rect) {
  // placing_ marks this setGeometry as the host's own, so resizeEvent does not pass it to
  // user_resized.
  placing_ = true;
  setGeometry(rect);
  placing_ = false;
}

bool VestraMDIWin::take_view_size(QSize saved) {
  // A saved size smaller than the computed one on either axis is refused. For example, with a
  // computed 660x480, a saved 700x470 is refused because of its height.
  if (saved.width() < computed_.width() || saved.height() < computed_.height()) return false;
  if (isMaximized() || isMinimized()) return false;
  const QWidget* area = parentWidget();
  // Without a parent area the saved size stands in for the room, which puts the recentred frame at
  // 0,0.
  const QSize room = area ? area->size() : saved;
  const QRect old = geometry();
  const FramePosition p =
      recentre_frame(PixelRect{old.x(), old.y(), old.width(), old.height()}, saved.width(),
                     saved.height(), room.width(), room.height());
  place(QRect(p.left, p.top, saved.width(), saved.height()));
  return true;
}

int VestraMDIWin::extra_width() const {
  // Zero until set_computed_size has given a positive width.
  if (computed_.width() <= 0) return 0;
  return std::max(0, width() - computed_.width());
}

void VestraMDIWin::closeEvent(QCloseEvent* e) {
  // The frame never closes itself: the host decides, or the model destroys
  // a hidden window (and this frame with it, later).
  e->ignore();
  if (window_) model_.close_requested(*window_);
}

void VestraMDIWin::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  // Only a resize of a visible frame in its normal state that place() did not cause reaches
  // user_resized, so maximising or minimising stores no size.
  if (!placing_ && !isMaximized() && !isMinimized() && user_resized && isVisible())
    user_resized(*this, size());
}

void VestraMDIWin::keyPressEvent(QKeyEvent* e) {
  if (view_) {
    view_->handle_key(e);
    return;
  }
  QMdiSubWindow::keyPressEvent(e);
}

}  // namespace veslink
