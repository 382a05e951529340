// Repaints at most once per display frame while host data keeps arriving:
// a host that streams text or rewrites a window over and over would
// otherwise have every processing step repaint the windows, many times more
// often than a screen can show, and the painting would slow the taking in.
// The held repaint is always done at the end of the frame, so the windows
// show the last state at most one frame after the host goes quiet.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace veslink {

class FramePacer : public QObject {
 public:
  // One frame of a 60 Hz screen: the shortest time between repaints.
  static constexpr int kFrameMs = 16;
  // Repaints take at most about a quarter of the time while data streams in:
  // on a busy machine a slow repaint leaves more time before the next one.
  static constexpr int kPaintShare = 4;
  // Pacing lasts this long after the last host data; otherwise every repaint
  // goes through at once (keys, clicks, dialogs).
  static constexpr int kBurstMs = 100;

  // Watches the repaints of every window of the application.
  explicit FramePacer(QObject* parent = nullptr);
  ~FramePacer() override;

  // Host data arrived (the connection hands it to the interpreter).
  void data_arrived();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();

  QElapsedTimer clock_;
  qint64 last_data_ms_ = -1000000;
  qint64 last_paint_ms_ = -1000000;
  qint64 gap_ms_ = kFrameMs;  // the time the last repaint asks to keep
  QTimer timer_;
  std::vector<QPointer<QWidget>> held_;
  bool releasing_ = false;
};

}  // namespace veslink
