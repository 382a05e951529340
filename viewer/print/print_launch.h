// Starting a print from the viewer: private copies of the report and its
// stylesheet for the print process, its command line, and the start, at once
// or through the report queue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "viewer/app/report_attributes.h"
#include "viewer/print/print_command.h"
#include "viewer/report/open_report.h"

namespace repscope::print {

// Starts a program detached from the viewer; false with errno set on failure.
using ProgramStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

class PrintLauncher {
 public:
  PrintLauncher(vestra::registry::Registry& registry, const app::ReportAttributes& attributes,
                report::OpenReport& report, std::string tag, ProgramStarter starter);

  // Prints pages from..to with `printer`, `copies` and `layout`: copies the
  // report (cutting the range unless it is the whole report), builds the
  // command line and starts the print process or queues it. "" or the message.
  std::string launch(int from, int to, const std::string& printer, int copies,
                     const PrintLayout& layout, bool through_queue, std::int64_t now);

  // Live mode: the pages the thin client delivered for a print of
  // `pages` pages, already completed with the report's heading into
  // `full_xml`, become the private copy (the file is moved, not copied);
  // then as launch. "" or the message; `full_xml` is gone either way.
  std::string launch_received(const std::string& full_xml, int pages, const std::string& printer,
                              int copies, const PrintLayout& layout, bool through_queue,
                              std::int64_t now);

  // The program path the print process and the queue program are found by.
  const std::string& program_path() const { return attributes_.program_path; }
  const std::string& last_command_line() const { return last_line_; }

 private:
  std::string make_copies(int from, int to, std::string& xml, std::string& xsl);
  // The command line for the private copies of `pages` pages, started or queued.
  std::string start(PrintRequest& request, int pages, const std::string& printer, int copies,
                    const PrintLayout& layout, bool through_queue, std::int64_t now);

  vestra::registry::Registry& registry_;
  const app::ReportAttributes& attributes_;
  report::OpenReport& report_;
  std::string tag_;
  ProgramStarter start_;
  int counter_ = 0;
  std::string last_line_;
};

}  // namespace repscope::print
