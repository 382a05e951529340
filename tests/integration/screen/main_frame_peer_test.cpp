// The main window during a host's field input, against a scripted host: the
// title follows GUI mode in and out, the connection pane names the host,
// the wait's commands are enabled on the toolbar, Alt with a letter opens a
// menu or does nothing (never types into the field), the calculator sends
// its result into the field, and the toolbar's Enter ends the input as the
// key does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/app/main_frame.h"
#include "client/prefs/calculator_dialog.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_layer.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
namespace msg = vestra::messages;

QAction* toolbar_action(QToolBar* bar, int id) {
  for (QAction* a : bar->actions())
    if (a->data().toInt() == id) return a;
  return nullptr;
}

TEST(MainFramePeer, TitleCommandsAndAccessKeysDuringAFieldInput) {
  vestra::test::TempDir dir;
  RawPeer peer(dir);
  const int port = peer.start({
      "send " + hex("Welcome\r\n" ESC "mpi1P2F\r"),
      "expect " + hex(ESC "nv10F6.5V1S\r"),
      // The window offers quick links (flag 0x100000).
      "send " +
          hex(ESC "mcw10I40W6H1048576F;Customer\r" ESC "mcf10P1I1T20W2X1Y\r" ESC "mif10P1I\r"),
      "expect " + hex(";42\r") + " 30",
      "send " + hex(ESC "mpd1P\r"),
      "pause 2",
  });
  ASSERT_NE(port, 0);
  const std::string host = "127.0.0.1:" + std::to_string(port);

  ClientRun client(dir);
  client.setting("interface", "telnet," + host);
  client.boxes.answer(msg::Answer::Yes);  // "Do you want to continue with the Unix Login?"
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});

  bool ran = false;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (ran || !client.app || !client.app->session() || !client.session().screen.fields().editing())
      return;
    ran = true;
    CMainFrame& frame = *client.app->main_frame();
    QtScreenUi& ui = *client.app->screen_ui();
    EXPECT_EQ(frame.windowTitle().toStdString(), host + " - ");

    ui.bars().refresh_enabled();
    ASSERT_TRUE(ui.bars().pane(105));
    EXPECT_EQ(ui.bars().pane(105)->text().toStdString(), host);
    QToolBar* bar = ui.bars().toolbar();
    // Help, Calculator, the four moves, Enter, OK/Finish, Cancel, the menus'
    // keys and Print Reports act on the running input.
    for (int id :
         {32782, 32825, 32777, 32776, 32826, 32778, 32774, 32773, 32772, 32789, 32849, 102}) {
      EXPECT_TRUE(frame.command_enabled(id)) << id;
      ASSERT_TRUE(toolbar_action(bar, id)) << id;
      EXPECT_TRUE(toolbar_action(bar, id)->isEnabled()) << id;
      EXPECT_FALSE(toolbar_action(bar, id)->icon().isNull()) << id;
    }
    // Every button shows on a screen 1280 pixels wide.
    EXPECT_LE(bar->sizeHint().width(), 1280);
    // The grid's commands want a tagged window with a grid, Quick Links
    // Administration its own window flag; the browser's wait for its pane.
    for (int id : {32808, 32870, 32862, 32855, 32859})
      EXPECT_FALSE(toolbar_action(bar, id)->isEnabled()) << id;
    EXPECT_TRUE(toolbar_action(bar, 32864)->isEnabled());
    // The Data Grid group's commands sit once in the menus, under Tools.
    for (int id : {32808, 32870, 32871, 32862, 32864}) {
      std::vector<QString> where;
      for (QAction* top : frame.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
          if (item->data().toInt() == id) where.push_back(top->text());
      EXPECT_EQ(where, std::vector<QString>{"&Tools"}) << id;
    }

    ScreenWindow* w = client.session().screen.find_window(10);
    ASSERT_TRUE(w);
    auto* edit = qobject_cast<QLineEdit*>(QtFieldUi::widget_of(*ScreenModel::find_field(*w, 0, 1)));
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier);  // no menu has Q or W
    QTest::keyClick(edit, Qt::Key_W, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Every menu's access key opens that menu.
    for (const auto& [key, title] : {std::pair{Qt::Key_F, "&File"},
                                     {Qt::Key_E, "&Edit"},
                                     {Qt::Key_V, "&View"},
                                     {Qt::Key_S, "&Settings"},
                                     {Qt::Key_T, "&Tools"},
                                     {Qt::Key_O, "H&ost"},
                                     {Qt::Key_H, "&Help"}}) {
      QTest::keyClick(edit, key, Qt::AltModifier);
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_TRUE(popup) << title;
      EXPECT_EQ(popup->title().toStdString(), title);
      popup->close();
    }
    EXPECT_EQ(edit->text(), "ab");
    // Alt+C: the calculator's result replaces the field's text.
    QTimer::singleShot(0, [] {
      auto* calc = qobject_cast<CalculatorDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(calc);
      QTest::keyClicks(calc, "6*7=");
      QTest::mouseClick(calc->button(1048), Qt::LeftButton);  // SEND
    });
    QTest::keyClick(edit, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(edit->text(), "42");
    // The toolbar's Enter ends the input as the Enter key.
    QTest::mouseClick(bar->widgetForAction(toolbar_action(bar, 32778)), Qt::LeftButton);
  });
  user.start();

  ASSERT_TRUE(pump_until([&] { return ran; }, 20000)) << peer.status();
  // The host ends its last program: back to terminal mode while connected.
  ASSERT_TRUE(pump_until([&] { return !client.session().interpreter.gui_mode; }, 20000))
      << hex(peer.received());
  QApplication::processEvents();
  EXPECT_EQ(client.app->main_frame()->windowTitle().toStdString(), host + " - Terminal Mode");
  ASSERT_TRUE(pump_until([&] { return !peer.status().empty(); }, 20000));
  EXPECT_EQ(peer.status(), "done") << hex(peer.received());
  client.app.reset();
  peer.stop();
}

}  // namespace
}  // namespace veslink::peers
