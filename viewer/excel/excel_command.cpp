// The Excel command of the window.
#include "viewer/excel/excel_command.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "platform/messages/message_box.h"
#include "viewer/excel/basic_wizard.h"
#include "viewer/excel/full_wizard.h"
#include "viewer/excel/templates.h"
#include "viewer/report/page_counter.h"

namespace repscope::excel {

using vestra::registry::Hive;

// The work file names are built once from the report's directory, base name and tag, and last as
// long as the command; the destructor removes the files.
ExcelExportCommand::ExcelExportCommand(vestra::registry::Registry& registry, ExcelReport report,
                                       QWidget* window)
    : registry_(registry),
      report_(std::move(report)),
      window_(window),
      files_(ExportFiles::in(report_.work_dir, report_.base_name, report_.tag)) {
  // The fallback sink next to the viewer's executable, used by command_line when the registry
  // names no program.
  default_sink = (QCoreApplication::applicationDirPath() + "/vesxls").toStdString();
  // Field names and formatting start switched on. Because full_ lives as long as the command,
  // later runs keep whatever the user chose instead.
  full_.rows.field_names = true;
  full_.rows.formatted = true;
  // Status text is forwarded only when the window set a handler.
  worker_.status = [this](const std::string& text) {
    if (status) status(text);
  };
  // An empty message means the export succeeded; any other message is shown as an error. changed
  // is called either way so the window can re-enable the command.
  worker_.finished = [this](const std::string& message) {
    if (!message.empty())
      vestra::messages::show_notice(kMessageCaption, message, vestra::messages::Icon::Error,
                                    window_);
    if (changed) changed();
  };
}

ExcelExportCommand::~ExcelExportCommand() {
  files_.remove_all();
}

bool ExcelExportCommand::enabled() const {
  if (worker_.running() || report_.report.known_pages < 1) return false;
  // A live report is exported once complete, through requests of its own:
  // one at a time with the window's.
  if (report_.report.live) return report_.report.finished && !(live_busy && live_busy());
  // A report on disk needs a known kind, because the kind picks the wizard.
  return report_.report.header.kind != report::StylesheetKind::Unknown;
}

report::StylesheetKind ExcelExportCommand::kind() const {
  const report::StylesheetKind k = report_.report.header.kind;
  // A live report's header may not know its kind. It then comes from the delivered settings and
  // stays Unknown until take_report_settings succeeds.
  return k != report::StylesheetKind::Unknown ? k : live_kind_;
}

void ExcelExportCommand::show_message(const std::string& message) {
  vestra::messages::show_notice(kMessageCaption, message, vestra::messages::Icon::Error, window_);
}

std::string ExcelExportCommand::take_report_settings(const std::string& file) {
  // The delivered file and the Excel XML are both removed whatever happens, after the header and
  // the section tree have been read from the XML.
  std::string message = take_received_pages(report_.report, file, files_);
  std::remove(file.c_str());
  report::ReportHeader header;
  if (message.empty()) message = report::read_header_values(files_.excel_xml, header).message();
  std::vector<Section> tree;
  if (message.empty()) message = getXmlTree(files_.excel_xml, tree);
  std::remove(files_.excel_xml.c_str());
  // With the Excel XML gone, no pages count as fetched, so the next data request must fetch again.
  fetched_ = {0, 0};
  // On failure the live kind and tree are left as they were and settings_known_ stays false, so
  // the next run asks again.
  if (!message.empty()) return message;
  live_kind_ = header.kind;
  live_tree_ = std::move(tree);
  settings_known_ = true;
  return {};
}

bool ExcelExportCommand::fetch_pages(int from, int to, int operation,
                                     ExportWizard::FetchDone done) {
  if (!live_request) return false;
  return live_request(
      from, to, operation, "Loading ...",
      [this, from, to, operation, done](const std::optional<tools::Delivery>& delivery) {
        // Nothing delivered: the operation has ended quietly.
        if (!delivery) return done(false, "");
        // Cleared before the take, so a failed take leaves no range marked as fetched.
        fetched_ = {0, 0};
        std::string message = take_received_pages(report_.report, delivery->file, files_);
        // For the Basic data operation the XML is also turned into the report text that the Basic
        // wizard reads.
        if (message.empty() && operation == tools::kExcelBasicDataOperation)
          message = excel_xml_to_text(report_.stylesheet.report_xsl(), kind(), files_);
        // Recording from..to lets make_rows_full skip a second fetch when the rows are wanted from
        // the same pages.
        if (message.empty()) fetched_ = {from, to};
        done(message.empty(), message);
      });
}

std::string ExcelExportCommand::command_line() const {
  ClassesLookup lookup;
  // Reads the classes root's default value of a key; it counts only when the registry reports
  // success.
  lookup.default_value = [this](const std::string& key, std::string& value) {
    return registry_.get_string(Hive::ClassesRoot, key, "", value).ok();
  };
  const std::string registered = excel_command_line(lookup);
  return registered.empty() ? default_sink : registered;
}

std::string ExcelExportCommand::make_rows_basic(QWidget* owner, int current_page, ExportJob& job,
                                                bool& go) {
  const bool live = report_.report.live;
  BasicExportWizard wizard(
      registry_, template_root(report_.title), basic_, current_page, report_.report.known_pages,
      files_.text,
      [this, live](int from, int to) {
        // Live pages were fetched and turned into text already.
        if (live) return std::string();
        // A report on disk has its chosen pages converted into files_.text here, when the wizard
        // asks for them.
        return pages_to_text(report_.report, report_.stylesheet.report_xsl(), from, to, files_);
      },
      owner);
  if (live) {
    // For a live report, the wizard fetches pages from the thin client before it needs their text.
    wizard.fetch = [this](int from, int to, ExportWizard::FetchDone done) {
      return fetch_pages(from, to, tools::kExcelBasicDataOperation, std::move(done));
    };
  }
  go = wizard.exec() == QDialog::Accepted;
  if (!go) return {};
  const BasicSettings settings = wizard.final_settings();
  job.formatted = settings.formatted;
  // The number of heading lines lets run_excel_export style that many leading plain rows as column
  // names. basic changes only its read-error message.
  job.heading_rows = static_cast<int>(settings.heading_lines.size());
  job.basic = true;
  // Writes the row file from the final settings and returns the failure's message, or an empty
  // string.
  return createFinalTxtFileForExcel(settings, files_.text, files_.rows);
}

std::string ExcelExportCommand::make_rows_full(QWidget* owner, int current_page, ExportJob& job,
                                               bool& go) {
  const bool live = report_.report.live;
  // A live report's sections come from its settings when they named any;
  // else from the pages chosen, fetched for the purpose.
  const bool tree_known = live && !live_tree_.empty();
  FullExportWizard wizard(
      registry_, template_root(report_.title), full_, current_page, report_.report.known_pages,
      [this, live, tree_known](int from, int to, std::vector<Section>& tree) {
        if (tree_known) {
          tree = live_tree_;
          return std::string();
        }
        // A report on disk is cut into the Excel XML first. A live report's XML is the one the
        // wizard's column fetch left.
        std::string message = live ? std::string() : cut_pages(report_.report, from, to, files_);
        return message.empty() ? getXmlTree(files_.excel_xml, tree) : message;
      },
      owner);
  if (live && !tree_known) {
    wizard.fetch = [this](int from, int to, ExportWizard::FetchDone done) {
      return fetch_pages(from, to, tools::kExcelColumnsOperation, std::move(done));
    };
  }
  go = wizard.exec() == QDialog::Accepted;
  if (!go) return {};
  // Set before the deferred branch, so the job copied into the finisher carries it.
  job.formatted = full_.rows.formatted;
  // Suppose columns were fetched for pages 1..3 but rows are wanted for 1..10: the rows' pages are
  // fetched again with the full data operation. When the ranges match, the XML already holds those
  // pages.
  if (live && fetched_ != std::pair{wizard.from(), wizard.to()}) {
    // The rows' pages are still at the thin client: the export goes on once
    // they are here.
    go = false;
    const bool asked = fetch_pages(wizard.from(), wizard.to(), tools::kExcelFullDataOperation,
                                   [this, job](bool ready, const std::string& message) {
                                     if (!message.empty()) show_message(message);
                                     if (!ready) return;
                                     const std::string failed =
                                         write_full_rows(files_.excel_xml, full_.rows, files_.rows);
                                     if (!failed.empty()) return show_message(failed);
                                     start_export(job);
                                   });
    // Returns empty either way, so open_wizard shows no second message.
    if (!asked) show_message(kServerBusy);
    return {};
  }
  return write_full_rows(files_.excel_xml, full_.rows, files_.rows);
}

void ExcelExportCommand::run(int current_page) {
  if (!enabled()) return;
  // Settings are requested once per command. After a success settings_known_ stays true and later
  // runs open the wizard at once.
  if (report_.report.live && !settings_known_) {
    // The wizard of the report's kind, and the Full kind's sections, wait
    // for the report's settings.
    if (live_request) {
      // Pages 0..1 under the wizard operation ask for the report settings. With no live_request,
      // or nothing delivered, the command does nothing further.
      live_request(0, 1, tools::kExcelWizardOperation, "Loading ...",
                   [this, current_page](const std::optional<tools::Delivery>& delivery) {
                     if (!delivery) return;
                     const std::string message = take_report_settings(delivery->file);
                     if (!message.empty()) return show_message(message);
                     open_wizard(current_page);
                   });
    }
    return;
  }
  open_wizard(current_page);
}

void ExcelExportCommand::open_wizard(int current_page) {
  ExportJob job;
  job.row_path = files_.rows;
  bool go = false;
  // Any kind other than Basic gets the Full wizard.
  const std::string message = kind() == report::StylesheetKind::Basic
                                  ? make_rows_basic(window_, current_page, job, go)
                                  : make_rows_full(window_, current_page, job, go);
  if (!message.empty()) {
    show_message(message);
    return;
  }
  // go is false when the wizard was cancelled and when the export was deferred until the pages
  // arrive.
  if (go) start_export(job);
}

void ExcelExportCommand::start_export(ExportJob job) {
  // Looked up at each start, so a registry change between exports takes effect.
  job.command_line = command_line();
  if (!worker_.start(job)) {
    show_message("Can't start excel thread.");
    return;
  }
  // Tells the window the command's state moved, now that an export is running.
  if (changed) changed();
}

}  // namespace repscope::excel
