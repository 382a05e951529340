// A diagnostic for hostile or runaway hosts: with VESLINK_WATCHDOG naming a
// file, a 50 ms timer measures how late the event loop runs it (the longest
// time the window could neither repaint nor take a key) and the file keeps
// the worst lateness so far and the text of every message box shown. The
// file is rewritten whenever either changes, so it holds the figures also
// when the program is killed or crashes. Without the variable nothing runs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

namespace veslink {

class StallWatchdog : public QObject {
 public:
  static constexpr int kTickMs = 50;

  // Starts watching when VESLINK_WATCHDOG is set; otherwise does nothing.
  explicit StallWatchdog(QObject* parent = nullptr);
  ~StallWatchdog() override;

  bool active() const { return !path_.empty(); }
  qint64 worst_lateness_ms() const { return worst_ms_; }

 private:
  void tick();
  void write() const;

  std::string path_;
  QTimer timer_;
  QElapsedTimer since_tick_;
  qint64 worst_ms_ = 0;
  std::vector<std::string> boxes_;
};

}  // namespace veslink
