// The print HTML of a page range: the range cut out of the report (unless it
// is the whole report), transformed with the print stylesheet. Shared by the
// print process, the print preview and Save as PDF, so all three print the
// same pages the same way.
#pragma once

#include <string>
#include <vector>

#include "viewer/print/print_settings.h"
#include "viewer/report/open_report.h"
#include "viewer/report/report_error.h"

namespace repscope::print {

struct PrintHtmlFiles {
  std::string range_xml;   // where a cut range goes
  std::string print_xsl;   // where the print stylesheet goes
  std::string html;        // the print HTML
  std::string ruler_temp;  // the heading-ruler removal's copy (basic kind)
};

// Makes `files.html` from pages from..to of `source_xml` (which holds
// `total` pages) with `report_xsl` rewritten for `layout`. Every file it
// wrote is added to `made`, also on failure, for the caller to remove.
report::ReportError make_print_html(report::OpenReport& report, const std::string& source_xml,
                                    const std::string& report_xsl, int from, int to, int total,
                                    const PrintLayout& layout, const PrintHtmlFiles& files,
                                    std::vector<std::string>& made);

}  // namespace repscope::print
