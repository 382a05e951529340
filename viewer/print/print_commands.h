// The viewer window's printing: Print (the printer sheet, then a print
// process at once or through the report queue), Print Preview (dialog 234,
// the range rendered to PDF and shown in a window of the viewer) and Save as
// PDF (the same print HTML rendered into a file the user names). The frame
// only enables the commands and calls these.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "platform/registry/registry.h"
#include "viewer/app/report_attributes.h"
#include "viewer/print/print_launch.h"
#include "viewer/report/open_report.h"

class QDialog;
class QWidget;

namespace repscope::print {

class PrintCommands : public QObject {
  Q_OBJECT
 public:
  PrintCommands(vestra::registry::Registry& registry, const app::ReportAttributes& attributes,
                report::OpenReport& report, QWidget* frame);
  ~PrintCommands() override;

  // A live report's pages come through the window's live request cycle
  // (one operation at a time); the window fills these in.
  struct LiveRequests {
    // The operation waiting for its reply; 0 when none.
    std::function<int()> pending;
    // Posts "get pages from..to" as `operation`; false when nothing was posted.
    std::function<bool(int from, int to, int operation, const std::string& progress)> post_pages;
    // The last post met a registry failure (its message has been shown).
    std::function<bool()> post_failed;
    // The window still waits for the report's first page.
    std::function<bool()> first_page_awaited;
  };
  LiveRequests live;

  // Print needs a finished report with pages, no preview open, and (live)
  // the first page shown and no print request on its way; Print Preview and
  // Save as PDF besides no live operation pending at all.
  bool print_enabled() const;
  bool preview_enabled() const;
  bool preview_open() const { return preview_ != nullptr; }
  QDialog* preview_window() const { return preview_; }

  void print();
  void preview();
  void save_as_pdf();
  // Live mode: the reply of a print or print preview request; `file` is the
  // delivered pages file, empty when nothing was delivered.
  void live_delivered(int operation, const std::string& file);

  // Where the frame shows progress texts (its pane 0).
  std::function<void(const QString&)> progress;
  // Called when the commands' states may have changed (a preview closed).
  std::function<void()> changed;
  // The PDF file name of Save as PDF; empty cancels. A file dialog unless replaced.
  std::function<QString(const QString& suggested)> choose_pdf_name;
  // The last print process command line (for the window's tests).
  const std::string& last_command_line() const { return launcher_.last_command_line(); }

 private:
  // Dialog 234: printer and range; false when cancelled.
  bool select_range(const QString& title, std::string& printer, int& from, int& to);
  // The print HTML of pages from..to of `source` (which holds `total`) for
  // `printer`, rendered into `pdf`.
  std::string render_range(const std::string& printer, const std::string& source, int from, int to,
                           int total, const std::string& pdf, const std::string& kind);
  void show_progress(const QString& text);
  void preview_closed();
  void show_preview(const std::string& pdf);
  int live_pending() const { return live.pending ? live.pending() : 0; }
  // Live mode: asks the thin client for from..to; "Server is busy." when an
  // operation is pending or the thin client has not taken the last request.
  bool request_pages(int from, int to, int operation);
  // A delivered pages file completed with the report's heading; "" or the message.
  std::string complete_received(const std::string& file, std::string& made);
  void finish_live_print(const std::string& file);
  void finish_live_pdf(const std::string& file);

  vestra::registry::Registry& registry_;
  const app::ReportAttributes& attributes_;
  report::OpenReport& report_;
  QWidget* frame_;
  std::string tag_;
  PrintLauncher launcher_;
  QPointer<QDialog> preview_;
  std::vector<std::string> preview_files_;
  // What a live print or preview does once its pages have come.
  struct LiveJob {
    int from = 0, to = 0;
    std::string printer;
    int copies = 1;
    PrintLayout layout;
    bool through_queue = false;
    std::string pdf;  // Save as PDF: the file; empty: the preview
  };
  LiveJob live_job_;
};

}  // namespace repscope::print
