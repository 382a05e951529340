// Cutting and converting the pages of an export.
#include "viewer/excel/export_pages.h"

#include <cstdio>

#include "viewer/report/page_cutter.h"
#include "viewer/report/transform.h"
#include "viewer/text/html_text.h"

namespace repscope::excel {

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

void ExportFiles::remove_all() const {
  for (const std::string* p : {&text, &text2, &exclude, &excel_xml, &rows, &html, &ruler_temp})
    std::remove(p->c_str());
}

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
  std::string message = cut_pages(report, from, to, files);
  if (!message.empty()) return message;
  report::ReportError e =
      report::transformPage(files.excel_xml, xsl, files.html, report.header.kind, files.ruler_temp);
  if (e.ok()) e = text::convert_html_file(files.html, files.text);
  std::remove(files.html.c_str());
  return e.message();
}

}  // namespace repscope::excel
