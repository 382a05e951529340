// The menu tree and the browser pane on the screen: a shown main window
// with the work area, the tree driven by keys and clicks sent to the window
// (Qt routes them to the focused or clicked widget), and the pane under the
// offscreen web engine loading a local page, then giving way to a picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include "client/navigation/navigation_ui.h"
#include "client/navigation/qt_picture.h"
#include "platform/registry/registry.h"
#include "platform/urlcache/url_cache.h"
#include "tests/client/screen/field_harness.h"
#include "tests/support/temp_dir.h"

// Before the QApplication of the test main: the web view's needs.
struct BeforeTheApplication {
  BeforeTheApplication() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  }
};
inline BeforeTheApplication before_the_application;

namespace veslink {
namespace {

#define ESC "\x1b"

// A hidden menu window; its buttons are menus (A 1, folders) or entries
// (A 8, documents).
std::string menu_window(int number, const std::string& title,
                        const std::vector<std::pair<int, std::string>>& buttons, int a = 1) {
  std::string s = ESC "mcw" + std::to_string(number) + "I40W12H1073745920F;" + title + "\r";
  int row = 1;
  for (const auto& [button, caption] : buttons) {
    s += ESC "mcf" + std::to_string(number) + "P" + std::to_string(button) + "I3T" +
         std::to_string(a) + "A2X" + std::to_string(row) + "Y16W;" + caption + "\r";
    row += 2;
  }
  return s;
}

class NavigationQtTest : public ::testing::Test {
 protected:
  NavigationQtTest() {
    h.feed(ESC "mdw10I\r");
    h.replies();
    window.setCentralWidget(area);
    window.resize(900, 600);
    nav = std::make_unique<NavigationUi>(h.model, *area, pictures, registry);
    nav->size_main_frame(1280);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::qWaitForWindowActive(&window);
  }
  ~NavigationQtTest() override {
    h.in.programs.clear();
    nav.reset();
  }

  VestraTreeWidget* tree() { return nav->main_frame()->view(); }
  // A click at the middle of an item, given to the window at that point.
  void click_item(const QString& text) {
    const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QRect r = tree()->visualItemRect(found[0]);
    const QPoint at = tree()->viewport()->mapTo(&window, r.center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
  }
  void key(Qt::Key k) { QTest::keyClick(window.windowHandle(), k); }

  vestra::test::TempDir dir;
  test::FieldHarness h{3};
  QMainWindow window;
  QMdiArea* area = new QMdiArea;
  QtPictureDecoder decoder;
  vestra::urlcache::UrlCache cache{dir.file("cache")};
  PictureStore pictures{decoder, cache};
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.path() + "/reg")};
  std::unique_ptr<NavigationUi> nav;
};

TEST_F(NavigationQtTest, KeysAndClicksOnTheWindowChooseAndCollapseNodes) {
  h.feed(menu_window(20, "Demo Trading", {{31, "&Orders"}, {32, "&Customers"}}));
  bool tree_had_focus = false;
  QStringList top;
  h.then([&] {
    tree_had_focus = tree()->hasFocus();
    for (int i = 0; i < tree()->topLevelItem(0)->childCount(); ++i)
      top << tree()->topLevelItem(0)->child(i)->text(0);
    key(Qt::Key_Down);    // from the current node (the root) to Orders
    key(Qt::Key_Return);  // a menu not yet opened: its button is pressed
  });
  h.feed(ESC "mib20P\r");
  EXPECT_TRUE(nav->main_frame()->isVisible());
  EXPECT_TRUE(tree_had_focus) << "a menu's wait gives the tree the focus";
  EXPECT_EQ(top, (QStringList{"Orders", "Customers"}));
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), "Demo Trading");
  EXPECT_EQ(h.replies(), "\\enb31I2X1Y\\r");

  // The orders menu: a click on a leaf presses its button.
  h.feed(menu_window(21, "Orders", {{41, "New order"}, {42, "Order list"}}, 8));
  bool orders_open = false;
  h.then([&] {
    QTreeWidgetItem* orders = tree()->findItems("Orders", Qt::MatchRecursive).value(0);
    orders_open =
        orders && orders->isExpanded() && orders->childCount() == 2 && orders->font(0).bold();
    click_item("Order list");
  });
  h.feed(ESC "mib21P\r");
  EXPECT_TRUE(orders_open) << "the path to the current menu is open, its node bold";
  EXPECT_EQ(h.replies(), "\\enb42I2X3Y\\r");

  // Left on the open menu's node collapses it: the host is backed out.
  h.then([&] {
    click_item("Orders");
    key(Qt::Key_Left);
  });
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(h.replies(), "\\x1e");
  // Esc in the tree is the host's Esc.
  h.feed(ESC "mdw21I\r");
  h.then([&] { key(Qt::Key_Escape); });
  h.feed(ESC "mib20P\r");
  EXPECT_EQ(h.replies(), "\\x1e");
  // F9 in the tree is F9 to the host, as in its windows.
  h.key(-14);
  h.feed(ESC "mib20P\r");
  const std::string f9 = h.replies();
  h.then([&] { key(Qt::Key_F9); });
  h.feed(ESC "mib20P\r");
  EXPECT_FALSE(f9.empty());
  EXPECT_EQ(h.replies(), f9);
  // F6 starts the local utility, as in a host window; the host hears nothing.
  int utilities = 0;
  h.model.services.start_local_utility = [&] { ++utilities; };
  h.then([&] { key(Qt::Key_F6); });
  h.feed(ESC "mib20P\r");
  EXPECT_EQ(utilities, 1);
  EXPECT_EQ(h.replies(), "\\x1e") << "only the wait's own end";
}

// A click on a tree frame that does not take the input leaves the input
// tree's frame active; outside GUI mode the tree passes its focus to the
// terminal window.
TEST_F(NavigationQtTest, OnlyTheInputTreeStaysActiveAndOutsideGuiModeTheTerminalTakesTheFocus) {
  int terminal_focused = 0;
  nav->activate_terminal = [&] { ++terminal_focused; };
  h.feed(menu_window(20, "Demo Trading", {{31, "&Orders"}, {32, "&Customers"}}));
  h.then([] {});
  h.feed(ESC "mib20P\r");
  h.replies();
  // A menu opened beside the open one has a tree of its own, the input tree.
  h.feed(menu_window(21, "Quick", {{51, "Stock"}, {52, "Prices"}}));
  ASSERT_EQ(nav->trees().trees().size(), 2u);
  TreeFrame* second = nav->frame_of(*nav->trees().trees()[1]);
  ASSERT_TRUE(second && second->isVisible());
  ASSERT_EQ(nav->trees().input_tree(), nav->trees().trees()[1].get());
  TreeFrame* main_tree = nav->main_frame();
  const QPoint title = main_tree->mapTo(&window, QPoint(main_tree->width() / 2, 6));
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, title);
  QTest::qWait(0);
  QApplication::processEvents();
  EXPECT_EQ(area->activeSubWindow(), second) << "the main tree's frame gave the activation back";
  EXPECT_EQ(terminal_focused, 0) << "in GUI mode the trees keep the focus";

  h.in.gui_mode = false;
  second->view()->clearFocus();
  // Below the two items, inside the work area.
  const QPoint inside = second->view()->viewport()->mapTo(&window, QPoint(5, 70));
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inside);
  QApplication::processEvents();
  EXPECT_TRUE(second->view()->hasFocus());
  EXPECT_GE(terminal_focused, 1) << "outside GUI mode the terminal window takes the focus";
  h.in.gui_mode = true;
}

TEST_F(NavigationQtTest, ThePaneShowsTheHostsPageBesideTheTreeAndGivesWayToAPicture) {
  const std::string page = dir.write("welcome.html",
                                     "<html><head><title>Demo welcome</title></head>"
                                     "<body><h1>Welcome</h1></body></html>");
  h.feed(ESC "mns6F;" + page + "\r");
  EXPECT_FALSE(nav->pane().view()) << "no pane before a menu tree is shown";
  h.feed(menu_window(20, "Demo Trading", {{31, "&Orders"}}));
  QWebEngineView* view = nullptr;
  bool loaded = false;
  h.then([&] {
    view = nav->pane().view();
    if (!view) return;
    QSignalSpy spy(view, &QWebEngineView::loadFinished);
    loaded = (view->title() == "Demo welcome") || spy.wait(30000);
    QTest::qWaitFor([&] { return view->title() == "Demo welcome"; }, 10000);
    key(Qt::Key_Escape);
  });
  h.feed(ESC "mib20P\r");
  ASSERT_TRUE(view) << "the tree shown, the pane is made";
  EXPECT_TRUE(loaded);
  EXPECT_EQ(view->title(), "Demo welcome");
  EXPECT_EQ(view->url(), QUrl::fromLocalFile(QString::fromStdString(page)));
  EXPECT_TRUE(view->isVisible());
  EXPECT_GE(view->x(), nav->main_frame()->geometry().right()) << "right of the menu tree";
  EXPECT_EQ(nav->pane().rules().address(), page);

  // A picture instead: the pane goes, the picture is the background.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const std::string file = dir.file("logo.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  h.feed(ESC "mns6F;" + file + "\r");
  EXPECT_FALSE(nav->pane().view());
  EXPECT_EQ(nav->pane().background().size(), QSize(40, 30));
  // And an empty value takes both away.
  h.feed(ESC "mns6F;\r");
  EXPECT_TRUE(nav->pane().background().isNull());
}

// A held button on a node is not a drag of the frame's border, even when
// the frame is resized meanwhile (the host answering the click lays the
// work area out again): only a drag that began on the frame is kept.
TEST_F(NavigationQtTest, OnlyADragOnTheFrameKeepsTheTreesWidth) {
  h.feed(menu_window(20, "Demo Trading", {{31, "&Orders"}, {32, "&Customers"}}));
  std::string kept = "none";
  h.then([&] {
    TreeFrame* frame = nav->main_frame();
    QTreeWidgetItem* item = tree()->findItems("Customers", Qt::MatchRecursive).value(0);
    ASSERT_TRUE(item);
    const QPoint on_node =
        tree()->viewport()->mapTo(&window, tree()->visualItemRect(item).center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, on_node);
    frame->resize(120, 40);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, on_node);
    if (!registry
             .get_string(vestra::registry::Hive::CurrentUser, "Software\\VESTRA\\ScreenSettings",
                         "WindowSize", kept)
             .ok())
      kept = "none";
    key(Qt::Key_Escape);
  });
  h.feed(ESC "mib20P\r");
  EXPECT_EQ(kept, "none") << "the frame's size while a node was held";
}

// The host can show its menu before the main window has first shown; the
// tree placed in the hidden start-up window takes the work area's height
// and its share of the width once the window is shown at its real size.
TEST(NavigationStart, ATreeShownBeforeTheMainWindowTakesTheWorkAreaOnceItShows) {
  vestra::test::TempDir dir;
  test::FieldHarness h{3};
  h.feed(ESC "mdw10I\r");
  h.replies();
  QMainWindow window;
  auto* area = new QMdiArea;
  window.setCentralWidget(area);
  window.resize(150, 60);  // the hidden window of start-up
  QtPictureDecoder decoder;
  vestra::urlcache::UrlCache cache{dir.file("cache")};
  PictureStore pictures{decoder, cache};
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.path() + "/reg")};
  auto nav = std::make_unique<NavigationUi>(h.model, *area, pictures, registry);
  nav->size_main_frame(1280);
  h.feed(menu_window(20, "Demo Trading", {{31, "&Orders"}, {32, "&Customers"}}));
  h.then([&] {
    window.resize(900, 600);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    TreeFrame* frame = nav->main_frame();
    ASSERT_TRUE(frame);
    const QSize work = area->viewport()->size();
    EXPECT_EQ(frame->height(), work.height());
    EXPECT_EQ(frame->width(), std::min(work.width() / 2, 1280 / 3));
    EXPECT_GT(frame->view()->viewport()->height(), 100);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  });
  h.feed(ESC "mib20P\r");
  h.in.programs.clear();
  nav.reset();
}

}  // namespace
}  // namespace veslink
