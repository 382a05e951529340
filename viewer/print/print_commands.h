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

  // Print and Save as PDF need a finished report on disk and no preview
  // open; Print Preview the same.
  bool print_enabled() const;
  bool preview_enabled() const { return print_enabled(); }
  bool preview_open() const { return preview_ != nullptr; }
  QDialog* preview_window() const { return preview_; }

  void print();
  void preview();
  void save_as_pdf();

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
  // The print HTML of from..to for `printer`, rendered into `pdf`.
  std::string render_range(const std::string& printer, int from, int to, const std::string& pdf,
                           const std::string& kind);
  void show_progress(const QString& text);
  void preview_closed();

  vestra::registry::Registry& registry_;
  const app::ReportAttributes& attributes_;
  report::OpenReport& report_;
  QWidget* frame_;
  std::string tag_;
  PrintLauncher launcher_;
  QPointer<QDialog> preview_;
  std::vector<std::string> preview_files_;
};

}  // namespace repscope::print
