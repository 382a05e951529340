// A hostile host for the real client: this process plays the host on a
// loopback port, starts `veslink` offscreen with a stored login, logs in and
// then runs one attack (a flood, an oversized command, a host that dies in
// the middle of something). It watches the client from outside: its peak
// resident memory (VmHWM), its event loop's worst lateness and the message
// boxes it showed (from the file of VESLINK_WATCHDOG), and how the session
// ended. The test of the attacks and the bench/hostile_host table share it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vestra::robustness {

enum class Mode { Gui, Terminal };
const char* mode_name(Mode mode);

// How a session ended, in order of preference of a sound end.
enum class Ending {
  Answered,       // the client answered ESC space after the attack
  ClosedCleanly,  // the client ended on its own after the host went away
  MessageShown,   // the client is still there, showing a message
  Crash,          // ended by a signal
  Timeout,        // neither answered nor ended in time
  Failed,         // the harness itself could not run the attack
};
const char* ending_name(Ending ending);

// The host's side of the connection, as an attack sees it.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // Sends every byte; false when the client stopped taking them (closed, or
  // not a byte taken within the send time-out).
  virtual bool send(std::string_view bytes) = 0;
  // Waits until `text` arrives from the client after what earlier waits took.
  virtual bool wait_for(std::string_view text, int seconds) = 0;
  // Everything the client sent so far, NULs left out.
  virtual std::string received() = 0;
  // The host closes the connection now.
  virtual void close() = 0;
  // A directory of this run for files the attack names.
  virtual const std::string& scratch_dir() const = 0;
};

struct Attack {
  std::string name;
  // Sends the attack after the log-in (and after the window set-up in GUI
  // mode); false when the client stopped taking bytes.
  std::function<bool(HostLink&)> run;
  // The attack ends by the host closing the connection: the sound end is
  // then the client's clean end (or its message), not an answer.
  bool host_closes = false;
  // The client connects with TLS and the attack begins before any log-in.
  bool tls = false;
};

// The sizes of the attacks: the figures for the benchmark, smaller
// ones for the test that still go past every limit.
struct Sizes {
  std::size_t flood = std::size_t{1} << 30;    // bytes without a line end
  std::size_t big = std::size_t{100} << 20;    // one command's parameter
  std::size_t random = std::size_t{50} << 20;  // random bytes
  int windows = 100000;
  int fields = 100000;
  std::uint32_t grid_rows = 10000000;
  int slow_bytes = 25;  // bytes sent one a second
};

// Every attack, at these sizes.
std::vector<Attack> all_attacks(const Sizes& sizes);

struct Outcome {
  long peak_rss_kb = 0;      // VmHWM
  long worst_stall_ms = -1;  // -1: the client wrote no watchdog file
  Ending ending = Ending::Failed;
  std::vector<std::string> boxes;  // "caption: text" of each box shown
  int exit_status = -1;            // as waitpid gives it, -1 while running
  double seconds = 0;              // from the first attack byte to the end
  std::string detail;              // why the harness failed, when it did
  std::string last_received;       // the client's last bytes, for a failed wait
};

struct RunOptions {
  std::string veslink;           // full path of the client
  int answer_seconds = 120;      // for the answer to ESC space after an attack
  int exit_seconds = 15;         // for the client's end after the host closed
  int send_stall_seconds = 120;  // a send that moves no byte this long fails
};

Outcome run_attack(const Attack& attack, Mode mode, const RunOptions& options);

// The window set-up of GUI mode, sent after the log-in.
std::string gui_setup();

}  // namespace vestra::robustness
