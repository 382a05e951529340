// The whole client against a scripted host on 127.0.0.1: after a login by
// hand the host starts two programs, creates windows at several
// placements, retitles, hides and shows one, asks a confirmation that the
// user answers, reads a title back, and finally deletes both programs,
// which ends GUI mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QScreen>

#include "client/app/main_frame.h"
#include "client/connection/connection_manager.h"
#include "client/connection/login_dialog.h"
#include "client/navigation/menu_tree_view.h"
#include "client/protocol/interpreter.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
using namespace std::string_literals;
namespace msg = vestra::messages;

ScreenWindow* window_of(Interpreter& in, std::uint32_t program, std::uint32_t number) {
  HostProgram* p = ScreenModel::host(in.programs.find(program));
  if (!p) return nullptr;
  if (number == 1) return p->base_window.get();
  for (auto& w : p->windows)
    if (w->number == number) return w.get();
  return nullptr;
}

TEST(HostWindowsPeer, TwoProgramsPlaceRetitleHideShowAndAskTheUser) {
  vestra::test::TempDir dir;
  RawPeer peer(dir);
  const int port = peer.start({
      "send " + hex("Welcome\r\n" ESC "mpi1P1F1A\r"),
      "expect " + hex(ESC "nv10F6.5V1S;127.0.0.1\r"),
      "send " + hex(ESC "mcw10I30W5H1D;Orders\r" ESC "mcw11I30W5H9D;Stock\r"),
      "send " + hex(ESC "mpi2P2F\r"),
      "expect " + hex(ESC "nv10F6.5V1S\r"),
      "send " + hex(ESC "mcw20I20W4H5D;Second\r" ESC "maw20I;Renamed\r"),
      "send " + hex(ESC "muw20I1073741824F\r" ESC "vCN;Post the batch?\r"),
      "expect " + hex("Y\r"),
      "send " + hex(ESC "muw20I1T1073741824F\r" ESC "mgv5F20I\r"),
      "expect " + hex(ESC "nr;Renamed\r"),
      "expect " + hex("checked\r") + " 30",
      "send " + hex(ESC "mpd2P\r" ESC "mpd1P\r"),
      "drain",
  });
  ASSERT_NE(port, 0);

  ClientRun client(dir);
  client.setting("interface", "telnet,127.0.0.1:" + std::to_string(port));
  client.boxes.answer(msg::Answer::Yes);  // "Do you want to continue with the Unix Login?"
  bool window_hidden_during_box = false;
  // The confirmation: the user answers Yes; the hidden window is hidden then.
  auto previous = msg::set_responder([&](const msg::Request& r) {
    if (r.caption == "VESTRA Confirmation") {
      ScreenWindow* w = window_of(client.session().interpreter, 2, 20);
      window_hidden_during_box = w && !w->visible && w->hidden();
      EXPECT_EQ(r.text, "Post the batch?");
      EXPECT_EQ(r.buttons, msg::Buttons::YesNo);
      EXPECT_EQ(r.preselected, msg::Answer::No);
      return msg::Answer::Yes;
    }
    return msg::Answer::Yes;  // the Unix Login question
  });
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});

  ASSERT_TRUE(pump_until(
      [&] { return peer.received().find(ESC "nr;Renamed\r") != std::string::npos; }, 20000))
      << peer.status();
  QApplication::processEvents();
  EXPECT_TRUE(window_hidden_during_box);

  ASSERT_TRUE(client.session().interpreter.gui_mode);
  ScreenWindow* orders = window_of(client.session().interpreter, 1, 10);
  ScreenWindow* stock = window_of(client.session().interpreter, 1, 11);
  ScreenWindow* second = window_of(client.session().interpreter, 2, 20);
  ScreenWindow* base = window_of(client.session().interpreter, 1, 1);
  ASSERT_TRUE(orders && stock && second && base);
  EXPECT_TRUE(orders->visible && stock->visible && second->visible);
  EXPECT_FALSE(base->visible) << "the second program's arrival hid the first one's base window";
  VestraMDIWin* f_orders = QtScreenUi::frame_of(*orders);
  VestraMDIWin* f_stock = QtScreenUi::frame_of(*stock);
  VestraMDIWin* f_second = QtScreenUi::frame_of(*second);
  ASSERT_TRUE(f_orders && f_stock && f_second);
  EXPECT_TRUE(f_second->isVisible());
  EXPECT_EQ(f_second->windowTitle(), "Renamed");
  EXPECT_EQ(f_orders->windowTitle(), "Orders");
  const QSize work = client.app->main_frame()->work_area()->viewport()->size();
  EXPECT_EQ(f_orders->pos(), QPoint(0, 0));
  EXPECT_EQ(f_stock->geometry().right(), work.width() - 2);
  EXPECT_EQ(f_stock->geometry().bottom(), work.height() - 2);
  const int r = work.width() - 1, b = work.height() - 1;
  EXPECT_EQ(f_second->pos(), QPoint((r - f_second->width()) / 2, (b - f_second->height()) / 2));
  EXPECT_TRUE(client.app->main_frame()->isVisible());
  if (const char* shot = std::getenv("VESTRA_SCREENSHOT")) {
    // For a look by hand (under Xvfb with the xcb platform): the whole screen.
    QApplication::processEvents();
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromLocal8Bit(shot));
  }

  // The host goes on: both programs are deleted and GUI mode ends.
  client.app->connection()->host_send_text("checked\r");
  ASSERT_TRUE(pump_until([&] { return !client.session().interpreter.gui_mode; }, 20000))
      << peer.status();
  EXPECT_TRUE(client.session().interpreter.programs.empty());
  EXPECT_TRUE(client.session().screen.root().children.empty());
  // The menu tree's frame lives for the whole run, hidden without a menu.
  int host_frames = 0;
  for (QMdiSubWindow* sub : client.app->main_frame()->work_area()->subWindowList())
    if (!qobject_cast<TreeFrame*>(sub)) ++host_frames;
  EXPECT_LE(host_frames, 1) << "only the terminal window's frame is left";
  ASSERT_TRUE(pump_until([&] { return !peer.status().empty(); }, 20000));
  EXPECT_EQ(peer.status(), "done");
  EXPECT_EQ(peer.received(), ESC "nv10F6.5V1S;127.0.0.1\r\0" ESC "nv10F6.5V1S\r\0Y\r\0" ESC
                                 "nr;Renamed\r\0checked\r\0"s);
  msg::set_responder(previous);
  client.app.reset();
  peer.stop();
}

}  // namespace
}  // namespace veslink::peers
