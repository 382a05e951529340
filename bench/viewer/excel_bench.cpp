// Spreadsheet export benchmark: a generated Full report of N pages (50 lines
// of 6 columns each) exported from Finish to the closed .xlsx: the row file
// of every section and column, then the whole conversation over a private
// session bus with the real sink. Reports seconds, rows per second, and the
// peak memory of this process (the viewer's side) and of the sink.
//   viewer_excel_bench [pages] [work directory]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/excel/dbus_dde_link.h"
#include "viewer/excel/excel_export.h"
#include "viewer/excel/full_rows.h"
#include "viewer/report/xml_libraries.h"

namespace {

using Clock = std::chrono::steady_clock;
// Measured on the steady clock, so a wall-clock change during the run cannot skew the figures.
double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Returns the number after the first line that starts with `field`; "VmHWM:    5120 kB" gives
// 5120, since atol skips the spaces and stops at " kB". Returns 0 when the file cannot be opened
// or has no such line, as for a process that has gone.
long status_kib(const std::string& path, const char* field) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

// Item numbers run on across pages from 100000, so page 2 starts at item 100050; every page has
// the same header fields and 50 line records.
void generate(const std::string& path, int pages) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<report_info><title>Bench "
         "invoices</title><width>132</width><style_sheet_type>full</style_sheet_type>"
         "</report_info>\n";
  long item = 100000;
  for (int p = 1; p <= pages; ++p) {
    out << "<page_header><company>ACME Wholesale</company><page_no>" << p
        << "</page_no></page_header><page/>\n<detail>";
    for (int l = 0; l < 50; ++l, ++item) {
      // Worked through for item 100003: qty 93+1 = 94, price 3/7 shown as 0.43, amount from the
      // unrounded price, 40.29, and day 15+1 = 16.
      const int qty = static_cast<int>(item % 97) + 1;
      const double price = static_cast<double>(item % 1000) / 7.0;
      char line[400];
      std::snprintf(line, sizeof line,
                    "<line><item>%ld</item><text>Article %ld &amp; parts</text><qty>%d</qty>"
                    "<price>%.2f</price><amount>%.2f</amount><date>2026-12-%02d</date></line>",
                    item, item % 5000, qty, price, price * qty, static_cast<int>(item % 28) + 1);
      out << line;
    }
    out << "</detail>\n";
  }
  out << "</report>\n";
}

}  // namespace

int main(int argc, char** argv) {
  // With the defaults, 2000 pages give 100000 line records.
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp/repscope-excel-bench";
  std::filesystem::create_directories(dir);
  const std::string xml = dir + "/bench.xml";
  generate(xml, pages);
  std::printf("report: %d pages, %.1f MB\n", pages,
              static_cast<double>(std::filesystem::file_size(xml)) / 1e6);

  // A private bus for the conversation.
  const std::string bus_path = dir + "/bus";
  // A socket left from an earlier run would end the wait below before the new daemon is listening.
  std::filesystem::remove(bus_path);
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile",
                            QString::fromStdString("--address=unix:path=" + bus_path)});
  // Waits at most 200 × 10 ms = 2 s and carries on even if the socket never appears.
  for (int i = 0; i < 200 && !std::filesystem::exists(bus_path); ++i)
    QThread::msleep(10);
  // Must be set before the connection below is made, so the session bus it reaches is the private
  // daemon.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus_path).c_str(), 1);
  QCoreApplication app(argc, argv);

  const std::string sink = QCoreApplication::applicationDirPath().toStdString() + "/vesxls";
  const std::string books = dir + "/books";
  // Cleared so the workbook size read at the end comes from this run only.
  std::filesystem::remove_all(books);
  std::vector<std::string> sink_pids;

  // The total time starts here, so it includes writing the row file.
  const auto t0 = Clock::now();
  repscope::excel::FullSettings settings;
  settings.chosen = {{"page_header", {"company", "page_no"}},
                     {"detail/line", {"item", "text", "qty", "price", "amount", "date"}}};
  settings.merge_lines = false;
  settings.field_names = true;
  settings.formatted = true;
  const std::string rows = dir + "/benchExcel.txt";
  // An empty message means success; anything else is printed and ends the run.
  std::string message = repscope::excel::write_full_rows(xml, settings, rows);
  if (!message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  const double rows_s = seconds_since(t0);

  // Stays -1 if the sink was never started; the /proc read then returns 0 and no signal is sent.
  pid_t sink_pid = -1;
  {
    QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench");
    repscope::excel::DBusDdeLink link(connection);
    repscope::excel::ExportJob job;
    job.row_path = rows;
    job.command_line = sink + " --no-open --dir " + books;
    job.formatted = true;
    repscope::excel::ExportWaits waits;
    waits.retry_ms = 100;
    waits.settle_ms = 0;
    waits.sleep = [](int ms) { QThread::msleep(ms); };
    waits.start = [&](const std::string& command) {
      QStringList words = QProcess::splitCommand(QString::fromStdString(command));
      const QString program = words.takeFirst();
      qint64 pid = 0;
      // The pid is kept for reading the sink's peak memory and for stopping it at the end.
      const bool ok = QProcess::startDetached(program, words, {}, &pid);
      sink_pid = static_cast<pid_t>(pid);
      return ok;
    };
    repscope::excel::ExportProgress progress;
    message = repscope::excel::run_excel_export(link, job, waits, progress);
    const double total = seconds_since(t0);
    if (!message.empty()) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    const long row_count = progress.rows;
    std::printf("rows: %ld (row file %.1f MB, made in %.2f s)\n", row_count,
                static_cast<double>(std::filesystem::file_size(rows)) / 1e6, rows_s);
    // The rate is taken over the span from t0, so the row file's time counts too.
    std::printf("Finish to closed .xlsx: %.2f s, %.0f rows/s\n", total, row_count / total);
    std::printf("workbook: %.1f MB\n",
                static_cast<double>(std::filesystem::file_size(books + "/Book1.xlsx")) / 1e6);
  }
  // VmHWM is the peak resident size, read while the sink still runs, before the SIGTERM below.
  std::printf("peak memory: viewer side %ld KiB, sink %ld KiB\n",
              status_kib("/proc/self/status", "VmHWM:"),
              status_kib("/proc/" + std::to_string(sink_pid) + "/status", "VmHWM:"));
  if (sink_pid > 0) kill(sink_pid, SIGTERM);
  bus.terminate();
  bus.waitForFinished(2000);
  repscope::report::XmlLibrariesScope scope;
  return 0;
}
