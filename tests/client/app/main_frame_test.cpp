// The main window shown offscreen: accelerators run their commands only when
// enabled, Alt with a letter opens the menu with that access key or does
// nothing, a hidden menu bar opens nothing, and the empty work area is white.
#include "client/app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "client/app/main_window_size.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

// Each command the fixture registers appends its id to ran when it runs, so a test sees exactly
// which commands one key press ran. The line edit sits inside a work window and holds the focus,
// standing in for a control the user is typing into.
class MainFrameKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // record(id) builds a command's action; it captures the fixture by pointer, so every action
    // writes into the same ran vector.
    auto record = [this](int id) { return [this, id] { ran.push_back(id); }; };
    auto on = [] { return true; };
    frame.add_menu("&File", {{1, "&Open", record(1), on}});
    frame.add_menu("&Settings", {{2, "&General", record(2), on}});
    // These ids get no menu text and are always enabled, so only their accelerators can reach
    // them.
    for (int id : {32842, 32856, 32854, 32855, 32858, 57643, 57635, 57634, 57637})
      frame.add_command({id, {}, record(id), on});
    // Only this command's enabled test can change: it reads stop_enabled, which starts false, so
    // Alt+S opens the Settings menu until a test sets it.
    frame.add_command({32857, {}, record(32857), [this] { return stop_enabled; }});
    edit = new QLineEdit;
    frame.add_work_window(edit)->show();
    frame.show();
    frame.activateWindow();
    // Key handling needs an active window; if the frame never becomes active the test stops here
    // instead of failing later on keys that went nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    edit->setFocus();
  }
  void TearDown() override {
    // A popup menu belongs to the application, not to the frame, so one left open by a failed
    // check is closed here before the next test.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  CMainFrame frame;
  QLineEdit* edit = nullptr;
  std::vector<int> ran;
  bool stop_enabled = false;
};

TEST_F(MainFrameKeys, AcceleratorsRunTheirCommands) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int command;
  };
  const Case cases[] = {
      {Qt::Key_C, Qt::AltModifier, 32842},        {Qt::Key_R, Qt::AltModifier, 32856},
      {Qt::Key_Home, Qt::AltModifier, 32854},     {Qt::Key_Left, Qt::AltModifier, 32855},
      {Qt::Key_Right, Qt::AltModifier, 32858},    {Qt::Key_Backspace, Qt::AltModifier, 57643},
      {Qt::Key_Delete, Qt::ShiftModifier, 57635}, {Qt::Key_Insert, Qt::ControlModifier, 57634},
      {Qt::Key_Insert, Qt::ShiftModifier, 57637},
  };
  for (const Case& c : cases) {
    // Clearing per case makes each expectation exact: Alt+C must give {32842} alone, so a key that
    // ran two commands, or none, fails and names that command's id.
    ran.clear();
    QTest::keyClick(edit, c.key, c.mods);
    EXPECT_EQ(ran, std::vector<int>{c.command}) << c.command;
  }
  // Checked after all cases: no accelerator key was also typed into the focused edit.
  EXPECT_EQ(edit->text(), "") << "no accelerator types into the control";
}

TEST_F(MainFrameKeys, AltLetterOpensItsMenuOrDoesNothing) {
  QTest::keyClick(edit, Qt::Key_V, Qt::AltModifier);  // no such menu
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(edit->text(), "");

  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title(), "&File");
  popup->close();

  // Alt+S is the browser's Stop while it can run, else the Settings menu.
  QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
  popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title(), "&Settings");
  popup->close();
  // Opening Settings ran nothing, since 32857 was still disabled.
  EXPECT_TRUE(ran.empty());
  stop_enabled = true;
  // With 32857 enabled the same Alt+S runs it instead of opening the menu: an enabled accelerator
  // wins over the access key.
  QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(ran, std::vector<int>{32857});

  // With the menu bar hidden by the host, no menu opens and nothing is typed.
  frame.menuBar()->hide();
  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(edit->text(), "");
}

// run_command returns false and runs nothing both when the enabled test returns false and when the
// id was never registered, as 4711 here.
TEST(MainFrame, DisabledCommandsDoNothingHoweverGiven) {
  CMainFrame frame;
  int runs = 0;
  frame.add_menu("&Tools", {{32842, "&Calculator", [&] { ++runs; }, [] { return false; }}});
  EXPECT_FALSE(frame.run_command(32842));
  EXPECT_FALSE(frame.run_command(4711)) << "an unknown command is disabled";
  EXPECT_EQ(runs, 0);
}

// With no work window open, the work area's viewport is grabbed and its centre pixel must be plain
// white.
TEST(MainFrame, TheEmptyWorkAreaIsWhite) {
  CMainFrame frame;
  frame.resize(400, 300);
  frame.show();
  // Lets the show and the first paint be handled before the grab.
  QApplication::processEvents();
  const QImage image = frame.work_area()->viewport()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
}

}  // namespace
}  // namespace veslink

namespace veslink {
namespace {

TEST(MainWindowSize, SavedTexts) {
  using Kind = SavedMainSize::Kind;
  struct Case {
    const char* text;
    Kind kind;
    int width, height;
  };
  // From the table: "0/0", the empty text and "none" mean Maximised; a width of 50, a height of 99
  // or a height of 0 gives None, not Maximised; non-digits are skipped, so " 1024 x/ 7a68" reads
  // as 1024 by 768; a number too large for int gives None rather than a wrapped size. Every kind
  // but Size carries 0 by 0.
  const Case cases[] = {
      {"800/600", Kind::Size, 800, 600},
      {"0/0", Kind::Maximised, 0, 0},
      {"", Kind::Maximised, 0, 0},
      {"none", Kind::Maximised, 0, 0},
      {"50/600", Kind::None, 0, 0},
      {"800/99", Kind::None, 0, 0},
      {" 1024 x/ 7a68", Kind::Size, 1024, 768},
      {"99999999999999999999999/600", Kind::None, 0, 0},  // never wraps into a size
      {"800/0", Kind::None, 0, 0},
  };
  for (const Case& c : cases) {
    const SavedMainSize s = parse_main_window_size(c.text);
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
  }
  // A maximised window is written as "0/0" whatever size is passed, and parsing reads that back as
  // Maximised.
  EXPECT_EQ(format_main_window_size(false, 800, 600), "800/600");
  EXPECT_EQ(format_main_window_size(true, 800, 600), "0/0");
}

// The size store's callbacks read and write the fixture's registry; the fit callback counts its
// calls and resizes to 640 by 480, so a test can tell a fit from a saved size.
class MainFramePlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.set_size_store({[this] { return read_main_window_size(reg); },
                          [this](bool m, int w, int h) { write_main_window_size(reg, m, w, h); },
                          [this] {
                            ++fits;
                            frame.resize(640, 480);
                          }});
  }
  std::string stored() {
    std::string text;
    reg.get_string(vestra::registry::Hive::CurrentUser, "Software\\VESTRA\\ScreenSettings",
                   "MainWindowSize", text);
    return text;
  }
  void store(const std::string& text) {
    reg.set_string(vestra::registry::Hive::CurrentUser, "Software\\VESTRA\\ScreenSettings",
                   "MainWindowSize", text);
  }
  vestra::test::TempDir dir;
  // The registry lives in a temporary directory, so each test starts with no saved size.
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir.path() + "/reg")};
  CMainFrame frame;
  int fits = 0;
};

TEST_F(MainFramePlacement, ASavedSizeIsUsedAndAResizeWhileShownIsKept) {
  store("800/600");
  frame.resize(300, 200);  // hidden: nothing is written
  EXPECT_EQ(stored(), "800/600");
  // The saved 800/600 is usable, so first_show applies it and never calls the fit callback.
  frame.first_show();
  EXPECT_EQ(frame.size(), QSize(800, 600));
  EXPECT_EQ(fits, 0);
  frame.resize(700, 500);
  // Lets the resize be handled, which is when a shown window writes its size.
  QApplication::processEvents();
  // The written size is the outer frame, decorations included, so it can differ from the 700 by
  // 500 passed to resize.
  const QSize outer = frame.frameGeometry().size();
  EXPECT_EQ(stored(), std::to_string(outer.width()) + "/" + std::to_string(outer.height()));
  // After hide_main_window a resize writes nothing, so the stored text stays as it was.
  frame.hide_main_window();
  frame.resize(900, 650);
  EXPECT_EQ(stored(), std::to_string(outer.width()) + "/" + std::to_string(outer.height()));
}

TEST_F(MainFramePlacement, ZeroSizeMaximisesAndAnUnusableSizeFits) {
  store("0/0");
  frame.first_show();
  EXPECT_TRUE(frame.isMaximized());
  EXPECT_EQ(stored(), "0/0");
  frame.hide_main_window();
  // Back to a normal, hidden window, so the second first_show does not start maximised.
  frame.showNormal();
  frame.hide();
  store("50/600");
  frame.first_show();
  // 50/600 is unusable, so the fit callback runs once and its 640 by 480 becomes the size.
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(frame.size(), QSize(640, 480));
}

}  // namespace
}  // namespace veslink
