// QtJobTimer: the slave print delay as a single-shot QTimer on the GUI thread.
#pragma once

#include <QTimer>
#include <functional>

#include "client/services/slave_print_job.h"

namespace veslink {

class QtJobTimer : public JobTimer {
 public:
  QtJobTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The callback may start the timer again: call a copy.
      const std::function<void()> fire = fire_;
      if (fire) fire();
    });
  }
  void start(int ms, std::function<void()> fire) override {
    fire_ = std::move(fire);
    timer_.start(ms);
  }
  void stop() override { timer_.stop(); }
  bool active() const { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace veslink
