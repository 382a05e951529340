// The event-loop watchdog behind VESLINK_WATCHDOG.
#include "client/app/stall_watchdog.h"

#include <cstdio>
#include <cstdlib>

#include "platform/messages/message_box.h"

namespace veslink {

namespace {
// A box text is logged only so far: enough to tell which message it was.
constexpr std::size_t kLoggedText = 200;
}  // namespace

StallWatchdog::StallWatchdog(QObject* parent) : QObject(parent) {
  const char* path = std::getenv("VESLINK_WATCHDOG");
  if (!path || !*path) return;
  path_ = path;
  vestra::messages::set_box_observer([this](const vestra::messages::Request& r) {
    std::string line = r.caption + ": " + r.text.substr(0, kLoggedText);
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    boxes_.push_back(std::move(line));
    write();
  });
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  since_tick_.start();
  timer_.start(kTickMs);
  write();
}

StallWatchdog::~StallWatchdog() {
  if (!active()) return;
  vestra::messages::set_box_observer(nullptr);
  write();
}

void StallWatchdog::tick() {
  const qint64 late = since_tick_.restart() - kTickMs;
  if (late <= worst_ms_) return;
  worst_ms_ = late;
  write();
}

void StallWatchdog::write() const {
  // A new file renamed over the old one: a reader never sees half of it.
  const std::string temporary = path_ + ".new";
  FILE* f = std::fopen(temporary.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "worst_stall_ms %lld\n", static_cast<long long>(worst_ms_));
  for (const std::string& box : boxes_)
    std::fprintf(f, "box %s\n", box.c_str());
  const bool written = std::fclose(f) == 0;
  if (written) std::rename(temporary.c_str(), path_.c_str());
}

}  // namespace veslink
