// The whole path from the socket to the painted screen, as a user sees it:
// the real veslink program, offscreen, logs in to a loopback host played by
// this program; the host then sends a stream and ESC space, and the time
// until the client's answer comes back is the time the client took to take
// in and show everything before it. Each stream goes twice through one
// session, before the client's first answer and after it (an answer must
// not leave the receive path slower), and in between the same bytes go to
// `socat -u TCP:... OPEN:/dev/null`, the figure of a plain socket copy.
//   client_throughput_bench VESLINK [--terminal-mib N] [--gui-mib N] [--rounds N]
//                           [--login-open] [--grab DIR]
// --grab DIR (under an X server, DISPLAY set) runs the client on it and, once
// each stream is answered and the screen has had time to catch up, saves the
// screen as DIR/<stream>-<round>-<before|after>.png: compare_screens compares
// those of two clients.
// CLIENT_WRAPPER="/usr/bin/valgrind --tool=callgrind" runs the client under a
// profiler (the first word a full path).
// Streams: 80-column text lines with CR LF in terminal mode, and a host
// application rewriting the 39 prompts of one window again and again.
// Beside the wall-clock rates, the client's own processor time gives the
// bytes per processor second (cpu-b, cpu-a), which holds on a busy machine
// where the wall clock measures the other programs too.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client/connection/stored_login.h"
#include "client/settings/client_settings.h"
#include "platform/registry/registry.h"
#include "tests/support/loopback.h"

namespace {

using vestra::test::listen_loopback;
using vestra::test::send_all;

using Clock = std::chrono::steady_clock;
constexpr const char* kIdentifyAnswer = "60\r";

std::string terminal_stream(std::size_t size) {
  std::string s;
  s.reserve(size + 128);
  std::uint32_t rng = 12345;
  while (s.size() < size) {
    for (int i = 0; i < 80; ++i) {
      rng = rng * 1103515245u + 12345u;
      s += static_cast<char>(' ' + (rng >> 8) % 95);
    }
    s += "\r\n";
  }
  return s;
}

std::string gui_stream(std::size_t size) {
  if (size == 0) return {};
  const std::string esc = "\x1b";
  std::string s = esc + "mpi1P3F\r" + esc + "mcw10I70W22H5D;Prompts\r";
  std::uint32_t rng = 777;
  while (s.size() < size) {
    for (int n = 1; n <= 39; ++n) {
      rng = rng * 1103515245u + 12345u;
      std::string text = "Prompt " + std::to_string(n) + " pass " + std::to_string(rng % 100000);
      const int column = n <= 20 ? 2 : 36;
      const int row = n <= 20 ? n : n - 20;
      s += esc + "mcf10P" + std::to_string(n) + "I2T" + std::to_string(column) + "X" +
           std::to_string(row) + "Y30W;" + text + "\r";
    }
  }
  return s;
}

pid_t start_process(const std::vector<std::string>& argv) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  std::perror(args[0]);
  ::_exit(127);
}

void stop_process(pid_t pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

double mib_per_s(std::size_t bytes, Clock::duration d) {
  return static_cast<double>(bytes) / (1 << 20) / std::chrono::duration<double>(d).count();
}

// The processor time all threads of `pid` have had so far, in seconds
// (0 when it cannot be read).
double cpu_seconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (!dir) return 0;
  double total = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
    unsigned long long ns = 0;
    if (stat >> ns) total += static_cast<double>(ns) / 1e9;
  }
  ::closedir(dir);
  return total;
}

// One client session: log in, then the stream twice, each followed by
// ESC space and timed until the answer.
struct SessionRates {
  double before_reply = 0;
  double after_reply = 0;
  double cpu_before = 0;  // MiB per second of the client's processor time
  double cpu_after = 0;
};

// The whole X screen as a PNG file (ImageMagick's import); false when it
// could not be saved.
bool grab_screen(const std::string& file) {
  const std::string command = "import -window root '" + file + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Screens to compare must show the same host address in the status bar:
// with --grab the host listens on this port every time.
constexpr int kGrabPort = 47123;

int listen_on_grab_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(kGrabPort);
  if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
    std::perror("the host's port for --grab");
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

bool run_session(const std::string& veslink, const std::string& stream, bool login_open,
                 const std::string& grab_prefix, SessionRates& rates) {
  int port = kGrabPort;
  const int listener = grab_prefix.empty() ? listen_loopback(port) : listen_on_grab_port();
  if (listener < 0) return false;
  char reg_dir[] = "/tmp/client-throughput-bench-XXXXXX";
  if (!::mkdtemp(reg_dir)) return false;
  ::setenv("VESTRA_REGISTRY_DIR", reg_dir, 1);
  ::setenv("QT_QPA_PLATFORM", grab_prefix.empty() ? "offscreen" : "xcb", 1);
  {
    vestra::registry::Registry reg(vestra::registry::Locations::single(reg_dir));
    if (!veslink::save_stored_login({"bench", "secret", ""}, "127.0.0.1:" + std::to_string(port),
                                    veslink::INTERFACE_TELNET, reg))
      return false;
  }
  // CLIENT_WRAPPER runs the client under a profiler: "valgrind --tool=callgrind".
  std::vector<std::string> argv;
  if (const char* wrapper = std::getenv("CLIENT_WRAPPER")) {
    std::string word;
    for (const char* c = wrapper;; ++c) {
      if (*c == ' ' || *c == 0) {
        if (!word.empty()) argv.push_back(word);
        word.clear();
        if (*c == 0) break;
      } else {
        word += *c;
      }
    }
  }
  argv.push_back(veslink);
  argv.push_back("-autologin");
  const pid_t client = start_process(argv);
  const int fd = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  bool ok = fd >= 0;
  if (ok) {
    vestra::test::ClientAnswers host(fd);
    // What the user sees once the host has gone quiet: the last paint of a
    // burst comes within a frame or two of its last byte.
    const auto grab = [&](const char* phase) {
      if (grab_prefix.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const std::string file = grab_prefix + "-" + phase + ".png";
      if (grab_screen(file)) return true;
      std::fprintf(stderr, "could not grab the screen into %s\n", file.c_str());
      return false;
    };
    // On an X server the main window's place and size arrive from the
    // server some time after the login; where a new host window goes
    // depends on them. Screens to compare start from the settled window.
    const auto settle = [&] {
      if (!grab_prefix.empty()) std::this_thread::sleep_for(std::chrono::seconds(2));
      return true;
    };
    const auto timed = [&](double& rate, double& cpu_rate) {
      const double cpu_start = cpu_seconds(client);
      const Clock::time_point start = Clock::now();
      if (!send_all(host.fd(), stream) || !send_all(host.fd(), "\x1b ") ||
          !host.wait_for(kIdentifyAnswer))
        return false;
      rate = mib_per_s(stream.size(), Clock::now() - start);
      const double cpu = cpu_seconds(client) - cpu_start;
      cpu_rate = cpu > 0 ? static_cast<double>(stream.size()) / (1 << 20) / cpu : 0;
      return true;
    };
    // The login: the automatic login answers both prompts, and the first
    // escape sequence (cursor home, no answer) ends its dialogue. With
    // --login-open the dialogue is still open when the stream starts, as
    // with a host that starts its output at once: the first ESC space ends it.
    ok = send_all(fd, "bench login: ") && host.wait_for("bench\r") && send_all(fd, "Password: ") &&
         host.wait_for("secret\r") && (login_open || send_all(fd, "\r\n\x1b{")) && settle() &&
         timed(rates.before_reply, rates.cpu_before) && grab("before") &&
         timed(rates.after_reply, rates.cpu_after) && grab("after");
    if (!ok) std::fprintf(stderr, "the session with the client failed\n");
  }
  stop_process(client);
  std::string rm = std::string("rm -rf ") + reg_dir;
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", reg_dir);
  return ok;
}

// The same bytes into socat, from the first byte sent until socat closes.
double socat_rate(const std::string& stream) {
  int port = 0;
  const int listener = listen_loopback(port);
  if (listener < 0) return 0;
  const pid_t socat = start_process(
      {"/usr/bin/socat", "-u", "TCP:127.0.0.1:" + std::to_string(port), "OPEN:/dev/null"});
  const int fd = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  if (fd < 0) return 0;
  const Clock::time_point start = Clock::now();
  send_all(fd, stream);
  ::shutdown(fd, SHUT_WR);
  char sink[256];
  while (::recv(fd, sink, sizeof sink, 0) > 0) {
  }
  const double rate = mib_per_s(stream.size(), Clock::now() - start);
  ::close(fd);
  ::waitpid(socat, nullptr, 0);
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s VESLINK [--terminal-mib N] [--gui-mib N] [--rounds N] [--login-open] "
                 "[--grab DIR]\n",
                 argv[0]);
    return 2;
  }
  const std::string veslink = argv[1];
  std::size_t terminal_mib = 32, gui_mib = 8;
  int rounds = 2;
  bool login_open = false;
  std::string grab_dir;
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--login-open") {
      login_open = true;
      continue;
    }
    if (i + 1 == argc) break;
    ++i;
    if (name == "--grab") {
      grab_dir = argv[i];
      continue;
    }
    const long value = std::atol(argv[i]);
    if (name == "--terminal-mib") terminal_mib = static_cast<std::size_t>(value);
    if (name == "--gui-mib") gui_mib = static_cast<std::size_t>(value);
    if (name == "--rounds") rounds = static_cast<int>(value);
  }
  ::signal(SIGPIPE, SIG_IGN);
  struct Stream {
    const char* name;
    const char* tag;  // in the names of grabbed screens
    std::string bytes;
  };
  const Stream streams[] = {
      {"terminal text", "terminal", terminal_stream(terminal_mib << 20)},
      {"GUI prompts", "gui", gui_stream(gui_mib << 20)},
  };
  std::printf("%-14s %5s %10s %10s %10s %8s %8s %8s %8s\n", "stream", "round", "before", "after",
              "socat", "ratio-b", "ratio-a", "cpu-b", "cpu-a");
  for (int round = 1; round <= rounds; ++round) {
    for (const Stream& s : streams) {
      if (s.bytes.size() < 1024) continue;  // a size of 0 leaves the stream out
      SessionRates rates;
      const std::string grab_prefix =
          grab_dir.empty() ? std::string() : grab_dir + "/" + s.tag + "-" + std::to_string(round);
      if (!run_session(veslink, s.bytes, login_open, grab_prefix, rates)) return 1;
      const double socat = socat_rate(s.bytes);
      std::printf("%-14s %5d %10.1f %10.1f %10.1f %8.3f %8.3f %8.1f %8.1f\n", s.name, round,
                  rates.before_reply, rates.after_reply, socat, rates.before_reply / socat,
                  rates.after_reply / socat, rates.cpu_before, rates.cpu_after);
      std::fflush(stdout);
    }
  }
  std::printf(
      "(MiB/s; before/after: the client before and after its first answer; cpu: MiB per second "
      "of the client's processor time)\n");
  return 0;
}
