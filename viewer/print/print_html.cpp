// Cut, rewrite, transform.
#include "viewer/print/print_html.h"

#include "viewer/print/print_stylesheet.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/transform.h"

namespace repscope::print {

using report::ReportError;

// The source is cut only when the range is not the whole report: 1..total uses source_xml
// directly, while 3..total or 1..total-1 is cut into range_xml. Each file enters `made` before it
// is written, so the caller's cleanup finds it even after a failure. Only when the stylesheet
// actually used is files.print_xsl is that file listed for removal. Transform errors get a prefix
// naming the HTML step.
ReportError make_print_html(report::OpenReport& report, const std::string& source_xml,
                            const std::string& report_xsl, int from, int to, int total,
                            const PrintLayout& layout, const PrintHtmlFiles& files,
                            std::vector<std::string>& made) {
  std::string source = source_xml;
  if (from > 1 || to < total) {
    made.push_back(files.range_xml);
    ReportError error = report::buildXmlPages(false, report.heading, report.index, source_xml,
                                              files.range_xml, from, to, total);
    if (error.failed()) return error;
    source = files.range_xml;
  }
  std::string used;
  ReportError error = make_print_stylesheet(report_xsl, files.print_xsl, layout, used);
  if (used == files.print_xsl) made.push_back(files.print_xsl);
  if (error.failed()) return error;
  made.push_back(files.html);
  error = report::transformPage(source, used, files.html, report.header.kind, files.ruler_temp);
  if (error.failed()) return ReportError("Find error in creating html pages. " + error.message());
  return ReportError();
}

}  // namespace repscope::print
