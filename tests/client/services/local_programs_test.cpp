// Local programs: word splitting, the program search and ESC vx through the
// reader with real programs (a script that records its arguments and working
// directory) and a recording opener in place of the desktop's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "client/services/local_programs.h"
#include "client/services/qt_program_waits.h"
#include "client/services/service_commands.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"

std::string script(const vestra::test::TempDir& dir, const std::string& name,
                   const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Records its working directory and each argument on a line of `log`.
std::string recorder(const vestra::test::TempDir& dir, const std::string& name,
                     const std::string& log, int exit_code = 0) {
  return script(dir, name,
                "pwd > '" + log + ".tmp'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log +
                    ".tmp'; done\nmv '" + log + ".tmp' '" + log + "'\nexit " +
                    std::to_string(exit_code) + "\n");
}

// Waits (without a timing assertion) until a program started without
// waiting has written its record.
std::string await_file(const std::string& path) {
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
    ::usleep(10000);
  return vestra::test::TempDir::read(path);
}

TEST(LocalPrograms, SplitsWordsWithQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"notepad a.txt", {"notepad", "a.txt"}},
      {"  \tprog\t x  ", {"prog", "x"}},
      {"\"C:\\Program Files\\x\" 'it''s' \"say \"\"hi\"\"\"",
       {"C:\\Program Files\\x", "it's", "say \"hi\""}},
      {"'unterminated word", {"unterminated word"}},
      {"a \"\" b", {"a", "", "b"}},
      {"$(touch x);rm *", {"$(touch", "x);rm", "*"}},
      {"", {}},
      {" \t ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(split_command_words(c.line), c.words) << c.line;
}

TEST(LocalPrograms, ExtensionsAndPlans) {
  EXPECT_EQ(program_extension("report.pdf"), ".pdf");
  EXPECT_EQ(program_extension("dir.d/prog"), "");
  EXPECT_EQ(program_extension("a.verylongext"), "");
  EXPECT_EQ(program_extension("x.exe"), ".exe");

  vestra::test::TempDir dir;
  const std::string tool = script(dir, "tool", "exit 0\n");
  dir.write("plain", "not executable");
  ProgramSearch search;
  search.path = dir.path();
  struct Case {
    std::string name;
    StartKind kind;
    std::string program;
  };
  const std::vector<Case> cases = {
      {"tool", StartKind::Direct, tool},
      {"tool.exe", StartKind::Missing, ""},
      {"report.pdf", StartKind::Opener, "report.pdf"},
      {"https://example.com/a", StartKind::Opener, "https://example.com/a"},
      {"mailto:fred@example.com", StartKind::Opener, "mailto:fred@example.com"},
      {tool, StartKind::Direct, tool},
      {dir.file("plain"), StartKind::Opener, dir.file("plain")},
      {"plain", StartKind::Missing, ""},
      {"missing", StartKind::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartPlan plan = plan_start(c.name, search);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.program, c.program);
  }
}

TEST(LocalPrograms, SearchOrder) {
  vestra::test::TempDir a, b, base, cus;
  std::filesystem::create_directories(base.file("lbin"));
  const std::string in_b = script(b, "prog", "exit 0\n");
  const std::string in_a_com = script(a, "prog.com", "exit 0\n");
  const std::string only_lbin = script(base, "lbin/helper.exe", "exit 0\n");
  const std::string only_cus = script(cus, "custom", "exit 0\n");
  ProgramSearch s;
  s.path = a.path() + ":" + b.path();
  s.utility_base_directory = base.path();
  s.cus = cus.path();
  // PATH in order; in each directory the name as given before ".com".
  EXPECT_EQ(find_program("prog", s), in_a_com);
  script(a, "prog", "exit 0\n");
  EXPECT_EQ(find_program("prog", s), a.file("prog"));
  EXPECT_EQ(find_program("helper", s), only_lbin);
  EXPECT_EQ(find_program("custom", s), only_cus);
  EXPECT_EQ(find_program("nothing", s), "");
  // An absolute name is not combined with PATH.
  EXPECT_EQ(find_program(in_b, s), in_b);
  EXPECT_EQ(find_program("/prog", s), "");
  // Candidates longer than a path may be are not tried.
  EXPECT_EQ(find_program(std::string(300, 'p'), s), "");
  // Without PATH, the host's own directories and the current directory.
  ProgramSearch empty;
  empty.utility_base_directory = base.path();
  const std::string here = std::filesystem::current_path();
  ASSERT_EQ(::chdir(b.path().c_str()), 0);
  EXPECT_EQ(find_program("prog", empty), "./prog");
  ASSERT_EQ(::chdir(here.c_str()), 0);
}

struct LaunchFixture : ::testing::Test {
  vestra::test::TempDir dir, work, bin;
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.path())};
  LocalServices services{registry};
  ProtocolHarness h{false};
  std::string here = std::filesystem::current_path();
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  LaunchFixture() {
    service_commands::install(h.in.routes, services);
    // The recording opener stands in for the desktop's.
    recorder(bin, kOpenerProgram, bin.file("opened"));
    setenv("PATH", (bin.path() + ":" + old_path).c_str(), 1);
  }
  ~LaunchFixture() override {
    setenv("PATH", old_path.c_str(), 1);
    (void)::chdir(here.c_str());
  }
  std::vector<std::string> run(const std::string& bytes) {
    h.feed(bytes);
    return h.take();
  }
};

TEST_F(LaunchFixture, ProgramsStartFromTheirWordsInTheGivenDirectory) {
  recorder(bin, "rec", bin.file("log"), 0);
  recorder(bin, "fails", bin.file("log3"), 7);
  // Waiting: the reply comes after the program's end, with its exit code.
  EXPECT_EQ(run(ESC "vxw;" + work.path() + ";rec \"two words\" 'it''s' $(id) ;|\r"),
            std::vector<std::string>{"reply 0"});
  EXPECT_EQ(vestra::test::TempDir::read(bin.file("log")),
            work.path() + "\ntwo words\nit's\n$(id)\n;|\n");
  EXPECT_EQ(std::filesystem::current_path(), work.path());
  EXPECT_EQ(run(ESC "vxw;;fails\r"), std::vector<std::string>{"reply 3"});
  // Without waiting the reply comes at once.
  std::filesystem::remove(bin.file("log"));
  EXPECT_EQ(run(ESC "vx;;rec a\r"), std::vector<std::string>{"reply 0"});
  EXPECT_EQ(await_file(bin.file("log")), work.path() + "\na\n");
}

TEST_F(LaunchFixture, FailuresAndAbandonedCommands) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {ESC "vx;" + work.file("missing") + ";rec\r", {"reply 2"}},
      {ESC "vx;;no-such-program\r", {"reply 1"}},
      {ESC "vxw;;   \r", {"reply 1"}},
      {ESC "vx;" + work.path() + "\r", {}},  // ^M before the second `;`
      {ESC "vx\r", {}},
  };
  for (const auto& [bytes, expected] : cases)
    EXPECT_EQ(run(bytes), expected) << shown(bytes);
  // The abandoned command left nothing behind: the next one works.
  recorder(bin, "rec", bin.file("log"));
  EXPECT_EQ(run(ESC "vxw;;rec\r"), std::vector<std::string>{"reply 0"});
}

TEST_F(LaunchFixture, DocumentsAndUrlsGoToTheOpener) {
  EXPECT_EQ(run(ESC "vxw;;report.pdf extra\r"), std::vector<std::string>{"reply 0"});
  EXPECT_EQ(vestra::test::TempDir::read(bin.file("opened")), here + "\nreport.pdf\n");
  EXPECT_EQ(run(ESC "vxw;;https://example.com/x?a=1&b=2\r"), std::vector<std::string>{"reply 0"});
  EXPECT_EQ(vestra::test::TempDir::read(bin.file("opened")),
            here + "\nhttps://example.com/x?a=1&b=2\n");
}

TEST(LocalUtility, StartsItOrSaysItCouldNot) {
  vestra::test::TempDir base;
  BlockingProgramWaits waits;
  vestra::test::ScriptedMessages m;
  start_local_utility(base.path(), 42, waits);
  EXPECT_EQ(m.texts(), std::vector<std::string>{"Could not invoke " + base.path() + "/Util/r7"});
  std::filesystem::create_directories(base.file("Util"));
  recorder(base, "Util/r7", base.file("log"));
  start_local_utility(base.path() + "/", 42, waits);
  EXPECT_EQ(await_file(base.file("log")), std::filesystem::current_path().string() + "\n42\n");
  EXPECT_EQ(m.texts().size(), 1u);
}

TEST(QtProgramWaits, EventsKeepRunningWhileAProgramIsWaitedFor) {
  vestra::test::TempDir dir;
  // The program ends only once the event loop has run a timer that lets it.
  const std::string gate = dir.file("gate");
  const std::string prog =
      script(dir, "gated", "while [ ! -e '" + gate + "' ]; do sleep 0.01; done\nexit 4\n");
  int raised = 0;
  QtProgramWaits waits([&] { ++raised; });
  QTimer::singleShot(0, [&] { dir.write("gate", ""); });
  const pid_t pid = spawn_program({prog}, false);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waits.wait(pid), 4);
  EXPECT_EQ(raised, 1);  // at once, and once more a second later

  // A program not waited for is reaped and brings the window forward.
  raised = 0;
  const pid_t quick = spawn_program({"/bin/true"}, false);
  waits.watch(quick);
  for (int i = 0; i < 1000 && raised == 0; ++i) {
    QCoreApplication::processEvents();
    ::usleep(5000);
  }
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(::waitpid(quick, nullptr, WNOHANG), -1);  // already reaped
}

}  // namespace
}  // namespace veslink::test
