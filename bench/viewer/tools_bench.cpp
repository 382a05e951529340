// Tools benchmark: a generated report with a text found only on one page
// near the end. Searching it in the viewer window (offscreen, real web
// view) from Find First to the shown match, beside `grep -n` over the file;
// then zipping the report with the mail's ZIP writer, beside `zip -6`; and
// saving it as text, beside a plain copy.
//   viewer_tools_bench [megabytes] [pages] [work directory]
#include <stdlib.h>

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/viewer/bench_report.h"
#include "platform/messages/message_box.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "viewer/app/main_frame.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_app.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/report/xml_libraries.h"
#include "viewer/tools/report_tools.h"
#include "viewer/tools/search_window.h"
#include "viewer/tools/zip_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Elapsed wall time from the steady clock, so a change of the system clock during a run does not
// skew any of the timings.
double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The command runs through the shell, so the time includes starting it; a nonzero status is only
// printed to stderr, and the elapsed seconds are still returned and reported.
double run_timed(const std::string& command) {
  const auto t = Clock::now();
  const int rc = std::system(command.c_str());
  if (rc != 0) std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
  return seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  const int pages = argc > 2 ? std::atoi(argv[2]) : 20000;
  const std::string dir = argc > 3 ? argv[3] : "/tmp/repscope-tools-bench";
  // The text goes on the next to last page, so the search has to cross nearly the whole report;
  // for example, 20000 pages put it on page 19999, and one page or fewer put it on page 1.
  const int needle_page = pages > 1 ? pages - 1 : 1;
  const std::string needle = "NEEDLE-ON-ONE-PAGE";
  // Overwrite 0 keeps a platform or sandbox setting the caller already exported, while TMPDIR
  // below is always forced into the work directory.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  std::filesystem::create_directories(dir + "/tmp");
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);

  const std::string stem = dir + "/bench";
  // The size is in long long, so 200 gives 200,000,000 bytes without int overflow.
  repscope::bench::generate(stem + ".xml", megabytes * 1000 * 1000, pages, needle, needle_page);
  std::ofstream(stem + ".xsl") << repscope::bench::kStylesheet;
  const double size_mb = std::filesystem::file_size(stem + ".xml") / 1e6;
  std::printf("report: %.1f MB, %d pages, \"%s\" on page %d only\n", size_mb, pages, needle.c_str(),
              needle_page);
  // The floor of the search: one pass over the file finding the line.
  run_timed("cat '" + stem + ".xml' > /dev/null");  // the file in the page cache for both
  // The cat just before leaves the file in the page cache, so grep and the viewer's search both
  // read from memory rather than disk.
  const double grep = run_timed("grep -n '" + needle + "' '" + stem + ".xml' > /dev/null");

  // Qt requires this attribute to be set before the application object is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  vestra::urlcache::register_cache_scheme();
  QApplication app(argc, argv);
  repscope::report::XmlLibrariesScope xml;
  // Each message request is printed to stderr and answered with the dismiss answer for its
  // buttons.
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
  options.process_tag = "BENCH2";
  // The command line the viewer parses: the quoted program path, then xml, xsl and num as
  // semicolon-separated attributes.
  const std::string line = "\"" + options.program_path + "\" xml=" + stem + ".xml;xsl=" + stem +
                           ".xsl;num=" + std::to_string(pages) + ";";
  double first_search = 0, again = 0, save_text = 0;
  int found_page = 0;
  {
    // Scoped so the viewer and its window are gone before the copy and ZIP timings start.
    repscope::app::ViewerApp viewer(registry, line, options);
    if (!viewer.init_instance()) return 1;
    auto* frame = viewer.frame();
    auto* view = frame->view();
    {
      // Waits for page 1 to load; if it does not load within 60 s, the run simply goes on.
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      loaded.wait(60000);
    }
    view->refresh_tick();
    frame->run_command(repscope::ids::ID_SEARCH);
    repscope::tools::SearchWindow* search = frame->tools()->search_window();
    search->edit()->setText(QString::fromStdString(needle));
    // The spy is made before the click so a loadFinished emitted during the click is still caught;
    // a search that never loads counts the whole 60 s timeout.
    auto find = [&](repscope::tools::SearchDirection d) {
      const auto s = Clock::now();
      QSignalSpy loaded(view, &QWebEngineView::loadFinished);
      QTest::mouseClick(search->button(d), Qt::LeftButton);
      loaded.wait(60000);
      return seconds_since(s);
    };
    // The first search builds the page index over the whole report.
    first_search = find(repscope::tools::SearchDirection::First);
    found_page = frame->tools()->search().current_page();
    // The same Find First again, now with the index in place, to show its cost apart from building
    // it.
    again = find(repscope::tools::SearchDirection::First);
    const auto s = Clock::now();
    frame->tools()->save_to(dir + "/saved.txt");
    save_text = seconds_since(s);
    frame->close();
  }
  // A plain copy of the XML, as the floor to compare the text save with.
  const double copy = run_timed("cp '" + stem + ".xml' '" + dir + "/copy.xml'");

  const auto z = Clock::now();
  const repscope::report::ReportError zipped =
      repscope::tools::write_zip(dir + "/ours.zip", {stem + ".xml"});
  const double ours = seconds_since(z);
  // A failed archive is only reported; its time and size are still printed.
  if (zipped.failed()) std::fprintf(stderr, "%s", zipped.message().c_str());
  const double theirs = run_timed("cd '" + dir + "' && zip -6 -q -j theirs.zip bench.xml");
  // The archive test's time is discarded; a bad archive shows only through run_timed's message on
  // stderr.
  const double test = run_timed("unzip -tq '" + dir + "/ours.zip' > /dev/null");
  static_cast<void>(test);

  std::printf("search, Find First to the shown match (page %d): %.3f s\n", found_page,
              first_search);
  std::printf("the same search again (index built):           %.3f s\n", again);
  std::printf("grep -n over the file:                         %.3f s\n", grep);
  // MB/s is the XML size over the seconds: 200 MB in 2.0 s prints 100.0 MB/s.
  std::printf("ZIP writer (deflate, default level): %.2f s, %.1f MB/s, %.1f MB archive\n", ours,
              size_mb / ours, std::filesystem::file_size(dir + "/ours.zip") / 1e6);
  std::printf("zip -6:                              %.2f s, %.1f MB/s, %.1f MB archive\n", theirs,
              size_mb / theirs, std::filesystem::file_size(dir + "/theirs.zip") / 1e6);
  std::printf("save as text (whole report):         %.2f s (cp of the XML: %.2f s)\n", save_text,
              copy);
  // Removes everything the run wrote, including the registry and cache; the early return when
  // init_instance fails leaves the directory in place.
  std::filesystem::remove_all(dir);
  return 0;
}
