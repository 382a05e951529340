// Loading a file into a page object and printing it to PDF, each step waited
// for in a local event loop.
#include "viewer/print/pdf_renderer.h"

#include <QEventLoop>
#include <QLocale>
#include <QPageSize>
#include <QRectF>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <cstdlib>
#include <memory>

namespace repscope::print {

namespace {
double number(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return v > 0 ? v : 0;
}

// Zooms the document so its widest content fits `width` CSS pixels: always
// (mode 1), only when wider (mode 2), never (mode 0). The width is measured
// with the print rules in force, since they set the printed font, and with
// the document as wide as its content wants, so narrow reports can grow.
QString fit_script(double width, int mode) {
  return QStringLiteral(R"((function (width, mode) {
  const html = document.documentElement;
  html.style.zoom = '';
  if (mode !== 1 && mode !== 2) return 1;
  const added = [];
  for (const sheet of Array.from(document.styleSheets)) {
    let rules;
    try { rules = Array.from(sheet.cssRules); } catch (e) { continue; }
    for (const rule of rules) {
      if (!rule.media || !/\bprint\b/i.test(rule.media.mediaText)) continue;
      for (const inner of Array.from(rule.cssRules)) {
        try { sheet.insertRule(inner.cssText, sheet.cssRules.length); added.push(sheet); }
        catch (e) {}
      }
    }
  }
  const before = html.style.width;
  html.style.width = 'max-content';
  const content = Math.max(html.getBoundingClientRect().width, html.scrollWidth);
  html.style.width = before;
  for (let i = added.length - 1; i >= 0; --i) added[i].deleteRule(added[i].cssRules.length - 1);
  if (!(content > 0)) return 1;
  let zoom = width / content;
  if (mode === 2 && zoom > 1) zoom = 1;
  if (zoom !== 1) html.style.zoom = String(zoom);
  return zoom;
})(%1, %2))")
      .arg(width)
      .arg(mode);
}
}  // namespace

QPageLayout page_layout(const PrintLayout& l) {
  const QPageSize size(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                           ? QPageSize::Letter
                           : QPageSize::A4);
  const QMarginsF margins(number(l.margin_left), number(l.margin_top), number(l.margin_right),
                          number(l.margin_bottom));
  return QPageLayout(size, l.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                     margins, l.inches ? QPageLayout::Inch : QPageLayout::Millimeter);
}

PdfRenderer::PdfRenderer() : page_(std::make_unique<QWebEnginePage>()) {}

PdfRenderer::~PdfRenderer() = default;

void PdfRenderer::set_long_print(int long_print_ms, std::function<bool()> keep_waiting) {
  long_print_ms_ = long_print_ms;
  keep_waiting_ = std::move(keep_waiting);
}

std::string PdfRenderer::render(const std::string& html, const std::string& pdf,
                                const PrintLayout& layout) {
  page_->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, layout.colour);
  QEventLoop loop;
  const auto live = std::make_shared<bool>(true);
  enum class Step { Loading, Printing, Done, Failed, GivenUp } step = Step::Loading;
  QTimer watch;
  watch.setSingleShot(true);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (keep_waiting_ && !keep_waiting_()) {
      step = Step::GivenUp;
      loop.quit();
      return;
    }
    watch.start(long_print_ms_);
  });
  const auto loaded = QObject::connect(page_.get(), &QWebEnginePage::loadFinished, [&](bool ok) {
    if (step != Step::Loading) return;
    if (!ok) {
      step = Step::Failed;
      loop.quit();
      return;
    }
    step = Step::Printing;
    const QPageLayout sheet = page_layout(layout);
    // Printing lays out 96 CSS pixels to the inch, 72 points.
    const double width = sheet.paintRect(QPageLayout::Point).width() * 96.0 / 72.0;
    page_->runJavaScript(fit_script(width, layout.fit_page),
                         [this, live, &step, pdf, sheet](const QVariant&) {
                           // A rendering given up before the script ended has returned already.
                           if (!*live || step != Step::Printing) return;
                           page_->printToPdf(QString::fromStdString(pdf), sheet);
                         });
  });
  const QString target = QString::fromStdString(pdf);
  // A print given up earlier may still end now: only this one's end counts.
  const auto printed = QObject::connect(page_.get(), &QWebEnginePage::pdfPrintingFinished,
                                        [&](const QString& path, bool ok) {
                                          if (path != target) return;
                                          step = ok ? Step::Done : Step::Failed;
                                          loop.quit();
                                        });
  watch.start(long_print_ms_);
  page_->load(QUrl::fromLocalFile(QString::fromStdString(html)));
  loop.exec();
  *live = false;
  QObject::disconnect(loaded);
  QObject::disconnect(printed);
  // An abandoned load must not print into the next document's file.
  if (step != Step::Done) page_->triggerAction(QWebEnginePage::Stop);
  switch (step) {
    case Step::Done:
      return std::string();
    case Step::GivenUp:
      return "The printing of " + html + " was stopped.";
    default:
      return "Can't print " + html + " to " + pdf + ".";
  }
}

}  // namespace repscope::print
