// HTML to PDF through the web view's own printing: one page object, loaded
// with a file and printed to a PDF file with the page layout asked for. The
// engine reports when the PDF is written, so no spool files need watching.
#pragma once

#include <QPageLayout>
#include <functional>
#include <memory>
#include <string>

#include "viewer/print/print_settings.h"

class QWebEnginePage;

namespace repscope::print {

// The layout of the printed sheet: the locale's paper (Letter where inches
// are the custom, else A4), the orientation and the margins of `layout`.
QPageLayout page_layout(const PrintLayout& layout);

class PdfRenderer {
 public:
  PdfRenderer();
  ~PdfRenderer();

  // Called when one rendering has taken `long_print_ms` without an end;
  // true waits on, false gives the rendering up.
  void set_long_print(int long_print_ms, std::function<bool()> keep_waiting);

  // Renders `html` into `pdf`, zoomed to the paper's printable width as
  // `layout.fit_page` says (1 always, 2 only to shrink, 0 never); "" or why
  // it failed.
  std::string render(const std::string& html, const std::string& pdf, const PrintLayout& layout);

 private:
  std::unique_ptr<QWebEnginePage> page_;
  int long_print_ms_ = 360000;
  std::function<bool()> keep_waiting_;
};

}  // namespace repscope::print
