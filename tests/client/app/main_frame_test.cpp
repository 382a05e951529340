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

namespace veslink {
namespace {

class MainFrameKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    auto record = [this](int id) { return [this, id] { ran.push_back(id); }; };
    auto on = [] { return true; };
    frame.add_menu("&File", {{1, "&Open", record(1), on}});
    frame.add_menu("&Settings", {{2, "&General", record(2), on}});
    for (int id : {32842, 32856, 32854, 32855, 32858, 57643, 57635, 57634, 57637})
      frame.add_command({id, {}, record(id), on});
    frame.add_command({32857, {}, record(32857), [this] { return stop_enabled; }});
    edit = new QLineEdit;
    frame.add_work_window(edit)->show();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    edit->setFocus();
  }
  void TearDown() override {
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
    ran.clear();
    QTest::keyClick(edit, c.key, c.mods);
    EXPECT_EQ(ran, std::vector<int>{c.command}) << c.command;
  }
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
  EXPECT_TRUE(ran.empty());
  stop_enabled = true;
  QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(ran, std::vector<int>{32857});

  // With the menu bar hidden by the host, no menu opens and nothing is typed.
  frame.menuBar()->hide();
  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(edit->text(), "");
}

TEST(MainFrame, DisabledCommandsDoNothingHoweverGiven) {
  CMainFrame frame;
  int runs = 0;
  frame.add_menu("&Tools", {{32842, "&Calculator", [&] { ++runs; }, [] { return false; }}});
  EXPECT_FALSE(frame.run_command(32842));
  EXPECT_FALSE(frame.run_command(4711)) << "an unknown command is disabled";
  EXPECT_EQ(runs, 0);
}

TEST(MainFrame, TheEmptyWorkAreaIsWhite) {
  CMainFrame frame;
  frame.resize(400, 300);
  frame.show();
  QApplication::processEvents();
  const QImage image = frame.work_area()->viewport()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
}

}  // namespace
}  // namespace veslink
