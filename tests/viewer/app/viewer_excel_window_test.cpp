// The Excel command as a person uses it: E in the window, the wizard's steps
// by clicks and keys, the rows sent over a private session bus to the real
// sink, which writes the workbook that openpyxl reads back.
#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWizard>
#include <functional>

#include "tests/support/peer_process.h"
#include "tests/support/shell_output.h"
#include "tests/viewer/app/viewer_window_fixture.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/excel/column_ruler.h"
#include "viewer/excel/excel_command.h"
#include "viewer/excel/heading_lines.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/report_tools.h"

namespace repscope::app {
namespace {

using vestra::test::PeerProcess;

using vestra::test::shell_output;

// Runs `step` on each modal window as it is shown, in order, while `action`
// runs (the wizard's exec and the dialogs it opens).
void with_modals(std::vector<std::function<void(QWidget*)>> steps,
                 const std::function<void()>& action) {
  auto remaining = std::make_shared<std::vector<std::function<void(QWidget*)>>>(std::move(steps));
  auto last = std::make_shared<QWidget*>(nullptr);
  QTimer poll;
  poll.setInterval(20);
  auto pending = std::make_shared<bool>(false);
  QObject::connect(&poll, &QTimer::timeout, [remaining, last, pending] {
    QWidget* modal = QApplication::activeModalWidget();
    if (*pending || !modal || remaining->empty() || !modal->isVisible() || modal == *last) return;
    auto step = remaining->front();
    remaining->erase(remaining->begin());
    *last = modal;
    *pending = true;
    // Run outside this slot, so the poll goes on while the step waits in a
    // window of its own.
    QTimer::singleShot(0, modal, [step, modal, pending] {
      *pending = false;
      step(modal);
      // A step that failed leaves its window open: close it so the test ends.
      if (::testing::Test::HasFatalFailure() && modal->isVisible()) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      }
    });
  });
  poll.start();
  action();
  poll.stop();
  EXPECT_TRUE(remaining->empty()) << remaining->size() << " modal steps not reached";
}

void click(QWizard* w, QWizard::WizardButton b) {
  QTest::mouseClick(w->button(b), Qt::LeftButton);
}

class ExcelWindow : public ViewerWindow {
 protected:
  void SetUp() override {
    ViewerWindow::SetUp();
    const std::string address = "unix:path=" + dir_.file("bus");
    ASSERT_TRUE(bus_.start(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
        dir_.file("bus.log")));
    ASSERT_TRUE(vestra::test::wait_for([&] {
      struct stat st;
      return stat(dir_.file("bus").c_str(), &st) == 0;
    }));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    opener_ = dir_.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + dir_.file("opened") + "\n");
    chmod(opener_.c_str(), 0755);
  }
  void TearDown() override {
    // The sink was started by the viewer; it leaves when its bus goes.
    bus_.stop();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ViewerWindow::TearDown();
  }
  // The program that opens ".xls" files, as the desktop would register it.
  void register_sink(const std::string& program) {
    registry_.set_string(Hive::ClassesRoot, ".xls", "", "Vestra.Sheet");
    registry_.set_string(
        Hive::ClassesRoot, "Vestra.Sheet\\shell\\open\\command", "",
        program + " --idle-exit 30 --dir " + dir_.file("books") + " --open " + opener_ + " \"%1\"");
  }
  excel::ExcelExportCommand& excel() { return *frame()->excel(); }
  void press_e() { QTest::keyClick(frame(), Qt::Key_E); }
  // Waits with the window's events running: its watch ends the export.
  static bool wait_events(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QTest::qWait(10);
    }
    return true;
  }
  bool wait_exported() {
    return wait_events([&] { return !excel().running(); }, 60000) &&
           wait_events([&] { return !TempDir::read(dir_.file("opened")).empty(); }, 10000);
  }
  std::string workbook() {
    return shell_output(std::string(VESXLS_READER) + " '" + dir_.file("books/Book1.xlsx") +
                        "' 2>&1");
  }

  PeerProcess bus_;
  std::string opener_;
};

TEST_F(ExcelWindow, FullReportThroughTheWizardToAWorkbook) {
  const std::string stem = copy_fixture("full", "invoices");
  ASSERT_TRUE(open(stem, 3, "3END"));
  register_sink(VESXLS_PROGRAM);
  excel().worker().settle_ms = 0;
  ASSERT_TRUE(frame()->action(ids::ID_EXCEL)->isEnabled());
  with_modals({[](QWidget* m) {
                auto* w = qobject_cast<QWizard*>(m);
                ASSERT_TRUE(w);
                EXPECT_EQ(w->windowTitle(), "Export to Excel Wizard");
                EXPECT_EQ(w->currentPage()->title(), "Select Pages to Export");
                // The title stands on the banner, in its font.
                EXPECT_FALSE(w->pixmap(QWizard::BannerPixmap).isNull());
                QLabel* title = nullptr;
                for (QLabel* l : w->findChildren<QLabel*>())
                  if (l->isVisible() && l->text() == "Select Pages to Export") title = l;
                ASSERT_TRUE(title);
                EXPECT_EQ(title->font().family(), "Arial");
                // A range beyond the report is refused with its message.
                auto* to = w->currentPage()->findChild<QLineEdit*>("1083");
                to->selectAll();
                QTest::keyClicks(to, "9");
                click(w, QWizard::NextButton);
                EXPECT_EQ(w->currentId(), 0);
                to->selectAll();
                QTest::keyClicks(to, "3");
                click(w, QWizard::NextButton);
                click(w, QWizard::NextButton);  // a new template
                EXPECT_EQ(w->currentPage()->title(), "Select Report Columns to Export");
                // None chosen yet: the step says so.
                click(w, QWizard::NextButton);
                EXPECT_EQ(w->currentId(), 2);
                QTest::mouseClick(w->currentPage()->findChild<QPushButton*>("addAll"),
                                  Qt::LeftButton);
                click(w, QWizard::NextButton);
                EXPECT_EQ(w->currentPage()->title(), "Choose Report Output Format");
                auto* merge = w->currentPage()->findChild<QWidget*>("merge");
                QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(8, merge->height() / 2));
                click(w, QWizard::FinishButton);
              }},
              [&] { press_e(); });
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"Please enter correct page range.", "Please select columns.",
                                      "Save the template ?"}));
  messages_.clear();
  ASSERT_TRUE(wait_exported());
  const std::string book = workbook();
  // The page header's values lead every line; the column names are bold;
  // amounts are numbers, item numbers too.
  EXPECT_NE(book.find("A1 s company bold"), std::string::npos) << book;
  EXPECT_NE(book.find("D1 s item bold"), std::string::npos) << book;
  EXPECT_NE(book.find("A2 s ACME Wholesale"), std::string::npos) << book;
  EXPECT_NE(book.find("C2 n 2 "), std::string::npos) << book;
  EXPECT_NE(book.find("D2 n 4000 "), std::string::npos) << book;
  EXPECT_NE(book.find("F2 n 4539.98 "), std::string::npos) << book;
  EXPECT_TRUE(frame()->action(ids::ID_EXCEL)->isEnabled());
}

TEST_F(ExcelWindow, BasicReportWithHeadingsColumnsAndATemplate) {
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4END"));
  register_sink(VESXLS_PROGRAM);
  excel().worker().settle_ms = 0;
  with_modals(
      {[&](QWidget* m) {
         auto* w = qobject_cast<QWizard*>(m);
         ASSERT_TRUE(w);
         click(w, QWizard::NextButton);  // all pages
         click(w, QWizard::NextButton);  // a new template
         EXPECT_EQ(w->currentPage()->title(), "Choose Heading Lines");
         auto* lines = w->currentPage()->findChild<excel::HeadingLines*>("lines");
         ASSERT_TRUE(lines);
         // Five lines at a time: the first page's heading is among them.
         int heading = -1;
         for (int i = 0; i < excel::HeadingLines::kRows && heading < 0; ++i)
           if (lines->row(i)->text().startsWith("ITEM ")) heading = i;
         ASSERT_GE(heading, 0) << lines->row(0)->text().toStdString();
         const QString text = lines->row(heading)->text();
         QTest::mouseClick(lines->row(heading), Qt::LeftButton, {},
                           QPoint(6, lines->row(heading)->height() / 2));
         EXPECT_TRUE(lines->row(heading)->isChecked());
         // The vertical scroll bar moves on by five lines; the check stays
         // with its line, and comes back with it.
         QScrollBar* down = lines->vertical();
         QTest::mouseClick(down, Qt::LeftButton, {},
                           QPoint(down->width() / 2, down->height() - 24));
         EXPECT_EQ(lines->line_of(0), 5);
         for (int i = 0; i < excel::HeadingLines::kRows; ++i)
           EXPECT_FALSE(lines->row(i)->isChecked()) << i;
         for (int i = 0; i < 5; ++i)  // the arrow at the top: a line each
           QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(down->width() / 2, 4));
         EXPECT_EQ(lines->line_of(0), 0);
         EXPECT_TRUE(lines->row(heading)->isChecked());
         // The horizontal one moves along the lines.
         QTest::mouseClick(
             lines->horizontal(), Qt::LeftButton, {},
             QPoint(lines->horizontal()->width() - 24, lines->horizontal()->height() / 2));
         EXPECT_GT(lines->horizontal()->value(), 0);
         EXPECT_FALSE(lines->row(heading)->text().startsWith("ITEM "));
         click(w, QWizard::NextButton);
         auto* ruler = w->currentPage()->findChild<excel::ColumnRuler*>("ruler");
         const int y = 5;
         for (int column : {static_cast<int>(text.indexOf("DESCRIPTION")),
                            static_cast<int>(text.indexOf("QTY")) - 4,
                            static_cast<int>(text.indexOf("PRICE")) - 4})
           QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->x_of(column), y));
         // A stray break, removed with the right button.
         QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->x_of(3), y));
         QTest::mouseClick(ruler, Qt::RightButton, {}, QPoint(ruler->x_of(3), y));
         click(w, QWizard::NextButton);
         EXPECT_EQ(w->currentPage()->title(), "Exclude Lines from Export");
         auto* blank = w->currentPage()->findChild<QCheckBox*>("blank");
         QTest::mouseClick(blank, Qt::LeftButton, {}, QPoint(8, blank->height() / 2));
         EXPECT_TRUE(blank->isChecked());
         // The page heading's first line goes: selected and excluded.
         auto* view = w->currentPage()->findChild<QPlainTextEdit*>("lines");
         const int at = view->toPlainText().indexOf("STOCK REPORT");
         ASSERT_GE(at, 0);
         QTextCursor c = view->textCursor();
         c.setPosition(at);
         c.setPosition(at + 12, QTextCursor::KeepAnchor);
         view->setTextCursor(c);
         QTest::mouseClick(w->currentPage()->findChild<QPushButton*>("exclude"), Qt::LeftButton);
         EXPECT_FALSE(view->toPlainText().contains("STOCK REPORT"));
         click(w, QWizard::NextButton);
         EXPECT_EQ(w->currentPage()->title(), "Merge Header Sections into Rows");
         click(w, QWizard::NextButton);
         auto* formatted = w->currentPage()->findChild<QCheckBox*>("formatted");
         // On its box: the check box spans the page, its label does not.
         QTest::mouseClick(formatted, Qt::LeftButton, {}, QPoint(8, formatted->height() / 2));
         EXPECT_TRUE(formatted->isChecked());
         // Saved as a template under a name typed into dialog 192.
         QTest::mouseClick(w->button(QWizard::CustomButton1), Qt::LeftButton);
         EXPECT_EQ(w->windowTitle(), "Export to Excel Wizard. Template(stock list)");
         click(w, QWizard::FinishButton);
       },
       [](QWidget* m) {
         auto* name = m->findChild<QLineEdit*>("name");
         ASSERT_TRUE(name);
         EXPECT_EQ(name->text(), "new_Template");
         name->selectAll();
         QTest::keyClicks(name, "stock list");
         QTest::keyClick(name, Qt::Key_Return);
       }},
      [&] { press_e(); });
  EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();
  ASSERT_TRUE(wait_exported());
  const std::string book = workbook();
  EXPECT_NE(book.find("A1 s ITEM bold"), std::string::npos) << book;
  EXPECT_NE(book.find("B1 s DESCRIPTION bold"), std::string::npos) << book;
  EXPECT_NE(book.find("D1 s PRICE bold"), std::string::npos) << book;
  EXPECT_NE(book.find("s A001 "), std::string::npos) << book;
  EXPECT_NE(book.find(" s Washers, zinc "), std::string::npos) << book;
  EXPECT_NE(book.find(" n 155 "), std::string::npos) << book;
  EXPECT_NE(book.find(" n 64.73 "), std::string::npos) << book;
  EXPECT_EQ(book.find("STOCK REPORT"), std::string::npos) << book;
  // The heading is not repeated for the later pages.
  EXPECT_EQ(book.find("s ITEM", book.find("A2 ")), std::string::npos) << book;
  // The template holds the breaks and the exclusion.
  std::string excluded;
  registry_.get_string(Hive::CurrentUser,
                       "Software\\VESTRA\\XMLEXCELTEMPLATE\\Stock & Sales \xc3\xa9t\xc3\xa9 "
                       "<draft>\\stock list\\Columns",
                       "0", excluded);
  EXPECT_EQ(excluded, "EXCLUDESTR:STOCK REPORT");
}

TEST_F(ExcelWindow, NoSpreadsheetProgramGivesItsMessage) {
  const std::string stem = copy_fixture("full", "invoices");
  ASSERT_TRUE(open(stem, 3, "3END"));
  register_sink(dir_.file("no-such-program"));
  with_modals({[](QWidget* m) {
                auto* w = qobject_cast<QWizard*>(m);
                ASSERT_TRUE(w);
                click(w, QWizard::NextButton);
                click(w, QWizard::NextButton);
                QTest::mouseClick(w->currentPage()->findChild<QPushButton*>("addAll"),
                                  Qt::LeftButton);
                click(w, QWizard::NextButton);
                click(w, QWizard::FinishButton);
              }},
              [&] { press_e(); });
  messages_.clear();
  ASSERT_TRUE(wait_events([&] { return !excel().running(); }, 30000));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Can't initiate Excel."});
  messages_.clear();
}

// A live report: the test plays the thin client through the exchange key,
// taking each request the export makes and answering it with a pages file.
class LiveExcelWindow : public ExcelWindow {
 protected:
  std::string key() { return "Software\\REPSCOPE\\" + name_; }
  void set(const char* value_name, const std::string& v) {
    registry_.set_string(Hive::CurrentUser, key(), value_name, v);
  }
  std::string get(const char* value_name) { return value(key(), value_name); }
  // The pages of the fixture as the thin client delivers them: without the
  // prologue and the info block, which the viewer adds.
  std::string pages_file(const std::string& stem, const std::string& name) {
    const std::string xml = TempDir::read(stem + ".xml");
    const std::string end = "</report_info>\n";
    return dir_.write("host/" + name + ".xml", xml.substr(xml.find(end) + end.size()));
  }
  // The thin client takes the request and answers; the viewer's poll reads it.
  void answer(const std::string& response) {
    set("RequestFlag", "0");
    set("Response", response);
    set("ResponseFlag", "1");
    frame()->tools()->poll_tick();
  }
  std::string send(const std::string& file, int from, int to) {
    return "FLAG=SEND;FROMPAGE=" + std::to_string(from) + ";TOPAGE=" + std::to_string(to) +
           ";TMPFILE=" + file + ";";
  }
  // The report becomes complete: its settings are asked for.
  void finish_report(const std::string& total) {
    set("TOTALPAGE", total);
    view()->refresh_tick();
    EXPECT_EQ(frame()->tools()->pending(), tools::kReportSettingsOperation);
    EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=0;TOPAGE=1;");
  }
  bool excel_enabled() {
    frame()->update_command_states();
    return frame()->action(ids::ID_EXCEL)->isEnabled();
  }
  std::string name_;
};

TEST_F(LiveExcelWindow, FullReportColumnsFromItsSettingsRowsFromItsPages) {
  name_ = "invoices";
  const std::string stem = copy_fixture("full", "invoices");
  ASSERT_TRUE(open(stem, 3, "3", "mode=TRUE;"));
  register_sink(VESXLS_PROGRAM);
  excel().worker().settle_ms = 0;
  EXPECT_FALSE(excel_enabled()) << "a growing live report is not exported";
  finish_report("3END");
  EXPECT_FALSE(excel_enabled()) << "one request at a time";
  // The settings name the sections the wizard offers; their file is removed.
  const std::string settings = pages_file(stem, "settings");
  answer(send(settings, 0, 1));
  EXPECT_FALSE(fs::exists(settings));
  EXPECT_TRUE(excel().settings_known());
  ASSERT_TRUE(excel_enabled());

  with_modals({[&](QWidget* m) {
                auto* w = qobject_cast<QWizard*>(m);
                ASSERT_TRUE(w);
                click(w, QWizard::NextButton);  // all pages: nothing asked yet
                EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=0;TOPAGE=1;");
                click(w, QWizard::NextButton);
                auto* sections = w->currentPage()->findChild<QTreeWidget*>("sections");
                ASSERT_TRUE(sections);
                QStringList paths;
                for (int i = 0; i < sections->topLevelItemCount(); ++i)
                  paths << sections->topLevelItem(i)->text(0);
                EXPECT_TRUE(paths.contains("page_header")) << paths.join(",").toStdString();
                EXPECT_TRUE(paths.contains("detail/line")) << paths.join(",").toStdString();
                QTest::mouseClick(w->currentPage()->findChild<QPushButton*>("addAll"),
                                  Qt::LeftButton);
                click(w, QWizard::NextButton);
                QTest::keyClick(w, Qt::Key_Return);  // Finish, the default button
              }},
              [&] { QTest::keyClick(frame()->windowHandle(), Qt::Key_E); });
  messages_.clear();  // "Save the template ?" answered No
  // Finish asks for the chosen pages; the export waits for them.
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=1;TOPAGE=3;");
  EXPECT_EQ(frame()->tools()->pending(), tools::kExcelFullDataOperation);
  EXPECT_EQ(frame()->pane(0)->text(), "Loading ...");
  EXPECT_FALSE(excel().running());
  const std::string pages = pages_file(stem, "pages");
  answer(send(pages, 1, 3));
  EXPECT_TRUE(excel().running());
  ASSERT_TRUE(wait_exported());
  const std::string book = workbook();
  EXPECT_NE(book.find("A1 s company bold"), std::string::npos) << book;
  EXPECT_NE(book.find(" n 4539.98 "), std::string::npos) << book;
  EXPECT_TRUE(fs::exists(pages)) << "the delivered file is the thin client's";
  EXPECT_FALSE(fs::exists(dir_.file("host/pagestmp.xml"))) << "the heading file is removed";
  // Live work files carry no process tag.
  EXPECT_NE(excel().files().rows.find("/invoicesExcel.txt"), std::string::npos)
      << excel().files().rows;
}

TEST_F(LiveExcelWindow, BasicReportWaitsForItsSettingsAndItsPages) {
  name_ = "stock";
  const std::string stem = copy_fixture("basic", "stock");
  ASSERT_TRUE(open(stem, 4, "4", "mode=TRUE;"));
  register_sink(VESXLS_PROGRAM);
  excel().worker().settle_ms = 0;
  finish_report("4END");
  answer("FLAG=NONE;");  // no settings this time
  EXPECT_FALSE(excel().settings_known());
  ASSERT_TRUE(excel_enabled());
  // E asks for the settings first; the wizard opens when they come.
  QTest::keyClick(frame()->windowHandle(), Qt::Key_E);
  EXPECT_EQ(get("Request"), "FLAG=GET;FROMPAGE=0;TOPAGE=1;");
  EXPECT_EQ(frame()->tools()->pending(), tools::kExcelWizardOperation);
  EXPECT_EQ(frame()->pane(0)->text(), "Loading ...");
  // Settings that cannot be read: their message, no wizard, and E asks again.
  answer(send(dir_.write("host/broken.xml", "<page_header>"), 0, 1));
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts().front().rfind("Can't create ", 0), 0u) << messages_.texts().front();
  messages_.clear();
  EXPECT_FALSE(fs::exists(dir_.file("host/broken.xml")));
  EXPECT_FALSE(excel().settings_known());
  QTest::keyClick(frame()->windowHandle(), Qt::Key_E);
  EXPECT_EQ(frame()->tools()->pending(), tools::kExcelWizardOperation);
  const std::string pages = pages_file(stem, "pages");
  with_modals({[&](QWidget* m) {
                auto* w = qobject_cast<QWizard*>(m);
                ASSERT_TRUE(w);
                EXPECT_EQ(w->currentPage()->title(), "Select Pages to Export");
                // Next asks for the pages, as the thin client lets it: busy, then
                // nothing delivered, then the pages.
                struct Try {
                  const char* request_flag;
                  std::string response;  // empty: no answer yet
                  std::string request;
                  int step_after;
                };
                const Try tries[] = {
                    {"1", "", "FLAG=GET;FROMPAGE=0;TOPAGE=1;", 0},
                    {"0", "FLAG=NOPAGE;", "FLAG=GET;FROMPAGE=1;TOPAGE=4;", 0},
                    {"0", send(pages, 1, 4), "FLAG=GET;FROMPAGE=1;TOPAGE=4;", 1},
                };
                for (const Try& t : tries) {
                  set("RequestFlag", t.request_flag);
                  click(w, QWizard::NextButton);
                  EXPECT_EQ(get("Request"), t.request) << t.request_flag;
                  if (std::string(t.request_flag) == "0") {
                    EXPECT_FALSE(w->button(QWizard::NextButton)->isEnabled())
                        << "waiting for the pages";
                    EXPECT_TRUE(w->button(QWizard::CancelButton)->isEnabled());
                    answer(t.response);
                  }
                  QTest::qWait(50);
                  EXPECT_EQ(w->currentId(), t.step_after) << t.response;
                  EXPECT_TRUE(w->button(QWizard::NextButton)->isEnabled()) << t.response;
                }
                click(w, QWizard::NextButton);  // a new template
                EXPECT_EQ(w->currentPage()->title(), "Choose Heading Lines");
                auto* lines = w->currentPage()->findChild<excel::HeadingLines*>("lines");
                ASSERT_TRUE(lines);
                EXPECT_TRUE(lines->row(0)->text().contains("STOCK REPORT"))
                    << lines->row(0)->text().toStdString();
                for (int step = 3; step <= 6; ++step)
                  click(w, QWizard::NextButton);
                click(w, QWizard::FinishButton);
              }},
              [&] { answer(send(pages_file(stem, "settings"), 0, 1)); });
  EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();
  ASSERT_TRUE(wait_exported());
  const std::string book = workbook();
  EXPECT_NE(book.find("STOCK REPORT"), std::string::npos) << book;
  EXPECT_NE(book.find("A001"), std::string::npos) << book;
  EXPECT_TRUE(fs::exists(pages));
}

}  // namespace
}  // namespace repscope::app
