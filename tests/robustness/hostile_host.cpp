// The hostile host's run of one attack against the real client.
#include "tests/robustness/hostile_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/connection/stored_login.h"
#include "client/settings/client_settings.h"
#include "platform/registry/registry.h"
#include "tests/support/loopback.h"

namespace vestra::robustness {

namespace {

using Clock = std::chrono::steady_clock;
constexpr rlim_t kAddressSpaceLimit = rlim_t{6} << 30;
// The answers to ESC space: plain terminal mode, and enhanced mode (which
// the GUI set-up turns on, and a flood may turn off again).
constexpr std::string_view kPlainAnswer = "60\r";
constexpr std::string_view kEnhancedAnswer = "P6.5\r";

// Waits for the client's connection, giving up after `seconds`.
int accept_within(int listener, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

class Host : public HostLink {
 public:
  Host(int fd, std::string scratch, int send_stall_seconds)
      : answers_(fd), scratch_(std::move(scratch)) {
    timeval tv{send_stall_seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }

  bool send(std::string_view bytes) override { return test::send_all(answers_.fd(), bytes); }
  bool wait_for(std::string_view text, int seconds) override {
    return answers_.wait_for(text, seconds);
  }
  // As wait_for, for the first of several texts.
  bool wait_for_any(std::initializer_list<std::string_view> texts, int seconds) {
    return answers_.wait_for_any(texts, seconds);
  }
  std::string received() override { return answers_.received(); }
  void close() override { answers_.shutdown(); }
  const std::string& scratch_dir() const override { return scratch_; }

 private:
  test::ClientAnswers answers_;
  std::string scratch_;
};

// The client process: started in a process group of its own, so that
// anything it starts goes with it.
class Client {
 public:
  Client(const std::string& veslink, const std::string& dir) {
    const std::string watchdog = dir + "/watchdog";
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the harness
    ::setenv("VESLINK_WATCHDOG", watchdog.c_str(), 1);
    ::setenv("VESTRA_REGISTRY_DIR", dir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A client that runs away must not take the machine with it: past this
    // its allocations fail, which the table shows as a crash.
    const rlimit address_space{kAddressSpaceLimit, kAddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &address_space);
    // Qt's complaints about the offscreen platform are not the table's.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    char* argv[] = {const_cast<char*>(veslink.c_str()), const_cast<char*>("-autologin"), nullptr};
    ::execv(argv[0], argv);
    std::perror(argv[0]);
    ::_exit(127);
  }
  ~Client() { stop(); }

  // VmHWM of the running process, 0 once it has gone.
  long high_water_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
  }

  // True once the process has ended (its status kept).
  bool ended() {
    if (status_ >= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_ >= 0;
  }
  bool wait_end(int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!ended()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  int status() const { return status_; }
  void stop() {
    if (pid_ <= 0 || ended()) return;
    ::kill(-pid_, SIGTERM);
    if (!wait_end(3)) {
      ::kill(-pid_, SIGKILL);
      wait_end(10);
    }
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Reads VmHWM every 20 ms while the client runs; the highest value read is
// the peak (VmHWM itself only grows).
class MemoryWatch {
 public:
  explicit MemoryWatch(const Client& client)
      : client_(client), thread_([this] {
          while (!stop_) {
            const long kb = client_.high_water_kb();
            if (kb > peak_) peak_ = kb;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~MemoryWatch() { finish(); }
  long finish() {
    if (!stop_.exchange(true)) thread_.join();
    return peak_;
  }

 private:
  const Client& client_;
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

void read_watchdog(const std::string& path, Outcome& out) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("worst_stall_ms ", 0) == 0) out.worst_stall_ms = std::atol(line.c_str() + 15);
    if (line.rfind("box ", 0) == 0) out.boxes.push_back(line.substr(4));
  }
}

bool crashed(int status) {
  return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) != SIGTERM &&
         WTERMSIG(status) != SIGKILL;
}

bool log_in(HostLink& host) {
  return host.send("hostile login: ") && host.wait_for("bench\r", 60) && host.send("Password: ") &&
         host.wait_for("secret\r", 30) &&
         // A first escape sequence (cursor home) ends the login dialogue.
         host.send("\r\n\x1b{");
}

}  // namespace

const char* mode_name(Mode mode) {
  return mode == Mode::Gui ? "GUI" : "terminal";
}

const char* ending_name(Ending ending) {
  switch (ending) {
    case Ending::Answered:
      return "answered";
    case Ending::ClosedCleanly:
      return "session closed cleanly";
    case Ending::MessageShown:
      return "message shown";
    case Ending::Crash:
      return "crash";
    case Ending::Timeout:
      return "timeout";
    case Ending::Failed:
      return "harness failed";
  }
  return "";
}

std::string gui_setup() {
  return "\x1b~P\x1bmpi1P4F\r\x1bmcw10I40W10H5X3Y;Robust\r";
}

Outcome run_attack(const Attack& attack, Mode mode, const RunOptions& options) {
  Outcome out;
  char dir_template[] = "/tmp/hostile-host-XXXXXX";
  if (!::mkdtemp(dir_template)) {
    out.detail = "no temporary directory";
    return out;
  }
  const std::string dir = dir_template;
  const std::string watchdog = dir + "/watchdog";
  int port = 0;
  const int listener = test::listen_loopback(port);
  if (listener < 0) {
    out.detail = "no loopback port";
    return out;
  }
  {
    vestra::registry::Registry reg(vestra::registry::Locations::single(dir));
    const int interface_code =
        attack.tls ? veslink::INTERFACE_SSL_TELNET : veslink::INTERFACE_TELNET;
    if (!veslink::save_stored_login({"bench", "secret", ""}, "127.0.0.1:" + std::to_string(port),
                                    interface_code, reg)) {
      ::close(listener);
      out.detail = "could not store the login";
      return out;
    }
  }
  {
    Client client(options.veslink, dir);
    MemoryWatch memory(client);
    const int fd = accept_within(listener, 60);
    ::close(listener);
    if (fd < 0) {
      out.detail = "the client never connected";
    } else {
      Host host(fd, dir, options.send_stall_seconds);
      bool ready = attack.tls || log_in(host);
      if (ready && !attack.tls && mode == Mode::Gui) ready = host.send(gui_setup());
      if (!ready) {
        out.detail = "the log-in failed";
      } else {
        const Clock::time_point start = Clock::now();
        const bool sent = attack.run(host);
        if (attack.host_closes || !sent) {
          host.close();
          if (client.wait_end(options.exit_seconds)) {
            out.ending = crashed(client.status()) ? Ending::Crash : Ending::ClosedCleanly;
          } else {
            read_watchdog(watchdog, out);
            out.ending = out.boxes.empty() ? Ending::Timeout : Ending::MessageShown;
          }
        } else if (host.send("\x1b ") &&
                   host.wait_for_any({kPlainAnswer, kEnhancedAnswer}, options.answer_seconds)) {
          out.ending = Ending::Answered;
        } else if (client.ended()) {
          out.ending = crashed(client.status()) ? Ending::Crash : Ending::ClosedCleanly;
        } else {
          out.ending = Ending::Timeout;
        }
        out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const std::string received = host.received();
        out.last_received =
            received.substr(received.size() - std::min<std::size_t>(received.size(), 80));
        // The session's end: the host goes away and the client should follow
        // (a crash on the way out counts as well).
        host.close();
        if (out.ending == Ending::Answered && client.wait_end(options.exit_seconds) &&
            crashed(client.status()))
          out.ending = Ending::Crash;
      }
    }
    client.stop();
    out.exit_status = client.status();
    out.peak_rss_kb = memory.finish();
  }
  out.boxes.clear();
  read_watchdog(watchdog, out);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return out;
}

}  // namespace vestra::robustness
