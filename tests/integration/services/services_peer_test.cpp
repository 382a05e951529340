// The whole client against a scripted host on 127.0.0.1, one command family
// after another as a host application uses them: a registry value written
// and read back, a CSV file written through a temporary transfer file, a
// local program started on it and waited for, the file's existence and its
// bytes sent back; and an image pushed ahead of use, then shown by a picture
// field. Replies are checked byte for byte on the wire (where telnet sends
// every carriage return as CR NUL).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "client/connection/connection_manager.h"
#include "client/connection/login_dialog.h"
#include "client/screen/field_widgets.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "client/screen/screen_win.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
using namespace std::string_literals;
namespace msg = vestra::messages;

TEST(ServicesPeer, RegistryTransferFileProgramAndFileBack) {
  vestra::test::TempDir dir, tmp, bin;
  const std::string old_tmp = std::getenv("TMP") ? std::getenv("TMP") : "";
  const std::string here = std::filesystem::current_path();
  setenv("TMP", tmp.path().c_str(), 1);
  const std::string csv = tmp.path() + "/cli" + std::to_string(::getpid()) + "_1.csv";
  // The "spreadsheet": records its argument and working directory.
  const std::string log = bin.file("opened.log");
  const std::string prog =
      bin.write("sheet", "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > '" + log + "'\nexit 0\n");
  ::chmod(prog.c_str(), 0755);

  RawPeer peer(dir);
  const int port = peer.start({
      "send " + hex(ESC "mpi1P4F\r"),
      "expect " + hex(ESC "nv10F6.5V1S\r"),
      "send " + hex(ESC "msv;/HKEY_CURRENT_USER/Software/Orders/Last\t4711\r" ESC
                        "mrv;/HKEY_CURRENT_USER/Software/Orders/Last\r"),
      "expect " + hex(ESC "nr1S\r\0" ESC "nr;4711\r"s),
      "send " + hex(ESC "mft7I1F;orders.csv\r" ESC "mft7I8F;t,order;qty\n\r" ESC
                        "mft7I19F;e,NDcxMTsxMg0K\r"),
      "expect " + hex(ESC "nr0S\r"),
      "send " + hex(ESC "mft7I4F\r" ESC "mft7I7F\r"),
      "expect " + hex(ESC "nr;" + csv + "\r"),
      "send " + hex(ESC "vxw;" + tmp.path() + ";" + prog + " " + csv + "\r"),
      "expect " + hex("0"),
      "send " + hex(ESC "mre;" + csv + "\r" ESC "dG" + csv + "\r"),
      "expect " + hex(ESC "nr1S\r\0order;qty\r\0\n4711;12\r\0\n\x04\r"s),
      "send " + hex(ESC "mft7I5F\r" ESC "mre;" + csv + "\r"),
      "expect " + hex(ESC "nr0S\r"),
      "send " + hex(ESC "mpd1P\r"),
      "drain",
  });
  ASSERT_NE(port, 0);

  ClientRun client(dir);
  client.setting("interface", "telnet,127.0.0.1:" + std::to_string(port));
  client.boxes.answer(msg::Answer::Yes);  // "Do you want to continue with the Unix Login?"
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});

  ASSERT_TRUE(pump_until([&] { return !peer.status().empty(); }, 30000)) << peer.status();
  EXPECT_EQ(peer.status(), "done");
  EXPECT_EQ(vestra::test::TempDir::read(log), tmp.path() + "\n" + csv + "\n");
  std::string stored;
  EXPECT_TRUE(
      client.reg.get_string(vestra::registry::Hive::CurrentUser, "Software\\Orders", "Last", stored)
          .ok());
  EXPECT_EQ(stored, "4711");
  EXPECT_FALSE(std::filesystem::exists(csv));
  client.app.reset();
  peer.stop();
  // ESC vx entered the host's directory, which goes with the test.
  std::filesystem::current_path(here);
  if (old_tmp.empty()) {
    unsetenv("TMP");
  } else {
    setenv("TMP", old_tmp.c_str(), 1);
  }
}

TEST(ServicesPeer, PushedPictureShownByAPictureField) {
  vestra::test::TempDir dir, cache;
  const std::string old_cache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  QImage image(12, 7, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const std::string data = png.toBase64().toStdString();

  RawPeer peer(dir);
  const int port = peer.start({
      "send " + hex(ESC "mpi1P2F\r"),
      "expect " + hex(ESC "nv10F6.5V1S\r"),
      "send " + hex(ESC "msi1F5D;banner.png\r"),
      "expect " + hex(ESC "nr0S\r"),
      "send " + hex(ESC "msi5D;banner.png\t\te," + data + "\r" ESC "msi1F5D;banner.png\r"),
      "expect " + hex(ESC "nr1S\r"),
      "send " + hex(ESC "mcw10I30W8H;Pictures\r" ESC "mcf10P40I7T1W2X1Y;f,banner.png\r" ESC
                        "msi1F0D;banner.png\r"),
      "expect " + hex(ESC "nr1S\r"),
      "expect " + hex("checked\r") + " 30",
      "send " + hex(ESC "mpd1P\r"),
      "drain",
  });
  ASSERT_NE(port, 0);
  ClientRun client(dir);
  client.setting("interface", "telnet,127.0.0.1:" + std::to_string(port));
  client.boxes.answer(msg::Answer::Yes);  // "Do you want to continue with the Unix Login?"
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});
  ASSERT_TRUE(pump_until(
      [&] { return peer.received().find(ESC "nr1S\r\0" ESC "nr1S\r"s) != std::string::npos; },
      20000))
      << peer.status();
  QApplication::processEvents();
  HostProgram* program = ScreenModel::host(client.session().interpreter.programs.find(1));
  ASSERT_TRUE(program);
  ScreenWindow* window = nullptr;
  for (auto& w : program->windows)
    if (w->number == 10) window = w.get();
  ASSERT_TRUE(window);
  ScreenWin* view = QtScreenUi::view_of(*window);
  ASSERT_TRUE(view);
  auto* picture = view->findChild<FieldPicture*>("picture 40");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->image.size(), QSize(12, 7));
  EXPECT_EQ(picture->image.pixelColor(0, 0), QColor(Qt::blue));
  // The image was kept in the client's image cache.
  EXPECT_FALSE(std::filesystem::is_empty(cache.path() + "/vestra/urlcache"));
  client.app->connection()->host_send_text("checked\r");
  ASSERT_TRUE(pump_until([&] { return !peer.status().empty(); }, 20000));
  EXPECT_EQ(peer.status(), "done");
  client.app.reset();
  peer.stop();
  if (old_cache.empty()) {
    unsetenv("XDG_CACHE_HOME");
  } else {
    setenv("XDG_CACHE_HOME", old_cache.c_str(), 1);
  }
}

}  // namespace
}  // namespace veslink::peers
