// The print process against a private cupsd whose raw queue saves what
// arrives: a 45-page report printed in each mode with 1 and 3 copies reaches
// the queue as the right PDFs; a missing printer gives its message; two print
// processes print one after the other; a killed one leaves no lock behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/urlcache/url_cache_scheme.h"
#include "tests/support/peer_process.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/print/private_cups.h"
#include "viewer/app/viewer_app.h"
#include "viewer/print/named_lock.h"
#include "viewer/print/print_process.h"
#include "viewer/print/print_settings.h"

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

// A report of `pages` pages; each page's text carries "PAGEMARKnnn", and the
// report ends with a break after its last page, as host reports do.
std::string ledger_xml(int pages) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<report_info><title>Print "
      "Ledger</title><width>80</width><real_width>80</real_width><style_sheet_type>full</"
      "style_sheet_type></report_info>\n";
  for (int p = 1; p <= pages; ++p) {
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
  const char* dir = std::getenv("VESTRA_TEST_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/viewer/app/repscope";
}

class PrintProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "XDG_RUNTIME_DIR", "CUPS_SERVER"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    fs::create_directories(dir_.file("tmp"));
    fs::create_directories(dir_.file("run"));
    setenv("TMPDIR", dir_.file("tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.file("run").c_str(), 1);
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

TEST_F(PrintProcessTest, MissingPrinterIsNamed) {
  EXPECT_EQ(print_here("NoSuchPrinter", 1), 1);
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0].rfind("Can't set system default printer NoSuchPrinter. ", 0), 0u)
      << messages_.texts()[0];
  messages_.clear();
  EXPECT_EQ(cups_.job_count(), 0);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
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

}  // namespace
}  // namespace repscope::print
