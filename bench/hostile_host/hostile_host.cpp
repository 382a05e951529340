// The hostile-host table: every attack against the real veslink, offscreen,
// in GUI mode (after a program and a window are set up) and in terminal mode,
// with the client's peak memory, its event loop's worst lateness and how the
// session ended.
//   hostile_host VESLINK [--small] [--only TEXT] [--mode gui|terminal]
// --small uses the test's sizes; --only runs the attacks whose name contains
// TEXT.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/robustness/hostile_host.h"

using namespace vestra::robustness;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VESLINK [--small] [--only TEXT] [--mode gui|terminal]\n",
                 argv[0]);
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  RunOptions options;
  options.veslink = argv[1];
  Sizes sizes;
  std::string only, mode_only;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--small") {
      sizes = Sizes{16u << 20, 12u << 20, 8u << 20, 20000, 20000, 10000000, 5};
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--mode" && i + 1 < argc) {
      mode_only = argv[++i];
    }
  }
  std::printf("%-32s %-9s %10s %10s %9s  %s\n", "attack", "mode", "peak MB", "stall ms", "seconds",
              "ending");
  for (const Attack& attack : all_attacks(sizes)) {
    if (!only.empty() && attack.name.find(only) == std::string::npos) continue;
    for (Mode mode : {Mode::Gui, Mode::Terminal}) {
      if (!mode_only.empty() && mode_only != (mode == Mode::Gui ? "gui" : "terminal")) continue;
      if (attack.tls && mode == Mode::Gui) continue;  // no session to set up before it
      const Outcome out = run_attack(attack, mode, options);
      std::string ending = ending_name(out.ending);
      if (!out.boxes.empty() && out.ending != Ending::MessageShown) ending += ", message shown";
      if (!out.detail.empty()) ending += " (" + out.detail + ")";
      std::printf("%-32s %-9s %10.1f %10ld %9.1f  %s\n", attack.name.c_str(), mode_name(mode),
                  out.peak_rss_kb / 1024.0, out.worst_stall_ms, out.seconds, ending.c_str());
      if (out.ending == Ending::Timeout) {
        std::string shown;
        for (char c : out.last_received)
          shown += (c >= ' ' && c <= '~') ? std::string(1, c)
                                          : "\\x" + std::to_string(static_cast<unsigned char>(c));
        std::printf("%54s  last bytes from the client: %s\n", "", shown.c_str());
      }
      for (const std::string& box : out.boxes)
        std::printf("%54s  box: %s\n", "", box.c_str());
      std::fflush(stdout);
    }
  }
  std::printf(
      "(peak MB: VmHWM; stall ms: worst lateness of a 50 ms timer, -1 when the client "
      "keeps no watchdog)\n");
  return 0;
}
