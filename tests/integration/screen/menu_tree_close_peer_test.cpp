// Closing the main window while the host has a submenu open, in the whole
// client against a scripted host: the menu tree first backs the host out of
// the submenu with a cancel, then the close reaches the top menu as F8's
// event, in that order and nothing else.
#include <gtest/gtest.h>

#include <QTimer>

#include "client/app/main_frame.h"
#include "client/navigation/navigation_ui.h"
#include "client/protocol/interpreter.h"
#include "client/screen/screen_model.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
namespace msg = vestra::messages;

// A hidden menu window (second icon) with push buttons, one per row.
std::string menu(int number, const std::string& title,
                 const std::vector<std::pair<int, std::string>>& buttons) {
  std::string s = ESC "mcw" + std::to_string(number) + "I40W12H1073745920F;" + title + "\r";
  int row = 1;
  for (const auto& [button, caption] : buttons) {
    s += ESC "mcf" + std::to_string(number) + "P" + std::to_string(button) + "I3T1A2X" +
         std::to_string(row) + "Y16W;" + caption + "\r";
    row += 2;
  }
  return s;
}

TEST(MenuTreePeer, ClosingWithASubmenuOpenBacksOutThenSendsF8) {
  vestra::test::TempDir dir;
  RawPeer peer(dir);
  const std::string identification = ESC "nv10F6.5V1S\r";
  const int port = peer.start({
      "send " + hex("Welcome\r\n" ESC "mpi1P3F\r"),
      "expect " + hex(identification),
      // The top menu, Orders marked as chosen, and the orders submenu waiting.
      "send " +
          hex(menu(20, "Demo", {{31, "&Orders"}, {32, "&Customers"}}) + ESC "muf20P31I2048F\r" +
              menu(21, "Orders", {{41, "New order"}, {42, "List"}}) + ESC "mib21P\r"),
      "expect " + hex("\x1e") + " 30",
      // Backed out: the submenu goes and the top menu waits.
      "send " + hex(ESC "mdw21I\r" ESC "mib20P\r"),
      "expect " + hex("\x01G\r") + " 30",
      "send " + hex(ESC "mpd1P\r"),
      "close",
  });
  ASSERT_NE(port, 0);

  ClientRun client(dir);
  client.setting("interface", "telnet,127.0.0.1:" + std::to_string(port));
  client.boxes.answer(msg::Answer::Yes);
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});

  // The user closes the main window once the submenu's wait runs.
  bool closed = false;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (closed || !client.app || !client.app->session()) return;
    ScreenModel& screen = client.session().screen;
    if (!screen.find_window(21) || screen.keys.mode() == 0) return;
    closed = true;
    client.app->main_frame()->close();
  });
  timer.start();
  ASSERT_TRUE(pump_until([&] { return client.exited(); }, 30000))
      << peer.status() << " received: " << hex(peer.received());
  EXPECT_TRUE(closed);
  const std::string received = peer.received();
  const std::size_t at = received.find(identification);
  ASSERT_NE(at, std::string::npos) << hex(received);
  // Telnet sends each CR as CR NUL.
  EXPECT_EQ(hex(received.substr(at + identification.size())),
            hex(std::string("\0\x1e\x01G\r\0", 6)))
      << "the cancel first, then F8, and nothing more";
  client.app.reset();
  peer.stop();
}

}  // namespace
}  // namespace veslink::peers
