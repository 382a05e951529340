// The window's Excel command: the wizard of the report's kind, the row file
// it leads to, and the export on the worker, with its progress in the status
// bar and its outcome as a message. The wizards' settings live here, so a
// second run of the command starts where the first left off.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/registry/registry.h"
#include "viewer/excel/excel_worker.h"
#include "viewer/excel/export_pages.h"
#include "viewer/excel/wizard_settings.h"
#include "viewer/report/derived_stylesheet.h"
#include "viewer/report/open_report.h"

class QWidget;

namespace repscope::excel {

struct ExcelReport {
  report::OpenReport& report;
  const report::DerivedStylesheet& stylesheet;
  std::string work_dir;
  std::string base_name;
  std::string tag;    // the process tag in work file names
  std::string title;  // the templates' key
};

class ExcelExportCommand : public QObject {
 public:
  ExcelExportCommand(vestra::registry::Registry& registry, ExcelReport report, QWidget* window);
  ~ExcelExportCommand() override;

  // Whether the command can run now: a report on disk of a known kind, no
  // export running.
  bool enabled() const;
  bool running() const { return worker_.running(); }
  // Runs the wizard and, when it is finished, starts the export.
  void run(int current_page);

  // The program that serves the conversation when none answers: the
  // classes root's ".xls" command, else `default_sink`.
  std::string command_line() const;
  std::string default_sink;

  std::function<void(const std::string&)> status;
  std::function<void()> changed;
  ExcelWorker& worker() { return worker_; }
  const ExportFiles& files() const { return files_; }

 private:
  std::string make_rows_basic(QWidget* wizard_owner, int current_page, ExportJob& job, bool& go);
  std::string make_rows_full(QWidget* wizard_owner, int current_page, ExportJob& job, bool& go);

  vestra::registry::Registry& registry_;
  ExcelReport report_;
  QWidget* window_;
  ExportFiles files_;
  BasicWizardSettings basic_;
  FullWizardSettings full_;
  ExcelWorker worker_;
};

}  // namespace repscope::excel
