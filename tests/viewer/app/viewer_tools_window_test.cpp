// The viewer's tools as a person uses them, in the real window offscreen:
// Ctrl+F opens the search window, typed text and Enter, F3 and Shift+F3
// walk the matches, the page shows the marker scrolled into view, zoom and
// hold heading wait while the window is open, Esc closes it; Save As through
// its dialog in every format.
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "tests/viewer/app/viewer_window_fixture.h"
#include "viewer/app/page_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/app/viewer_session.h"
#include "viewer/tools/mail_dialog.h"
#include "viewer/tools/report_tools.h"
#include "viewer/tools/save_as_dialog.h"
#include "viewer/tools/search_window.h"
#include "viewer/tools/zip_dialog.h"

namespace repscope::app {
namespace {

using tools::SearchDirection;

// Runs `act` on the next dialog of class W once it is shown and its own
// event loop runs; a watcher of the application's show events, so a dialog
// that closes itself quickly is still seen.
template <class W>
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(std::function<void(W*)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* w = qobject_cast<W*>(watched)) {
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, w, [w, act = act_] { act(w); });
        deleteLater();
      }
    }
    return false;
  }

 private:
  std::function<void(W*)> act_;
};

template <class W>
void when_shown(std::function<void(W*)> act) {
  new ShowWatcher<W>(std::move(act));
}

class ToolsWindow : public ViewerWindow {
 protected:
  tools::ReportTools* tools() { return frame()->tools(); }

  // Sends a key to the shown window that has the focus and waits for a page
  // when `loads`.
  bool key_to(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              bool loads = true) {
    QSignalSpy spy(view(), &QWebEngineView::loadFinished);
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    return !loads || spy.wait(20000);
  }
};

TEST_F(ToolsWindow, SearchWithTheKeysOfADesktopViewer) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4END"));
  view()->refresh_tick();
  frame()->activateWindow();
  QTest::keyClick(frame(), Qt::Key_F, Qt::ControlModifier);
  tools::SearchWindow* search = tools()->search_window();
  ASSERT_TRUE(search && search->isVisible());
  EXPECT_EQ(search->windowTitle(), "Search");
  EXPECT_FALSE(search->isModal());
  EXPECT_FALSE(frame()->action(ids::zoom_command(125))->isEnabled());
  EXPECT_FALSE(frame()->action(ids::ID_HOLD_HEADING)->isEnabled());
  EXPECT_FALSE(frame()->action(ids::ID_ZOOM_DEFAULT)->isEnabled());

  // Enter with nothing typed: the message, no page.
  QTest::keyClick(search->edit(), Qt::Key_Return);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Please enter search text."});
  messages_.clear();

  QTest::keyClicks(search->edit(), "washers");
  ASSERT_TRUE(key_to(search->edit(), Qt::Key_Return));  // Find First
  EXPECT_EQ(frame()->page_box()->text(), "1");
  EXPECT_EQ(js("document.getElementById('Find1').innerText").toString(), "Washers");
  EXPECT_EQ(js("getComputedStyle(document.getElementById('Find1')).backgroundColor").toString(),
            "rgb(255, 255, 0)");
  ASSERT_TRUE(key_to(search->edit(), Qt::Key_F3));
  EXPECT_EQ(frame()->page_box()->text(), "2");
  ASSERT_TRUE(key_to(search->edit(), Qt::Key_F3));
  EXPECT_EQ(frame()->page_box()->text(), "3");
  ASSERT_TRUE(key_to(search->edit(), Qt::Key_F3, Qt::ShiftModifier));
  EXPECT_EQ(frame()->page_box()->text(), "2");
  EXPECT_TRUE(js("document.body.innerText").toString().contains("PAGE 2"));

  // A match far down the page is scrolled into view.
  search->edit()->setText("lot00699");
  QTest::mouseClick(search->button(SearchDirection::First), Qt::LeftButton);
  QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
  ASSERT_TRUE(loaded.wait(20000));
  // The scroll follows the load; it is waited for, not timed.
  bool scrolled = false;
  for (int i = 0; i < 100 && !scrolled; ++i) {
    scrolled = js("window.scrollX").toDouble() > 0;
    if (!scrolled) QTest::qWait(50);
  }
  EXPECT_TRUE(scrolled) << "the view scrolled to the match";
  // Past the last page: the message, the page stays.
  QTest::mouseClick(search->button(SearchDirection::Next), Qt::LeftButton);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Finished searching the document."});
  EXPECT_EQ(messages_.shown()[0].caption, "VESTRA Report Viewer Message");
  messages_.clear();
  EXPECT_EQ(frame()->page_box()->text(), "2");

  QTest::keyClick(search->edit(), Qt::Key_Escape);
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(frame()->isVisible()) << "Esc closed the search window, not the viewer";
  // Shift+F3 in the report: the window comes back and searches backwards.
  QApplication::setActiveWindow(frame());
  QTest::keyClick(frame(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_TRUE(search->isVisible());
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Finished searching the document."});
  messages_.clear();
  // The window manager gives the shown search window the focus.
  QApplication::setActiveWindow(search);
  QTest::keyClick(search->edit(), Qt::Key_Escape);
  // The page has the focus again, so the letter keys reach the commands.
  QWidget* focus = frame()->focusWidget();
  EXPECT_TRUE(focus == view() || view()->isAncestorOf(focus));
  EXPECT_TRUE(frame()->action(ids::zoom_command(125))->isEnabled());
  EXPECT_TRUE(frame()->action(ids::ID_HOLD_HEADING)->isEnabled());

  // Opening it with hold heading on drops the held heading first.
  ASSERT_TRUE(command(ids::ID_HOLD_HEADING));
  ASSERT_TRUE(command(ids::ID_SEARCH));
  EXPECT_FALSE(app_->session()->stylesheet().hold_heading());
  frame()->run_command(ids::ID_CLOSE);
  EXPECT_TRUE(files_with_tag().empty());
}

TEST_F(ToolsWindow, SaveAsThroughItsDialogInEveryFormat) {
  const std::string stem = copy_fixture("full", "invoices");
  ASSERT_TRUE(open(stem, 4, "4END"));
  view()->refresh_tick();
  fs::create_directories(dir_.file("out"));
  struct Case {
    const char* typed;
    const char* saved;
    const char* holds;
  } cases[] = {
      {"report.HTM", "report.HTM", "Page 4"},
      {"plain", "plain.html", "Page 4"},
      {"data.XML", "data.XML", "<item>4127</item>"},
      {"lines.txt", "lines.txt", "Consulting & support"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool seen = false;
    when_shown<tools::SaveAsDialog>([&](tools::SaveAsDialog* dialog) {
      seen = true;
      EXPECT_EQ(dialog->windowTitle(), "Save as");
      dialog->setDirectory(QString::fromStdString(dir_.file("out")));
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(name);
      name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    frame()->run_command(ids::ID_FILE_SAVE_AS);
    EXPECT_TRUE(seen);
    const std::string saved = dir_.file(std::string("out/") + c.saved);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_NE(TempDir::read(saved).find(c.holds), std::string::npos);
  }
  EXPECT_EQ(TempDir::read(dir_.file("out/data.XML")), TempDir::read(stem + ".xml"));
  EXPECT_EQ(frame()->pane(0)->text(), " ");
  // The report gone: the message, and nothing written.
  fs::remove(stem + ".xml");
  tools()->save_to(dir_.file("out/late.xml"));
  EXPECT_EQ(messages_.texts(),
            std::vector<std::string>{"Can't open file " + stem + ".xml to read."});
  EXPECT_FALSE(fs::exists(dir_.file("out/late.xml")));
  messages_.clear();
}

// Mail as a person sends it: the dialog's choices by clicks, the archive
// with its progress, the mail program recorded with its attachments; then a
// bundle mailed and opened again as a report.
TEST_F(ToolsWindow, MailZipsAndBundlesThroughTheMailProgram) {
  const std::string record = dir_.file("mail-args");
  const std::string script =
      dir_.write("mail.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                                "'; done\necho >> '" + record + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  setenv("VESTRA_MAIL_COMMAND", script.c_str(), 1);
  const std::string stem = copy_fixture("full", "invoices");
  ASSERT_TRUE(open(stem, 4, "4END"));
  view()->refresh_tick();
  tools()->set_zip_start_delay(0);
  EXPECT_TRUE(frame()->action(ids::ID_MAIL)->isEnabled());

  bool zip_seen = false;
  int zip_steps = 0;
  when_shown<tools::MailDialog>([&](tools::MailDialog* mail) {
    EXPECT_EQ(mail->windowTitle(), "Mail");
    EXPECT_TRUE(mail->html()->isChecked());
    QTest::mouseClick(mail->xml(), Qt::LeftButton);
    QTest::mouseClick(mail->zip(), Qt::LeftButton);
    when_shown<tools::ZipDialog>([&](tools::ZipDialog* zip) {
      zip_seen = true;
      EXPECT_EQ(zip->windowTitle(), "Compress (ZIP)");
      QObject::connect(zip->progress(), &QProgressBar::valueChanged, [&] { ++zip_steps; });
    });
    QTest::keyClick(mail, Qt::Key_Return);  // OK is the default button
  });
  frame()->run_command(ids::ID_MAIL);
  EXPECT_TRUE(zip_seen);
  EXPECT_GT(zip_steps, 0);
  const std::string pid = std::to_string(QCoreApplication::applicationPid());
  const std::string zip =
      dir_.file("tmp/tmpxml/Invoices__Q1____credits_\xE2\x82\xAC_" + pid + "_1.zip");
  EXPECT_EQ(TempDir::read(record), "--subject\nXml Report:\n--attach\n" + zip + "\n\n");
  std::FILE* p = ::popen(("unzip -tq '" + zip + "' >/dev/null; echo $?").c_str(), "r");
  ASSERT_TRUE(p);
  EXPECT_EQ(std::fgetc(p), '0') << "unzip -t accepts the archive";
  ::pclose(p);
  EXPECT_EQ(tools()->mail_type(), tools::MailType::XmlAndXsl);

  // A bundle, not compressed: the choice made last time is shown again.
  fs::remove(record);
  when_shown<tools::MailDialog>([&](tools::MailDialog* mail) {
    EXPECT_TRUE(mail->xml()->isChecked());
    EXPECT_TRUE(mail->zip()->isChecked());
    QTest::mouseClick(mail->zip(), Qt::LeftButton);
    QTest::mouseClick(mail->bundle(), Qt::LeftButton);
    EXPECT_FALSE(mail->xml()->isEnabled());
    QTest::keyClick(mail, Qt::Key_Return);
  });
  frame()->run_command(ids::ID_MAIL);
  const std::string kvr =
      dir_.file("tmp/tmpxml/Invoices__Q1____credits_\xE2\x82\xAC_" + pid + "_2.kvr");
  EXPECT_EQ(TempDir::read(record), "--subject\nXml Report:\n--attach\n" + kvr + "\n\n");
  unsetenv("VESTRA_MAIL_COMMAND");

  // The receiver opens the bundle: the same report, page 1 on screen.
  frame()->run_command(ids::ID_CLOSE);
  fs::create_directories(dir_.file("inbox"));
  fs::copy_file(kvr, dir_.file("inbox/Mailed.kvr"));
  app_ = std::make_unique<ViewerApp>(
      registry_, "\"" + options_.program_path + "\" \"" + dir_.file("inbox/Mailed.kvr") + "\"",
      options_);
  ASSERT_TRUE(app_->init_instance());
  ASSERT_TRUE(wait_loaded());
  EXPECT_EQ(TempDir::read(dir_.file("inbox/Mailed.xml")), TempDir::read(stem + ".xml"));
  EXPECT_EQ(TempDir::read(dir_.file("inbox/Mailed.xsl")), TempDir::read(stem + ".xsl"));
  EXPECT_TRUE(js("document.body.innerText").toString().contains("Invoice register"));
}

// A live report: search and save go to the thin client through the
// exchange key; this test plays the thin client's part.
TEST_F(ToolsWindow, LiveSearchAndSaveThroughTheExchange) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4", "mode=TRUE;"));
  const std::string key = "Software\\REPSCOPE\\stock";
  auto reply = [&](const std::string& body, const std::string& fields) {
    const std::string file = dir_.write("host/pages.xml", body);
    registry_.set_string(Hive::CurrentUser, key, "RequestFlag", "0");  // taken
    registry_.set_string(Hive::CurrentUser, key, "Response", fields + "TMPFILE=" + file + ";");
    registry_.set_string(Hive::CurrentUser, key, "ResponseFlag", "1");
  };

  frame()->run_command(ids::ID_SEARCH);
  tools::SearchWindow* search = tools()->search_window();
  ASSERT_TRUE(search && search->isVisible());
  QTest::keyClicks(search->edit(), "hinges");
  QTest::keyClick(search->edit(), Qt::Key_Return);
  EXPECT_EQ(value(key, "Request"), "FLAG=SEARCH;SBUF=find=first,text=hinges;");
  EXPECT_EQ(value(key, "RequestFlag"), "1");
  EXPECT_EQ(frame()->pane(0)->text(), "Search \"hinges\"");
  EXPECT_EQ(tools()->pending(), tools::kSearchFirstOperation);
  EXPECT_FALSE(search->button(SearchDirection::Next)->isEnabled()) << "one request at a time";
  tools()->poll_tick();  // no reply yet: still waiting
  EXPECT_EQ(tools()->pending(), tools::kSearchFirstOperation);
  EXPECT_TRUE(tools()->poll_timer().isActive());

  reply(
      "<page_header>PAGE 3</page_header><detail>\nA023 Hinges, 80mm\n</detail><page/>\n"
      "</report>\n",
      "FLAG=SEND;FROMPAGE=3;TOPAGE=3;");
  QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
  tools()->poll_tick();
  ASSERT_TRUE(loaded.wait(20000));
  EXPECT_EQ(tools()->pending(), tools::kNoOperation);
  EXPECT_EQ(frame()->page_box()->text(), "3");
  EXPECT_EQ(js("document.getElementById('Find1').innerText").toString(), "Hinges");
  EXPECT_EQ(value(key, "ResponseFlag"), "0");

  // The thin client comes back to the page the search started on: finished.
  QTest::keyClick(search->edit(), Qt::Key_F3);
  EXPECT_EQ(value(key, "Request"), "FLAG=SEARCH;SBUF=find=next,text=hinges;");
  reply("<detail>\nA023 Hinges, 80mm\n</detail>\n</report>\n", "FLAG=SEND;FROMPAGE=3;TOPAGE=3;");
  tools()->poll_tick();
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Finished searching the document."});
  messages_.clear();
  QTest::keyClick(search->edit(), Qt::Key_Escape);

  // Save As: all known pages are asked for, saved with the heading.
  tools()->save_to(dir_.file("live.xml"));
  EXPECT_EQ(value(key, "Request"), "FLAG=GET;FROMPAGE=1;TOPAGE=4;");
  EXPECT_EQ(frame()->pane(0)->text(), "Loading Xml Pages ...");
  // While the thin client has not taken the request, no other is posted.
  tools()->save_to(dir_.file("other.txt"));
  EXPECT_EQ(value(key, "Request"), "FLAG=GET;FROMPAGE=1;TOPAGE=4;");
  reply("<detail>\nALL PAGES\n</detail>\n</report>\n", "FLAG=SEND;FROMPAGE=1;TOPAGE=4;");
  tools()->poll_tick();
  const std::string saved = TempDir::read(dir_.file("live.xml"));
  EXPECT_NE(saved.find("<report_info>"), std::string::npos);
  EXPECT_NE(saved.find("ALL PAGES"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_.file("other.txt")));
  EXPECT_EQ(frame()->pane(0)->text(), " ");

  // Closing while a request waits asks first; No keeps the window.
  tools()->save_to(dir_.file("never.xml"));
  ASSERT_EQ(tools()->pending(), tools::kSaveXmlOperation);
  messages_.answer(vestra::messages::Answer::No);
  frame()->run_command(ids::ID_CLOSE);
  EXPECT_TRUE(frame()->isVisible());
  messages_.answer(vestra::messages::Answer::Yes);
  frame()->run_command(ids::ID_CLOSE);
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(messages_.texts(),
            std::vector<std::string>(2, "Some jobs haven't finished. Do you want to exit ?"));
  EXPECT_EQ(value(key, "EndFlag"), "1");
  messages_.clear();
}

}  // namespace
}  // namespace repscope::app
