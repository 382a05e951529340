// ReportTools: the viewer window's Search, Save As and Mail commands. It
// opens their windows and dialogs, runs the report model's tools, shows
// their messages, and in live mode posts the requests to the thin client
// and polls for the reply (one pending operation at a time). The window
// hands it the report and a few hooks, so the window itself stays thin.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "viewer/tools/live_request.h"
#include "viewer/tools/mail_files.h"
#include "viewer/tools/report_files.h"
#include "viewer/tools/report_search.h"
#include "viewer/tools/save_report.h"
#include "viewer/tools/search_window.h"

class QWidget;

namespace repscope::tools {

struct ToolHooks {
  // Pane 0 of the status bar: a progress text, or " " when done.
  std::function<void(const std::string&)> status;
  // The search page to show, and the page it is.
  std::function<void(const std::string& html, int page)> show_search_page;
  // The search window opened (true) or closed (false).
  std::function<void(bool open)> search_window_changed;
  // A live operation started or ended: the commands that wait for it.
  std::function<void()> pending_changed;
  // The page on screen (the mail's HTML is that page).
  std::function<int()> current_page;
  // A live page arrived: show it.
  std::function<void(const Delivery&)> show_live_page;
  // The reply of an operation another part of the window posted (printing):
  // what it delivered, if anything.
  std::function<void(int operation, const std::optional<Delivery>&)> delivered_elsewhere;
  // The report settings arrived (page 0, once finished); the hook owns the
  // file. Without it the file is removed.
  std::function<void(const Delivery&)> report_settings;
};

class ReportTools : public QObject {
  Q_OBJECT
 public:
  ReportTools(ReportFiles files, QWidget* window, ToolHooks hooks);
  ~ReportTools() override;

  // Save As (57604): the dialog, then save_to.
  void save_as();
  void save_to(const std::string& target);

  // Search (32857): opens (or raises) the search window.
  void open_search();
  SearchWindow* search_window() const { return search_window_; }
  bool search_open() const;
  // One step of a search with the window's text.
  void find(SearchDirection direction);
  // F3 and Shift+F3 in the report window: the search window opened (by the
  // window, which first drops a held heading), then the step when it has a
  // text.
  void find_again(SearchDirection direction);

  // The live request cycle: the operation waiting for its reply.
  int pending() const { return pending_; }
  QTimer& poll_timer() { return poll_timer_; }
  void poll_tick();

  // Live mode: asks the thin client for page `page` as `operation` (show
  // page or up-down), with "Loading Page %d ..." while it waits. False when
  // nothing was posted (an operation is pending or the thin client is busy):
  // the command then does nothing.
  bool request_page(int page, int operation);
  // Live mode: posts `request` as `operation` for another part of the window
  // (its reply goes to delivered_elsewhere). False when nothing was posted;
  // post_failed() then tells a registry failure (already shown) from a busy
  // thin client or a pending operation.
  bool request(const std::string& request, int operation, const std::string& progress) {
    return post(request, operation, progress);
  }
  bool post_failed() const { return post_failed_; }

  // Live mode, once the report is finished: asks for the report settings
  // (page 0), again every 500 ms while the thin client is busy.
  void request_report_settings();
  // Live mode, for another command (the spreadsheet export): asks for pages
  // from..to as `operation` with `progress` in the status bar; `finisher`
  // gets the reply. False when nothing was posted.
  bool request_pages(int from, int to, int operation, const std::string& progress,
                     LiveFinisher finisher);
  QTimer& settings_timer() { return settings_timer_; }

  ReportSearch& search() { return search_; }

  // Mail (32794): the dialog, the attachments, optionally the archive, and
  // the mail program.
  void mail();
  MailType mail_type() const { return mail_type_; }
  // The ZIP dialog's wait before packing (tests shorten it).
  void set_zip_start_delay(int ms) { zip_start_delay_ = ms; }

 private:
  bool post(const std::string& request, int operation, const std::string& progress);
  void finish(int operation, const std::optional<Delivery>& delivery);
  void show_outcome(const SearchOutcome& outcome);
  void show_error(const std::string& message);
  void send_report_mail(const std::string& xml, int page);
  void set_pending(int operation);

  ReportFiles files_;
  QWidget* window_;
  ToolHooks hooks_;
  ReportSearch search_;
  QPointer<SearchWindow> search_window_;
  QTimer poll_timer_;
  QTimer settings_timer_;
  bool post_failed_ = false;  // the last post met a registry failure
  int pending_ = kNoOperation;
  std::string pending_target_;
  SaveFormat pending_format_ = SaveFormat::Unknown;
  std::string pending_text_;
  LiveFinisher pending_finisher_;
  MailType mail_type_ = MailType::Html;
  bool mail_zip_ = false;
  int mail_counter_ = 0;
  int zip_start_delay_ = 2000;
};

}  // namespace repscope::tools
