// The page makers of the window.
#include "viewer/report/page_maker.h"

#include <chrono>
#include <thread>

#include "viewer/report/parse_cutter.h"
#include "viewer/report/transform.h"

namespace repscope::report {

namespace {
// Transform attempts for a growing report's first page. With 6 attempts there are 5 pauses, about
// five seconds at the default one-second pause.
constexpr int kFirstPageAttempts = 6;

// The fixed text, and what went wrong below it when there is something to say.
ReportError with_detail(std::string text, const ReportError& detail) {
  // For example, text "A" with detail "B" gives "A\nB". With an ok detail only the fixed text
  // remains.
  if (detail.failed()) text += "\n" + detail.message();
  return ReportError(std::move(text));
}
}  // namespace

PageMaker::PageMaker(OpenReport& report, DerivedStylesheet& stylesheet)
    : report_(report), stylesheet_(stylesheet) {
  // The default wait; set_retry_pause replaces it.
  pause_ = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };
}

// Turns names.page_xml into names.page_html, so every cut must have written page_xml before this
// is called.
ReportError PageMaker::transform_page() {
  const PageFileNames& n = report_.names;
  return transformPageWithOwnFallback(n.page_xml, stylesheet_.in_use(), stylesheet_.report_xsl(),
                                      n.page_html, report_.header.kind, n.ruler_temp);
}

ReportError PageMaker::createOnePageForWindow(int page) {
  if (page <= 0) return ReportError("Invalid page number. Method(createOnePageForWindow)");
  // A report that is not finished is cut by a scan from its start, with from and to both `page`.
  if (!report_.finished) return createFirstPageForWindow(page, page);
  // With load_heading false, the heading is read only when the page is after the first and none is
  // held yet.
  ReportError error = buildXmlPages(false, report_.heading, report_.index, report_.source_xml,
                                    report_.names.page_xml, page, page, report_.known_pages);
  if (error.ok()) error = transform_page();
  if (error.ok()) {
    // The known count is raised only for a page that was both cut and transformed.
    report_.raise_known(page);
    return error;
  }
  // The text cut or its transform failed: the parser's cut is the fallback,
  // and only its outcome is reported.
  return createOnePageByParse(page);
}

ReportError PageMaker::createOnePageByParse(int page) {
  if (page <= 0) return ReportError("Invalid page number. Method(createOnePageByParse)");
  bool found = false;
  ReportError detail =
      cut_pages_by_parse(report_.source_xml, report_.names.page_xml, page, page, found);
  // When page `page` is not in the source, the transform is skipped and the failure carries the
  // parse detail (if any).
  if (detail.ok() && found) detail = transform_page();
  if (detail.ok() && found) {
    report_.raise_known(page);
    return detail;
  }
  return with_detail(
      "Can't create page " + std::to_string(page) + ". Method(createOnePageForWindow)", detail);
}

ReportError PageMaker::createFirstPageForWindow(int from, int to) {
  if (from <= 0 || to < from) {
    return ReportError("Invalid page number. Method(createFirstPageForWindow)");
  }
  ReportError error =
      buildXmlPagesDuringRun(report_.heading, report_.source_xml, report_.names.page_xml, from, to);
  if (error.ok()) {
    // Each attempt makes the stylesheet current again before transforming. The pause comes only
    // between attempts, not after the last.
    for (int attempt = 1; attempt <= kFirstPageAttempts; ++attempt) {
      // A stylesheet that cannot be rewritten leaves the report's own in use,
      // so its failure is no failure of the page.
      static_cast<void>(stylesheet_.make_current());
      error = transform_page();
      if (error.ok()) break;
      if (attempt < kFirstPageAttempts) pause_();
    }
  }
  if (error.ok()) {
    // All pages up to `to` were made, so `to` is passed on.
    report_.raise_known(to);
    return error;
  }
  // Either a failed scan or a last failed transform leads here; its message is dropped in favour
  // of the parser's outcome.
  return createFirstPageByParse(from, to);
}

ReportError PageMaker::createFirstPageByParse(int from, int to) {
  if (from <= 0 || to < from) {
    return ReportError("Invalid page number. Method(createFirstPageByParse)");
  }
  bool found = false;
  ReportError detail =
      cut_pages_by_parse(report_.source_xml, report_.names.page_xml, from, to, found);
  if (detail.ok() && found) detail = transform_page();
  if (detail.ok() && found) {
    report_.raise_known(to);
    return detail;
  }
  return with_detail(
      "Can't create page " + std::to_string(from) + ". Method(createFirstPageForWindow)", detail);
}

}  // namespace repscope::report
