// Waiting for local programs in a nested event loop, and the reaping timer.
#include "client/services/qt_program_waits.h"

#include <sys/wait.h>

#include <QEventLoop>
#include <algorithm>
#include <cerrno>

namespace veslink {

namespace {
// How often an end is looked for: short enough that the reply follows the
// program's end closely, long enough to cost nothing.
constexpr int kPollMs = 100;
constexpr int kReapMs = 500;
// The main window comes forward once more a second later, as the desktop
// may still be busy with the ended program's windows at first.
constexpr int kSecondRaiseMs = 1000;
}  // namespace

QtProgramWaits::QtProgramWaits(std::function<void()> bring_forward)
    : bring_forward_(std::move(bring_forward)) {
  reaper_.setInterval(kReapMs);
  connect(&reaper_, &QTimer::timeout, this, &QtProgramWaits::reap_watched);
}

QtProgramWaits::~QtProgramWaits() = default;

int QtProgramWaits::wait(pid_t pid) {
  int status = 0;
  pid_t done = 0;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(kPollMs);
  connect(&poll, &QTimer::timeout, &loop, [&] {
    done = ::waitpid(pid, &status, WNOHANG);
    if (done != 0 && !(done < 0 && errno == EINTR)) loop.quit();
  });
  done = ::waitpid(pid, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) {
    poll.start();
    loop.exec();
  }
  bring_forward_twice();
  if (done != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void QtProgramWaits::keep_running(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void QtProgramWaits::watch(pid_t pid) {
  watched_.push_back(pid);
  if (!reaper_.isActive()) reaper_.start();
}

void QtProgramWaits::reap_watched() {
  bool ended = false;
  watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                [&](pid_t pid) {
                                  int status = 0;
                                  const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                  if (r == 0 || (r < 0 && errno == EINTR)) return false;
                                  ended = true;
                                  return true;
                                }),
                 watched_.end());
  if (watched_.empty()) reaper_.stop();
  if (ended && bring_forward_) bring_forward_();
}

void QtProgramWaits::bring_forward_twice() {
  if (!bring_forward_) return;
  bring_forward_();
  QTimer::singleShot(kSecondRaiseMs, this, [this] { bring_forward_(); });
}

}  // namespace veslink
