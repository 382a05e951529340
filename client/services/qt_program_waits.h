// QtProgramWaits: waiting for local programs without stopping the client.
// A waited-for program is polled from a nested event loop, so the user
// interface and the host's data keep running; programs started without
// waiting are reaped by a timer on the GUI thread, which then brings the
// main window forward. No thread is needed, so none can outlive the client.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

#include "client/services/local_programs.h"

namespace veslink {

class QtProgramWaits : public QObject, public ProgramWaits {
  Q_OBJECT
 public:
  // `bring_forward` raises and activates the main window.
  explicit QtProgramWaits(std::function<void()> bring_forward);
  ~QtProgramWaits() override;

  int wait(pid_t pid) override;
  void watch(pid_t pid) override;
  void keep_running(int ms) override;

 private:
  void reap_watched();
  void bring_forward_twice();

  std::function<void()> bring_forward_;
  std::vector<pid_t> watched_;
  QTimer reaper_;
};

}  // namespace veslink
