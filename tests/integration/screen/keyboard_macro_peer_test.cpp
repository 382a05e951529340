// A keyboard macro in the whole client against a scripted host: recorded by
// example through the Keyboard Macros dialog while the user types into two
// field inputs, then played with Ctrl+F5 into the same inputs. The host must
// receive the same reply bytes from the macro as from the keys: the typed
// characters and Enter end the first input, the rest waits as typed-ahead
// keys for the second, which F4 ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/app/main_frame.h"
#include "client/prefs/keyboard_macros_dialog.h"
#include "client/screen/field_layer.h"
#include "client/screen/screen_model.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
namespace msg = vestra::messages;

constexpr int kCtrlF5Row = 16;  // SHIFT-F1..F12, then CTRL-F1..

// Opens Settings > Keyboard Macros with the keys a user presses on the main
// window; `in_dialog` runs on the shown dialog.
void open_macros_dialog(CMainFrame& frame, std::function<void(KeyboardMacrosDialog&)> in_dialog) {
  QTest::keyClick(frame.windowHandle(), Qt::Key_S, Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<KeyboardMacrosDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    seen = true;
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    in_dialog(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  QTest::keyClick(menu->windowHandle(), Qt::Key_K);
  EXPECT_TRUE(seen);
}

void type_on(CMainFrame& frame, const char* text) {
  for (const char* c = text; *c; ++c)
    QTest::keyClick(frame.windowHandle(), Qt::Key(Qt::Key_A + (*c - 'a')), Qt::NoModifier);
}

TEST(KeyboardMacroPeer, ReplayedMacroSendsTheSameRepliesAsTheKeys) {
  vestra::test::TempDir dir;
  RawPeer peer(dir);
  const std::string fresh_inputs = ESC "maf10P1I;\r" ESC "maf10P2I;\r" ESC "mif10P1I\r";
  const std::string first = ESC "nd1I10P;abc\r";
  const std::string second = ESC "nd2I10P1S;x\r";
  const int port = peer.start({
      "send " + hex("Welcome\r\n" ESC "mpi1P2F\r"),
      "expect " + hex(ESC "nv10F6.5V1S\r"),
      "send " + hex(ESC "mcw10I40W6H;Orders\r" ESC "mcf10P1I1T20W2X1Y\r" ESC "mcf10P2I1T20W2X3Y\r" +
                    fresh_inputs),
      // By the keys.
      "expect " + hex(first) + " 30",
      "send " + hex(ESC "mif10P2I\r"),
      "expect " + hex(second) + " 30",
      // By the macro.
      "send " + hex(fresh_inputs),
      "expect " + hex(first) + " 30",
      "send " + hex(ESC "mif10P2I\r"),
      "expect " + hex(second) + " 30",
      "send " + hex(ESC "mpd1P\r"),
      "drain",
  });
  ASSERT_NE(port, 0);

  ClientRun client(dir);
  client.setting("interface", "telnet,127.0.0.1:" + std::to_string(port));
  client.boxes.answer(msg::Answer::Yes);  // "Do you want to continue with the Unix Login?"
  client.start({[](LoginDialog& d) { d.press_unix_login(); }});

  // Each step runs once, inside the nested loop of the input it expects.
  int step = 0;
  QString shown_macro;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (!client.app || !client.app->session()) return;
    FieldLayer& fields = client.session().screen.fields();
    const ScreenField* f = fields.editing() ? fields.input_field() : nullptr;
    if (!f) return;
    CMainFrame& frame = *client.app->main_frame();
    if (step == 0 && f->number == 1) {
      step = 1;
      open_macros_dialog(frame, [](KeyboardMacrosDialog& d) {
        for (int i = 0; i < kCtrlF5Row; ++i)
          QTest::keyClick(d.windowHandle(), Qt::Key_Down);
        EXPECT_EQ(d.keys()->currentRow(), kCtrlF5Row);
        QTest::mouseClick(d.findChild<QPushButton*>("1097"), Qt::LeftButton);  // Capture
      });
      type_on(frame, "abc");
      QTest::keyClick(frame.windowHandle(), Qt::Key_Return);
    } else if (step == 1 && f->number == 2) {
      step = 2;
      type_on(frame, "x");
      QTest::keyClick(frame.windowHandle(), Qt::Key_F4);
    } else if (step == 2 && f->number == 1) {
      step = 3;
      // Opening the dialog again ends the capture and shows the macro.
      open_macros_dialog(frame, [&](KeyboardMacrosDialog& d) {
        shown_macro = d.shown();
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);  // OK
      });
      QTest::keyClick(frame.windowHandle(), Qt::Key_F5, Qt::ControlModifier);
    }
  });
  user.start();

  ASSERT_TRUE(pump_until([&] { return !peer.status().empty(); }, 60000)) << hex(peer.received());
  EXPECT_EQ(peer.status(), "done") << hex(peer.received());
  EXPECT_EQ(step, 3);
  EXPECT_EQ(shown_macro.toStdString(), "'a' 'b' 'c' ENTER 'x' -3");
  const std::vector<std::string> boxes = client.boxes.texts();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(boxes.end() - 2, boxes.end()),
            (std::vector<std::string>{
                "To finish capturing the keyboard macro you must select the Keyboard Macros menu "
                "option within the Settings menu again.",
                "Keyboard macro capture finished."}));
  // Both rounds sent the same bytes after the identification.
  const std::string sent = peer.received();
  const std::size_t start = sent.find(first);
  ASSERT_NE(start, std::string::npos) << hex(sent);
  // Telnet sends each CR as CR NUL.
  const std::string round = first + '\0' + second + '\0';
  EXPECT_EQ(sent.substr(start), round + round) << hex(sent);
  client.app.reset();
  peer.stop();
}

}  // namespace
}  // namespace veslink::peers
