// The pages of a report file as the host writes it: where its head (the
// prologue and the <report_info> block) ends and where each complete page
// ends, found by a text scan so that a file still growing can be read at any
// moment. The bridge cuts the files it hands to the viewer from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace repscope::bridge {

struct ReportPages {
  bool readable = false;
  std::int64_t head_end = -1;           // just after </report_info>; -1: not written yet
  std::vector<std::int64_t> page_ends;  // just after each page's break, in order
  bool complete = false;                // </report> seen after the head

  int count() const { return static_cast<int>(page_ends.size()); }
  // The byte range of pages from..to (1-based, to within count()).
  std::int64_t start_of(int page) const {
    return page <= 1 ? head_end : page_ends[static_cast<std::size_t>(page) - 2];
  }
};

// Scans the file; a missing or unreadable file gives readable = false.
ReportPages scan_report(const std::string& path);

// Writes pages from..to of `source` into `target` followed by "</report>":
// what the viewer receives in TMPFILE (it adds the head itself). False when
// the pages are not there or a file fails; no partial target is left.
bool write_pages(const std::string& source, const ReportPages& pages, int from, int to,
                 const std::string& target);

// The viewer's own copy of a report it opens live: the head, page 1 when it
// exists, and "</report>". False when the head is not written yet or a file
// fails.
bool write_viewer_copy(const std::string& source, const ReportPages& pages,
                       const std::string& target);

// A complete report of pages from..to for a print process: the head, the
// pages and "</report>". False when the pages are not there or a file fails.
bool write_print_copy(const std::string& source, const ReportPages& pages, int from, int to,
                      const std::string& target);

}  // namespace repscope::bridge
