// Print benchmark: pages 1..N of a generated 20,000-page report printed by a
// real print process in "Split report" mode (20 pages a job) to a private
// cupsd whose raw queue saves what arrives. Reports the seconds from the
// start of the print process until the last job is accepted by CUPS (the
// process ends right after), and the peak resident memory of the print
// process and of its web engine helpers, sampled while they run, for several
// page counts so their growth can be seen.
//   viewer_print_bench [pages of the report] [work directory] [N...]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/viewer/print/private_cups.h"
#include "viewer/print/print_settings.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The paging benchmark's report (basic kind, about 10 kB a page), with the
// page separators the print splitter looks for.
void generate(const std::string& path, int pages) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<report_info>"
         "<title>Benchmark &amp; Co</title><width>80</width><real_width>80</real_width>"
         "<style_sheet_type>basic</style_sheet_type></report_info>\n";
  char line[96];
  for (int p = 1; p <= pages; ++p) {
    out << "<page_header>BENCHMARK LEDGER                                   PAGE " << p
        << "\nACCOUNT  DESCRIPTION                          AMOUNT</page_header>\n<detail>\n";
    for (int i = 0; i < 160; ++i) {
      std::snprintf(line, sizeof line, "%08d Line %-5d of page %-6d %26.2f\n", p * 1000 + i, i, p,
                    (p * 37 + i * 11) % 100000 / 100.0);
      out << line;
    }
    out << "</detail><page/>\n";
  }
  out << "</report>\n";
}

const char kStylesheet[] =
    "<?xml version=\"1.0\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" indent=\"no\"/>\n"
    "<xsl:template match=\"/\">\n<html><head><title><xsl:value-of "
    "select=\"report/report_info/title\"/></title><style>\n"
    "@media screen { body { font-family: monospace; } }\n"
    "@media print { body { font-size: 8pt; } hr { break-after: page; } }\n</style></head>\n"
    "<body>\n<xsl:apply-templates select=\"report/page_header|report/detail|report/page\"/>\n"
    "</body></html>\n</xsl:template>\n"
    "<xsl:template match=\"/report/page_header\">\n"
    "<h1><pre><xsl:value-of select=\".\"/></pre></h1>\n</xsl:template>\n"
    "<xsl:template match=\"/report/detail\">\n<pre><xsl:value-of select=\".\"/></pre>\n"
    "</xsl:template>\n<xsl:template match=\"/report/page\">\n"
    "<xsl:text>&#10;</xsl:text><CENTER><xsl:text>&#10;</xsl:text><HR/>"
    "<xsl:text>&#10;</xsl:text></CENTER><xsl:text>&#10;</xsl:text></xsl:template>\n"
    "</xsl:stylesheet>\n";

long status_kib(const std::string& file, const char* name) {
  std::ifstream status(file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
  }
  return -1;
}

// The peaks of the print process and of every process below it, read while
// they run; the helpers' peaks summed.
struct Peaks {
  long process_kib = 0;
  std::map<long, long> helpers_kib;
  void sample(pid_t root) {
    process_kib =
        std::max(process_kib, status_kib("/proc/" + std::to_string(root) + "/status", "VmHWM:"));
    std::vector<long> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
      for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string status = e.path().string() + "/status";
        if (status_kib(status, "PPid:") != tree[i]) continue;
        const long pid = std::atol(e.path().filename().c_str());
        tree.push_back(pid);
        long& peak = helpers_kib[pid];
        peak = std::max(peak, status_kib(status, "VmHWM:"));
      }
    }
  }
  long helpers_sum() const {
    long sum = 0;
    for (const auto& [pid, kib] : helpers_kib)
      sum += kib;
    return sum;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int report_pages = argc > 1 ? std::atoi(argv[1]) : 20000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp/repscope-print-bench";
  std::vector<int> counts;
  for (int i = 3; i < argc; ++i)
    counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 500};
  const std::string program =
      std::filesystem::path(argv[0]).parent_path().string() + "/../../viewer/app/repscope";

  std::filesystem::create_directories(dir + "/tmp");
  std::filesystem::create_directories(dir + "/run");
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
  setenv("VESTRA_REGISTRY_DIR", (dir + "/reg").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string xml = dir + "/bench.xml";
  if (!std::filesystem::exists(xml)) generate(xml, report_pages);
  std::printf("report: %.1f MB, %d pages\n", std::filesystem::file_size(xml) / 1e6, report_pages);

  repscope::print::test::PrivateCups cups;
  std::string why;
  if (!cups.start(why)) {
    std::fprintf(stderr, "no private cupsd: %s\n", why.c_str());
    return 1;
  }
  vestra::registry::Registry registry(vestra::registry::Locations::single(dir + "/reg"));
  if (!repscope::print::store_job_options(registry, {1, 20, false, false}).ok()) return 1;

  std::size_t received = 0;
  for (int n : counts) {
    const std::string xsl = dir + "/benchP1.xsl";
    std::ofstream(xsl) << kStylesheet;
    // pMode=FALSE keeps the report, which is the print process's copy here.
    const std::string attributes = "xml=" + xml + ";xsl=" + xsl +
                                   ";pMode=FALSE;fromPage=1;toPage=" + std::to_string(n) +
                                   ";printerName=q;copy=1;orien=0;fontname=;fontsize=;"
                                   "lineheight=;unit=1;left=;right=;top=;bottom=;colprint=0;";
    std::vector<std::string> args{program, program, attributes};
    std::vector<char*> argv_child;
    for (std::string& a : args)
      argv_child.push_back(a.data());
    argv_child.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv_child.data(), environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", program.c_str());
      return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    Peaks peaks;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      peaks.sample(pid);
      ::usleep(50 * 1000);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t jobs = (n + 19) / 20;
    cups.wait_received(received + jobs, 120000);
    std::vector<std::string> files = cups.received();
    files.erase(files.begin(), files.begin() + std::min(received, files.size()));
    const auto docs = repscope::print::test::documents_in(files, dir);
    received += jobs;
    int pages = 0;
    for (const auto& d : docs)
      pages += d.pages;
    std::printf(
        "pages 1-%d: exit %d, %.2f s to the last job accepted, %zu jobs, %d sheets arrived, "
        "peak RSS: print process %.0f MB, its web engine helpers %.0f MB (sum of peaks)\n",
        n, WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds, docs.size(), pages,
        peaks.process_kib / 1024.0, peaks.helpers_sum() / 1024.0);
  }
  return 0;
}
