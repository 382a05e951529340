// The work files of an export and the pages it starts from: the chosen page
// range cut out of the report, and for the Basic kind that range's text.
#pragma once

#include <string>

#include "viewer/report/open_report.h"

namespace repscope::excel {

// "<W>/<B><T>txt.txt", "<W>/<B><T>txt2.txt", "<W>/<B><T>Exclude.txt",
// "<W>/<B><T>Excel.xml", "<W>/<B><T>Excel.txt" (live mode passes no tag).
struct ExportFiles {
  std::string text;
  std::string text2;
  std::string exclude;
  std::string excel_xml;
  std::string rows;
  std::string html;  // the pages' HTML on the way to their text
  std::string ruler_temp;

  static ExportFiles in(const std::string& work_dir, const std::string& base_name,
                        const std::string& tag);
  void remove_all() const;
};

enum class PageChoice { All, Current, Range };

struct PageSelection {
  PageChoice choice = PageChoice::All;
  int from = 1;
  int to = 1;
};

// The pages a choice means, or false for a range outside 1..total or
// backwards ("Please enter correct page range.").
bool resolve_pages(const PageSelection& s, int current, int total, int& from, int& to);
inline constexpr const char kBadRange[] = "Please enter correct page range.";

// Cuts pages from..to into `files.excel_xml`. Returns the message.
std::string cut_pages(report::OpenReport& report, int from, int to, const ExportFiles& files);

// Cuts pages from..to and turns them into the report text `files.text`
// through the report's stylesheet `xsl` and the HTML-to-text converter.
std::string pages_to_text(report::OpenReport& report, const std::string& xsl, int from, int to,
                          const ExportFiles& files);

// Live mode: the pages file the thin client delivered, completed with the
// report's heading, becomes `files.excel_xml`. The delivered file is the
// thin client's and stays; the heading file made on the way is removed.
std::string take_received_pages(report::OpenReport& report, const std::string& received,
                                const ExportFiles& files);
// The pages in `files.excel_xml` turned into the report text `files.text`
// (`kind` as the report's settings name it).
std::string excel_xml_to_text(const std::string& xsl, report::StylesheetKind kind,
                              const ExportFiles& files);

}  // namespace repscope::excel
