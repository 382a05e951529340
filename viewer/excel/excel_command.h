// The window's Excel command: the wizard of the report's kind, the row file
// it leads to, and the export on the worker, with its progress in the status
// bar and its outcome as a message. The wizards' settings live here, so a
// second run of the command starts where the first left off.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "viewer/excel/excel_worker.h"
#include "viewer/excel/export_pages.h"
#include "viewer/excel/export_wizard.h"
#include "viewer/excel/wizard_settings.h"
#include "viewer/report/derived_stylesheet.h"
#include "viewer/report/open_report.h"
#include "viewer/tools/live_request.h"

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

// A live export's request that the thin client could not take.
inline constexpr const char kServerBusy[] = "Server is busy.";

class ExcelExportCommand : public QObject {
 public:
  ExcelExportCommand(vestra::registry::Registry& registry, ExcelReport report, QWidget* window);
  ~ExcelExportCommand() override;

  // Whether the command can run now: no export running and a report with
  // pages; on disk, of a known kind; live, finished and with no request of
  // the window waiting for the thin client.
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

  // Live mode: the window's requests to the thin client. `live_request`
  // posts a request for pages from..to as `operation` and gives the reply
  // to the finisher; false when nothing was posted. `live_busy` tells
  // whether a request of the window is waiting.
  std::function<bool(int from, int to, int operation, const std::string& progress,
                     tools::LiveFinisher finisher)>
      live_request;
  std::function<bool()> live_busy;
  // The report settings the thin client delivered (page 0): the report's
  // kind and its sections and columns, kept for the wizards; the file is
  // removed. Returns the failure's message (the settings stay unknown).
  std::string take_report_settings(const std::string& file);
  bool settings_known() const { return settings_known_; }
  ExcelWorker& worker() { return worker_; }
  const ExportFiles& files() const { return files_; }

 private:
  void open_wizard(int current_page);
  std::string make_rows_basic(QWidget* wizard_owner, int current_page, ExportJob& job, bool& go);
  std::string make_rows_full(QWidget* wizard_owner, int current_page, ExportJob& job, bool& go);
  // Live mode: asks for pages from..to as `operation`; `done` hears when
  // they are in the Excel XML (and for the Basic kind in the report text).
  bool fetch_pages(int from, int to, int operation, ExportWizard::FetchDone done);
  void start_export(ExportJob job);
  void show_message(const std::string& message);
  report::StylesheetKind kind() const;

  vestra::registry::Registry& registry_;
  ExcelReport report_;
  QWidget* window_;
  ExportFiles files_;
  BasicWizardSettings basic_;
  FullWizardSettings full_;
  ExcelWorker worker_;
  // Live mode: what the report settings said, and the pages last fetched
  // into the Excel XML.
  bool settings_known_ = false;
  report::StylesheetKind live_kind_ = report::StylesheetKind::Unknown;
  std::vector<Section> live_tree_;
  std::pair<int, int> fetched_{0, 0};
};

}  // namespace repscope::excel
