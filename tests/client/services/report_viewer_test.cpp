// ESC mxv through the reader, with the real bridge library in a Util
// directory and a stand-in viewer; the test plays the viewer through the
// registry. The answers of F 1 to 6, the end-of-report wait running on until
// the viewer has something to say, and the one-time message of a missing
// library.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "client/services/service_commands.h"
#include "platform/messages/message_box.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"
namespace fs = std::filesystem;
using vestra::registry::Hive;

// The end-of-report wait's second, played by the test: whatever the viewer
// does meanwhile.
class ScriptedWaits : public BlockingProgramWaits {
 public:
  std::function<void()> during_wait;
  int seconds = 0;
  void keep_running(int ms) override {
    EXPECT_EQ(ms, 1000);
    ++seconds;
    if (during_wait) during_wait();
  }
};

const std::string kHead =
    "<?xml version=\"1.0\"?>\n<report>\n<report_info>\n"
    "<title>Sales</title>\n</report_info>";
std::string page(int n) {
  return "\n<page_header>PAGE " + std::to_string(n) +
         "</page_header><detail>\nline\n</detail><page/>";
}

struct ReportViewer : ::testing::Test {
  vestra::test::TempDir dir;
  vestra::registry::Registry registry{vestra::registry::Locations::from_environment()};
  std::unique_ptr<LocalServices> services = std::make_unique<LocalServices>(registry);
  ProtocolHarness h{false};
  ScriptedWaits waits;
  vestra::test::ScriptedMessages messages;
  std::string report, key = "Software\\REPSCOPE\\sales";

  ReportViewer() {
    fs::create_directories(dir.file("Util"));
    fs::create_symlink(VESTRA_BRIDGE_LIBRARY, dir.file("Util/librepscope.so"));
    const std::string viewer =
        dir.write("viewer.sh", "#!/bin/sh\necho \"$1\" > '" + dir.file("args") + "'\necho $$ > '" +
                                   dir.file("pid") + "'\nexec sleep 60\n");
    fs::permissions(viewer, fs::perms::owner_all);
    setenv("VESTRA_REPSCOPE_PROGRAM", viewer.c_str(), 1);
    services->utility_base_directory = dir.path() + "/";
    services->waits = &waits;
    service_commands::install(h.in.routes, *services);
    report = dir.write("sales.xml", kHead + page(1) + page(2));
    dir.write("sales.xsl", "<xsl/>");
    h.feed(ESC "mpi1P\r" ESC "mft1I3F;" + report + "\r");
    h.take();
  }
  ~ReportViewer() override {
    const std::string pid = vestra::test::TempDir::read(dir.file("pid"));
    if (!pid.empty()) ::kill(std::atoi(pid.c_str()), SIGKILL);
    unsetenv("VESTRA_REPSCOPE_PROGRAM");
  }
  // The stand-in viewer's process id, once it has written it.
  std::string viewer_pid() {
    std::string pid;
    for (int i = 0; i < 500 && pid.empty(); ++i) {
      pid = vestra::test::TempDir::read(dir.file("pid"));
      if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
  }
  std::vector<std::string> run(const std::string& bytes) {
    h.feed(bytes);
    return h.take();
  }
  std::string get(const char* name) {
    std::string v;
    registry.get_string(Hive::CurrentUser, key, name, v);
    return v;
  }
  void set(const char* name, const std::string& v) {
    registry.set_string(Hive::CurrentUser, key, name, v);
  }
};

TEST_F(ReportViewer, MissingLibraryIsToldOnceAndAnswersAsAFailure) {
  fs::remove(dir.file("Util/librepscope.so"));
  EXPECT_EQ(run(ESC "mxv1I1F2A\r"), std::vector<std::string>{"reply \\enr\\r"});
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Can't find/load REPSCOPE.DLL");
  EXPECT_EQ(messages.shown()[0].caption, "VESTRA Error");
  EXPECT_EQ(messages.shown()[0].icon, vestra::messages::Icon::Warning);
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr\\r"});
  EXPECT_EQ(run(ESC "mxv1I6F\r"), std::vector<std::string>{"reply \\enr\\r"});
  EXPECT_TRUE(run(ESC "mxv1I4F\r").empty());
  EXPECT_EQ(messages.shown().size(), 1u) << "told once";
  messages.clear();
}

TEST_F(ReportViewer, StartCountRequestsPagesAndClose) {
  // No transfer file 9: F 1 to 3 answer no result, the others nothing.
  for (const char* f : {"1", "2", "3"})
    EXPECT_EQ(run(ESC "mxv9I" + std::string(f) + "F\r"), std::vector<std::string>{"reply \\enr\\r"})
        << f;
  EXPECT_TRUE(run(ESC "mxv9I6F\r").empty());

  EXPECT_EQ(run(ESC "mxv1I1F2A\r"), std::vector<std::string>{"reply \\enr0S\\r"});
  EXPECT_EQ(get("TOTALPAGE"), "2");
  EXPECT_EQ(services->report_bridge->state(), ReportState::Viewing);
  EXPECT_EQ(run(ESC "mxv1I6F\r"), std::vector<std::string>{"reply \\enr\\r"}) << "no request";

  // The viewer asks for page 2 while the host is at the end: the wait runs
  // for a second, then answers the request.
  waits.during_wait = [&] {
    set("Request", "FLAG=GET;FROMPAGE=2;TOPAGE=2;");
    set("RequestFlag", "1");
  };
  EXPECT_EQ(run(ESC "mxv1I3F\r"),
            std::vector<std::string>{"reply \\enr2147418114S;FLAG=GET;FROMPAGE=2;TOPAGE=2;\\r"});
  EXPECT_EQ(waits.seconds, 1);
  EXPECT_EQ(get("RequestFlag"), "0");
  // The host hands over its report file (transfer file 1) for page 2.
  EXPECT_TRUE(run(ESC "mxv1I5F1T2A2B\r").empty());
  EXPECT_EQ(get("ResponseFlag"), "1");
  EXPECT_EQ(get("Response").rfind("FLAG=SEND;FROMPAGE=2;TOPAGE=2;", 0), 0u);
  // Nothing to hand over (T, A and B all 0): the viewer is told so.
  EXPECT_TRUE(run(ESC "mxv1I5F\r").empty());
  EXPECT_EQ(get("Response"), "FLAG=NONE;");

  // A request waiting when the count is published: F 2 says so.
  set("RequestFlag", "1");
  set("Request", "FLAG=GET;FROMPAGE=1;TOPAGE=1;");
  EXPECT_EQ(run(ESC "mxv1I2F2A1B\r"), std::vector<std::string>{"reply \\enr6S\\r"});
  EXPECT_EQ(get("TOTALPAGE"), "2END");
  EXPECT_EQ(run(ESC "mxv1I6F\r"),
            std::vector<std::string>{"reply \\enr;FLAG=GET;FROMPAGE=1;TOPAGE=1;\\r"});

  // The user closes the viewer during the wait.
  waits.seconds = 0;
  waits.during_wait = [&] { set("EndFlag", "1"); };
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr2147418113S\\r"});
  EXPECT_EQ(waits.seconds, 1);
  EXPECT_EQ(services->report_bridge->state(), ReportState::Idle);
  EXPECT_FALSE(registry.key_exists(Hive::CurrentUser, key).ok());
  EXPECT_TRUE(messages.texts().empty());
}

// A launch request arrives while the host publishes the count: the user is
// told, the launch goes to the host, and the report waits for the launched
// application. The terminal timer then looks at the report on every fourth
// tick while a host screen waits for input, and asks the user to leave the
// application once the viewer wants pages.
TEST_F(ReportViewer, LaunchDuringReportAndItsSupervision) {
  EXPECT_EQ(run(ESC "mxv1I1F2A\r"), std::vector<std::string>{"reply \\enr0S\\r"});
  set("RequestFlag", "1");  // the viewer waits for a page: F 2 would say 6
  h.in.events.launch_pending = true;
  h.in.events.launch_command = "calc;sheet.ods";
  EXPECT_EQ(run(ESC "mxv1I2F2A\r"), std::vector<std::string>{"reply \\enl;calc;sheet.ods\\r"});
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text,
            "An application is about to be launched while a report is being generated.\n"
            "Report generation will not continue until the launched application exits.");
  EXPECT_EQ(messages.shown()[0].caption, "VESTRA-Nu Thin Client");
  EXPECT_EQ(messages.shown()[0].icon, vestra::messages::Icon::Warning);
  messages.clear();
  EXPECT_FALSE(h.in.events.launch_pending);
  EXPECT_EQ(services->report_bridge->state(), ReportState::WaitingForLaunch);
  // The result of F 2 (6) is kept for the host: the next F 3 answers it first.
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr6S\\r"});
  EXPECT_EQ(get("ServerRequest"), "server=SHOWWINDOW;") << "the waiting report comes forward";
  EXPECT_EQ(waits.seconds, 0);

  // Ticks of the terminal timer, in a row, with the key as it stands.
  struct Tick {
    bool input_wait;
    const char* request_flag;
    vestra::messages::Answer answer;  // when the user is asked
    bool asked;
    bool leave;  // F8 for the host
  };
  using A = vestra::messages::Answer;
  const Tick ticks[] = {
      {true, "1", A::Yes, false, false},   // 1
      {true, "1", A::Yes, false, false},   // 2
      {true, "1", A::Yes, false, false},   // 3
      {false, "1", A::Yes, false, false},  // 4: no input wait
      {true, "0", A::Yes, false, false},   // 5
      {true, "0", A::Yes, false, false},   // 6
      {true, "0", A::Yes, false, false},   // 7
      {true, "0", A::Yes, false, false},   // 8: nothing waits
      {true, "1", A::Yes, false, false},   // 9
      {true, "1", A::Yes, false, false},   // 10
      {true, "1", A::Yes, false, false},   // 11
      {true, "1", A::No, true, false},     // 12: a page is wanted; No
      {true, "1", A::Yes, false, false},   // 13
      {true, "1", A::Yes, false, false},   // 14
      {true, "1", A::Yes, false, false},   // 15
      {true, "1", A::Yes, false, false},   // 16: the result is still pending
  };
  int n = 0;
  for (const Tick& t : ticks) {
    ++n;
    set("RequestFlag", t.request_flag);
    set("TOTALPAGE", "x");
    if (t.asked) messages.answer(t.answer);
    const bool leave = services->report_bridge->timer_tick(t.input_wait);
    EXPECT_EQ(leave, t.leave) << "tick " << n;
    EXPECT_EQ(messages.shown().size(), t.asked ? 1u : 0u) << "tick " << n;
    if (t.asked) {
      EXPECT_EQ(messages.shown()[0].text,
                "You must exit the launched application in order to access\nother pages in the "
                "report.\n\nExit the launched application?");
      EXPECT_EQ(messages.shown()[0].buttons, vestra::messages::Buttons::YesNo);
      EXPECT_EQ(messages.shown()[0].icon, vestra::messages::Icon::Question);
    }
    // The count is passed again on the fourth ticks that look at the report.
    const bool looked = n % 4 == 0 && t.input_wait && n <= 12;
    EXPECT_EQ(get("TOTALPAGE"), looked ? "2" : "x") << "tick " << n;
    messages.clear();
  }
  // F 3 answers the kept result; then Yes on the next look leaves the application.
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr6S\\r"});
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(services->report_bridge->timer_tick(true));
  messages.answer(A::Yes);
  EXPECT_TRUE(services->report_bridge->timer_tick(true));
  EXPECT_EQ(messages.shown().size(), 1u);
  messages.clear();
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr6S\\r"});

  // A viewer closed meanwhile is no reason to ask: the next F 3 hears it.
  set("EndFlag", "1");
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(services->report_bridge->timer_tick(true));
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr2147418113S\\r"});
  EXPECT_EQ(services->report_bridge->state(), ReportState::Idle);

  // A launch during the end-of-report wait: the report is remembered
  // without a count, so the supervision asks endRepScope; a report deleted
  // meanwhile is worth telling the host.
  ::kill(std::atoi(viewer_pid().c_str()), SIGKILL);
  fs::remove(dir.file("pid"));
  EXPECT_EQ(run(ESC "mxv1I1F2A\r"), std::vector<std::string>{"reply \\enr0S\\r"});
  ASSERT_FALSE(viewer_pid().empty());
  waits.seconds = 0;
  waits.during_wait = [&] {
    h.in.events.launch_pending = true;
    h.in.events.launch_command = "calc";
  };
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enl;calc\\r"});
  EXPECT_EQ(waits.seconds, 1);
  EXPECT_EQ(services->report_bridge->state(), ReportState::WaitingForLaunch);
  waits.during_wait = nullptr;
  set("EndFlag", "2");
  messages.answer(A::No);
  bool asked_at_fourth = false;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(services->report_bridge->timer_tick(true));
    if (!messages.shown().empty()) asked_at_fourth = i == 3;
  }
  EXPECT_TRUE(asked_at_fourth);
  messages.clear();
  EXPECT_EQ(run(ESC "mxv1I3F\r"), std::vector<std::string>{"reply \\enr8S\\r"});
}

// F 4 prints through the bridge: an empty printer name becomes the slave
// print queue when slave output goes to a queue; copies of 0 become 1.
TEST_F(ReportViewer, PrintWithoutAPrinterUsesTheSlaveQueue) {
  struct Row {
    std::string command;
    std::string queue;  // the slave print queue; empty: slave output is no queue
    std::string expected;
  };
  // The print copies go beside the bridge's working files.
  const char* old_tmp = std::getenv("TMP");
  const std::optional<std::string> saved_tmp =
      old_tmp ? std::optional<std::string>(old_tmp) : std::nullopt;
  setenv("TMP", dir.path().c_str(), 1);
  const Row rows[] = {
      {ESC "mxv1I4F1A2B\r", "slaveq", "fromPage=1;toPage=2;printerName=slaveq;copy=1;"},
      {ESC "mxv1I4F2A2B3C;laser\r", "slaveq", "fromPage=1;toPage=1;printerName=laser;copy=3;"},
      {ESC "mxv1I4F1A1B\r", "", "fromPage=1;toPage=1;printerName=DEFAULTPRINTER;copy=1;"},
  };
  for (const Row& row : rows) {
    services->slave_print_queue = [q = row.queue] { return q; };
    fs::remove(dir.file("pid"));
    fs::remove(dir.file("args"));
    EXPECT_TRUE(run(row.command).empty()) << "F 4 answers nothing";
    std::string args;
    for (int i = 0; i < 500 && args.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      args = vestra::test::TempDir::read(dir.file("args"));
    }
    EXPECT_NE(args.find(row.expected), std::string::npos) << args;
    const std::string pid = viewer_pid();
    if (!pid.empty()) ::kill(std::atoi(pid.c_str()), SIGKILL);
  }
  if (saved_tmp) {
    setenv("TMP", saved_tmp->c_str(), 1);
  } else {
    unsetenv("TMP");
  }
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace veslink::test
