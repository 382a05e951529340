// Frame pacing of the windows' repaints during a stream of host data.
#include "client/app/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace veslink {

FramePacer::FramePacer(QObject* parent) : QObject(parent) {
  clock_.start();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { release(); });
  QCoreApplication::instance()->installEventFilter(this);
}

FramePacer::~FramePacer() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void FramePacer::data_arrived() {
  last_data_ms_ = clock_.elapsed();
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
  // A window's update request makes Qt paint and flush what was marked dirty
  // since the last one; a held request keeps the marks, and no new request
  // comes until the held one is delivered.
  if (event->type() != QEvent::UpdateRequest || releasing_ || !watched->isWidgetType())
    return false;
  const qint64 now = clock_.elapsed();
  const qint64 since_paint = now - last_paint_ms_;
  if (now - last_data_ms_ < kBurstMs && since_paint >= 0 && since_paint < kFrameMs) {
    QWidget* window = static_cast<QWidget*>(watched);
    if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
    if (!timer_.isActive()) timer_.start(static_cast<int>(kFrameMs - since_paint));
    return true;
  }
  last_paint_ms_ = now;
  return false;
}

void FramePacer::release() {
  last_paint_ms_ = clock_.elapsed();
  std::vector<QPointer<QWidget>> held;
  held.swap(held_);
  releasing_ = true;
  for (const QPointer<QWidget>& window : held) {
    if (!window) continue;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
  }
  releasing_ = false;
}

}  // namespace veslink
