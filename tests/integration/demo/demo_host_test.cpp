// The whole client against the demo host, as a newcomer would use it: the
// host behind a real telnet daemon (or speaking telnet itself), the login
// from the INI file that scripts/run writes, and then the sample order
// application driven by keys and clicks on the real field controls. The host
// logs every reply it received; the tests compare that log byte for byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "client/app/main_frame.h"
#include "client/grid/field_data_grid.h"
#include "client/grid/grid_dialogs.h"
#include "client/grid/grid_header.h"
#include "client/grid/grid_ids.h"
#include "client/grid/qt_grid_ui.h"
#include "client/grid/screen_views.h"
#include "client/grid/view_menu.h"
#include "client/navigation/navigation_ui.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_layer.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "client/screen/screen_win.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/peer_process.h"
#include "tests/support/shell_output.h"
#include "tests/support/temp_dir.h"

// Before the QApplication of the test main: the browser pane's web engine.
struct BeforeTheApplication {
  BeforeTheApplication() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  }
};
inline BeforeTheApplication before_the_application;

namespace veslink::peers {
namespace {

using Strings = std::vector<std::string>;
namespace msg = vestra::messages;

// The top menu and its three menus are hidden windows the client shows
// as its menu tree.
constexpr std::uint32_t kMenu = 10, kOrdersMenu = 11, kCustomersMenu = 12, kReportsMenu = 13;
constexpr std::uint32_t kForm = 20, kList = 30, kBrowse = 40;

// The demo host, behind telnetd on its pty or listening by itself.
class DemoHost {
 public:
  explicit DemoHost(const vestra::test::TempDir& dir) : dir_(dir), log_(dir.file("replies.log")) {}

  int start_behind_telnetd() {
    // telnetd -E splits its argument at blanks: the command goes into a
    // wrapper script rather than through socat's quoting.
    const std::string wrapper = dir_.write(
        "telnetd-demo.sh", "#!/bin/sh\nexec /usr/sbin/telnetd -h -E \"/usr/bin/python3 " +
                               std::string(VESTRA_DEMO_HOST) + " --pty --log " + log_ + "\"\n");
    ::chmod(wrapper.c_str(), 0755);
    return vestra::test::start_listening_peer(
        process_,
        [&](int port) {
          return Strings{"/usr/bin/socat",
                         "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                         "EXEC:" + wrapper + ",nofork"};
        },
        dir_.file("telnetd.log"));
  }

  int start_alone() {
    const std::string port_file = dir_.file("demo.port");
    if (!process_.start({"/usr/bin/python3", VESTRA_DEMO_HOST, "--listen", "0", "--port-file",
                         port_file, "--log", log_},
                        dir_.file("demo-host.out")))
      return 0;
    std::string port;
    vestra::test::wait_for([&] {
      port = vestra::test::TempDir::read(port_file);
      return !port.empty() || !process_.running();
    });
    return port.empty() ? 0 : std::stoi(port);
  }

  // The log's lines: "reply <bytes>" and "event <what the host did>".
  Strings lines() const {
    Strings out;
    std::string text = vestra::test::TempDir::read(log_);
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      if (end == std::string::npos) break;  // a line still being written
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  Strings with_prefix(const std::string& prefix) const {
    Strings out;
    for (const std::string& l : lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }
  Strings replies() const { return with_prefix("reply "); }
  Strings events() const { return with_prefix("event "); }
  bool has_event(const std::string& e) const {
    for (const std::string& l : events())
      if (l == e) return true;
    return false;
  }
  std::string log_text() const { return vestra::test::TempDir::read(log_); }
  void stop() { process_.stop(); }

 private:
  const vestra::test::TempDir& dir_;
  std::string log_;
  vestra::test::PeerProcess process_;
};

// Input waits are nested event loops: the test cannot wait outside them
// and act afterwards. A timer inside the loops takes the steps instead, each
// once the host has answered the previous one and the client waits where
// the step expects it.
class Driver {
 public:
  struct Step {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Driver(const DemoHost& host) : host_(host) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void run(std::vector<Step> steps) {
    steps_ = std::move(steps);
    since_last_act_.start();
    timer_.start();
  }
  bool stuck() const { return !done() && since_last_act_.elapsed() > 30000; }
  bool done() const { return next_ == steps_.size(); }
  // How the client's waits are abandoned when a step never comes.
  std::function<void()> give_up;
  // The step the script stands at, for a failure message.
  std::string at() const { return done() ? "done" : steps_[next_].name; }

 private:
  void tick() {
    if (stuck()) {
      // A step that never comes would leave the client in its wait for
      // good: abandon the waits so the test ends and says where it stood.
      if (give_up) give_up();
      return;
    }
    if (busy_ || done()) return;
    const std::size_t replies = host_.replies().size();
    if (replies <= replies_at_last_act_ && next_ > 0) return;  // the host has not heard yet
    if (!steps_[next_].ready()) return;
    busy_ = true;
    replies_at_last_act_ = replies;
    since_last_act_.restart();
    steps_[next_++].act();
    busy_ = false;
  }

  const DemoHost& host_;
  QTimer timer_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::size_t replies_at_last_act_ = 0;
  bool busy_ = false;
  QElapsedTimer since_last_act_;
};

class DemoHostTest : public ::testing::Test {
 protected:
  ScreenWindow* window_of(std::uint32_t number) {
    HostProgram* p = ScreenModel::host(client.session().interpreter.programs.find(1));
    if (!p) return nullptr;
    for (auto& w : p->windows)
      if (w->number == number) return w.get();
    return nullptr;
  }

  // A control of a host window by its object name ("edit 101", "button 31").
  QWidget* control(std::uint32_t window, const std::string& name) {
    ScreenWindow* w = window_of(window);
    ScreenWin* view = w ? QtScreenUi::view_of(*w) : nullptr;
    return view ? view->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  }

  ScreenField* field_of(std::uint32_t window, std::uint32_t number) {
    ScreenWindow* w = window_of(window);
    return w ? ScreenModel::find_field(*w, 0, number) : nullptr;
  }

  // The client waits for input in this field of this window.
  bool input_in(std::uint32_t window, std::uint32_t field) {
    const ScreenField* f = client.session().screen.fields().input_field();
    return f && f->number == field && f->window && f->window->number == window &&
           client.session().screen.keys.waiting();
  }

  // The client waits for an action (a button, a key) on this window.
  bool action_wait_on(std::uint32_t window) {
    const ScreenWindow* w = client.session().screen.current_window();
    return w && w->number == window &&
           client.session().screen.keys.mode() == wait_mode::kWindowAction;
  }

  void key(std::uint32_t window, const std::string& name, Qt::Key k) {
    QWidget* w = control(window, name);
    ASSERT_TRUE(w) << name;
    QTest::keyClick(w, k);
  }

  void type(std::uint32_t window, const std::string& name, const std::string& text) {
    QWidget* w = control(window, name);
    ASSERT_TRUE(w) << name;
    QTest::keyClicks(w, QString::fromStdString(text));
  }

  void click(std::uint32_t window, const std::string& name) {
    QWidget* w = control(window, name);
    ASSERT_TRUE(w) << name;
    QTest::mouseClick(w, Qt::LeftButton);
  }

  // The menu tree, as the user sees it at the left of the main window.
  QTreeWidget* menu_tree() {
    NavigationUi* n = client.app->navigation();
    return n && n->main_frame() ? n->main_frame()->view() : nullptr;
  }
  QTreeWidgetItem* tree_item(const std::string& text) {
    QTreeWidget* t = menu_tree();
    return t ? t->findItems(QString::fromStdString(text), Qt::MatchRecursive).value(0) : nullptr;
  }
  // A key to the main window: Qt gives it to the focused widget (the tree
  // while a menu waits).
  void tree_key(Qt::Key k) { QTest::keyClick(client.app->main_frame()->windowHandle(), k); }
  // Clicks the node in the main window; a menu's node (which opens the
  // menu) is then chosen with Enter, a leaf's click presses its button.
  void choose(const std::string& text) {
    // A user clicks what is on the screen: on a loaded machine the host can
    // wait for its menu before the main window has first been shown and laid
    // out, and a click then would land where the tree is not yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client.app->main_frame(), 20000));
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = tree_item(text);
    ASSERT_TRUE(item) << text;
    QTreeWidget* t = menu_tree();
    const QPoint at =
        t->viewport()->mapTo(client.app->main_frame(), t->visualItemRect(item).center());
    QTest::mouseClick(client.app->main_frame()->windowHandle(), Qt::LeftButton, {}, at);
    if (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) tree_key(Qt::Key_Return);
  }

  std::string edit_text(std::uint32_t window, std::uint32_t field) {
    auto* e = qobject_cast<QLineEdit*>(control(window, "edit " + std::to_string(field)));
    return e ? e->text().toStdString() : "<no edit>";
  }

  // An installation whose Util directory holds the bridge and the viewer,
  // where veslink looks for them beside its own bin directory.
  void install_with_the_bridge() {
    std::filesystem::create_directories(dir.file("inst/bin"));
    std::filesystem::create_directories(dir.file("inst/Util"));
    for (const char* name : {"librepscope.so", "repscope"}) {
      std::filesystem::create_symlink(std::string(VESTRA_UTIL_DIR) + "/" + name,
                                      dir.file(std::string("inst/Util/") + name));
    }
    client.program_path = dir.file("inst/bin/veslink");
  }

  // The exchange key the bridge made for the one report of this run.
  static bool find_exchange_key(vestra::registry::Registry& exchange, std::string& key) {
    std::vector<std::string> keys;
    exchange.list_subkeys(vestra::registry::Hive::CurrentUser, "Software\\REPSCOPE", keys);
    for (const std::string& k : keys)
      key = "Software\\REPSCOPE\\" + k;
    return !key.empty();
  }

  // Reports -> Sales report through the tree; once the host has handed the
  // report on, the user backs out and logs out while it goes on growing.
  void start_sales_report_and_log_out(Driver& d) {
    d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
    d.run(
        {{"reports", [&] { return action_wait_on(kMenu); }, [&] { choose("Reports"); }},
         {"report", [&] { return action_wait_on(kReportsMenu); }, [&] { choose("Sales report"); }},
         {"back",
          [&] {
            return action_wait_on(kReportsMenu) && !host.with_prefix("event sales report ").empty();
          },
          [&] { tree_key(Qt::Key_Escape); }},
         {"exit", [&] { return action_wait_on(kMenu); }, [&] { tree_key(Qt::Key_Escape); }}});
  }

  // The INI file scripts/run writes: veslink logs in as the demo user.
  void start_client(int port) {
    ASSERT_NE(port, 0) << "the demo host never listened";
    const std::string ini =
        dir.write("demo.INI", "l=telnet\nhost=127.0.0.1:" + std::to_string(port) +
                                  "\ndef_username=demo\ndef_password=demo\n");
    client.start({[](LoginDialog& d) { d.press_login(); }}, {ini});
  }
  bool run_to_the_end(Driver& driver) {
    return pump_until([&] { return driver.stuck() || (driver.done() && host.has_event("end")); },
                      90000) &&
           !driver.stuck();
  }

  vestra::test::TempDir dir;
  DemoHost host{dir};
  ClientRun client{dir};
};

TEST_F(DemoHostTest, OrderEnteredListScrolledAndLogoutThroughTelnetd) {
  start_client(host.start_behind_telnetd());
  // OK to the message, Yes to "Save order 1013 for Acme Ltd?".
  client.boxes.answer(msg::Answer::Ok);
  client.boxes.answer(msg::Answer::Yes);
  std::string opened_customer, double_clicked_customer;
  Driver d(host);
  d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  d.run({
      // The menu tree: Orders opens its menu, a click on "New order".
      {"orders", [&] { return action_wait_on(kMenu); }, [&] { choose("Orders"); }},
      {"new order", [&] { return action_wait_on(kOrdersMenu); }, [&] { choose("New order"); }},
      // The form: Enter leaves the empty customer, F4 asks to save.
      {"enter on customer", [&] { return input_in(kForm, 101); },
       [&] { key(kForm, "edit 101", Qt::Key_Return); }},
      {"F4 on item", [&] { return input_in(kForm, 102); },
       [&] { key(kForm, "edit 102", Qt::Key_F4); }},
      // The message, then the input is back in the customer field.
      {"customer", [&] { return input_in(kForm, 101); },
       [&] {
         type(kForm, "edit 101", "Acme Ltd");
         key(kForm, "edit 101", Qt::Key_Tab);
       }},
      {"item", [&] { return input_in(kForm, 102); },
       [&] {
         type(kForm, "edit 102", "Rope");
         key(kForm, "edit 102", Qt::Key_Tab);
       }},
      {"quantity", [&] { return input_in(kForm, 103); },
       [&] {
         type(kForm, "edit 103", "25");  // replaces the selected 1
         key(kForm, "edit 103", Qt::Key_Tab);
       }},
      {"click Express", [&] { return input_in(kForm, 111); }, [&] { click(kForm, "radio 112"); }},
      {"tab from the delivery", [&] { return input_in(kForm, 112); },
       [&] { key(kForm, "radio 112", Qt::Key_Tab); }},
      {"space on gift wrap", [&] { return input_in(kForm, 121); },
       [&] { key(kForm, "check 121", Qt::Key_Space); }},
      {"tab from gift wrap", [&] { return input_in(kForm, 121); },
       [&] { key(kForm, "check 121", Qt::Key_Tab); }},
      {"tab from invoice", [&] { return input_in(kForm, 122); },
       [&] { key(kForm, "check 122", Qt::Key_Tab); }},
      {"notes and OK", [&] { return input_in(kForm, 104); },
       [&] {
         type(kForm, "edit 104", "Ring first");
         click(kForm, "button 131");
       }},
      // Back in the orders menu: the order list.
      {"order list", [&] { return action_wait_on(kOrdersMenu); }, [&] { choose("Order list"); }},
      // Tab is the host's key, not a move to the next button (which would
      // have pressed it).
      {"tab in the list", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Tab); }},
      // Nine rows down: the eight visible rows end, the area scrolls by one.
      {"down 1", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 2", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 3", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 4", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 5", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 6", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 7", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 8", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      {"down 9", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Down); }},
      // A click on the row that shows order 1005 makes it current; Enter opens it.
      {"click a row", [&] { return action_wait_on(kList); },
       [&] {
         // After two scrolls the rows' fields have moved up by two: the
         // fields first made for window row 6 now show row 4.
         click(kList, "prompt 241");
       }},
      {"open", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Return); }},
      {"leave the order", [&] { return input_in(kForm, 101); },
       [&] {
         opened_customer = edit_text(kForm, 101);
         key(kForm, "edit 101", Qt::Key_Escape);
       }},
      // A double click on the row of order 1007 (window row 6) opens it.
      {"double-click a row", [&] { return action_wait_on(kList); },
       [&] {
         QWidget* row = control(kList, "prompt 261");
         ASSERT_TRUE(row);
         QTest::mouseDClick(row, Qt::LeftButton);
       }},
      {"leave the second order", [&] { return input_in(kForm, 101); },
       [&] {
         double_clicked_customer = edit_text(kForm, 101);
         key(kForm, "edit 101", Qt::Key_Escape);
       }},
      {"close the list", [&] { return action_wait_on(kList); },
       [&] { key(kList, "button 61", Qt::Key_Escape); }},
      // Exit is in the top menu: the tree backs the host out of the orders
      // menu first.
      {"exit", [&] { return action_wait_on(kOrdersMenu); }, [&] { choose("Exit"); }},
  });
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();

  Strings expected{
      "\\env10F6.5V1S\\r",
      "\\enb36I2X1Y\\r",
      "\\enb31I2X1Y\\r",
      "\\end101I20P;\\r",
      "\\end102I20P1S;\\r",
      "\\end101I20P;Acme Ltd\\r",
      "\\end102I20P;Rope\\r",
      "\\end103I20P;25\\r",
      "\\enmp112I4X9Y\\r",
      "\\enr9S\\r",
      "\\enr32S\\r",
      "\\enr9S\\r",
      "\\enr9S\\r",
      "\\end104I20P128S131F;Ring first\\r",
      "Y\\r",
      "\\enb32I2X3Y\\r",
      "\\x09",
  };
  for (int i = 0; i < 9; ++i)
    expected.push_back("\\x0a");
  const Strings got = host.replies();
  ASSERT_GT(got.size(), expected.size()) << host.log_text();
  EXPECT_EQ(Strings(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
  // Then the list's clicks, whose columns depend on where in the cell the
  // pointer was: a click on row 4, Enter, Esc in the form; a double click
  // on row 6 (any press before it is a click on the same row), Esc twice,
  // then Exit: a cancel backs out of the orders menu, and Exit is pressed.
  std::string rest;
  for (std::size_t i = expected.size(); i < got.size(); ++i)
    rest += got[i] + "\n";
  EXPECT_TRUE(std::regex_match(
      rest, std::regex(R"(\\enmr50I\d+X4Y\\r\n\\r\n\\x1e\n(\\enmr50I\d+X6Y\\r\n)*)"
                       R"(\\enmR50I\d+X6Y\\r\n\\x1e\n\\x1e\n\\x1e\n\\enb33I2X7Y\\r\n)")))
      << rest;

  EXPECT_TRUE(host.has_event("invalid Please enter the customer's name."));
  EXPECT_TRUE(host.has_event(
      "saved 1013 customer=Acme Ltd item=Rope quantity=25 delivery=Express gift_wrap=True "
      "invoice_mail=False notes=Ring first"));
  EXPECT_EQ(opened_customer, "Atlas Books");           // order 1005
  EXPECT_EQ(double_clicked_customer, "City Council");  // order 1007
  // The boxes the user saw: the message, then the question.
  ASSERT_EQ(client.boxes.shown().size(), 2u);
  EXPECT_EQ(client.boxes.shown()[0].caption, "VESTRA Message");
  EXPECT_EQ(client.boxes.shown()[0].text, "Please enter the customer's name.");
  EXPECT_EQ(client.boxes.shown()[1].caption, "VESTRA Confirmation");
  EXPECT_EQ(client.boxes.shown()[1].text,
            "Save order 1013 for Acme Ltd?\n\n(CANCEL returns to the last field)");

  // The last program went: GUI mode ends, and the host closes the line.
  ASSERT_TRUE(pump_until(
      [&] { return !client.session().interpreter.gui_mode && !client.connected(); }, 20000));
  host.stop();
}

TEST_F(DemoHostTest, ValidationPutsTheInputBackIntoTheFaultyFieldOnItsOwnTelnet) {
  start_client(host.start_alone());
  // OK to the three messages, Yes to "Discard the changes to this order?".
  for (int i = 0; i < 3; ++i)
    client.boxes.answer(msg::Answer::Ok);
  client.boxes.answer(msg::Answer::Yes);
  std::vector<bool> focused_after_message;
  auto focused = [&](std::uint32_t field) {
    QWidget* e = control(kForm, "edit " + std::to_string(field));
    focused_after_message.push_back(e && e->hasFocus());
  };
  Driver d(host);
  d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  d.run({
      {"orders", [&] { return action_wait_on(kMenu); }, [&] { choose("Orders"); }},
      {"new order", [&] { return action_wait_on(kOrdersMenu); }, [&] { choose("New order"); }},
      {"F4 at once", [&] { return input_in(kForm, 101); },
       [&] { key(kForm, "edit 101", Qt::Key_F4); }},
      {"customer again", [&] { return input_in(kForm, 101); },
       [&] {
         focused(101);
         type(kForm, "edit 101", "Acme");
         key(kForm, "edit 101", Qt::Key_F4);
       }},
      {"item", [&] { return input_in(kForm, 102); },
       [&] {
         focused(102);
         type(kForm, "edit 102", "Rope");
         key(kForm, "edit 102", Qt::Key_Tab);
       }},
      {"quantity 0", [&] { return input_in(kForm, 103); },
       [&] {
         type(kForm, "edit 103", "0");
         key(kForm, "edit 103", Qt::Key_F4);
       }},
      {"quantity again", [&] { return input_in(kForm, 103); },
       [&] {
         focused(103);
         // Shift+Tab goes back with the text (window flag 0x40000).
         type(kForm, "edit 103", "x");
         QTest::keyClick(control(kForm, "edit 103"), Qt::Key_Backtab, Qt::ShiftModifier);
       }},
      {"cancel", [&] { return input_in(kForm, 102); },
       [&] { key(kForm, "edit 102", Qt::Key_Escape); }},
      // Esc in the tree is Esc to the host: out of the orders menu, then out.
      {"back", [&] { return action_wait_on(kOrdersMenu); }, [&] { tree_key(Qt::Key_Escape); }},
      {"exit", [&] { return action_wait_on(kMenu); }, [&] { tree_key(Qt::Key_Escape); }},
  });
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();

  EXPECT_EQ(host.replies(), (Strings{
                                "\\env10F6.5V1S\\r",
                                "\\enb36I2X1Y\\r",
                                "\\enb31I2X1Y\\r",
                                "\\end101I20P1S;\\r",
                                "\\end101I20P1S;Acme\\r",
                                "\\end102I20P;Rope\\r",
                                "\\end103I20P1S;0\\r",
                                "\\end103I20P256S;x\\r",
                                "\\x1e",
                                "Y\\r",
                                "\\x1e",
                                "\\x1e",
                            }));
  EXPECT_EQ(client.boxes.texts(),
            (Strings{"Please enter the customer's name.", "Please enter the item ordered.",
                     "The quantity must be a whole number from 1 to 999.",
                     "Discard the changes to this order?"}));
  EXPECT_EQ(focused_after_message, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(host.has_event("order 1013 cancelled"));
  ASSERT_TRUE(pump_until([&] { return !client.connected(); }, 20000));
  host.stop();
}

TEST_F(DemoHostTest, PrintAnOrderAndExportTheListToCsv) {
  // Slave printing into a file; the desktop's opener is a recording script.
  const std::string printed = dir.file("printed.txt");
  client.setting("slave_type", "file");
  client.setting("slave_name", printed);
  client.setting("slave_delay", "0");
  vestra::test::TempDir tmp, bin;
  const std::string opened = bin.file("opened.log");
  const std::string opener =
      bin.write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + "'\n");
  ::chmod(opener.c_str(), 0755);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::string old_tmp = std::getenv("TMP") ? std::getenv("TMP") : "";
  setenv("PATH", (bin.path() + ":" + old_path).c_str(), 1);
  setenv("TMP", tmp.path().c_str(), 1);
  const std::string csv = tmp.path() + "/cli" + std::to_string(::getpid()) + "_1.csv";

  start_client(host.start_alone());
  Driver d(host);
  d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  d.run({
      {"orders", [&] { return action_wait_on(kMenu); }, [&] { choose("Orders"); }},
      {"list", [&] { return action_wait_on(kOrdersMenu); }, [&] { choose("Order list"); }},
      {"print", [&] { return action_wait_on(kList); }, [&] { click(kList, "button 64"); }},
      {"export", [&] { return action_wait_on(kList) && host.has_event("printed 1001"); },
       [&] { key(kList, "button 61", Qt::Key_X); }},
      {"close",
       [&] { return action_wait_on(kList) && !host.with_prefix("event exported").empty(); },
       [&] { key(kList, "button 61", Qt::Key_Escape); }},
      {"back", [&] { return action_wait_on(kOrdersMenu); }, [&] { tree_key(Qt::Key_Escape); }},
      {"exit", [&] { return action_wait_on(kMenu); }, [&] { tree_key(Qt::Key_Escape); }},
  });
  const bool finished = run_to_the_end(d);
  setenv("PATH", old_path.c_str(), 1);
  if (old_tmp.empty()) {
    unsetenv("TMP");
  } else {
    setenv("TMP", old_tmp.c_str(), 1);
  }
  ASSERT_TRUE(finished) << "stopped at: " << d.at() << "\n" << host.log_text();

  EXPECT_EQ(host.replies(),
            (Strings{"\\env10F6.5V1S\\r", "\\enb36I2X1Y\\r", "\\enb32I2X3Y\\r", "\\enb64I44X11Y\\r",
                     "x", "\\enr0S\\r", "\\enr;" + csv + "\\r", "0", "\\x1e", "\\x1e", "\\x1e"}));
  EXPECT_EQ(vestra::test::TempDir::read(printed),
            "DEMO TRADING - DELIVERY NOTE\r\n\r\nOrder:     1001\r\nCustomer:  Harbour "
            "Supplies\r\nItem:      Rope, 20 m\r\nQuantity:  3\r\nDelivery:  Standard\r\n\f");
  const std::string exported = vestra::test::TempDir::read(csv);
  EXPECT_EQ(exported.substr(0, exported.find("\r\n", exported.find("\r\n") + 2) + 2),
            "number,customer,item,quantity,delivery,gift_wrap,invoice_mail,notes\r\n"
            "1001,Harbour Supplies,\"Rope, 20 m\",3,Standard,False,True,\r\n");
  EXPECT_EQ(vestra::test::TempDir::read(opened), csv + "\n");
  ASSERT_TRUE(pump_until([&] { return !client.connected(); }, 20000));
  host.stop();
  // The export was the user's to keep: it outlives the program.
  EXPECT_TRUE(std::filesystem::exists(csv));
}

// The menu tree walked by the user, with the demo's page in the browser
// pane beside it: a menu opened, its node collapsed (the host backs out),
// another opened, and Exit chosen from inside it (backed out, then pressed).
TEST_F(DemoHostTest, MenuTreeWalkedBesideTheDemoPage) {
  start_client(host.start_alone());
  QStringList top, customers_path;
  std::string page;
  auto pane_title = [&] {
    NavigationUi* n = client.app->navigation();
    QWebEngineView* v = n ? n->pane().view() : nullptr;
    return v && v->isVisible() ? v->title().toStdString() : std::string();
  };
  Driver d(host);
  d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  d.run({
      {"customers", [&] { return action_wait_on(kMenu) && pane_title() == "Demo Trading"; },
       [&] {
         QTreeWidgetItem* root = menu_tree()->topLevelItem(0);
         top << root->text(0);
         for (int i = 0; i < root->childCount(); ++i)
           top << root->child(i)->text(0);
         page = client.app->navigation()->pane().view()->url().fileName().toStdString();
         choose("Customers");
       }},
      {"collapse customers", [&] { return action_wait_on(kCustomersMenu); },
       [&] {
         QTreeWidgetItem* c = tree_item("Customers");
         customers_path << QString::number(c->isExpanded()) << QString::number(c->font(0).bold());
         for (int i = 0; i < c->childCount(); ++i)
           customers_path << c->child(i)->text(0);
         choose("Customers");  // a menu that is open: the click only selects it
         tree_key(Qt::Key_Left);
       }},
      {"orders", [&] { return action_wait_on(kMenu); }, [&] { choose("Orders"); }},
      {"exit from the orders menu", [&] { return action_wait_on(kOrdersMenu); },
       [&] { choose("Exit"); }},
  });
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();
  EXPECT_EQ(top, (QStringList{"Demo Trading", "Orders", "Customers", "Reports", "Exit"}));
  EXPECT_EQ(page, "welcome.html");
  EXPECT_EQ(customers_path, (QStringList{"1", "1", "Customer browse"}))
      << "the open menu's node: expanded, bold, its buttons below it";
  EXPECT_EQ(host.replies(), (Strings{"\\env10F6.5V1S\\r", "\\enb37I2X3Y\\r", "\\x1e",
                                     "\\enb36I2X1Y\\r", "\\x1e", "\\enb33I2X7Y\\r"}));
  EXPECT_EQ(host.with_prefix("event menu "), (Strings{"12", "back", "11", "back", "exit"}));
  ASSERT_TRUE(pump_until([&] { return !client.connected(); }, 20000));
  host.stop();
}

// Runs `act` on the next modal dialog of this type once it is shown.
template <typename Dialog>
void when_shown(std::function<void(Dialog&)> act) {
  auto* poll = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!d && ++*tries < 500) return;
    poll->stop();
    poll->deleteLater();
    if (d) act(*d);
  });
  poll->start(10);
}

TEST_F(DemoHostTest, CustomerBrowseSortsFiltersEditsAndKeepsItsViewAcrossARestart) {
  const int port = host.start_behind_telnetd();
  start_client(port);
  auto header_click = [&](int section, int id) {
    client.app->grid_ui()->menu_answer = [id](GridColumn&, QMenu&) { return id; };
    ScreenWindow* w = window_of(kBrowse);
    auto* grid = QtScreenUi::view_of(*w)->findChild<FieldDataGrid*>();
    ASSERT_TRUE(grid);
    GridHeader* h = grid->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionPosition(section) + 5, h->height() / 2));
  };
  auto view_command = [&](const char* text) {
    auto* menu = client.app->main_frame()->menuBar()->findChild<QMenu*>("view menu");
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
      if (a->text() == text) a->trigger();
  };
  Driver d(host);
  d.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  d.run({
      {"customers", [&] { return action_wait_on(kMenu); }, [&] { choose("Customers"); }},
      {"browse", [&] { return action_wait_on(kCustomersMenu); },
       [&] { choose("Customer browse"); }},
      {"sort by name", [&] { return action_wait_on(kBrowse); },
       [&] { header_click(1, grid_ids::kNewAscending); }},
      {"filter the city",
       [&] { return action_wait_on(kBrowse) && host.has_event("browse sort 100000 rows"); },
       [&] {
         when_shown<ColumnFilterDlg>([](ColumnFilterDlg& f) {
           QTest::keyClicks(f.value(), "Oslo");
           QTest::keyClick(&f, Qt::Key_Return);
         });
         header_click(2, grid_ids::kFilter);
       }},
      {"page down",
       [&] { return action_wait_on(kBrowse) && host.events().back().find("browse filter") == 0; },
       [&] { key(kBrowse, "button 71", Qt::Key_PageDown); }},
      {"edit a name", [&] { return action_wait_on(kBrowse); },
       [&] { click(kBrowse, "button 71"); }},
      {"type the name", [&] { return input_in(kBrowse, 62); },
       [&] {
         type(kBrowse, "edit 62", "Zed Test");
         key(kBrowse, "edit 62", Qt::Key_Return);
       }},
      {"save the view and close", [&] { return action_wait_on(kBrowse); },
       [&] {
         when_shown<SaveScreenViewDlg>([](SaveScreenViewDlg& v) {
           QTest::keyClicks(v.edit(), "Oslo");
           QTest::keyClick(&v, Qt::Key_Return);
         });
         view_command("&Save As");
         view_command("Make Current View The &Default");
         key(kBrowse, "button 71", Qt::Key_Escape);
       }},
      {"exit", [&] { return action_wait_on(kCustomersMenu); }, [&] { choose("Exit"); }},
  });
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();
  const Strings replies = host.replies();
  auto has = [&replies](const std::string& r) {
    return std::find(replies.begin(), replies.end(), r) != replies.end();
  };
  EXPECT_TRUE(has("\\eno62I1F\\r")) << host.log_text();
  EXPECT_TRUE(has("\\enf63I1F;Oslo\\r")) << host.log_text();
  bool edited = false;
  for (const std::string& e : host.events())
    edited = edited || std::regex_match(e, std::regex("browse name C\\d{6} Zed Test"));
  EXPECT_TRUE(edited) << host.log_text();
  const std::string view_key = "Software\\VESTRA\\ScreenSettings\\demo\\customers";
  std::string initial, sort, filter;
  ASSERT_TRUE(
      client.reg.get_string(vestra::registry::Hive::CurrentUser, view_key, "InitialView", initial)
          .ok());
  EXPECT_EQ(initial, "Oslo");
  ASSERT_TRUE(
      client.reg
          .get_string(vestra::registry::Hive::CurrentUser, view_key + "\\Oslo", "SortCols", sort)
          .ok());
  EXPECT_EQ(sort, "11/1 ");
  ASSERT_TRUE(client.reg
                  .get_string(vestra::registry::Hive::CurrentUser, view_key + "\\Oslo",
                              "FilterValues_38", filter)
                  .ok());
  EXPECT_EQ(filter, "Oslo");
  ASSERT_TRUE(pump_until([&] { return !client.connected(); }, 20000));

  // A new client: the browse opens in its default view, and the host, asking
  // for the grid's view, sorts and filters as before.
  const std::size_t before = host.replies().size();
  client.app.reset();
  // The login dialog has opened before in this run: its next opening logs in.
  client.start(std::vector<ClientRun::DialogAction>(client.forms.size() + 1,
                                                    [](LoginDialog& d) { d.press_login(); }),
               {dir.file("demo.INI")});
  Driver again(host);
  again.give_up = [&] { client.session().screen.fields().cancel_requests(); };
  again.run({
      {"customers", [&] { return action_wait_on(kMenu); }, [&] { choose("Customers"); }},
      {"browse", [&] { return action_wait_on(kCustomersMenu); },
       [&] { choose("Customer browse"); }},
      {"close", [&] { return action_wait_on(kBrowse); },
       [&] { key(kBrowse, "button 71", Qt::Key_Escape); }},
      {"exit", [&] { return action_wait_on(kCustomersMenu); }, [&] { choose("Exit"); }},
  });
  ASSERT_TRUE(pump_until(
                  [&] {
                    return again.stuck() || (again.done() && host.events().back() == "end" &&
                                             host.replies().size() > before + 3);
                  },
                  90000) &&
              !again.stuck())
      << "stopped at: " << again.at() << "\n"
      << host.log_text();
  const Strings second = host.replies();
  std::string rest;
  for (std::size_t i = before; i < second.size(); ++i)
    rest += second[i] + "\n";
  EXPECT_NE(
      rest.find("\\enf\\r\n\\enf63I1F;Oslo\\r\n\\enf1F\\r\n\\eno\\r\n\\eno62I1F\\r\n\\eno1F\\r\n"),
      std::string::npos)
      << rest;
  EXPECT_EQ(client.app->views()->current(*window_of(kMenu)), "") << "the menu has no views";
  ASSERT_TRUE(pump_until([&] { return !client.connected(); }, 20000));
  host.stop();
}

// The whole chain: the demo host behind telnetd writes its sales report and
// drives the viewer through veslink's bridge library, which starts the real
// repscope from the installation's Util directory. The test asks for a page
// the host has not written yet (as the viewer does, in the exchange key),
// receives it once written, then closes the viewer mid-report: the host
// hears 0x7FFF0001... through F 2 and ends the report.
TEST_F(DemoHostTest, SalesReportLiveThroughTheBridgeAndTheViewer) {
  install_with_the_bridge();
  vestra::registry::Registry exchange(vestra::registry::Locations::from_environment());
  auto value = [&](const std::string& k, const char* name) {
    std::string v;
    exchange.get_string(vestra::registry::Hive::CurrentUser, k, name, v);
    return v;
  };
  std::string exchange_key;  // the exchange key, once the bridge has made it
  auto find_key = [&] { return find_exchange_key(exchange, exchange_key); };
  auto total = [&] { return std::atoi(value(exchange_key, "TOTALPAGE").c_str()); };

  start_client(host.start_behind_telnetd());
  Driver d(host);
  start_sales_report_and_log_out(d);
  ASSERT_TRUE(pump_until([&] { return find_key() && total() >= 20; }, 30000)) << host.log_text();
  const int asked = total() + 400;  // not written yet
  ASSERT_LT(asked, 5000);
  exchange.set_string(
      vestra::registry::Hive::CurrentUser, exchange_key, "Request",
      "FLAG=GET;FROMPAGE=" + std::to_string(asked) + ";TOPAGE=" + std::to_string(asked) + ";");
  exchange.set_string(vestra::registry::Hive::CurrentUser, exchange_key, "RequestFlag", "1");
  ASSERT_TRUE(pump_until([&] { return value(exchange_key, "ResponseFlag") == "1"; }, 30000))
      << host.log_text();
  const std::string response = value(exchange_key, "Response");
  EXPECT_EQ(response.rfind("FLAG=SEND;FROMPAGE=" + std::to_string(asked) + ";", 0), 0u) << response;
  EXPECT_GE(total(), asked) << "answered once written";
  const std::size_t at = response.find("TMPFILE=");
  ASSERT_NE(at, std::string::npos);
  const std::string delivered =
      vestra::test::TempDir::read(response.substr(at + 8, response.find(';', at) - at - 8));
  EXPECT_NE(delivered.find("PAGE " + std::to_string(asked) + "\n"), std::string::npos);

  // The user closes the viewer while the report still grows.
  exchange.set_string(vestra::registry::Hive::CurrentUser, exchange_key, "EndFlag", "1");
  ASSERT_TRUE(pump_until([&] { return !host.with_prefix("event sales report ").empty(); }, 30000))
      << host.log_text();
  EXPECT_EQ(host.with_prefix("event sales report "), Strings{"closed while growing"});
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();
  // The viewer the bridge started (a child of this process) is ours to end.
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string stat = vestra::test::TempDir::read(e.path().string() + "/stat");
    const std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    const int parent = std::atoi(stat.c_str() + paren + 4);
    const std::string line = vestra::test::TempDir::read(e.path().string() + "/cmdline");
    if (parent == ::getpid() && line.find("mode=TRUE;") != std::string::npos) {
      ::kill(std::atoi(e.path().filename().c_str()), SIGTERM);
    }
  }
}

// A virtual X display for the programs this test starts (the test itself
// stays offscreen): Xvfb picks its own display number.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const vestra::test::TempDir& dir) : out_(dir.file("xvfb.out")) {
    if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool"))
      return;
    if (!process_.start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp"},
                        out_))
      return;
    vestra::test::wait_for([&] {
      const std::string n = vestra::test::TempDir::read(out_);
      if (n.empty() || n.back() != '\n') return false;
      display_ = ":" + n.substr(0, n.size() - 1);
      return true;
    });
  }
  const std::string& display() const { return display_; }

 private:
  std::string out_;
  std::string display_;
  vestra::test::PeerProcess process_;
};

// Environment values for the programs started from here on, restored after.
class ChildEnvironment {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ChildEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The whole chain once more, with the real viewer on a virtual display:
// the user deletes the report in repscope while the host still produces it
// (D, then Return for Yes to "Remove the report ?", or to the question that
// also says jobs have not finished). The viewer sets EndFlag
// 2; the bridge hears it at the next count (F 2), removes the exchange key
// and answers 8; the host stops producing and drops its files.
TEST_F(DemoHostTest, SalesReportDeletedInTheViewerStopsTheHost) {
  VirtualDisplay x(dir);
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb or no xdotool";
  ChildEnvironment env;
  env.set("DISPLAY", x.display());
  env.set("QT_QPA_PLATFORM", "xcb");
  install_with_the_bridge();
  vestra::registry::Registry exchange(vestra::registry::Locations::from_environment());
  std::string exchange_key;
  auto find_key = [&] { return find_exchange_key(exchange, exchange_key); };
  start_client(host.start_behind_telnetd());
  Driver d(host);
  start_sales_report_and_log_out(d);
  ASSERT_TRUE(pump_until(find_key, 30000)) << host.log_text();
  const std::string key_path = exchange_key;

  // The repscope the bridge started (a child of this process), 0 when none runs.
  auto viewer = [&]() -> int {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      const std::string stat = vestra::test::TempDir::read(e.path().string() + "/stat");
      const std::size_t paren = stat.rfind(')');
      if (paren == std::string::npos || stat.size() < paren + 4) continue;
      const int parent = std::atoi(stat.c_str() + paren + 4);
      const std::string line = vestra::test::TempDir::read(e.path().string() + "/cmdline");
      if (parent == ::getpid() && stat[paren + 2] != 'Z' &&
          line.find("mode=TRUE;") != std::string::npos)
        return std::atoi(e.path().filename().c_str());
    }
    return 0;
  };
  // The user, on the virtual display: finds the viewer's window, presses D
  // and confirms with Return once "Remove the report ?" shows. A thread of
  // its own, like a person beside the client: the client may be inside its
  // end-of-report wait meanwhile (a slow machine lets the host finish first).
  // A key lost on a loaded machine is pressed again; a user who gives up
  // ends the viewer, so that the client's wait ends and the test says why.
  auto user = std::async(std::launch::async, [&viewer] {
    auto xdotool = [](const std::string& args) {
      return vestra::test::shell_output("timeout 10 xdotool " + args + " 2>&1");
    };
    // The first window id that a search lists; a window that goes away
    // during the search makes xdotool print an X error instead: ask again.
    auto find_window = [&](const std::string& name, int ms) {
      std::string found;
      vestra::test::wait_for(
          [&] {
            std::istringstream lines(xdotool("search --onlyvisible --name '" + name + "'"));
            for (std::string line; found.empty() && std::getline(lines, line);)
              if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                found = line;
            if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return !found.empty();
          },
          ms);
      return found;
    };
    auto give_up = [&](const std::string& why) {
      if (const int left = viewer()) ::kill(left, SIGTERM);
      return why;
    };
    const std::string window = find_window("Sales report", 60000);
    if (window.empty()) return give_up("no viewer window");
    for (int attempt = 0; attempt < 3; ++attempt) {
      xdotool("windowfocus --sync " + window + " key d");
      // With a page request of the viewer still unanswered (a loaded
      // machine), the same question comes under the viewer's message caption
      // and says that jobs have not finished.
      if (!find_window("^(Confirm Report Delete|VESTRA Report Viewer Message)$", 20000).empty()) {
        xdotool("key Return");
        return std::string();
      }
    }
    return give_up("no confirmation box");
  });
  ASSERT_TRUE(pump_until([&] { return !host.with_prefix("event sales report ").empty(); }, 150000))
      << host.log_text();
  EXPECT_EQ(user.get(), "");
  // Deleted while the host still writes (F 2 hears it), or after the last
  // page (the end-of-report wait hears it): the host stops either way.
  const Strings outcome = host.with_prefix("event sales report ");
  EXPECT_TRUE(outcome == Strings{"deleted while growing"} || outcome == Strings{"deleted"})
      << outcome.front();
  EXPECT_FALSE(exchange.key_exists(vestra::registry::Hive::CurrentUser, key_path).ok())
      << "the bridge removed the exchange key";
  ASSERT_TRUE(run_to_the_end(d)) << "stopped at: " << d.at() << "\n" << host.log_text();
  EXPECT_TRUE(pump_until([&] { return viewer() == 0; }, 30000));
  if (const int left = viewer()) ::kill(left, SIGTERM);
}

}  // namespace
}  // namespace veslink::peers
