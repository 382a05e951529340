// Print, Print Preview and Save as PDF from the viewer window.
#include "viewer/print/print_commands.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>

#include "platform/messages/message_box.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/print/cups_printer.h"
#include "viewer/print/named_lock.h"
#include "viewer/print/pdf_renderer.h"
#include "viewer/print/print_html.h"
#include "viewer/print/print_ids.h"
#include "viewer/print/print_process.h"
#include "viewer/print/printer_sheet.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/report_head.h"
#include "viewer/tools/live_request.h"

namespace repscope::print {

namespace {
namespace messages = vestra::messages;

// How long Print Preview waits for the print lock before it tells the user that a background print
// is still running.
constexpr int kPreviewLockWaitMs = 500;

// This is the default ProgramStarter handed to the launcher. It converts the program and each
// argument to QString and starts the process detached, so the viewer neither waits for it nor
// keeps it. The result is Qt's success flag.
bool start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments)
    args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), args);
}
}  // namespace

// make_process_tag() runs once per instance. The same tag goes to the launcher and into every
// temporary name built here (preview PDF, print HTML files), so all files of this object share one
// tag.
PrintCommands::PrintCommands(vestra::registry::Registry& registry,
                             const app::ReportAttributes& attributes, report::OpenReport& report,
                             QWidget* frame)
    : registry_(registry),
      attributes_(attributes),
      report_(report),
      frame_(frame),
      tag_(app::make_process_tag()),
      launcher_(registry, attributes, report, tag_, start_detached) {}

// Disconnecting first keeps the preview's destroyed signal from running preview_closed (and its
// changed callback) from inside this destructor. The preview PDFs still listed are removed here
// instead.
PrintCommands::~PrintCommands() {
  if (preview_) {
    preview_->disconnect(this);
    delete preview_.data();
  }
  for (const std::string& f : preview_files_)
    std::remove(f.c_str());
}

// A finished report with at least one known page and no open preview is enough when the report is
// not live. A live report also stays disabled until its first page is shown and while a print
// request is pending.
bool PrintCommands::print_enabled() const {
  if (!report_.finished || report_.known_pages <= 0 || preview_) return false;
  if (!report_.live) return true;
  // An unset first_page_awaited callback counts as "not waiting".
  if (live.first_page_awaited && live.first_page_awaited()) return false;
  // Another operation pending does not hold Print back: confirming the
  // sheet then says that the server is busy.
  return live_pending() != tools::kPrintOperation;
}

// This is stricter than Print for live reports. With any pending operation, even one that is not a
// print, preview and Save as PDF are disabled while Print can stay enabled.
bool PrintCommands::preview_enabled() const {
  return print_enabled() && (!report_.live || live_pending() == tools::kNoOperation);
}

// Posting happens only when nothing is pending and post_pages is set; the short-circuit means
// post_pages is never called while another operation waits. Without a post, the busy notice is
// shown unless post_failed says a failure message was already shown, so the user sees one message,
// not two.
bool PrintCommands::request_pages(int from, int to, int operation) {
  // A thin client that has not taken the last request is as busy as an
  // operation of our own: the user confirmed a dialog and hears why nothing
  // happens.
  if (live_pending() == tools::kNoOperation && live.post_pages &&
      live.post_pages(
          from, to, operation,
          "Loading Page " + std::to_string(from) + " to " + std::to_string(to) + " ...")) {
    return true;
  }
  if (!(live.post_failed && live.post_failed())) {
    messages::show_notice(::repscope::ids::kCaption, "Server is busy.", messages::Icon::Warning,
                          frame_);
  }
  return false;
}

// The heading is read from source_xml only the first time and cached in report_.heading. Then
// `file` is written with it into `made`. The result is "" on success. Callers still remove a
// non-empty `made` after a failure.
std::string PrintCommands::complete_received(const std::string& file, std::string& made) {
  report::ReportError error;
  if (report_.heading.empty())
    error = report::read_report_heading(report_.source_xml, report_.heading);
  if (error.ok()) error = report::createXmlWithHeader(report_.heading, file, made);
  return error.message();
}

// changed runs for every reply, delivered or not, so the window re-checks the enabled states once
// the pending operation has ended. Operations other than the two print ones only trigger that
// re-check.
void PrintCommands::live_delivered(int operation, const std::string& file) {
  if (operation == tools::kPrintOperation) {
    // Nothing delivered: the operation ends quietly, as every live one.
    if (!file.empty()) finish_live_print(file);
  } else if (operation == tools::kPrintPreviewOperation) {
    if (!file.empty()) finish_live_pdf(file);
  }
  if (changed) changed();
}

// The page count comes from the stored range: pages 5..9 give 9 - 5 + 1 = 5. After a successful
// completion the launcher takes over `made`, moving it or removing it. Only when completion fails
// is `made` removed here.
void PrintCommands::finish_live_print(const std::string& file) {
  std::string made;
  std::string message = complete_received(file, made);
  if (message.empty()) {
    const LiveJob& job = live_job_;
    message =
        launcher_.launch_received(made, job.to - job.from + 1, job.printer, job.copies, job.layout,
                                  job.through_queue, QDateTime::currentSecsSinceEpoch());
  } else if (!made.empty()) {
    std::remove(made.c_str());
  }
  if (!message.empty())
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Error, frame_);
}

// An empty job.pdf marks a preview. A non-empty one is the Save as PDF file the user chose. The
// preview name matches the one used by a non-live preview.
void PrintCommands::finish_live_pdf(const std::string& file) {
  const LiveJob job = live_job_;
  const bool previewing = job.pdf.empty();
  std::string made;
  std::string message = complete_received(file, made);
  const int pages = job.to - job.from + 1;
  const std::string pdf =
      previewing ? attributes_.work_dir + "/" + attributes_.base_name + tag_ + "pview.pdf"
                 : job.pdf;
  if (message.empty()) {
    show_progress(previewing ? "Loading Print Preview ..." : "Saving as PDF ...");
    // The file holds the range alone, numbered from 1.
    message = render_range(job.printer, made, 1, pages, pages, pdf, previewing ? "pview" : "pdf");
    show_progress(" ");
  }
  // The completed copy and the delivered file are removed whether or not rendering worked.
  if (!made.empty()) std::remove(made.c_str());
  // The pages were fetched for this alone.
  std::remove(file.c_str());
  if (!message.empty()) {
    // A failed preview leaves no PDF behind. A failed Save as PDF leaves the user's file as the
    // renderer left it.
    if (previewing) std::remove(pdf.c_str());
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Error, frame_);
    return;
  }
  if (previewing) show_preview(pdf);
}

void PrintCommands::show_progress(const QString& text) {
  if (progress) progress(text);
}

// The sheet gets the header title, falling back to the attributes' title, along with the report
// width, the known page count and the installed printers.
void PrintCommands::print() {
  if (!print_enabled()) return;
  SheetContext context{report_.header.title.empty() ? attributes_.title : report_.header.title,
                       static_cast<int>(report_.header.width), report_.known_pages,
                       list_printers()};
  CPrinterSheet sheet(registry_, context, frame_);
  if (sheet.exec() != QDialog::Accepted) return;
  const SheetChoice c = sheet.choice();
  // A live print stores the whole choice in live_job_ before asking for pages, because
  // finish_live_print reads it only when the pages arrive.
  if (report_.live) {
    live_job_ = LiveJob{
        std::stoi(c.from_page), std::stoi(c.to_page), c.printer, std::stoi(c.copies), c.layout,
        c.options.report_queue, std::string()};
    // While the pages come, Print waits (the window asks again when they have).
    if (request_pages(live_job_.from, live_job_.to, tools::kPrintOperation) && changed) changed();
    return;
  }
  // A non-live print launches at once with the current time in seconds, which is used by the queue
  // path.
  const std::string message =
      launcher_.launch(std::stoi(c.from_page), std::stoi(c.to_page), c.printer, std::stoi(c.copies),
                       c.layout, c.options.report_queue, QDateTime::currentSecsSinceEpoch());
  if (!message.empty())
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Error, frame_);
}

// The dialog is modal. The printer list starts with kDefaultPrinter, followed by the installed
// printers. The range defaults to 1..known_pages.
bool PrintCommands::select_range(const QString& title, std::string& printer, int& from, int& to) {
  QDialog dialog(frame_);
  dialog.setObjectName(QString::number(ids::IDD_PREVIEW_SELECT));
  dialog.setWindowTitle(title);
  auto* printers = new QComboBox(&dialog);
  printers->setObjectName("printer");
  printers->addItem(kDefaultPrinter);
  for (const std::string& p : list_printers())
    printers->addItem(QString::fromStdString(p));
  auto* start = new QLineEdit("1", &dialog);
  start->setObjectName("from");
  auto* end = new QLineEdit(QString::number(report_.known_pages), &dialog);
  end->setObjectName("to");
  auto* form = new QFormLayout;
  form->addRow("&Printer:", printers);
  form->addRow("&Start page:", start);
  form->addRow("&End page:", end);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  auto* column = new QVBoxLayout(&dialog);
  column->addLayout(form);
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK checks the range through validate_sheet with copies fixed at "1". On a message, the warning
  // is shown and accept() is skipped, so the dialog stays open for correction. The by-reference
  // capture holds because exec() blocks until the dialog ends.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    SheetChoice c;
    c.from_page = start->text().trimmed().toStdString();
    c.to_page = end->text().trimmed().toStdString();
    c.copies = "1";
    const std::string message = validate_sheet(c, report_.known_pages);
    if (!message.empty()) {
      messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Warning, &dialog);
      return;
    }
    dialog.accept();
  });
  // The start field's text is selected so that typing replaces the default "1".
  start->setFocus();
  start->selectAll();
  if (dialog.exec() != QDialog::Accepted) return false;
  // The values are re-read from the fields after exec. Choosing the first entry yields
  // kDefaultPrinter's text as the printer.
  printer = printers->currentText().toStdString();
  from = start->text().trimmed().toInt();
  to = end->text().trimmed().toInt();
  return true;
}

// The layout is chosen from the registry by title, printer and report width. `kind` ("pview" or
// "pdf") goes into the names, so preview and Save as PDF do not share work files. The stylesheet
// name has no tag. Every file listed in `made` is removed after rendering, on success or failure,
// so only the PDF remains.
std::string PrintCommands::render_range(const std::string& printer, const std::string& source,
                                        int from, int to, int total, const std::string& pdf,
                                        const std::string& kind) {
  const std::string title = report_.header.title.empty() ? attributes_.title : report_.header.title;
  const PrintLayout layout = choose_layout(registry_, title, printer, report_.header.width).layout;
  const std::string stem = attributes_.work_dir + "/" + attributes_.base_name + tag_ + kind;
  const PrintHtmlFiles files{stem + ".xml",
                             attributes_.work_dir + "/" + attributes_.base_name + kind + ".xsl",
                             stem + ".html", report_.names.ruler_temp};
  std::vector<std::string> made;
  std::string message =
      make_print_html(report_, source, report_.report_xsl, from, to, total, layout, files, made)
          .message();
  if (message.empty()) {
    PdfRenderer renderer;
    message = renderer.render(files.html, pdf, layout);
  }
  for (const std::string& f : made)
    std::remove(f.c_str());
  return message;
}

void PrintCommands::preview() {
  if (!preview_enabled()) return;
  {
    // The lock lives only in this block. The check is only whether it can be had within
    // kPreviewLockWaitMs, before any dialog opens.
    NamedLock lock(kPrintLock);
    if (!lock.acquire(kPreviewLockWaitMs)) {
      messages::show_notice(
          ::repscope::ids::kCaption,
          "Background xml printing job has not been finished. Please try print preview later.",
          messages::Icon::Information, frame_);
      return;
    }
  }
  std::string printer;
  int from = 0, to = 0;
  if (!select_range("Select", printer, from, to)) return;
  if (report_.live) {
    // A preview job prints one copy with the default layout and no queue. Its empty pdf tells
    // finish_live_pdf to show a preview.
    live_job_ = LiveJob{from, to, printer, 1, PrintLayout{}, false, std::string()};
    if (request_pages(from, to, tools::kPrintPreviewOperation) && changed) changed();
    return;
  }
  show_progress("Loading Print Preview ...");
  // The name depends only on tag and kind, so every preview of this object renders into the same
  // path.
  const std::string pdf = attributes_.work_dir + "/" + attributes_.base_name + tag_ + "pview.pdf";
  const std::string message =
      render_range(printer, report_.source_xml, from, to, report_.known_pages, pdf, "pview");
  show_progress(" ");
  if (!message.empty()) {
    std::remove(pdf.c_str());
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Error, frame_);
    return;
  }
  show_preview(pdf);
}

// The PDF is registered for removal before the window exists. The modeless dialog deletes itself
// on close, and its destroyed signal runs preview_closed. preview_ is a QPointer, so it also
// becomes null once the window is gone. The plugin and PDF viewer settings let the web view show
// the PDF inline. An open preview disables Print and preview, hence the changed call.
void PrintCommands::show_preview(const std::string& pdf) {
  preview_files_.push_back(pdf);
  auto* window = new QDialog(frame_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName("print_preview");
  window->setWindowTitle("Print Preview");
  auto* view = new QWebEngineView(window);
  view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
  view->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
  QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
  auto* column = new QVBoxLayout(window);
  column->addWidget(view);
  column->addWidget(buttons);
  // Without a frame the window keeps its default size. Otherwise it opens at 90% of the frame's
  // size.
  if (frame_) window->resize(frame_->size() * 0.9);
  view->load(QUrl::fromLocalFile(QString::fromStdString(pdf)));
  QObject::connect(window, &QObject::destroyed, this, [this] { preview_closed(); });
  preview_ = window;
  window->show();
  if (changed) changed();
}

// Every PDF registered since the last close is removed and the list emptied, so the destructor
// removes nothing twice.
void PrintCommands::preview_closed() {
  preview_ = nullptr;
  for (const std::string& f : preview_files_)
    std::remove(f.c_str());
  preview_files_.clear();
  if (changed) changed();
}

// This uses the same gate as preview: no live operation may be pending.
void PrintCommands::save_as_pdf() {
  if (!preview_enabled()) return;
  std::string printer;
  int from = 0, to = 0;
  if (!select_range("Save as PDF", printer, from, to)) return;
  // The suggested name is base_name.pdf in the report directory, or in "." when no report
  // directory is set.
  const QString suggested = QString::fromStdString(
      (attributes_.report_dir.empty() ? std::string(".") : attributes_.report_dir) + "/" +
      attributes_.base_name + ".pdf");
  // When choose_pdf_name is set, it replaces the file dialog. An empty answer cancels before
  // anything is requested or rendered.
  const QString name = choose_pdf_name ? choose_pdf_name(suggested)
                                       : QFileDialog::getSaveFileName(
                                             frame_, "Save as PDF", suggested, "PDF files (*.pdf)");
  if (name.isEmpty()) return;
  if (report_.live) {
    // The chosen name goes into the job's pdf, which makes finish_live_pdf save rather than
    // preview.
    live_job_ = LiveJob{from, to, printer, 1, PrintLayout{}, false, name.toStdString()};
    if (request_pages(from, to, tools::kPrintPreviewOperation) && changed) changed();
    return;
  }
  show_progress("Saving as PDF ...");
  const std::string message = render_range(printer, report_.source_xml, from, to,
                                           report_.known_pages, name.toStdString(), "pdf");
  show_progress(" ");
  if (!message.empty())
    messages::show_notice(::repscope::ids::kCaption, message, messages::Icon::Error, frame_);
}

}  // namespace repscope::print
