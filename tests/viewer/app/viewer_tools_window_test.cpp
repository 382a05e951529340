// The viewer's tools as a person uses them, in the real window offscreen:
// Ctrl+F opens the search window, typed text and Enter, F3 and Shift+F3
// walk the matches, the page shows the marker scrolled into view, zoom and
// hold heading wait while the window is open, Esc closes it; Save As through
// its dialog in every format.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/viewer/app/viewer_window_fixture.h"
#include "viewer/app/page_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/app/viewer_session.h"
#include "viewer/tools/report_tools.h"
#include "viewer/tools/save_as_dialog.h"
#include "viewer/tools/search_window.h"

namespace repscope::app {
namespace {

using tools::SearchDirection;

// The top-level window of the given class that is shown, or null.
template <class W>
W* shown_window() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
  }
  return nullptr;
}

// Runs `act` on the modal dialog of class W as soon as it is shown.
template <class W>
void when_shown(std::function<void(W*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (W* w = shown_window<W>()) {
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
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

}  // namespace
}  // namespace repscope::app
