// Live paging benchmark: the round trip of a page request in live mode, from
// the key press in the viewer window (offscreen, real web view) to the page
// shown, while the host is producing the report and after it has finished.
// A child process plays the host and the thin client with the real bridge
// code: it writes pages at the demo host's rate, publishes the count every
// 100 ms (the demo host's step between ESC mxv F 2), takes the viewer's
// requests and answers them with pages cut from the growing file; once the
// report is complete it asks endRepScope once a second, as the client's
// end-of-report wait does.
//   viewer_live_bench [requests while producing] [requests after the end] [work directory]
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages/message_box.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "tools/librepscope/bridge.h"
#include "viewer/app/main_frame.h"
#include "viewer/app/page_box.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_app.h"
#include "viewer/app/viewer_session.h"
#include "viewer/report/xml_libraries.h"
#include "viewer/tools/report_tools.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using repscope::bridge::Bridge;

constexpr int kPagesPerSecond = 250;  // the demo host: 5,000 pages in 20 s
constexpr int kFirstPages = 20;
constexpr int kHostStepMs = 100;      // the demo host's step between counts
constexpr int kEndWaitStepMs = 1000;  // the client's end-of-report wait
constexpr int kViewerPollMs = 300;    // the viewer's reply poll

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<report>\n<report_info>\n"
    "<title>Sales report</title>\n<width>80</width>\n</report_info>";

const char kStylesheet[] = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/">
<html><head><style>
@media screen { body { color: black; } }
</style></head><body>
<pre><xsl:value-of select="report/page_header"/></pre>
<pre><xsl:value-of select="report/detail"/></pre>
</body></html>
</xsl:template>
</xsl:stylesheet>
)";

std::string page_text(int n) {
  std::string s = "\n<page_header>DEMO TRADING   SALES REPORT   PAGE " + std::to_string(n) +
                  "\nREGION   PRODUCT       QTY      VALUE</page_header><detail>\n";
  for (int i = 0; i < 20; ++i)
    s += "North    Washers       " + std::to_string(100 + (n * 7 + i) % 800) + "     " +
         std::to_string((n * 13 + i) % 1000) + ".50\n";
  return s + "</detail><page/>";
}

// FLAG=GET;FROMPAGE=a;TOPAGE=b; -> a, b.
bool parse_get(const std::string& text, int& from, int& to) {
  if (text.rfind("FLAG=GET;", 0) != 0) return false;
  const auto field = [&](const char* key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key));
  };
  from = field("FROMPAGE=");
  to = field("TOPAGE=");
  return from >= 0 && to >= 0;
}

// The host and the thin client, in the child process.
int run_host(const std::string& dir, int pages) {
  vestra::registry::Registry registry(vestra::registry::Locations::single(dir + "/reg"));
  Bridge bridge(registry);
  const std::string report = dir + "/host/sales.xml";
  fs::create_directories(dir + "/host");
  std::ofstream(dir + "/host/sales.xsl") << kStylesheet;
  std::ofstream out(report, std::ios::binary);
  out << kHead;
  int written = 0;
  auto write_upto = [&](int upto) {
    for (int n = written + 1; n <= upto; ++n)
      out << page_text(n);
    written = std::max(written, upto);
    out.flush();
  };
  write_upto(kFirstPages);
  if (bridge.start(report, written) != 0) {
    std::fprintf(stderr, "the bridge did not start the viewer\n");
    return 1;
  }
  int want_from = -1, want_to = -1;
  auto take = [&] {
    std::string request;
    if (bridge.take_request(report, request) >= 0 && !parse_get(request, want_from, want_to)) {
      bridge.send_pages(report, nullptr, 0, 0);  // a search: nothing found here
    }
  };
  auto serve = [&] {
    if (want_from < 0 || std::max(want_to, 1) > written) return;
    bridge.send_pages(report, report.c_str(), want_from, want_to);
    want_from = want_to = -1;
  };
  const auto started = Clock::now();
  for (;;) {
    const int due =
        std::min(pages, kFirstPages + static_cast<int>(ms_since(started) * kPagesPerSecond / 1000));
    write_upto(due);
    const bool complete = written == pages;
    if (complete) {
      out << "\n</report>\n";
      out.flush();
    }
    const std::uint32_t r = bridge.set_pages(report, written, complete ? 1 : 0);
    if (r == repscope::bridge::kViewerClosed) return 0;
    if (r == repscope::bridge::kRequestWaiting) take();
    serve();
    if (complete) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHostStepMs));
  }
  for (;;) {
    const std::uint32_t r = bridge.end(report);
    if (r == repscope::bridge::kViewerRequest) {
      take();
      serve();
      continue;
    }
    if (r != repscope::bridge::kNotFinished) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndWaitStepMs));
  }
}

struct Figures {
  std::vector<double> ms;
  double seconds = 0;
  double median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main(int argc, char** argv) {
  const int producing = argc > 1 ? std::atoi(argv[1]) : 100;
  const int after = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::string dir = argc > 3 ? argv[3] : "/tmp/repscope-live-bench";
  fs::remove_all(dir);
  fs::create_directories(dir + "/tmp");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  setenv("TMP", (dir + "/tmp").c_str(), 1);
  // Enough pages that the host is still producing after the requests of
  // the first part (about half a second each).
  const int pages = kFirstPages + kPagesPerSecond * (producing * 6 / 10 + 20);

  // The viewer the bridge starts is this process: a stand-in program hands
  // over its command line and stays until the end.
  const std::string args_file = dir + "/viewer.args";
  const std::string stand_in = dir + "/viewer.sh";
  const std::string pid_file = dir + "/viewer.pid";
  std::ofstream(stand_in) << "#!/bin/sh\necho $$ > '" << pid_file << "'\nprintf '%s' \"$1\" > '"
                          << args_file << ".part'\nmv '" << args_file << ".part' '" << args_file
                          << "'\nexec sleep 3600\n";
  fs::permissions(stand_in, fs::perms::owner_all);
  setenv("VESTRA_REPSCOPE_PROGRAM", stand_in.c_str(), 1);

  // The host before any thread of the web engine exists.
  const pid_t host = ::fork();
  if (host == 0) _exit(run_host(dir, pages));

  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  vestra::urlcache::register_cache_scheme();
  QApplication app(argc, argv);
  repscope::report::XmlLibrariesScope xml;
  vestra::messages::set_responder([](const vestra::messages::Request& r) {
    std::fprintf(stderr, "message: %s\n", r.text.c_str());
    return vestra::messages::Answer::Yes;
  });
  std::string attributes;
  for (int i = 0; i < 600 && attributes.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(args_file);
    std::getline(in, attributes);
  }
  if (attributes.empty()) {
    std::fprintf(stderr, "the bridge started no viewer\n");
    ::kill(host, SIGKILL);
    return 1;
  }
  vestra::registry::Registry registry(vestra::registry::Locations::single(dir + "/reg"));
  repscope::app::ViewerOptions options;
  options.program_path = dir + "/repscope";
  options.desktop = {QString::fromStdString(dir + "/share"),
                     QString::fromStdString(dir + "/config")};
  options.url_cache_dir = dir + "/cache";
  options.process_tag = "LIVEbn";
  Figures growing, finished;
  int first_total = 0, last_total = 0;
  int bulk_pages = 0;
  double bulk_ms = 0;
  std::uintmax_t bulk_bytes = 0;
  {
    repscope::app::ViewerApp viewer(registry, "\"" + options.program_path + "\" " + attributes,
                                    options);
    if (!viewer.init_instance()) return 1;
    auto* frame = viewer.frame();
    auto* view = frame->view();
    {
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      loaded.wait(60000);
    }
    QTest::qWaitForWindowActive(frame);
    auto* tools = frame->tools();
    auto& report = viewer.session()->report();
    auto idle = [&] {
      for (int i = 0; i < 2000 && tools->pending() != 0; ++i)
        QTest::qWait(10);
    };
    // L: the newest page the viewer knows of, as someone watching the report grow.
    auto one = [&](Figures& f) {
      idle();
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      const auto t = Clock::now();
      QTest::keyClick(frame->windowHandle(), Qt::Key_L);
      if (tools->pending() == 0) return false;  // the thin client had not taken the last one
      if (!loaded.wait(30000)) return false;
      f.ms.push_back(ms_since(t));
      return true;
    };
    first_total = report.known_pages;
    auto t = Clock::now();
    while (static_cast<int>(growing.ms.size()) < producing && !report.finished) {
      if (!one(growing)) QTest::qWait(20);
    }
    growing.seconds = ms_since(t) / 1000;
    last_total = report.known_pages;
    // Many pages in one request while the host still writes: Save As of
    // everything known so far, from the command to the file written.
    if (!report.finished) {
      idle();
      bulk_pages = report.known_pages;
      const auto b = Clock::now();
      tools->save_to(dir + "/saved.xml");
      for (int i = 0; i < 60000 && tools->pending() != 0; ++i)
        QTest::qWait(5);
      bulk_ms = ms_since(b);
      bulk_bytes = fs::exists(dir + "/saved.xml") ? fs::file_size(dir + "/saved.xml") : 0;
    }
    // Until the host has written the last page.
    for (int i = 0; i < 3000 && !report.finished; ++i)
      QTest::qWait(50);
    idle();  // the report settings
    t = Clock::now();
    while (static_cast<int>(finished.ms.size()) < after) {
      if (!one(finished)) QTest::qWait(20);
    }
    finished.seconds = ms_since(t) / 1000;
    frame->close();
  }
  int status = 0;
  ::waitpid(host, &status, 0);
  {
    std::ifstream in(pid_file);
    pid_t stand_in_pid = 0;
    if (in >> stand_in_pid && stand_in_pid > 0) ::kill(stand_in_pid, SIGTERM);
  }

  std::printf("host: %d pages/s, count published every %d ms; viewer poll %d ms\n", kPagesPerSecond,
              kHostStepMs, kViewerPollMs);
  std::printf("while producing: %zu requests (pages %d..%d known), median %.0f ms, worst %.0f ms\n",
              growing.ms.size(), first_total, last_total, growing.median(), growing.worst());
  std::printf(
      "  floor: the first poll, %d ms; the second poll, %d ms, when the reply misses the "
      "first (the host looks every %d ms)\n",
      kViewerPollMs, 2 * kViewerPollMs, kHostStepMs);
  std::printf("  pages delivered per second while producing: %.2f\n",
              growing.ms.size() / std::max(growing.seconds, 1e-9));
  if (bulk_pages > 0) {
    std::printf("  one request for pages 1..%d (Save As, %.1f MB): %.0f ms, %.0f pages/s\n",
                bulk_pages, bulk_bytes / 1e6, bulk_ms, bulk_pages / (bulk_ms / 1000));
  }
  std::printf("after the end: %zu requests, median %.0f ms, worst %.0f ms\n", finished.ms.size(),
              finished.median(), finished.worst());
  std::printf("  bound: the client's one-second step plus a poll, %d ms\n",
              kEndWaitStepMs + kViewerPollMs);
  return 0;
}
