// ESC mxv through the reader, with the real bridge library in a Util
// directory and a stand-in viewer; the test plays the viewer through the
// registry. The answers of F 1 to 6, the end-of-report wait running on until
// the viewer has something to say, and the one-time message of a missing
// library.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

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
        dir.write("viewer.sh", "#!/bin/sh\necho $$ > '" + dir.file("pid") + "'\nexec sleep 60\n");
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

}  // namespace
}  // namespace veslink::test
