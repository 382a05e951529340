// Cutting and converting the pages of an export.
#include "viewer/excel/export_pages.h"

#include <cstdio>
#include <filesystem>

#include "viewer/report/page_cutter.h"
#include "viewer/report/report_head.h"
#include "viewer/report/transform.h"
#include "viewer/text/html_text.h"

namespace repscope::excel {

// The three parts are joined with a slash only after the work directory, so base "R" and tag "7"
// give "w/R7Excel.xml", and an empty tag gives "w/RExcel.xml".
ExportFiles ExportFiles::in(const std::string& w, const std::string& b, const std::string& t) {
  const std::string stem = w + "/" + b + t;
  ExportFiles f;
  f.text = stem + "txt.txt";
  f.text2 = stem + "txt2.txt";
  f.exclude = stem + "Exclude.txt";
  f.excel_xml = stem + "Excel.xml";
  f.rows = stem + "Excel.txt";
  f.html = stem + "Excel.html";
  f.ruler_temp = stem + "Excelruler.tmp";
  return f;
}

// Removes every work file, including the HTML and ruler files; the result of std::remove is
// ignored, so files that were never made are simply skipped.
void ExportFiles::remove_all() const {
  for (const std::string* p : {&text, &text2, &exclude, &excel_xml, &rows, &html, &ruler_temp})
    std::remove(p->c_str());
}

// from and to are written for every choice before the check, so they are set even when it fails.
// With total 0 every choice fails. Range 3..2 fails on to >= from, and Current with page 5 of 4
// fails on to <= total.
bool resolve_pages(const PageSelection& s, int current, int total, int& from, int& to) {
  switch (s.choice) {
    case PageChoice::All:
      from = 1;
      to = total;
      break;
    case PageChoice::Current:
      from = to = current;
      break;
    case PageChoice::Range:
      from = s.from;
      to = s.to;
      break;
  }
  return total >= 1 && from >= 1 && to >= from && to <= total;
}

std::string cut_pages(report::OpenReport& report, int from, int to, const ExportFiles& files) {
  const report::ReportError e =
      report::buildXmlPages(false, report.heading, report.index, report.source_xml, files.excel_xml,
                            from, to, report.known_pages);
  return e.message();
}

std::string pages_to_text(report::OpenReport& report, const std::string& xsl, int from, int to,
                          const ExportFiles& files) {
  const std::string message = cut_pages(report, from, to, files);
  // The stylesheet runs only when cutting succeeded; otherwise the cutting's message is returned
  // unchanged.
  return message.empty() ? excel_xml_to_text(xsl, report.header.kind, files) : message;
}

std::string excel_xml_to_text(const std::string& xsl, report::StylesheetKind kind,
                              const ExportFiles& files) {
  report::ReportError e =
      report::transformPage(files.excel_xml, xsl, files.html, kind, files.ruler_temp);
  // The HTML is only a step on the way: it becomes text only after a successful transform, and the
  // next line removes it in either case.
  if (e.ok()) e = text::convert_html_file(files.html, files.text);
  std::remove(files.html.c_str());
  return e.message();
}

std::string take_received_pages(report::OpenReport& report, const std::string& received,
                                const ExportFiles& files) {
  report::ReportError e;
  // The heading is read from the source only while report.heading is empty, and it is kept there
  // for later calls.
  if (report.heading.empty()) e = report::read_report_heading(report.source_xml, report.heading);
  std::string made;
  if (e.ok()) e = report::createXmlWithHeader(report.heading, received, made);
  if (e.failed()) {
    // A heading file already made is removed before the message is returned.
    if (!made.empty()) std::remove(made.c_str());
    return e.message();
  }
  // The heading file sits beside the thin client's file, maybe on another
  // file system than the work directory: copied, then removed.
  std::error_code ec;
  // overwrite_existing replaces an Excel.xml left by an earlier export, and the error_code
  // overload reports failure through ec instead of throwing; the made file is removed whether or
  // not the copy worked.
  std::filesystem::copy_file(made, files.excel_xml,
                             std::filesystem::copy_options::overwrite_existing, ec);
  std::remove(made.c_str());
  if (ec) return "Can't create " + files.excel_xml + ".";
  return {};
}

}  // namespace repscope::excel
