// The exchange key's values written and read in the order the viewer
// expects: Response before ResponseFlag, Request read before RequestFlag is
// cleared.
#include "tools/librepscope/bridge.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/librepscope/report_pages.h"
#include "tools/librepscope/viewer_process.h"

namespace repscope::bridge {

namespace fs = std::filesystem;
using vestra::registry::Hive;

namespace {

std::string temp_directory() {
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "/tmp";
}

// "name" of "/dir/name.xml"; the extension starts at the last dot of the
// last name.
std::string base_of(const std::string& report) {
  std::string name = fs::path(report).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::string stylesheet_of(const std::string& report) {
  fs::path p(report);
  p.replace_extension(".xsl");
  return p.string();
}

}  // namespace

Bridge::Bridge(vestra::registry::Registry& registry)
    : registry_(registry), now_([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {}

Bridge::~Bridge() = default;

std::string Bridge::key_for(const std::string& report) {
  return "Software\\REPSCOPE\\" + base_of(report);
}

Bridge::Live* Bridge::find(const std::string& report) {
  auto it = reports_.find(report);
  return it == reports_.end() ? nullptr : &it->second;
}

void Bridge::forget(const std::string& report, bool remove_key) {
  Live* live = find(report);
  if (!live) return;
  if (remove_key) static_cast<void>(registry_.delete_key(Hive::CurrentUser, live->key));
  std::error_code ignored;
  fs::remove_all(live->work_dir, ignored);
  reports_.erase(report);
}

std::uint32_t Bridge::start(const std::string& report, int pages) {
  if (Live* live = find(report)) {
    // Started again for a report whose viewer still runs: only the count changes.
    if (viewer_running(live->viewer)) {
      const std::uint32_t r = set_pages(report, pages, 0);
      return r == kRequestWaiting ? kOk : r;
    }
    forget(report, true);
  }
  const ReportPages scanned = scan_report(report);
  if (!scanned.readable) return kReportMissing;
  const std::string xsl = stylesheet_of(report);
  std::error_code error;
  if (!fs::is_regular_file(xsl, error)) return kStylesheetMissing;
  if (scanned.head_end < 0) return kHeadNotWritten;

  Live live;
  live.key = key_for(report);
  live.work_dir = temp_directory() + "/repscope-bridge-" + std::to_string(::getpid()) + "/" +
                  std::to_string(++started_);
  fs::create_directories(live.work_dir, error);
  const std::string copy = live.work_dir + "/" + base_of(report) + ".xml";
  if (error || !write_viewer_copy(report, scanned, copy)) {
    fs::remove_all(live.work_dir, error);
    return kReportMissing;
  }

  // A key left by an earlier run of the same report goes first.
  static_cast<void>(registry_.delete_key(Hive::CurrentUser, live.key));
  const std::pair<const char*, std::string> values[] = {
      {"RequestFlag", "0"},
      {"Request", ""},
      {"ResponseFlag", "0"},
      {"Response", ""},
      {"TOTALPAGE", std::to_string(pages < 0 ? 0 : pages)},
      {"EndFlag", "0"},
      {"ServerRequest", ""},
      {"XmlDate", std::to_string(now_())}};
  for (const auto& [name, text] : values) {
    if (!registry_.set_string(Hive::CurrentUser, live.key, name, text).ok()) {
      static_cast<void>(registry_.delete_key(Hive::CurrentUser, live.key));
      fs::remove_all(live.work_dir, error);
      return kRegistryFailed;
    }
  }
  // The viewer starts on its copy: page 1 when the copy holds it, else the
  // wait page.
  const int shown = pages > 0 && scanned.count() > 0 ? 1 : 0;
  live.viewer =
      start_viewer(find_viewer(util_dir_),
                   "xml=" + copy + ";xsl=" + xsl + ";num=" + std::to_string(shown) + ";mode=TRUE;");
  if (live.viewer == 0) {
    static_cast<void>(registry_.delete_key(Hive::CurrentUser, live.key));
    fs::remove_all(live.work_dir, error);
    return kViewerNotStarted;
  }
  reports_[report] = std::move(live);
  return kOk;
}

std::uint32_t Bridge::set_pages(const std::string& report, int pages, int complete) {
  Live* live = find(report);
  if (!live) return kNotStarted;
  const ViewerState state = viewer_state(*live);
  // A report the user deleted while it grows: the host hears it now, so it
  // can stop producing and drop its data, instead of after the last page.
  if (state == ViewerState::Deleted) {
    forget(report, true);
    return kReportDeleted;
  }
  if (state == ViewerState::Closed) return kViewerClosed;
  const std::string total = std::to_string(pages < 0 ? 0 : pages) + (complete ? "END" : "");
  if (!registry_.set_string(Hive::CurrentUser, live->key, "TOTALPAGE", total).ok()) {
    return kRegistryFailed;
  }
  return request_waiting(*live) ? kRequestWaiting : kOk;
}

std::uint32_t Bridge::end(const std::string& report) {
  Live* live = find(report);
  if (!live) return kNotStarted;
  const ViewerState state = viewer_state(*live);
  if (state != ViewerState::Open) {
    forget(report, true);
    return state == ViewerState::Deleted ? kReportDeleted : kViewerClosed;
  }
  return request_waiting(*live) ? kViewerRequest : kNotFinished;
}

Bridge::ViewerState Bridge::viewer_state(const Live& live) {
  std::string end_flag;
  const bool readable = registry_.get_string(Hive::CurrentUser, live.key, "EndFlag", end_flag).ok();
  if (readable && end_flag == "2") return ViewerState::Deleted;
  // Closed by the user, or gone without saying so (a viewer that crashed
  // must not keep the host waiting for ever), or the key removed.
  if (!readable || (!end_flag.empty() && end_flag != "0") || !viewer_running(live.viewer)) {
    return ViewerState::Closed;
  }
  return ViewerState::Open;
}

bool Bridge::request_waiting(const Live& live) {
  std::string flag;
  registry_.get_string(Hive::CurrentUser, live.key, "RequestFlag", flag);
  return std::atoi(flag.c_str()) != 0;
}

int Bridge::take_request(const std::string& report, std::string& out) {
  Live* live = find(report);
  if (!live) return -2;
  std::string flag;
  if (!registry_.get_string(Hive::CurrentUser, live->key, "RequestFlag", flag).ok()) return -3;
  if (std::atoi(flag.c_str()) == 0) return -1;
  if (!registry_.get_string(Hive::CurrentUser, live->key, "Request", out).ok()) return -3;
  if (!registry_.set_string(Hive::CurrentUser, live->key, "RequestFlag", "0").ok()) return -3;
  return static_cast<int>(out.size());
}

bool Bridge::reply(Live& live, const std::string& text) {
  return registry_.set_string(Hive::CurrentUser, live.key, "Response", text).ok() &&
         registry_.set_string(Hive::CurrentUser, live.key, "ResponseFlag", "1").ok();
}

std::uint32_t Bridge::send_pages(const std::string& report, const char* pages_file, int from,
                                 int to) {
  Live* live = find(report);
  if (!live) return kNotStarted;
  // Nothing to deliver (a search the host could not answer, a page it does
  // not have): the viewer ends its operation quietly.
  if (!pages_file || !*pages_file) return reply(*live, "FLAG=NONE;") ? kOk : kRegistryFailed;
  // Page 0 asks for the report's settings: the head travels with page 1.
  const int first = from < 1 ? 1 : from;
  const int last = to < first ? first : to;
  const ReportPages scanned = scan_report(pages_file);
  const std::string target = live->work_dir + "/pages" + std::to_string(++live->replies) + ".xml";
  if (!write_pages(pages_file, scanned, first, last, target)) {
    return reply(*live, "FLAG=NOPAGE;") ? kPagesMissing : kRegistryFailed;
  }
  const std::string text = "FLAG=SEND;FROMPAGE=" + std::to_string(from < 1 ? 0 : from) +
                           ";TOPAGE=" + std::to_string(last) +
                           ";TOTALPAGE=" + std::to_string(scanned.count()) + ";TMPFILE=" + target +
                           ";";
  return reply(*live, text) ? kOk : kRegistryFailed;
}

std::uint32_t Bridge::show_window(const std::string& report) {
  Live* live = find(report);
  if (!live) return kNotStarted;
  return registry_.set_string(Hive::CurrentUser, live->key, "ServerRequest", "server=SHOWWINDOW;")
                 .ok()
             ? kOk
             : kRegistryFailed;
}

std::uint32_t Bridge::print(const std::string& report, int from, int to, const std::string& printer,
                            int copies) {
  const ReportPages scanned = scan_report(report);
  if (!scanned.readable) return kReportMissing;
  const std::string xsl = stylesheet_of(report);
  std::error_code error;
  if (!fs::is_regular_file(xsl, error)) return kStylesheetMissing;
  if (scanned.head_end < 0) return kHeadNotWritten;
  const int first = from < 1 ? 1 : from;
  const int last = to < 1 || to > scanned.count() ? scanned.count() : to;
  if (first > last) return kPagesMissing;
  // Private copies: the print process removes them when it has printed.
  const std::string dir = temp_directory() + "/repscope-bridge-" + std::to_string(::getpid());
  fs::create_directories(dir, error);
  const std::string stem = dir + "/" + base_of(report) + "P" + std::to_string(++printed_);
  if (error || !write_print_copy(report, scanned, first, last, stem + ".xml")) {
    return kPagesMissing;
  }
  fs::copy_file(xsl, stem + ".xsl", fs::copy_options::overwrite_existing, error);
  if (error) {
    fs::remove(stem + ".xml", error);
    return kStylesheetMissing;
  }
  // The layout the user keeps for the report and printer applies (orien=0).
  const std::string attributes =
      "xml=" + stem + ".xml;xsl=" + stem +
      ".xsl;fromPage=1;toPage=" + std::to_string(last - first + 1) +
      ";printerName=" + (printer.empty() ? std::string("DEFAULTPRINTER") : printer) +
      ";copy=" + std::to_string(copies < 1 ? 1 : copies) +
      ";orien=0;fontname=;fontsize=;lineheight=;unit=1;left=;right=;top=;bottom=;colprint=0;";
  if (start_viewer(find_viewer(util_dir_), attributes) == 0) {
    fs::remove(stem + ".xml", error);
    fs::remove(stem + ".xsl", error);
    return kPrintNotStarted;
  }
  return kOk;
}

}  // namespace repscope::bridge
