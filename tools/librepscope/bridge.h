// Bridge: the thin client's side of the live report exchange. For each
// report (named by its transfer file) it creates the exchange key, starts
// repscope in live mode on a copy of the report's head and first page,
// publishes the page count, hands the viewer's requests to the host and
// answers them with page files cut from the report the host has written.
// The exported C functions of librepscope call one Bridge.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "platform/registry/registry.h"

namespace repscope::bridge {

// Results (see README, "Report viewer bridge").
enum : std::uint32_t {
  kOk = 0,
  kReportMissing = 1,      // the report's file cannot be read
  kStylesheetMissing = 2,  // no "<stem>.xsl" beside it
  kRegistryFailed = 3,     // the exchange key could not be written or read
  kViewerNotStarted = 4,   // repscope could not be started
  kHeadNotWritten = 5,     // the report has no <report_info> block yet
  kRequestWaiting = 6,     // setRepScopePages: the count is out, the viewer waits for pages
  kNotStarted = 7,         // no viewer was started for this report
  kReportDeleted = 8,      // endRepScope: the user deleted the report in the viewer
  kPagesMissing = 9,       // sendXMLPages: the pages are not in the file
  kPrintNotStarted = 10,   // XMLPrint: the print process could not be started
  kNotFinished = 0xFFFF0000u,
  kViewerClosed = 0xFFFF0001u,
  kViewerRequest = 0xFFFF0002u,
};

class Bridge {
 public:
  explicit Bridge(vestra::registry::Registry& registry);
  ~Bridge();

  void set_util_dir(const std::string& dir) { util_dir_ = dir; }
  // The clock of XmlDate (tests may fix it).
  void set_clock(std::function<std::int64_t()> now) { now_ = std::move(now); }

  std::uint32_t start(const std::string& report, int pages);
  std::uint32_t set_pages(const std::string& report, int pages, int complete);
  std::uint32_t end(const std::string& report);
  // The waiting request's length, its text in `out`; -1 none, -2 no such
  // report, -3 a registry failure.
  int take_request(const std::string& report, std::string& out);
  std::uint32_t send_pages(const std::string& report, const char* pages_file, int from, int to);
  std::uint32_t show_window(const std::string& report);
  // Prints pages from..to (below 1 or beyond the pages written: the first or
  // the last) of the report on `printer` (empty: the default printer) with
  // `copies`, through a print process of the viewer program.
  std::uint32_t print(const std::string& report, int from, int to, const std::string& printer,
                      int copies);

  // "Software\REPSCOPE\<name without directory and extension>".
  static std::string key_for(const std::string& report);

 private:
  struct Live {
    std::string key;
    std::string work_dir;  // the viewer's copy and the page files handed over
    pid_t viewer = 0;
    int replies = 0;
  };
  // What the viewer says of its report through EndFlag, or by being gone.
  enum class ViewerState { Open, Closed, Deleted };

  Live* find(const std::string& report);
  ViewerState viewer_state(const Live& live);
  // The viewer has posted a request the host has not taken yet.
  bool request_waiting(const Live& live);
  bool reply(Live& live, const std::string& text);
  void forget(const std::string& report, bool remove_key);

  vestra::registry::Registry& registry_;
  std::string util_dir_;
  std::function<std::int64_t()> now_;
  std::map<std::string, Live> reports_;
  int started_ = 0;  // numbers the work directories of this process
  int printed_ = 0;  // numbers the print copies of this process
};

}  // namespace repscope::bridge
