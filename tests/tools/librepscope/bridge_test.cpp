// librepscope as the client loads it (dlopen, the exported C functions),
// with this test playing the viewer through the registry: a stand-in
// program records how it was started, and the test writes and reads the
// exchange key's values as repscope does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vestra::registry::Hive;
using vestra::test::TempDir;

using StartFn = std::uint32_t (*)(const char*, int);
using PagesFn = std::uint32_t (*)(const char*, int, int);
using EndFn = std::uint32_t (*)(const char*);
using RequestFn = int (*)(const char*, char*, int);
using SendFn = std::uint32_t (*)(const char*, const char*, int, int);
using PrintFn = std::uint32_t (*)(const char*, int, int, const char*, int, int);
using PathFn = void (*)(const char*, int);

const std::string kHead =
    "<?xml version=\"1.0\"?>\n<report>\n<report_info>\n<title>Sales</title>\n<page/>\n"
    "</report_info>";
// A page as the host writes it: its break ends it, the line end starts the next.
std::string page(int n) {
  return "\n<page_header>PAGE " + std::to_string(n) + "</page_header><detail>\nline " +
         std::to_string(n) + "\n</detail><page/>";
}

class Bridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = dlopen(VESTRA_BRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  template <class F>
  F fn(const char* name) {
    auto f = reinterpret_cast<F>(dlsym(library_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  void SetUp() override {
    // The stand-in viewer: records its argument and its process id, then waits.
    const std::string viewer =
        dir_.write("viewer.sh", "#!/bin/sh\necho \"$1\" > '" + dir_.file("args") +
                                    "'\necho $$ > '" + dir_.file("pid") + "'\nexec sleep 60\n");
    fs::permissions(viewer, fs::perms::owner_all);
    setenv("VESTRA_REPSCOPE_PROGRAM", viewer.c_str(), 1);
    setenv("TMP", dir_.file("").c_str(), 1);
  }
  void TearDown() override {
    const std::string pid = TempDir::read(dir_.file("pid"));
    if (!pid.empty()) ::kill(std::atoi(pid.c_str()), SIGKILL);
    unsetenv("VESTRA_REPSCOPE_PROGRAM");
    unsetenv("TMP");
  }

  // Ends the stand-in viewer last started and forgets its record, so that the
  // next start's record is the next one read, never a late write of this one.
  void end_stand_in_viewer() {
    const std::string pid = TempDir::read(dir_.file("pid"));
    if (!pid.empty()) ::kill(std::atoi(pid.c_str()), SIGKILL);
    fs::remove(dir_.file("pid"));
    fs::remove(dir_.file("args"));
  }

  // What the stand-in viewer was started with, once it has written it.
  std::string viewer_args() {
    for (int i = 0; i < 500 && TempDir::read(dir_.file("pid")).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string args = TempDir::read(dir_.file("args"));
    if (!args.empty() && args.back() == '\n') args.pop_back();
    return args;
  }

  std::string get(const std::string& key, const char* name) {
    std::string v;
    registry_.get_string(Hive::CurrentUser, key, name, v);
    return v;
  }
  void set(const std::string& key, const char* name, const std::string& v) {
    registry_.set_string(Hive::CurrentUser, key, name, v);
  }
  // The viewer posts a request as repscope does: Request, then the flag.
  void viewer_asks(const std::string& key, const std::string& request) {
    set(key, "Request", request);
    set(key, "RequestFlag", "1");
  }
  // The TMPFILE of the reply.
  static std::string tmpfile(const std::string& response) {
    const std::size_t at = response.find("TMPFILE=");
    if (at == std::string::npos) return {};
    return response.substr(at + 8, response.find(';', at) - at - 8);
  }

  static inline void* library_ = nullptr;
  TempDir dir_;
  vestra::registry::Registry registry_{vestra::registry::Locations::from_environment()};
};

TEST_F(Bridge, StartFailuresLeaveNoKeyAndSayWhy) {
  auto start = fn<StartFn>("startRepScope");
  const std::string no_xsl = dir_.write("noxsl.xml", kHead + page(1));
  const std::string no_head = dir_.write("nohead.xml", "<?xml version=\"1.0\"?>\n<report>\n");
  dir_.write("nohead.xsl", "<xsl/>");
  const std::string no_viewer = dir_.write("noviewer.xml", kHead);
  dir_.write("noviewer.xsl", "<xsl/>");
  struct Row {
    std::string report;
    const char* program;  // nullptr: the stand-in
    std::uint32_t result;
  };
  const Row rows[] = {
      {dir_.file("missing.xml"), nullptr, 1},
      {no_xsl, nullptr, 2},
      {no_head, nullptr, 5},
      {no_viewer, "/nonexistent/repscope", 4},
  };
  for (const Row& row : rows) {
    if (row.program) setenv("VESTRA_REPSCOPE_PROGRAM", row.program, 1);
    EXPECT_EQ(start(row.report.c_str(), 1), row.result) << row.report;
    const std::string key = "Software\\REPSCOPE\\" + fs::path(row.report).stem().string();
    EXPECT_FALSE(registry_.key_exists(Hive::CurrentUser, key).ok()) << row.report;
  }
  // Calls for a report that was never started.
  EXPECT_EQ(fn<EndFn>("endRepScope")("never.xml"), 7u);
  EXPECT_EQ(fn<PagesFn>("setRepScopePages")("never.xml", 3, 0), 7u);
  char buffer[64];
  EXPECT_EQ(fn<RequestFn>("getXMLRequest")("never.xml", buffer, sizeof buffer), -2);
  EXPECT_EQ(fn<PrintFn>("XMLPrint")(no_xsl.c_str(), 1, 2, "", 1, 0), 2u);
  EXPECT_EQ(fn<PrintFn>("XMLPrint")(no_head.c_str(), 1, 2, "", 1, 0), 5u);
  EXPECT_NE(fn<PathFn>("setRepScopePath"), nullptr);
}

TEST_F(Bridge, ServesTheViewerWhileTheHostWritesThenSeesItClose) {
  const std::string report = dir_.write("sales.xml", kHead + page(1) + page(2));
  const std::string xsl = dir_.write("sales.xsl", "<xsl/>");
  const std::string key = "Software\\REPSCOPE\\sales";
  set(key, "EndFlag", "1");  // a key left by an earlier run goes first

  ASSERT_EQ(fn<StartFn>("startRepScope")(report.c_str(), 2), 0u);
  for (const char* name : {"RequestFlag", "ResponseFlag", "EndFlag"})
    EXPECT_EQ(get(key, name), "0") << name;
  EXPECT_EQ(get(key, "TOTALPAGE"), "2");
  EXPECT_GT(std::atoll(get(key, "XmlDate").c_str()), 1700000000);
  const std::string args = viewer_args();
  const std::string copy = args.substr(4, args.find(';') - 4);
  EXPECT_EQ(args, "xml=" + copy + ";xsl=" + xsl + ";num=1;mode=TRUE;");
  EXPECT_EQ(fs::path(copy).filename(), "sales.xml");
  EXPECT_NE(copy, report);
  EXPECT_EQ(TempDir::read(copy), kHead + page(1) + "\n</report>\n");

  auto pages = fn<PagesFn>("setRepScopePages");
  auto end = fn<EndFn>("endRepScope");
  auto request = fn<RequestFn>("getXMLRequest");
  auto send = fn<SendFn>("sendXMLPages");
  char buffer[1024];
  EXPECT_EQ(request(report.c_str(), buffer, 1023), -1);
  EXPECT_EQ(end(report.c_str()), 0xFFFF0000u);

  // The viewer asks for page 2: the count and the end wait say so.
  viewer_asks(key, "FLAG=GET;FROMPAGE=2;TOPAGE=2;");
  EXPECT_EQ(pages(report.c_str(), 2, 0), 6u);
  EXPECT_EQ(end(report.c_str()), 0xFFFF0002u);
  ASSERT_EQ(request(report.c_str(), buffer, 1023), 29);
  EXPECT_STREQ(buffer, "FLAG=GET;FROMPAGE=2;TOPAGE=2;");
  EXPECT_EQ(get(key, "RequestFlag"), "0");

  // Replies: the host hands over the report file and a range (or nothing).
  struct Reply {
    const char* pages_file;  // nullptr: none
    int from, to;
    std::uint32_t result;
    std::string response;  // without TMPFILE
    std::string delivered;
  };
  const Reply replies[] = {
      {report.c_str(), 2, 2, 0, "FLAG=SEND;FROMPAGE=2;TOPAGE=2;TOTALPAGE=2;",
       page(2) + "\n</report>\n"},
      {report.c_str(), 1, 2, 0, "FLAG=SEND;FROMPAGE=1;TOPAGE=2;TOTALPAGE=2;",
       page(1) + page(2) + "\n</report>\n"},
      {report.c_str(), 0, 1, 0, "FLAG=SEND;FROMPAGE=0;TOPAGE=1;TOTALPAGE=2;",
       page(1) + "\n</report>\n"},
      {report.c_str(), 3, 3, 9, "FLAG=NOPAGE;", ""},
      {nullptr, 0, 0, 0, "FLAG=NONE;", ""},
  };
  for (const Reply& r : replies) {
    set(key, "ResponseFlag", "0");
    EXPECT_EQ(send(report.c_str(), r.pages_file, r.from, r.to), r.result) << r.from;
    const std::string response = get(key, "Response");
    EXPECT_EQ(get(key, "ResponseFlag"), "1");
    EXPECT_EQ(response.substr(0, r.response.size()), r.response);
    EXPECT_EQ(TempDir::read(tmpfile(response)), r.delivered) << response;
  }

  // The report grows and ends; a search the host cannot answer is routed.
  std::string text = TempDir::read(report) + page(3) + "\n</report>\n";
  dir_.write("sales.xml", text);
  EXPECT_EQ(pages(report.c_str(), 3, 1), 0u);
  EXPECT_EQ(get(key, "TOTALPAGE"), "3END");
  viewer_asks(key, "FLAG=SEARCH;SBUF=find=first,text=" + std::string(40, 'x') + ";");
  char small[16];
  EXPECT_EQ(request(report.c_str(), small, sizeof small), 15) << "cut to the buffer";
  EXPECT_STREQ(small, "FLAG=SEARCH;SBU");
  EXPECT_EQ(fn<EndFn>("showXMLWindow")(report.c_str()), 0u);
  EXPECT_EQ(get(key, "ServerRequest"), "server=SHOWWINDOW;");

  // The user closes the viewer: the end wait hears it once; key and files go.
  send(report.c_str(), report.c_str(), 3, 3);
  EXPECT_EQ(TempDir::read(tmpfile(get(key, "Response"))), page(3) + "\n</report>\n");
  set(key, "EndFlag", "1");
  EXPECT_EQ(pages(report.c_str(), 3, 1), 0xFFFF0001u);
  EXPECT_EQ(end(report.c_str()), 0xFFFF0001u);
  EXPECT_FALSE(registry_.key_exists(Hive::CurrentUser, key).ok());
  EXPECT_FALSE(fs::exists(fs::path(copy).parent_path()));
  EXPECT_EQ(end(report.c_str()), 7u);
  EXPECT_TRUE(fs::exists(report)) << "the host's file is the host's";
}

TEST_F(Bridge, DeletedReportAndAViewerGoneWithoutAWord) {
  dir_.write("gone.xsl", "<xsl/>");
  dir_.write("deleted.xsl", "<xsl/>");
  const std::string deleted = dir_.write("deleted.xml", kHead + page(1));
  ASSERT_EQ(fn<StartFn>("startRepScope")(deleted.c_str(), 1), 0u);
  viewer_args();
  // Deleted while the host still publishes counts (F 2) or waits at the end
  // (F 3): either hears 8 once; the key goes.
  for (auto ask : {+[](void*lib, const char*r) {
                     return reinterpret_cast<PagesFn>(dlsym(lib, "setRepScopePages"))(r, 1, 0);
                   },
                   +[](void*lib, const char*r) {
                     return reinterpret_cast<EndFn>(dlsym(lib, "endRepScope"))(r);
                   }}) {
    if (!registry_.key_exists(Hive::CurrentUser, "Software\\REPSCOPE\\deleted").ok()) {
      end_stand_in_viewer();
      ASSERT_EQ(fn<StartFn>("startRepScope")(deleted.c_str(), 1), 0u);
      viewer_args();
    }
    set("Software\\REPSCOPE\\deleted", "EndFlag", "2");
    EXPECT_EQ(ask(library_, deleted.c_str()), 8u);
    EXPECT_FALSE(registry_.key_exists(Hive::CurrentUser, "Software\\REPSCOPE\\deleted").ok());
    EXPECT_EQ(ask(library_, deleted.c_str()), 7u) << "told once";
  }

  // A viewer that ends without setting EndFlag (it crashed, it was killed)
  // must not keep the host waiting: it counts as closed. Its page count of
  // 0 starts it on the wait page.
  end_stand_in_viewer();
  const std::string gone = dir_.write("gone.xml", kHead);
  ASSERT_EQ(fn<StartFn>("startRepScope")(gone.c_str(), 0), 0u);
  EXPECT_NE(viewer_args().find(";num=0;mode=TRUE;"), std::string::npos);
  auto end = fn<EndFn>("endRepScope");
  EXPECT_EQ(end(gone.c_str()), 0xFFFF0000u);
  ::kill(std::atoi(TempDir::read(dir_.file("pid")).c_str()), SIGKILL);
  std::uint32_t result = 0xFFFF0000u;
  for (int i = 0; i < 500 && result == 0xFFFF0000u; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result = end(gone.c_str());
  }
  EXPECT_EQ(result, 0xFFFF0001u);
}

// The host prints pages of a report (F 4): a print process of the viewer
// program on a private copy of the head and the pages, in the form the
// viewer's own print processes get; the range is held to the pages written.
TEST_F(Bridge, PrintStartsAPrintProcessOnACopyOfTheRange) {
  const std::string report = dir_.write("ledger.xml", kHead + page(1) + page(2) + page(3));
  dir_.write("ledger.xsl", "<xsl/>");
  struct Row {
    int from, to;
    const char* printer;
    int copies;
    std::string attributes;  // what the print process is started with, after xsl=
    std::string pages;       // the copy's pages
  };
  const Row rows[] = {
      {2, 3, "laser;2", 2, "fromPage=1;toPage=2;printerName=laser;2;copy=2;", page(2) + page(3)},
      {0, 9, "", 0, "fromPage=1;toPage=3;printerName=DEFAULTPRINTER;copy=1;",
       page(1) + page(2) + page(3)},
  };
  for (const Row& row : rows) {
    end_stand_in_viewer();
    ASSERT_EQ(fn<PrintFn>("XMLPrint")(report.c_str(), row.from, row.to, row.printer, row.copies, 0),
              0u);
    const std::string args = viewer_args();
    EXPECT_NE(args.find(row.attributes + "orien=0;"), std::string::npos) << args;
    const std::size_t at = args.find("xml=") + 4;
    const std::string copy = args.substr(at, args.find(';', at) - at);
    EXPECT_EQ(TempDir::read(copy), kHead + row.pages + "\n</report>\n");
    const std::size_t xsl = args.find("xsl=") + 4;
    EXPECT_EQ(TempDir::read(args.substr(xsl, args.find(';', xsl) - xsl)), "<xsl/>");
    ::kill(std::atoi(TempDir::read(dir_.file("pid")).c_str()), SIGKILL);
  }
  EXPECT_EQ(fn<PrintFn>("XMLPrint")(report.c_str(), 3, 2, "", 1, 0), 9u) << "from after to";
}

}  // namespace
