// Loading a file into a page object and printing it to PDF, each step waited
// for in a local event loop.
#include "viewer/print/pdf_renderer.h"

#include <QEventLoop>
#include <QLocale>
#include <QPageSize>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <cstdlib>

namespace repscope::print {

namespace {
double number(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return v > 0 ? v : 0;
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
    page_->printToPdf(QString::fromStdString(pdf), page_layout(layout));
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
