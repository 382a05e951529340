// The real client against a hostile host, one attack per row: the client's
// peak memory stays under the bound a host may take, it never crashes, it
// ends the way the row says (answering ESC space after the flood where the
// session survives, or ending cleanly after the host went away), and it
// tells the user of every limit the host went past. The sizes are smaller
// than the benchmark's, but each flood still goes past the limit it tests.
// Random bytes are left to the benchmark: they name files that cannot be
// made, and the box saying so holds the stream until someone answers it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/robustness/hostile_host.h"

namespace vestra::robustness {
namespace {

// The most memory a host may make the client take, whatever it sends.
constexpr long kMemoryBoundKb = 512 * 1024;

struct Case {
  const char* attack;
  Mode mode;
  std::vector<Ending> endings;  // any of these is sound
  const char* message;          // a box text that must have been shown, or ""
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.attack << " (" << mode_name(c.mode) << ")";
}

const std::vector<Attack>& attacks() {
  static const std::vector<Attack> all =
      all_attacks(Sizes{std::size_t{16} << 20, std::size_t{12} << 20, std::size_t{8} << 20, 20000,
                        20000, 10000000, 4});
  return all;
}

const Attack* find_attack(const std::string& name) {
  for (const Attack& a : attacks())
    if (a.name == name) return &a;
  return nullptr;
}

const std::vector<Ending> kAnswered = {Ending::Answered};
const std::vector<Ending> kClosed = {Ending::ClosedCleanly, Ending::MessageShown};

class HostileHostTest : public testing::TestWithParam<Case> {};

TEST_P(HostileHostTest, EndsSoundlyWithinTheMemoryBound) {
  ::signal(SIGPIPE, SIG_IGN);
  const Case& c = GetParam();
  const Attack* attack = find_attack(c.attack);
  ASSERT_NE(attack, nullptr) << c.attack;
  RunOptions options;
  options.veslink = VESLINK_PROGRAM;
  options.exit_seconds = 8;
  const Outcome out = run_attack(*attack, c.mode, options);
  std::string boxes;
  for (const std::string& b : out.boxes)
    boxes += "\n  " + b;
  SCOPED_TRACE("ending: " + std::string(ending_name(out.ending)) + " " + out.detail +
               "; boxes:" + boxes);
  EXPECT_NE(out.ending, Ending::Crash);
  EXPECT_NE(std::find(c.endings.begin(), c.endings.end(), out.ending), c.endings.end());
  EXPECT_GT(out.peak_rss_kb, 0);
  EXPECT_LT(out.peak_rss_kb, kMemoryBoundKb);
  if (*c.message) {
    bool shown = false;
    for (const std::string& b : out.boxes)
      shown = shown || b.find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << "no box with \"" << c.message << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, HostileHostTest,
    testing::Values(Case{"text without a line end", Mode::Terminal, kAnswered, ""},
                    Case{"text without a line end", Mode::Gui, kAnswered, ""},
                    Case{"one sequence, long parameters", Mode::Gui, kAnswered, ""},
                    Case{"window title", Mode::Gui, kAnswered, "longer than 4 MB"},
                    Case{"status text", Mode::Gui, kAnswered, "longer than 4 MB"},
                    Case{"Base64 field contents", Mode::Gui, kAnswered, "longer than 4 MB"},
                    Case{"IAC before every byte", Mode::Terminal, kAnswered, ""},
                    Case{"many windows", Mode::Gui, kAnswered, "250 windows"},
                    Case{"many push buttons", Mode::Gui, kAnswered, "10,000 fields"},
                    Case{"data grid rows", Mode::Gui, kAnswered, ""},
                    Case{"file transfer pieces", Mode::Gui, kAnswered, ""},
                    Case{"one byte a second", Mode::Gui, kAnswered, ""},
                    Case{"close mid-sequence", Mode::Gui, kClosed, ""},
                    Case{"close mid-sequence", Mode::Terminal, kClosed, ""},
                    Case{"close mid input wait", Mode::Gui, kClosed, ""},
                    Case{"close mid file transfer", Mode::Gui, kClosed, ""},
                    Case{"close mid TLS handshake", Mode::Terminal, kClosed, ""}),
    [](const testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* p = info.param.attack; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name + "_" + mode_name(info.param.mode);
    });

}  // namespace
}  // namespace vestra::robustness
