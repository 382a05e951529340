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
  if (now - last_data_ms_ >= kBurstMs) {
    gap_ms_ = kFrameMs;
    last_paint_ms_ = now;
    return false;
  }
  // During a stream every repaint goes through the timer, which measures it.
  QWidget* window = static_cast<QWidget*>(watched);
  if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
  if (!timer_.isActive())
    timer_.start(static_cast<int>(std::clamp<qint64>(gap_ms_ - since_paint, 0, gap_ms_)));
  return true;
}

void FramePacer::release() {
  const qint64 start = clock_.elapsed();
  std::vector<QPointer<QWidget>> held;
  held.swap(held_);
  releasing_ = true;
  for (const QPointer<QWidget>& window : held) {
    if (!window) continue;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
  }
  releasing_ = false;
  last_paint_ms_ = clock_.elapsed();
  gap_ms_ = std::max<qint64>(kFrameMs, kPaintShare * (last_paint_ms_ - start));
}

}  // namespace veslink
