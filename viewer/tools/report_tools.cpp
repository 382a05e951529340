// The tools' commands and the live poll.
#include "viewer/tools/report_tools.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <utility>

#include "platform/messages/message_box.h"
#include "viewer/report/page_cutter.h"
#include "viewer/tools/mail_command.h"
#include "viewer/tools/mail_dialog.h"
#include "viewer/tools/save_as_dialog.h"
#include "viewer/tools/search_window.h"
#include "viewer/tools/tool_ids.h"
#include "viewer/tools/zip_dialog.h"

namespace repscope::tools {

using vestra::messages::Icon;

namespace {

// A busy cursor for work that runs on the window's thread.
class BusyCursor {
 public:
  // The override is set in the constructor and restored in the destructor. Callers scope it in a
  // block so the cursor is back before any message box appears.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// search_ is built from the member files_, not the parameter, which holds because files_ is
// declared before search_. The window, as QObject parent, deletes this object along with itself.
ReportTools::ReportTools(ReportFiles files, QWidget* window, ToolHooks hooks)
    : QObject(window),
      files_(std::move(files)),
      window_(window),
      hooks_(std::move(hooks)),
      search_(files_) {
  // Both timers are single-shot: poll_tick restarts the poll timer itself, so at most one poll is
  // queued at a time.
  poll_timer_.setSingleShot(true);
  poll_timer_.setInterval(ids::kPollMs);
  connect(&poll_timer_, &QTimer::timeout, this, &ReportTools::poll_tick);
  settings_timer_.setSingleShot(true);
  settings_timer_.setInterval(ids::kSettingsRetryMs);
  connect(&settings_timer_, &QTimer::timeout, this, &ReportTools::request_report_settings);
}

bool ReportTools::request_page(int page, int operation) {
  return post(get_pages_request(page, page), operation,
              "Loading Page " + std::to_string(page) + " ...");
}

void ReportTools::request_report_settings() {
  // Stopping first keeps a direct call and a queued retry from both posting.
  settings_timer_.stop();
  if (post(get_pages_request(0, 1), kReportSettingsOperation, "Loading report setting")) return;
  // Busy (our own operation or the thin client's): try again; a registry
  // failure has been shown and is not repeated every half second.
  if (!post_failed_) settings_timer_.start();
}

bool ReportTools::request_pages(int from, int to, int operation, const std::string& progress,
                                LiveFinisher finisher) {
  // The finisher is stored only after a successful post, so a refused request leaves any earlier
  // finisher in place.
  if (!post(get_pages_request(from, to), operation, progress)) return false;
  pending_finisher_ = std::move(finisher);
  return true;
}

ReportTools::~ReportTools() {
  search_.remove_files();
}

void ReportTools::show_error(const std::string& message) {
  vestra::messages::show_notice(ids::kCaption, message, Icon::Error, window_);
}

void ReportTools::save_as() {
  // No dialog opens while a live operation is waiting.
  if (pending_ != kNoOperation) return;
  SaveAsDialog dialog(window_);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString target = dialog.target();
  if (!target.isEmpty()) save_to(target.toStdString());
}

void ReportTools::save_to(const std::string& target) {
  const SaveFormat format = save_format_for(target);
  // A target whose format is not recognised is dropped silently.
  if (format == SaveFormat::Unknown) return;
  if (files_.report.live) {
    // Live mode asks for all known pages. The target and format are kept only once the request is
    // posted, for finish to use when the pages arrive.
    if (post(get_pages_request(1, files_.report.known_pages), save_operation(format),
             loading_text(format))) {
      pending_target_ = target;
      pending_format_ = format;
    }
    return;
  }
  hooks_.status(loading_text(format));
  report::ReportError error;
  {
    BusyCursor busy;
    // File mode saves synchronously on the window's thread; the cursor is restored before any
    // error shows.
    error = save_report(format, files_, files_.report.source_xml, target);
  }
  hooks_.status(" ");
  if (error.failed()) show_error(error.message());
}

bool ReportTools::search_open() const {
  // search_window_ is a QPointer, so it reads null once the window has been deleted.
  return search_window_ && search_window_->isVisible();
}

void ReportTools::open_search() {
  // The window is made and connected only once; later calls just show and raise it.
  if (!search_window_) {
    search_window_ = new SearchWindow(window_);
    connect(search_window_, &SearchWindow::findRequested, this, &ReportTools::find);
    connect(search_window_, &QDialog::finished, this,
            [this] { hooks_.search_window_changed(false); });
  }
  // The opened hook fires only when the window was hidden, so raising an already open window does
  // not report it twice.
  const bool was_open = search_open();
  if (!was_open) hooks_.search_window_changed(true);
  search_window_->show();
  search_window_->raise();
  search_window_->activateWindow();
  search_window_->edit()->setFocus();
  search_window_->edit()->selectAll();
}

void ReportTools::find(SearchDirection direction) {
  // Ignored with no search window or while a live operation waits.
  if (!search_window_ || pending_ != kNoOperation) return;
  const std::string text = search_window_->text();
  if (text.empty()) {
    vestra::messages::show_notice(ids::kCaption, "Please enter search text.", Icon::Warning,
                                  search_window_);
    return;
  }
  const std::string progress = "Search \"" + text + "\"";
  if (files_.report.live) {
    // Each direction has its own operation id, so poll_tick and finish recognise a search reply by
    // it.
    const int operation = direction == SearchDirection::First  ? kSearchFirstOperation
                          : direction == SearchDirection::Next ? kSearchNextOperation
                                                               : kSearchPreviousOperation;
    // start_live runs before the post, whatever the post returns; a First resets the remembered
    // start page.
    search_.start_live(direction);
    if (post(search_request(direction, text), operation, progress)) {
      // The text is kept for the reply, where take_delivery uses it for the marker.
      pending_text_ = text;
      search_window_->set_busy(true);
    }
    return;
  }
  hooks_.status(progress);
  SearchOutcome outcome;
  {
    BusyCursor busy;
    outcome = search_.find(direction, text);
  }
  hooks_.status(" ");
  show_outcome(outcome);
}

void ReportTools::set_pending(int operation) {
  pending_ = operation;
  // The hook is told of every change, including the end of an operation.
  if (hooks_.pending_changed) hooks_.pending_changed();
}

void ReportTools::find_again(SearchDirection direction) {
  // Unlike find, a missing window or an empty text ends quietly, with no warning.
  if (search_window_ && !search_window_->text().empty()) find(direction);
}

void ReportTools::show_outcome(const SearchOutcome& outcome) {
  switch (outcome.kind) {
    case SearchOutcome::Found:
      hooks_.show_search_page(search_.names().page_html, outcome.page);
      break;
    case SearchOutcome::Finished:
      // The notice belongs to the search window when it exists, and to the report window
      // otherwise.
      vestra::messages::show_notice(
          ids::kCaption, outcome.message, Icon::Information,
          search_window_ ? static_cast<QWidget*>(search_window_) : window_);
      break;
    case SearchOutcome::Failed:
      show_error(outcome.message);
      break;
  }
}

bool ReportTools::post(const std::string& request, int operation, const std::string& progress) {
  // post_failed_ is cleared first so post_failed() describes only this call. A pending operation
  // returns false without the failure mark and without reaching the key.
  post_failed_ = false;
  if (pending_ != kNoOperation) return false;
  bool posted = false;
  const std::string message = files_.key.post_request(request, posted);
  if (!message.empty()) {
    post_failed_ = true;
    show_error(message);
    return false;
  }
  // A busy thin client: the command does nothing, as every live command.
  if (!posted) return false;
  // On success the operation becomes pending, its progress is shown, and the first poll is
  // scheduled after ids::kPollMs.
  set_pending(operation);
  hooks_.status(progress);
  poll_timer_.start();
  return true;
}

void ReportTools::poll_tick() {
  // A tick with nothing pending does nothing.
  if (pending_ == kNoOperation) return;
  feed::Reply reply;
  bool ready = false;
  const std::string message = files_.key.poll_reply(reply, ready);
  if (!message.empty()) {
    set_pending(kNoOperation);
    hooks_.status(" ");
    if (search_window_) search_window_->set_busy(false);
    show_error(message);
    // The finisher is taken out before it runs and gets nullopt, so the other command learns the
    // request failed and may post again.
    if (LiveFinisher finisher = std::exchange(pending_finisher_, nullptr)) finisher(std::nullopt);
    return;
  }
  if (!ready) {
    // When the reply is not ready, the single-shot timer is started again for the next poll.
    poll_timer_.start();
    return;
  }
  // The operation is saved and pending cleared before finish, so its handlers (an export's
  // finisher) can post the next request.
  const int operation = pending_;
  set_pending(kNoOperation);
  hooks_.status(" ");
  const bool searching = operation == kSearchFirstOperation || operation == kSearchNextOperation ||
                         operation == kSearchPreviousOperation;
  // A search reply with no text is reported as an error and never reaches take_delivery.
  if (searching && reply.text.empty()) {
    if (search_window_) search_window_->set_busy(false);
    show_error("Can't get return message from veslink. (BasicSearchDialog)");
    return;
  }
  finish(operation, delivered(reply));
}

void ReportTools::finish(int operation, const std::optional<Delivery>& delivery) {
  switch (operation) {
    case kSearchFirstOperation:
    case kSearchNextOperation:
    case kSearchPreviousOperation:
      if (search_window_) search_window_->set_busy(false);
      show_outcome(search_.take_delivery(delivery, pending_text_));
      return;
    case kShowPageOperation:
    case kShowPageUpDownOperation:
      if (delivery && hooks_.show_live_page) hooks_.show_live_page(*delivery);
      return;
    case kReportSettingsOperation:
      // The settings file feeds the spreadsheet export's column choice.
      if (delivery && hooks_.report_settings) {
        hooks_.report_settings(*delivery);
      } else if (delivery) {
        // Without the hook the settings file is removed, since nothing else takes it.
        std::remove(delivery->file.c_str());
      }
      return;
    case kMailOperation: {
      if (!delivery) return;
      report::OpenReport& r = files_.report;
      report::ReportError error;
      // Each step runs only if the one before succeeded. Once made has been created, it is removed
      // afterwards whatever happened.
      if (r.heading.empty()) error = report::read_report_heading(r.source_xml, r.heading);
      std::string made;
      if (error.ok()) error = report::createXmlWithHeader(r.heading, delivery->file, made);
      if (error.ok()) send_report_mail(made, 0);
      if (error.failed()) show_error(error.message());
      if (!made.empty()) std::remove(made.c_str());
      return;
    }
    case kSaveHtmlOperation:
    case kSaveXmlOperation:
    case kSaveTextOperation: {
      // A reply without pages ends the operation silently.
      if (!delivery) return;
      report::ReportError error;
      {
        BusyCursor busy;
        // This uses the format and target that save_to kept when it posted.
        error = save_received(pending_format_, files_, delivery->file, pending_target_);
      }
      if (error.failed()) show_error(error.message());
      return;
    }
    default:
      // Another command's request: the export's own finisher, taken first so
      // that it may post the next one; otherwise the print commands' reply.
      if (LiveFinisher finisher = std::exchange(pending_finisher_, nullptr)) {
        finisher(delivery);
      } else if (hooks_.delivered_elsewhere) {
        hooks_.delivered_elsewhere(operation, delivery);
      }
      return;
  }
}

void ReportTools::mail() {
  if (pending_ != kNoOperation) return;
  // The dialog starts from the last type and archive choice; new choices are kept only when the
  // dialog is accepted.
  MailDialog dialog(mail_type_, mail_zip_, window_);
  if (dialog.exec() != QDialog::Accepted) return;
  mail_type_ = dialog.type();
  mail_zip_ = dialog.compressed();
  // Without the hook the page is 0.
  const int page = hooks_.current_page ? hooks_.current_page() : 0;
  if (files_.report.live) {
    // The page on screen, from the thin client, with its heading added.
    post(get_pages_request(page, page), kMailOperation, "Loading Mail ...");
    return;
  }
  // Only HTML mail takes the page on screen; every other type gets 0.
  send_report_mail(files_.report.source_xml, mail_type_ == MailType::Html ? page : 0);
}

void ReportTools::send_report_mail(const std::string& xml, int page) {
  const MailNames names =
      mail_names(files_.work_dir, files_.title,
                 static_cast<long>(QCoreApplication::applicationPid()), ++mail_counter_);
  std::vector<std::string> attachments;
  hooks_.status("Loading Mail ...");
  report::ReportError error;
  {
    BusyCursor busy;
    error = make_mail_files(mail_type_, files_, xml, page, names, attachments);
  }
  hooks_.status(" ");
  if (error.failed()) {
    show_error(error.message());
    return;
  }
  // With compression, the single archive replaces every attachment.
  if (mail_zip_) {
    ZipDialog zip(names.zip, attachments, window_);
    zip.set_start_delay(zip_start_delay_);
    // The dialog has shown its own message; the mail is not sent.
    if (zip.exec() != QDialog::Accepted) return;
    attachments = {names.zip};
  }
  const std::string message = send_mail(attachments);
  // Only a non-empty message from send_mail is shown.
  if (!message.empty()) show_error(message);
}

}  // namespace repscope::tools
