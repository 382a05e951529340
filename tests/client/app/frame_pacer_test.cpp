// The frame pacer while host data streams in: a window rewritten many times
// in a row may skip repaints, but what the screen shows once the data stops
// is always the window's last state, and nothing is held once it is quiet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <functional>

#include "client/app/frame_pacer.h"

namespace veslink {
namespace {

// A window that shows a number, as a host window shows its latest text.
class NumberWindow : public QWidget {
 public:
  int number = 0;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number));
  }
};

bool wait_until(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// What the screen shows of the window: its backing store, as last flushed.
QImage on_screen(QWidget& w) {
  return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage current_state(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(FramePacer, TheLastStateIsShownOnceTheHostGoesQuiet) {
  FramePacer pacer;
  NumberWindow w;
  w.resize(120, 40);
  w.show();
  ASSERT_TRUE(wait_until([&] { return w.paints > 0; }));
  // A stream of changes, each with host data, as fast as the loop turns;
  // then a pause while a key is typed (no host data: painted at once).
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) {
      pacer.data_arrived();
      ++w.number;
      w.update();
      QApplication::processEvents();
    }
    EXPECT_TRUE(wait_until([&] { return on_screen(w) == current_state(w); }))
        << "the screen still shows an older state than " << w.number;
  }
  const int paints = w.paints;
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 2 * FramePacer::kBurstMs)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  ++w.number;
  w.update();
  EXPECT_TRUE(wait_until([&] { return w.paints > paints && on_screen(w) == current_state(w); }));
}

}  // namespace
}  // namespace veslink
