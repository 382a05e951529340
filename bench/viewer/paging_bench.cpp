// Paging benchmark: generates a report of the asked size and page count,
// opens it in the viewer window (offscreen, real web view), and reports the
// time to page 1, to the last page the first time (the index is built over
// the whole report) and the second time, the peak memory of this process,
// and, in the same run, `cat report > /dev/null`, xsltproc on one page, and
// a plain QWebEngineView in a process of its own loading the HTML of page 1
// the viewer showed (started before and after the viewer's run is over).
//   viewer_paging_bench [megabytes] [pages] [work directory]
//   viewer_paging_bench --plain HTML   (the plain view alone: its seconds)
#include <stdlib.h>
#include <sys/wait.h>

#include <unistd.h>
#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/viewer/bench_report.h"
#include "platform/messages/message_box.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "viewer/app/main_frame.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_app.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/xml_libraries.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

long status_value(const std::string& file, const char* name) {
  std::ifstream status(file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
  }
  return -1;
}

long peak_kib() {
  return status_value("/proc/self/status", "VmHWM:");
}

// The web engine renders in helper processes started by this one; their
// peaks, summed.
long children_peak_kib() {
  long sum = 0;
  const long self = ::getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string status = entry.path().string() + "/status";
    if (status_value(status, "PPid:") == self) sum += std::max(0L, status_value(status, "VmHWM:"));
  }
  return sum;
}

// A plain web view showing one HTML file: the least any viewer needs from
// the application object to the page shown. Prints the seconds.
int plain_view(int argc, char** argv, const char* html) {
  const auto start = Clock::now();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QWebEngineView view;
  view.resize(800, 600);
  view.show();
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(html)));
  if (!loaded.wait(60000)) return 1;
  std::printf("%.3f\n", seconds_since(start));
  return 0;
}

// The plain view's start, in a fresh process (the web engine's start is
// part of what is measured).
double plain_view_seconds(const char* self, const std::string& html) {
  const std::string command = std::string("'") + self + "' --plain '" + html + "' 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (!out) return -1;
  double seconds = -1;
  if (std::fscanf(out, "%lf", &seconds) != 1) seconds = -1;
  ::pclose(out);
  return seconds;
}

double run_timed(const std::string& command) {
  const auto t = Clock::now();
  const int rc = std::system(command.c_str());
  if (rc != 0) std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
  return seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--plain") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return plain_view(argc, argv, argv[2]);
  }
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 20000;
  const std::string dir = argc > 3 ? argv[3] : "/tmp/repscope-bench";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  std::filesystem::create_directories(dir + "/tmp");
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);

  const std::string stem = dir + "/bench";
  const auto gen = Clock::now();
  repscope::bench::generate(stem + ".xml", megabytes * 1000 * 1000, pages);
  std::ofstream(stem + ".xsl") << repscope::bench::kStylesheet;
  const auto size = std::filesystem::file_size(stem + ".xml");
  std::printf("report: %.1f MB, %d pages (generated in %.2f s)\n", size / 1e6, pages,
              seconds_since(gen));

  // The viewer's own start: the application, the web engine, the window.
  const auto start = Clock::now();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  vestra::urlcache::register_cache_scheme();
  QApplication app(argc, argv);
  repscope::report::XmlLibrariesScope xml;
  vestra::messages::set_responder([](const vestra::messages::Request& r) {
    std::fprintf(stderr, "message: %s\n", r.text.c_str());
    return vestra::messages::dismiss_answer(r.buttons);
  });

  vestra::registry::Registry registry(vestra::registry::Locations::single(dir + "/reg"));
  repscope::feed::ExchangeKey key(registry, repscope::feed::ExchangeKey::path_for("bench"));
  key.create(pages, QDateTime::currentSecsSinceEpoch());

  repscope::app::ViewerOptions options;
  options.program_path = dir + "/repscope";
  options.desktop = {QString::fromStdString(dir + "/share"),
                     QString::fromStdString(dir + "/config")};
  options.url_cache_dir = dir + "/cache";
  options.process_tag = "BENCH1";
  const std::string line = "\"" + options.program_path + "\" xml=" + stem + ".xml;xsl=" + stem +
                           ".xsl;num=" + std::to_string(pages) + ";";
  long peak_first = 0;
  long helpers = 0;
  double first = 0, last_first = 0, last_second = 0;
  {
    repscope::app::ViewerApp viewer(registry, line, options);
    if (!viewer.init_instance()) return 1;
    auto* frame = viewer.frame();
    auto* view = frame->view();
    {
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      loaded.wait(60000);
    }
    first = seconds_since(start);
    peak_first = peak_kib();
    std::filesystem::copy_file(view->url().toLocalFile().toStdString(), dir + "/plain.html",
                               std::filesystem::copy_options::overwrite_existing);
    view->refresh_tick();  // the report is complete: the index is used from now on
    auto show = [&](int command) {
      const auto s = Clock::now();
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      frame->run_command(command);
      loaded.wait(60000);
      return seconds_since(s);
    };
    last_first = show(repscope::ids::ID_LAST_PAGE);
    show(repscope::ids::ID_START_PAGE);
    last_second = show(repscope::ids::ID_LAST_PAGE);
    helpers = children_peak_kib();
    frame->close();
  }
  // The same page through xsltproc, with the stylesheet the viewer used.
  const std::string page = dir + "/bench-last.xml";
  std::ofstream(page) << "";
  {
    // Cut once more with the index the viewer would use, for xsltproc.
    repscope::report::ReportHeading heading;
    repscope::report::PageIndex index;
    const repscope::report::ReportError cut = repscope::report::buildXmlPages(
        true, heading, index, stem + ".xml", page, pages, pages, pages);
    if (cut.failed()) {
      std::fprintf(stderr, "%s\n", cut.message().c_str());
      return 1;
    }
  }
  const double plain_first = plain_view_seconds(argv[0], dir + "/plain.html");
  const double plain_again = plain_view_seconds(argv[0], dir + "/plain.html");
  const double cat = run_timed("cat '" + stem + ".xml' > /dev/null");
  const double xslt =
      run_timed("xsltproc -o '" + dir + "/bench-last.html' '" + stem + ".xsl' '" + page + "'");
  std::printf("start to page 1 shown:          %.3f s\n", first);
  std::printf("plain web view, same page 1:     %.3f s, %.3f s (processes of their own)\n",
              plain_first, plain_again);
  std::printf("page %d the first time:      %.3f s (index built over the report)\n", pages,
              last_first);
  std::printf("page %d the second time:     %.3f s\n", pages, last_second);
  std::printf("cat report > /dev/null:         %.3f s\n", cat);
  std::printf("xsltproc on one page:           %.3f s\n", xslt);
  std::printf("peak memory (VmHWM) at page 1:  %ld KiB\n", peak_first);
  std::printf("peak memory (VmHWM) at the end: %ld KiB\n", peak_kib());
  std::printf("web engine helper processes:    %ld KiB (sum of their peaks)\n", helpers);
  return 0;
}
