// How long a data grid takes to show a page the host sends: a grid of 40
// rows by 30 columns refreshed whole (1,200 cell texts, ESC muf each) from
// the first byte to the end of the repaint it causes, the first time and
// the median of many refreshes. With a file of page streams (written by
// browse_pages.py from the demo's customer browse) it also pages through
// them as fast as it can, as when Page Down is held, and reports pages per
// second and the resident memory along the way, which must stay flat.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen grid_refresh_bench [refreshes] [pages-file]
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/grid/grid_layer.h"
#include "client/grid/qt_grid_ui.h"
#include "client/prefs/display_style.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_layer.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "platform/registry/registry.h"

namespace {

using namespace veslink;

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(o, e);
  }
};

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

constexpr int kRows = 40, kColumns = 30;

std::string grid_bytes() {
  std::string s = "\x1bmcw10I250W45H;Grid\r\x1bmcf10P50I10T240W0X0Y41H\r";
  for (int c = 0; c < kColumns; ++c)
    s += "\x1bmcf10P" + std::to_string(100 + c) + "I11T8W" + std::to_string(c * 8) + "X0Y50M;Col " +
         std::to_string(c) + "\r";
  return s;
}

std::string refresh_bytes(int round) {
  std::string s;
  s.reserve(kRows * kColumns * 28);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      s += "\x1bmuf10P" + std::to_string(100 + c) + "I" + std::to_string(r) + "Y;R" +
           std::to_string(r + round) + " C" + std::to_string(c) + "\r";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const int refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string pages_file = argc > 2 ? argv[2] : "";

  char dir_template[] = "/tmp/grid-bench-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir)};
  CharScreen screen;
  FunctionKeys keys;
  Interpreter in{screen, keys};
  ScreenModel model{in};
  DisplayStyle style;
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.resize(1900, 1000);
  QtScreenHooks hooks;
  hooks.first_show = [&main] { main.show(); };
  QtScreenUi ui(model, main, *area, reg, style, std::move(hooks));
  model.set_ui(&ui);
  model.set_registry(&reg);
  QtFieldUi field_ui(model.fields(), style);
  model.fields().set_ui(&field_ui);
  GridLayer grids(model);
  grids.set_registry(&reg);
  grids.install();
  QtGridUi grid_ui(grids, style);
  grids.set_ui(&grid_ui);
  in.message_buffer.allocate();
  in.ui.send_byte = [](std::uint8_t) { return true; };
  screen_commands::install(in.routes, model);
  main.show();
  PaintCounter counter;
  app.installEventFilter(&counter);

  auto feed = [&in](const std::string& bytes) {
    in.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  auto settle = [&app] {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      app.processEvents(QEventLoop::AllEvents);
    }
  };
  feed("\x1bmpi1P3F\r");
  feed(grid_bytes());
  settle();

  std::vector<std::string> rounds;
  for (int i = 0; i < refreshes; ++i)
    rounds.push_back(refresh_bytes(i));
  std::vector<double> ms;
  for (int i = 0; i < refreshes; ++i) {
    counter.paints = 0;
    QElapsedTimer t;
    t.start();
    feed(rounds[static_cast<std::size_t>(i)]);
    settle();
    ms.push_back(t.nsecsElapsed() / 1e6);
    if (counter.paints == 0) {
      std::fprintf(stderr, "no repaint happened: the measurement is void\n");
      return 1;
    }
  }
  const double first = ms.front();
  std::vector<double> rest(ms.begin() + 1, ms.end());
  std::sort(rest.begin(), rest.end());
  std::printf("grid of %d x %d, %d cell texts (%zu bytes) to the end of the repaint:\n", kRows,
              kColumns, kRows * kColumns, rounds.front().size());
  std::printf("  first %.2f ms; over %zu more: median %.2f ms, fastest %.2f ms, slowest %.2f ms\n",
              first, rest.size(), rest.empty() ? 0 : rest[rest.size() / 2],
              rest.empty() ? 0 : rest.front(), rest.empty() ? 0 : rest.back());

  if (!pages_file.empty()) {
    // Pages of the demo's browse: its window, then one stream per page.
    std::ifstream in_file(pages_file, std::ios::binary);
    std::stringstream all;
    all << in_file.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> pages;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\f', at);  // a form feed between pages
      pages.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (pages.size() < 2) {
      std::fprintf(stderr, "%s holds no pages\n", pages_file.c_str());
      return 1;
    }
    feed(pages.front());  // the window, its grid and columns
    settle();
    std::vector<long> rss;
    QElapsedTimer t;
    t.start();
    const std::size_t n = pages.size() - 1;
    for (std::size_t i = 1; i <= n; ++i) {
      feed(pages[i]);
      settle();
      if (i == 1 || i == n / 4 || i == n / 2 || i == 3 * n / 4 || i == n)
        rss.push_back(resident_kib());
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("demo browse: %zu pages in %.2f s, %.0f pages per second (client side)\n", n,
                seconds, n / seconds);
    std::printf("  resident memory after 1, 1/4, 1/2, 3/4 and all pages:");
    for (long r : rss)
      std::printf(" %ld", r);
    std::printf(" KiB\n");
  }
  in.programs.clear();
  grids.set_ui(nullptr);
  model.fields().set_ui(nullptr);
  model.set_ui(nullptr);
  return 0;
}
