// The main window's work area beside the menu tree, shown offscreen with the
// real window layer: the logo right of the tree and the host's picture
// below it, white under the host's page; the main window widened for the
// tree, and a centred host window placed right of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEngineView>

#include "client/app/main_frame.h"
#include "client/app/work_area_layout.h"
#include "client/app/work_area_link.h"
#include "client/navigation/navigation_ui.h"
#include "client/navigation/qt_picture.h"
#include "client/prefs/display_style.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_layer.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "platform/registry/registry.h"
#include "platform/urlcache/url_cache.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

#define ESC "\x1b"

QImage filled(int w, int h, Qt::GlobalColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class WorkAreaBesideTheTree : public ::testing::Test {
 protected:
  WorkAreaBesideTheTree() {
    CellMetrics m;  // small fixed cells: the widened window fits any screen
    m.screen_char_width = 5;
    m.terminal_char_width = 5;
    m.screen_line_height = 12;
    m.cell_height = 14;
    style.set_metrics(m);
    // The tree as narrow as the user left it.
    registry.set_string(vestra::registry::Hive::CurrentUser, "Software\\VESTRA\\ScreenSettings",
                        "WindowSize", "90/300");
    QtScreenHooks hooks;
    hooks.first_show = [this] { main.show(); };
    hooks.tree_width = [this] { return nav ? nav->tree_width() : 0; };
    ui = std::make_unique<QtScreenUi>(model, main, *main.work_area(), registry, style,
                                      std::move(hooks));
    model.set_ui(ui.get());
    model.set_registry(&registry);
    in.message_buffer.allocate();
    in.ui.send_byte = [this](std::uint8_t b) {
      sent += static_cast<char>(b);
      return true;
    };
    screen_commands::install(in.routes, model);
    // Each wait takes the test's next step, then a cancel ends it.
    model.fields().wait_for_events = [this] {
      if (steps.empty()) return false;
      auto step = std::move(steps.front());
      steps.erase(steps.begin());
      step();
      model.keys.push(-1);
      return true;
    };
    nav = std::make_unique<NavigationUi>(model, *main.work_area(), pictures, registry);
    nav->layout_changed = [this] { ui->fit_main_window(); };
    nav->size_main_frame(1280);
    WorkAreaWin::Sources sources;
    sources.windows_shown = [this] { return model.visible_count() > 0; };
    sources.logo = [] { return filled(60, 30, Qt::red); };
    tie_work_area(*main.work_area(), *nav, std::move(sources));
    // Without the toolbar's width the host's area sets the main window's.
    model.frame.toolbar_shown = false;
    ui->bars().apply(model.frame);
    ui->fit_main_window();
  }
  ~WorkAreaBesideTheTree() override {
    in.programs.clear();
    nav.reset();
    model.fields().wait_for_events = nullptr;
    model.set_ui(nullptr);
    ui.reset();
  }

  void feed(std::string_view bytes) {
    in.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    QApplication::processEvents();
  }
  QImage grab() {
    QApplication::processEvents();
    return main.work_area()->viewport()->grab().toImage();
  }
  QSize area() const { return main.work_area()->viewport()->size(); }
  WorkAreaPlan plan(std::optional<AreaSize> picture) const {
    return plan_work_area({area().width(), area().height()}, nav->tree_width(), {60, 30}, picture);
  }
  static QPoint middle(const AreaRect& r) { return {r.left + r.width / 2, r.top + r.height / 2}; }

  vestra::test::TempDir dir;
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.path() + "/reg")};
  QtPictureDecoder decoder;
  vestra::urlcache::UrlCache cache{dir.file("cache")};
  PictureStore pictures{decoder, cache};
  DisplayStyle style;
  CharScreen screen;
  FunctionKeys keys;
  Interpreter in{screen, keys};
  ScreenModel model{in};
  CMainFrame main;
  std::unique_ptr<QtScreenUi> ui;
  std::unique_ptr<NavigationUi> nav;
  std::vector<std::function<void()>> steps;
  std::string sent;
};

// A hidden menu window of two entries and the wait that shows its tree.
const char* kMenu = ESC "mpi1P3F\r" ESC "mcw20I40W10H1073745920F;Demo\r" ESC
                        "mcf20P31I3T1A2X1Y16W;&Orders\r" ESC "mcf20P32I3T1A2X3Y16W;&Customers\r";

TEST_F(WorkAreaBesideTheTree, LogoAndPictureRightOfTheTreeAndWhiteUnderThePage) {
  ASSERT_FALSE(main.work_area()->painting()) << "no tree yet";
  const std::string picture = dir.file("picture.png");
  ASSERT_TRUE(filled(80, 40, Qt::blue).save(QString::fromStdString(picture)));
  const std::string page = dir.write("page.html", "<html><body>Welcome</body></html>");

  feed(kMenu);
  QImage logo_alone, with_picture, under_page;
  WorkAreaPlan alone_at, picture_at;
  steps.push_back([&] {
    alone_at = plan(std::nullopt);
    logo_alone = grab();
    feed(ESC "mns6F;" + picture + "\r");
    picture_at = plan(AreaSize{80, 40});
    with_picture = grab();
    feed(ESC "mns6F;" + page + "\r");
    if (QWebEngineView* view = nav->pane().view()) view->hide();  // what lies beneath it
    under_page = grab();
  });
  feed(ESC "mib20P\r");
  ASSERT_TRUE(steps.empty()) << "the wait ran";
  EXPECT_TRUE(nav->main_frame()->isVisible());
  EXPECT_TRUE(main.work_area()->painting());

  ASSERT_TRUE(alone_at.logo);
  EXPECT_GE(alone_at.logo->left, nav->tree_width()) << "the logo lies right of the tree";
  EXPECT_EQ(logo_alone.pixelColor(middle(*alone_at.logo)), QColor(Qt::red));

  ASSERT_TRUE(picture_at.logo && picture_at.picture) << "both fit in this area";
  EXPECT_EQ(with_picture.pixelColor(middle(*picture_at.logo)), QColor(Qt::red));
  EXPECT_EQ(with_picture.pixelColor(middle(*picture_at.picture)), QColor(Qt::blue));
  EXPECT_NE(with_picture.pixelColor(middle(*alone_at.logo)), QColor(Qt::red))
      << "the logo moved up for the picture";

  EXPECT_NE(under_page.pixelColor(middle(*alone_at.logo)), QColor(Qt::red));
  EXPECT_NE(under_page.pixelColor(middle(*picture_at.picture)), QColor(Qt::blue));

  // The last program goes: the tree hides, the work area paints nothing.
  feed(ESC "mpd1P\r");
  EXPECT_FALSE(main.work_area()->painting());
}

TEST_F(WorkAreaBesideTheTree, TheMainWindowWidensForTheTreeAndCentredWindowsGoRightOfIt) {
  feed(kMenu);
  int with_tree = 0, tree = 0;
  QRect placed;
  steps.push_back([&] {
    with_tree = main.width();
    tree = nav->tree_width();
    // A window centred by the host (D 0) while the tree is shown.
    feed(ESC "mcw30I30W6H0X0Y0D\r");
    if (VestraMDIWin* frame = QtScreenUi::frame_of(*model.find_window(30)))
      placed = frame->geometry();
  });
  feed(ESC "mib20P\r");
  ASSERT_TRUE(steps.empty());
  ASSERT_EQ(tree, 90);
  ASSERT_TRUE(placed.isValid());
  EXPECT_GE(placed.left(), tree) << "the host window leaves the tree free";
  const int right = area().width() - 1;
  EXPECT_EQ(placed.left(), tree + (right - tree - placed.width()) / 2);

  // The same fit without the tree is a quarter of the host's width narrower.
  const int w0 = cells_to_pixels(model.root().width.real, 5) + ui->frame_metrics().scroll_bar_width;
  main.hide();
  nav->main_frame()->hide();
  ui->fit_main_window();
  EXPECT_EQ(with_tree - main.width(), w0 / 4);
}

}  // namespace
}  // namespace veslink
