// The viewer's letter keys as a person presses them: real key events on the
// shown, active window, with the focus wherever Qt has put it. The letters
// work from the first page on, after a toolbar click, and while the page box
// has the focus, where digits still type a number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "tests/support/read_only_dir.h"
#include "tests/viewer/app/viewer_window_fixture.h"
#include "viewer/app/goto_dialog.h"
#include "viewer/app/page_box.h"
#include "viewer/app/viewer_ids.h"

namespace repscope::app {
namespace {

class ViewerKeys : public ViewerWindow {
 protected:
  // Presses a key on the window as the platform would deliver it and waits
  // for the page it loads.
  bool press(Qt::Key key) {
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    QTest::keyClick(frame()->windowHandle(), key, Qt::NoModifier);
    return loaded.wait(20000);
  }
  QString page_text() { return js("document.body.innerText").toString(); }

  QWidget* toolbar_button(int command) {
    for (QToolBar* bar : frame()->findChildren<QToolBar*>()) {
      if (QWidget* w = bar->widgetForAction(frame()->action(command))) return w;
    }
    return nullptr;
  }
};

// The page directory cannot be written: the real message box says which
// directory, why, and where the pages go instead; Enter on it closes it and
// the window pages on from beside the report.
TEST_F(ViewerKeys, PageDirectoryThatCannotBeWrittenIsToldAndThePagesStillShow) {
  const std::string stem = copy_fixture("basic", "stock");
  const std::string pages_dir = dir_.file("tmp/tmpxml");
  fs::create_directories(pages_dir);
  vestra::test::ReadOnlyDir read_only(pages_dir);
  if (!read_only.applied()) GTEST_SKIP() << "no way to make a read-only directory here";

  // The real boxes, answered by a key on the box the way a person would.
  const vestra::messages::Responder scripted = vestra::messages::set_responder({});
  QStringList shown;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle()->isExposed()) return;
    shown << box->text();
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  poll.start();
  const bool opened = open(stem, 4, "4END");
  poll.stop();
  vestra::messages::set_responder(scripted);
  ASSERT_TRUE(opened);

  ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
  const std::string text = shown.front().toStdString();
  EXPECT_EQ(text.rfind("Can't write the page files in " + pages_dir + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("beside the report in " + dir_.file("r") + "."), std::string::npos) << text;

  view()->refresh_tick();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
  ASSERT_TRUE(press(Qt::Key_N));
  EXPECT_EQ(frame()->page_box()->text(), "2");
  EXPECT_TRUE(page_text().contains("PAGE 2"));
  EXPECT_TRUE(fs::is_empty(pages_dir));
}

TEST_F(ViewerKeys, LettersWorkFromTheFirstPageAfterToolbarClicksAndBesideThePageBox) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4END"));
  view()->refresh_tick();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));

  // From the first page, with the focus where the window put it.
  struct Step {
    Qt::Key key;
    const char* page;
  };
  const Step steps[] = {{Qt::Key_L, "4"}, {Qt::Key_P, "3"}, {Qt::Key_S, "1"}, {Qt::Key_N, "2"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(press(s.key)) << QTest::toString(s.key);
    EXPECT_EQ(frame()->page_box()->text(), s.page) << QTest::toString(s.key);
    EXPECT_TRUE(page_text().contains(QString("PAGE ") + s.page));
  }
  EXPECT_NE(QApplication::focusWidget(), frame()->page_box()->edit())
      << "the page box does not take the focus on its own";

  // A toolbar click, then letters again.
  QWidget* next = toolbar_button(ids::ID_NEXT);
  ASSERT_NE(next, nullptr);
  {
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(20000));
  }
  EXPECT_EQ(frame()->page_box()->text(), "3");
  ASSERT_TRUE(press(Qt::Key_S));
  EXPECT_EQ(frame()->page_box()->text(), "1");
  QTest::mouseClick(toolbar_button(ids::ID_LAST_PAGE), Qt::LeftButton);
  ASSERT_TRUE(press(Qt::Key_P));
  EXPECT_EQ(frame()->page_box()->text(), "3");

  // Clicked into the page box: digits type a number that Enter shows, and a
  // letter still runs its command.
  QLineEdit* edit = frame()->page_box()->edit();
  QTest::mouseClick(edit, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(frame()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(frame()->windowHandle(), Qt::Key_2);
  EXPECT_EQ(edit->text(), "2");
  ASSERT_TRUE(press(Qt::Key_Return));
  EXPECT_TRUE(page_text().contains("PAGE 2"));
  ASSERT_TRUE(press(Qt::Key_N));
  EXPECT_EQ(frame()->page_box()->text(), "3");
  EXPECT_EQ(edit->text(), "3") << "the letter did not land in the box";

  // G opens Go To; the number typed there is shown.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<GoToDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_4);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
  });
  ASSERT_TRUE(press(Qt::Key_G));
  EXPECT_EQ(frame()->page_box()->text(), "4");

  // H holds the heading; Esc closes the window.
  ASSERT_TRUE(press(Qt::Key_H));
  EXPECT_TRUE(frame()->action(ids::ID_HOLD_HEADING)->isChecked());
  QTest::keyClick(frame()->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(frame()->isVisible());
}

}  // namespace
}  // namespace repscope::app
