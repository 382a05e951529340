// The print process against a private cupsd whose raw queue saves what
// arrives: a 45-page report printed in each mode with 1 and 3 copies reaches
// the queue as the right PDFs; a missing printer gives its message; two print
// processes print one after the other; a killed one leaves no lock behind;
// page scaling fits wide and narrow reports to the paper.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cups/cups.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include "platform/registry/registry.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "tests/support/peer_process.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/shell_output.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/print/private_cups.h"
#include "viewer/app/main_frame.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_app.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/print/named_lock.h"
#include "viewer/print/pdf_renderer.h"
#include "viewer/print/print_commands.h"
#include "viewer/print/print_ids.h"
#include "viewer/print/print_process.h"
#include "viewer/print/print_settings.h"
#include "viewer/print/printer_sheet.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/report_tools.h"

extern char** environ;

namespace {
struct BeforeTheApplication {
  BeforeTheApplication() {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    vestra::urlcache::register_cache_scheme();
  }
} before_the_application;
}  // namespace

namespace repscope::print {
namespace {

namespace fs = std::filesystem;
using test::documents_in;
using test::PrivateCups;
using test::ReceivedDocument;
using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Registry;
using vestra::test::TempDir;

constexpr int kPages = 45;

// Pages from..to of the ledger and the report's end: what the thin client
// delivers for a live report.
std::string ledger_pages(int from, int to) {
  std::string x;
  for (int p = from; p <= to; ++p) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "PAGEMARK%03d", p);
    x += "<page_header><page_no>" + std::to_string(p) + "</page_no></page_header>\n<detail>";
    for (int i = 0; i < 4; ++i)
      x += "<line>Ledger line " + std::to_string(i) + " of page " + std::to_string(p) +
           " with the filler text of an ordinary report</line>";
    x += std::string("<line>") + mark + "</line></detail>\n<page/>\n";
  }
  return x + "</report>\n";
}

// A report of `pages` pages; each page's text carries "PAGEMARKnnn", and the
// report ends with a break after its last page, as host reports do.
std::string ledger_xml(int pages) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<report_info><title>Print "
      "Ledger</title><width>80</width><real_width>80</real_width><style_sheet_type>full</"
      "style_sheet_type></report_info>\n";
  return x + ledger_pages(1, pages);
}

// Pages separated by the three separator lines; each separator ends a sheet.
const char kLedgerXsl[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/">
<html>
<head>
<style>
@media screen {
  body { font-size: 10pt; }
}
@media print {
  body { font-size: 8pt; }
  hr { break-after: page; }
}
</style>
</head>
<body><xsl:text>&#10;</xsl:text>
<xsl:apply-templates select="report/page_header|report/detail|report/page"/>
</body>
</html>
</xsl:template>
<xsl:template match="page_header"><h1>Ledger page <xsl:value-of select="page_no"/></h1><xsl:text>&#10;</xsl:text></xsl:template>
<xsl:template match="detail"><xsl:for-each select="line"><p><xsl:value-of select="."/></p><xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template>
<xsl:template match="page"><xsl:text>&#10;</xsl:text><CENTER><xsl:text>&#10;</xsl:text><HR/><xsl:text>&#10;</xsl:text></CENTER><xsl:text>&#10;</xsl:text></xsl:template>
</xsl:stylesheet>
)";

std::string repscope_program() {
  return VESTRA_REPSCOPE_PROGRAM;
}

class PrintProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"TMPDIR", "TMP", "TEMP", "XDG_RUNTIME_DIR", "CUPS_SERVER", "VESTRA_REGISTRY_DIR"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    fs::create_directories(dir_.file("tmp"));
    fs::create_directories(dir_.file("run"));
    setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.file("run").c_str(), 1);
    // Print processes and the queue program read the registry this test writes.
    setenv("VESTRA_REGISTRY_DIR", dir_.file("reg").c_str(), 1);
    std::string why;
    if (!cups_.start(why)) GTEST_SKIP() << "no private cupsd: " << why;
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // Private copies of the ledger, as the viewer hands them to a print process.
  std::pair<std::string, std::string> private_copies(int n) {
    const std::string stem = dir_.file("r/LedgerP" + std::to_string(n) + "abcdef");
    fs::create_directories(dir_.file("r"));
    std::ofstream(stem + ".xml") << ledger_xml(kPages);
    std::ofstream(stem + ".xsl") << kLedgerXsl;
    return {stem + ".xml", stem + ".xsl"};
  }

  std::string command_line(const std::string& program, const std::string& printer, int copies,
                           int n = 1) {
    const auto [xml, xsl] = private_copies(n);
    return "\"" + program + "\" \"" + program + "\" xml=" + xml + ";xsl=" + xsl +
           ";fromPage=0;toPage=0;printerName=" + printer + ";copy=" + std::to_string(copies) +
           ";orien=0;fontname=;fontsize=;lineheight=;unit=1;left=;right=;top=;bottom=;colprint=0;";
  }

  // The print process in this process, its boxes answered by the script.
  int print_here(const std::string& printer, int copies) {
    app::ViewerOptions options;
    options.program_path = dir_.file("bin/repscope");
    options.process_tag = "PrT3st";
    options.url_cache_dir = dir_.file("cache");
    app::ViewerApp viewer(registry_, command_line(options.program_path, printer, copies), options);
    EXPECT_FALSE(viewer.init_instance());
    // The print process sent its spool files to its own directory; the next
    // print starts from the test's.
    setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
    return viewer.exit_code();
  }

  void set_mode(int mode, int per_job) {
    ASSERT_TRUE(store_job_options(registry_, JobOptions{mode, per_job, false, true}).ok());
  }

  // The work directory holds nothing but its subdirectories after a print.
  std::vector<std::string> leftovers() {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir_.file("tmp")))
      if (!e.is_directory()) files.push_back(e.path().string());
    for (const auto& e : fs::directory_iterator(dir_.file("r")))
      files.push_back(e.path().string());
    return files;
  }

  TempDir dir_;
  Registry registry_{Locations::single(dir_.file("reg"))};
  PrivateCups cups_;
  vestra::test::ScriptedMessages messages_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<ReceivedDocument> repeat(const std::vector<ReceivedDocument>& run, int copies) {
  std::vector<ReceivedDocument> all;
  for (int c = 0; c < copies; ++c)
    all.insert(all.end(), run.begin(), run.end());
  return all;
}

TEST_F(PrintProcessTest, EachModeAndCopiesReachTheQueue) {
  const std::vector<ReceivedDocument> whole{{45, "PAGEMARK001"}};
  // 45 pages at 15 per job: three pieces and no fourth, empty one.
  const std::vector<ReceivedDocument> pieces{
      {15, "PAGEMARK001"}, {15, "PAGEMARK016"}, {15, "PAGEMARK031"}};
  struct Case {
    int mode, copies;
    std::vector<ReceivedDocument> documents;
    int jobs;
  } cases[] = {
      {0, 1, whole, 1},  {0, 3, repeat(whole, 3), 3},
      {1, 1, pieces, 3}, {1, 3, repeat(pieces, 3), 9},
      {2, 1, pieces, 1}, {2, 3, repeat(pieces, 3), 1},
  };
  int jobs_before = 0;
  std::size_t files_before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", copies " + std::to_string(c.copies));
    set_mode(c.mode, 15);
    ASSERT_EQ(print_here("q", c.copies), 0)
        << (messages_.texts().empty() ? "" : messages_.texts()[0]);
    EXPECT_EQ(cups_.job_count() - jobs_before, c.jobs);
    jobs_before = cups_.job_count();
    // Every job has reached the printer's socket once cupsd has sent it.
    ASSERT_TRUE(vestra::test::wait_for(
        [&] {
          std::vector<std::string> files = cups_.received();
          files.erase(files.begin(), files.begin() + files_before);
          return documents_in(files, dir_.path()).size() >= c.documents.size();
        },
        60000));
    std::vector<std::string> files = cups_.received();
    files.erase(files.begin(), files.begin() + files_before);
    files_before += files.size();
    EXPECT_EQ(documents_in(files, dir_.path()), c.documents);
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  }
}

// With the printer monitor on, each job has left the queue before the next
// one is handed over, the last one included.
TEST_F(PrintProcessTest, MonitorWaitsForEachJob) {
  ASSERT_TRUE(store_job_options(registry_, JobOptions{1, 15, true, true}).ok());
  ASSERT_EQ(print_here("q", 1), 0);
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "q", 0, CUPS_WHICHJOBS_ALL);
  EXPECT_EQ(n, 3);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(jobs[i].state, IPP_JSTATE_COMPLETED) << jobs[i].id;
  cupsFreeJobs(n, jobs);
}

TEST_F(PrintProcessTest, MissingPrinterIsNamed) {
  EXPECT_EQ(print_here("NoSuchPrinter", 1), 1);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0].rfind("Can't set system default printer NoSuchPrinter. ", 0), 0u)
      << messages_.texts()[0];
  messages_.clear();
  EXPECT_EQ(cups_.job_count(), 0);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// A rendering that outlasts the long-print limit asks whether to go on: on
// goes on to the PDF, stop gives the rendering up with its message. (A limit
// of 0 asks at the first turn of the event loop, before any page can load.)
TEST(PdfRendering, LongPrintQuestion) {
  TempDir dir;
  const std::string html = dir.write("p.html", "<html><body><p>PAGEMARK001</p></body></html>\n");
  PdfRenderer renderer;
  int asked = 0;
  renderer.set_long_print(0, [&] {
    ++asked;
    return true;
  });
  EXPECT_EQ(renderer.render(html, dir.file("p.pdf"), PrintLayout{}), "");
  EXPECT_GT(asked, 0);
  EXPECT_EQ(documents_in({dir.file("p.pdf")}, dir.path()),
            (std::vector<ReceivedDocument>{{1, "PAGEMARK001"}}));

  renderer.set_long_print(0, [] { return false; });
  EXPECT_EQ(renderer.render(html, dir.file("q.pdf"), PrintLayout{}),
            "The printing of " + html + " was stopped.");
  // The page object prints the next document as usual.
  renderer.set_long_print(360000, nullptr);
  EXPECT_EQ(renderer.render(html, dir.file("r.pdf"), PrintLayout{}), "");
}

// Where the word `word` ends on the first page of `pdf`, as a share of the
// page's width: beyond 1 when it runs off the paper, -1 when it is not printed.
double right_edge_share(const std::string& pdf, const std::string& word) {
  const std::string xml =
      vestra::test::shell_output("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  std::smatch page, hit;
  if (!std::regex_search(xml, page, std::regex("<page width=\"([0-9.]+)\""))) return -1;
  if (!std::regex_search(xml, hit, std::regex("xMax=\"([0-9.]+)\"[^>]*>" + word + "<"))) return -1;
  return std::stod(hit[1]) / std::stod(page[1]);
}

// Page scaling: a report wider than the paper is printed whole when scaled
// to the paper or shrunk, and runs off it unscaled; a narrow one grows to the
// paper's width only when scaled to it. The width is measured with the print
// font (8pt here, 14pt on screen), so a screen-sized guess would miss.
TEST(PdfRendering, PageScalingFitsTheReportToThePaper) {
  TempDir dir;
  const auto page = [&](const std::string& name, int fill) {
    return dir.write(name,
                     "<html><head><style>@media screen { pre { font-size: 14pt; } }\n"
                     "@media print { pre { font-size: 8pt; } }</style></head><body><pre>"
                     "LEFTMARK " +
                         std::string(fill, 'x') + " RIGHTMARK\nsecond line</pre></body></html>\n");
  };
  const std::string wide = page("wide.html", 300);
  const std::string narrow = page("narrow.html", 20);
  struct Case {
    const std::string& html;
    int fit_page;
    double min_share, max_share;  // where RIGHTMARK may end
  };
  const Case cases[] = {
      {wide, 0, 1.0, 1e9},   {wide, 1, 0.75, 1.0},   {wide, 2, 0.75, 1.0},
      {narrow, 0, 0.0, 0.5}, {narrow, 1, 0.75, 1.0}, {narrow, 2, 0.0, 0.5},
  };
  PdfRenderer renderer;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html + " fit_page " + std::to_string(c.fit_page));
    PrintLayout layout;
    layout.fit_page = c.fit_page;
    const std::string pdf = dir.file("s" + std::to_string(n++) + ".pdf");
    ASSERT_EQ(renderer.render(c.html, pdf, layout), "");
    const double share = right_edge_share(pdf, "RIGHTMARK");
    if (c.min_share >= 1.0 && share < 0) continue;  // cut off at the paper's edge
    EXPECT_GE(share, c.min_share);
    EXPECT_LE(share, c.max_share);
    EXPECT_GT(right_edge_share(pdf, "LEFTMARK"), 0) << "the report's start is printed";
  }
}

// The lines of /proc/locks about the lock file: holders and, marked "->",
// the processes waiting for it.
struct LockState {
  int holders = 0;
  int waiters = 0;
};
LockState lock_state(const std::string& path) {
  struct stat st;
  LockState s;
  if (::stat(path.c_str(), &st) != 0) return s;
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string tail = ":" + std::to_string(st.st_ino) + " ";
  while (std::getline(locks, line)) {
    if (line.find(tail) == std::string::npos) continue;
    if (line.find("->") != std::string::npos) {
      ++s.waiters;
    } else {
      ++s.holders;
    }
  }
  return s;
}

pid_t spawn(const std::string& program, const std::string& attributes, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args{program, program, attributes};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string attributes_of(const std::string& line) {
  return line.substr(line.find("xml="));
}

TEST_F(PrintProcessTest, TwoPrintProcessesPrintOneAfterTheOther) {
  const std::string program = repscope_program();
  ASSERT_TRUE(fs::exists(program)) << program;
  set_mode(0, 0);
  NamedLock held(kPrintLock);
  ASSERT_TRUE(held.acquire(0));
  // Both wait while the lock is held elsewhere, and print nothing meanwhile.
  const pid_t first =
      spawn(program, attributes_of(command_line(program, "q", 1, 1)), dir_.file("first.log"));
  const pid_t second =
      spawn(program, attributes_of(command_line(program, "q", 1, 2)), dir_.file("second.log"));
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(vestra::test::wait_for([&] { return lock_state(held.path()).waiters == 2; }, 60000));
  EXPECT_EQ(cups_.job_count(), 0);
  held.release();
  EXPECT_EQ(wait_exit(first), 0) << TempDir::read(dir_.file("first.log"));
  EXPECT_EQ(wait_exit(second), 0) << TempDir::read(dir_.file("second.log"));
  EXPECT_EQ(cups_.job_count(), 2);
  ASSERT_TRUE(cups_.wait_received(2, 60000));
  EXPECT_EQ(documents_in(cups_.received(), dir_.path()),
            (std::vector<ReceivedDocument>{{45, "PAGEMARK001"}, {45, "PAGEMARK001"}}));
}

TEST_F(PrintProcessTest, KilledPrintProcessLeavesNoLock) {
  const std::string program = repscope_program();
  ASSERT_TRUE(fs::exists(program)) << program;
  set_mode(0, 0);
  NamedLock probe(kPrintLock);
  const pid_t pid =
      spawn(program, attributes_of(command_line(program, "q", 1)), dir_.file("killed.log"));
  ASSERT_GT(pid, 0);
  // Once the print process holds the lock, it is killed without a chance to
  // release anything.
  ASSERT_TRUE(vestra::test::wait_for([&] { return lock_state(probe.path()).holders == 1; }, 60000));
  ::kill(pid, SIGKILL);
  EXPECT_EQ(wait_exit(pid), 128 + SIGKILL);
  EXPECT_TRUE(probe.acquire(0));
}

// The viewer window with the ledger open, printing as a person does: the
// printer sheet driven by keys, the print process started by the real
// program, through the report queue or at once; preview and Save as PDF.
class PrintFromWindow : public PrintProcessTest {
 protected:
  void TearDown() override {
    app_.reset();
    PrintProcessTest::TearDown();
  }

  bool open_window(bool live = false) {
    fs::create_directories(dir_.file("r"));
    const std::string stem = dir_.file("r/Ledger");
    std::ofstream(stem + ".xml") << ledger_xml(kPages);
    std::ofstream(stem + ".xsl") << kLedgerXsl;
    feed::ExchangeKey key(registry_, feed::ExchangeKey::path_for("Ledger"));
    EXPECT_EQ(key.create(0, QDateTime::currentSecsSinceEpoch()), "");
    EXPECT_TRUE(
        registry_
            .set_string(Hive::CurrentUser, key.path(), "TOTALPAGE", std::to_string(kPages) + "END")
            .ok());
    app::ViewerOptions options;
    options.program_path = repscope_program();
    options.process_tag = "W1ndow";
    options.url_cache_dir = dir_.file("cache");
    options.desktop = {QString::fromStdString(dir_.file("share")),
                       QString::fromStdString(dir_.file("config"))};
    options.retry_pauses = false;
    const std::string line = "\"" + options.program_path + "\" xml=" + stem + ".xml;xsl=" + stem +
                             ".xsl;num=" + std::to_string(kPages) + ";" +
                             (live ? "mode=TRUE;" : "");
    app_ = std::make_unique<app::ViewerApp>(registry_, line, options);
    if (!app_->init_instance()) return false;
    // Printing waits for the report to be finished: the first count poll.
    return vestra::test::wait_for(
        [&] {
          QCoreApplication::processEvents();
          return frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled();
        },
        20000);
  }

  app::CMainFrame* frame() { return app_->frame(); }

  // The thin client's side of a live report's exchange key.
  const std::string key_ = "Software\\REPSCOPE\\Ledger";
  std::string key_value(const char* name) {
    std::string v;
    registry_.get_string(Hive::CurrentUser, key_, name, v);
    return v;
  }
  // Takes the request and answers; the window's poll reads the reply.
  void answer(const std::string& response) {
    registry_.set_string(Hive::CurrentUser, key_, "RequestFlag", "0");
    registry_.set_string(Hive::CurrentUser, key_, "Response", response);
    registry_.set_string(Hive::CurrentUser, key_, "ResponseFlag", "1");
    frame()->tools()->poll_tick();
  }
  std::string deliver(int from, int to) {
    const std::string file = dir_.file("host/pages" + std::to_string(from) + ".xml");
    fs::create_directories(dir_.file("host"));
    std::ofstream(file) << ledger_pages(from, to);
    return "FLAG=SEND;FROMPAGE=" + std::to_string(from) + ";TOPAGE=" + std::to_string(to) +
           ";TMPFILE=" + file + ";";
  }

  // Acts on the next modal dialog once it is shown (its exec() runs the loop).
  void when_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act(modal);
    });
    timer->start(20);
  }

  static void retype(QWidget* dialog, const char* name, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }

  std::vector<ReceivedDocument> wait_documents(std::size_t count) {
    std::vector<ReceivedDocument> docs;
    vestra::test::wait_for(
        [&] {
          QCoreApplication::processEvents();
          docs = documents_in(cups_.received(), dir_.path());
          return docs.size() >= count;
        },
        90000);
    return docs;
  }

  std::unique_ptr<app::ViewerApp> app_;
};

TEST_F(PrintFromWindow, SheetByKeysPrintsThroughTheQueueProgramBesideTheViewer) {
  ASSERT_TRUE(open_window());
  bool sheet_seen = false;
  when_modal([&](QWidget* sheet) {
    sheet_seen = qobject_cast<CPrinterSheet*>(sheet) != nullptr;
    retype(sheet, "copies", "2");
    // To the Print Report Setting page, "Split report" at 15 pages a job.
    auto* tabs = sheet->findChild<QTabWidget*>();
    tabs->setCurrentIndex(2);
    auto* mode = sheet->findChild<QComboBox*>("mode");
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Down);
    auto* per_job = sheet->findChild<QSpinBox*>("per_job");
    per_job->setFocus();
    QTest::keyClick(per_job, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(per_job, "15");
    QTest::keyClick(sheet, Qt::Key_Return);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT);
  EXPECT_TRUE(sheet_seen);
  EXPECT_EQ(read_job_options(registry_).page_option, 1);
  EXPECT_EQ(read_job_options(registry_).pages_per_job, 15);
  const std::vector<ReceivedDocument> pieces{
      {15, "PAGEMARK001"}, {15, "PAGEMARK016"}, {15, "PAGEMARK031"}};
  EXPECT_EQ(wait_documents(6), repeat(pieces, 2));
}

TEST_F(PrintFromWindow, RangeAtOnceWithoutTheQueue) {
  ASSERT_TRUE(open_window());
  ASSERT_TRUE(store_job_options(registry_, JobOptions{0, 0, false, false}).ok());
  when_modal([&](QWidget* sheet) {
    retype(sheet, "from", "2");
    retype(sheet, "to", "4");
    QTest::keyClick(sheet, Qt::Key_Return);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT);
  EXPECT_NE(frame()->printing()->last_command_line().find("fromPage=1;toPage=3;"),
            std::string::npos);
  EXPECT_EQ(wait_documents(1), (std::vector<ReceivedDocument>{{3, "PAGEMARK002"}}));
}

TEST_F(PrintFromWindow, DefaultSettingStoresTheReportsSet) {
  ASSERT_TRUE(open_window());
  when_modal([&](QWidget* sheet) {
    retype(sheet, "font_size", "9");
    when_modal([](QWidget* defaults) {
      EXPECT_EQ(defaults->objectName(), QString::number(ids::IDD_DEFAULT_SETTING));
      auto* report = defaults->findChild<QRadioButton*>("report_default");
      ASSERT_NE(report, nullptr);
      QTest::mouseClick(report, Qt::LeftButton);
      QTest::keyClick(defaults, Qt::Key_Return);
    });
    QTest::mouseClick(sheet->findChild<QPushButton*>("default_setting"), Qt::LeftButton);
    QTest::keyClick(sheet, Qt::Key_Escape);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT);
  const ChosenLayout chosen = choose_layout(registry_, "Print Ledger", "q", 80);
  EXPECT_EQ(chosen.source, LayoutSource::Report);
  EXPECT_EQ(chosen.layout.font_size, "9");
}

TEST_F(PrintFromWindow, SheetRefusesABadRange) {
  ASSERT_TRUE(open_window());
  when_modal([&](QWidget* sheet) {
    retype(sheet, "from", "9");
    retype(sheet, "to", "3");
    QTest::keyClick(sheet, Qt::Key_Return);
    // The sheet stays open after the message; Escape leaves it.
    QTimer::singleShot(0, [sheet] {
      EXPECT_TRUE(sheet->isVisible());
      QTest::keyClick(sheet, Qt::Key_Escape);
    });
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT);
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"End page must be bigger or equal to start page."}));
  messages_.clear();
  EXPECT_EQ(cups_.job_count(), 0);
}

TEST_F(PrintFromWindow, PreviewShowsTheRangeAsPdfInTheViewer) {
  ASSERT_TRUE(open_window());
  when_modal([&](QWidget* select) {
    EXPECT_EQ(select->objectName(), QString::number(ids::IDD_PREVIEW_SELECT));
    retype(select, "from", "5");
    retype(select, "to", "7");
    QTest::keyClick(select, Qt::Key_Return);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT_PREVIEW);
  QDialog* preview = frame()->printing()->preview_window();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled());
  std::vector<std::string> pdfs;
  for (const auto& e : fs::recursive_directory_iterator(dir_.file("tmp")))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path().string());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(documents_in(pdfs, dir_.path()), (std::vector<ReceivedDocument>{{3, "PAGEMARK005"}}));
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_TRUE(vestra::test::wait_for([&] {
    QCoreApplication::processEvents();
    return frame()->printing()->preview_window() == nullptr;
  }));
  EXPECT_FALSE(fs::exists(pdfs[0]));
  EXPECT_TRUE(frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled());

  // While a print process prints, the preview waits for another time.
  NamedLock busy(kPrintLock);
  ASSERT_TRUE(busy.acquire(0));
  frame()->run_command(repscope::ids::ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"Background xml printing job has not been finished. "
                                      "Please try print preview later."}));
  messages_.clear();
}

TEST_F(PrintFromWindow, SaveAsPdfWritesTheRange) {
  ASSERT_TRUE(open_window());
  const std::string target = dir_.file("saved.pdf");
  frame()->printing()->choose_pdf_name = [&](const QString&) {
    return QString::fromStdString(target);
  };
  when_modal([&](QWidget* select) { QTest::keyClick(select, Qt::Key_Return); });
  frame()->run_command(ids::ID_FILE_SAVE_AS_PDF);
  EXPECT_EQ(documents_in({target}, dir_.path()),
            (std::vector<ReceivedDocument>{{45, "PAGEMARK001"}}));
  EXPECT_EQ(cups_.job_count(), 0);
}

// A live report: the pages of a print or a preview come from the thin
// client, which the test plays through the exchange key. A confirmed print
// while the exchange is busy says so; the delivered pages reach the queue.
TEST_F(PrintFromWindow, LiveReportAsksTheThinClientForThePagesItPrints) {
  ASSERT_TRUE(open_window(true));
  ASSERT_TRUE(store_job_options(registry_, JobOptions{0, 0, false, false}).ok());
  // Finished: the report settings were asked for first.
  ASSERT_EQ(frame()->tools()->pending(), tools::kReportSettingsOperation);
  EXPECT_FALSE(frame()->action(repscope::ids::ID_FILE_PRINT_PREVIEW)->isEnabled());
  answer("FLAG=NONE;");

  // Busy: our own page request pending, or a request the thin client has
  // not taken yet. Print is offered; confirming the sheet says the server
  // is busy and asks for nothing.
  struct Busy {
    const char* name;
    std::function<void()> make_busy;
  };
  const Busy rows[] = {
      {"a page on its way", [&] { QTest::keyClick(frame()->windowHandle(), Qt::Key_N); }},
      {"the thin client has not taken the last request",
       [&] { registry_.set_string(Hive::CurrentUser, key_, "RequestFlag", "1"); }},
  };
  for (const Busy& row : rows) {
    row.make_busy();
    const std::string request = key_value("Request");
    EXPECT_TRUE(frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled()) << row.name;
    EXPECT_EQ(frame()->action(repscope::ids::ID_FILE_PRINT_PREVIEW)->isEnabled(),
              frame()->tools()->pending() == 0)
        << row.name;
    when_modal([&](QWidget* sheet) { QTest::keyClick(sheet, Qt::Key_Return); });
    frame()->run_command(repscope::ids::ID_FILE_PRINT);
    EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Server is busy."})) << row.name;
    messages_.clear();
    EXPECT_EQ(key_value("Request"), request) << row.name;
    if (frame()->tools()->pending() != 0) {
      answer("FLAG=NONE;");
    } else {
      registry_.set_string(Hive::CurrentUser, key_, "RequestFlag", "0");
    }
    EXPECT_EQ(frame()->tools()->pending(), 0) << row.name;
  }

  // Pages 2 to 4: asked for, then printed at once from what was delivered.
  when_modal([&](QWidget* sheet) {
    retype(sheet, "from", "2");
    retype(sheet, "to", "4");
    QTest::keyClick(sheet, Qt::Key_Return);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT);
  EXPECT_EQ(key_value("Request"), "FLAG=GET;FROMPAGE=2;TOPAGE=4;");
  EXPECT_EQ(frame()->tools()->pending(), tools::kPrintOperation);
  EXPECT_FALSE(frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled());
  EXPECT_EQ(frame()->pane(0)->text(), "Loading Page 2 to 4 ...");
  answer(deliver(2, 4));
  EXPECT_NE(frame()->printing()->last_command_line().find("fromPage=1;toPage=3;"),
            std::string::npos);
  EXPECT_EQ(wait_documents(1), (std::vector<ReceivedDocument>{{3, "PAGEMARK002"}}));
  EXPECT_TRUE(frame()->action(repscope::ids::ID_FILE_PRINT)->isEnabled());
  EXPECT_TRUE(fs::exists(dir_.file("host/pages2.xml"))) << "the thin client's file";

  // Preview of pages 5 to 7 from the delivered pages; their file goes after.
  when_modal([&](QWidget* select) {
    retype(select, "from", "5");
    retype(select, "to", "7");
    QTest::keyClick(select, Qt::Key_Return);
  });
  frame()->run_command(repscope::ids::ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(key_value("Request"), "FLAG=GET;FROMPAGE=5;TOPAGE=7;");
  EXPECT_EQ(frame()->tools()->pending(), tools::kPrintPreviewOperation);
  answer(deliver(5, 7));
  QDialog* preview = frame()->printing()->preview_window();
  ASSERT_NE(preview, nullptr);
  std::vector<std::string> pdfs;
  for (const auto& e : fs::recursive_directory_iterator(dir_.file("tmp")))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path().string());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(documents_in(pdfs, dir_.path()), (std::vector<ReceivedDocument>{{3, "PAGEMARK005"}}));
  EXPECT_FALSE(fs::exists(dir_.file("host/pages5.xml")));
  QTest::keyClick(preview, Qt::Key_Escape);
  EXPECT_TRUE(vestra::test::wait_for([&] {
    QCoreApplication::processEvents();
    return frame()->printing()->preview_window() == nullptr;
  }));
}

}  // namespace
}  // namespace repscope::print
