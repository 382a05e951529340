// The Excel command of the window.
#include "viewer/excel/excel_command.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/messages/message_box.h"
#include "viewer/excel/basic_wizard.h"
#include "viewer/excel/full_wizard.h"
#include "viewer/excel/templates.h"

namespace repscope::excel {

using vestra::registry::Hive;

ExcelExportCommand::ExcelExportCommand(vestra::registry::Registry& registry, ExcelReport report,
                                       QWidget* window)
    : registry_(registry),
      report_(std::move(report)),
      window_(window),
      files_(ExportFiles::in(report_.work_dir, report_.base_name, report_.tag)) {
  default_sink = (QCoreApplication::applicationDirPath() + "/vesxls").toStdString();
  full_.rows.field_names = true;
  full_.rows.formatted = true;
  worker_.status = [this](const std::string& text) {
    if (status) status(text);
  };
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
  // Pages of a live report come through the thin client; the export works
  // on a report on disk.
  return !report_.report.live && !worker_.running() &&
         report_.report.header.kind != report::StylesheetKind::Unknown &&
         report_.report.known_pages > 0;
}

std::string ExcelExportCommand::command_line() const {
  ClassesLookup lookup;
  lookup.default_value = [this](const std::string& key, std::string& value) {
    return registry_.get_string(Hive::ClassesRoot, key, "", value).ok();
  };
  const std::string registered = excel_command_line(lookup);
  return registered.empty() ? default_sink : registered;
}

std::string ExcelExportCommand::make_rows_basic(QWidget* owner, int current_page, ExportJob& job,
                                                bool& go) {
  BasicExportWizard wizard(
      registry_, template_root(report_.title), basic_, current_page, report_.report.known_pages,
      files_.text,
      [this](int from, int to) {
        return pages_to_text(report_.report, report_.stylesheet.report_xsl(), from, to, files_);
      },
      owner);
  go = wizard.exec() == QDialog::Accepted;
  if (!go) return {};
  const BasicSettings settings = wizard.final_settings();
  job.formatted = settings.formatted;
  job.heading_rows = static_cast<int>(settings.heading_lines.size());
  job.basic = true;
  return createFinalTxtFileForExcel(settings, files_.text, files_.rows);
}

std::string ExcelExportCommand::make_rows_full(QWidget* owner, int current_page, ExportJob& job,
                                               bool& go) {
  FullExportWizard wizard(
      registry_, template_root(report_.title), full_, current_page, report_.report.known_pages,
      [this](int from, int to, std::vector<Section>& tree) {
        std::string message = cut_pages(report_.report, from, to, files_);
        return message.empty() ? getXmlTree(files_.excel_xml, tree) : message;
      },
      owner);
  go = wizard.exec() == QDialog::Accepted;
  if (!go) return {};
  job.formatted = full_.rows.formatted;
  return write_full_rows(files_.excel_xml, full_.rows, files_.rows);
}

void ExcelExportCommand::run(int current_page) {
  if (!enabled()) return;
  ExportJob job;
  job.row_path = files_.rows;
  bool go = false;
  const std::string message = report_.report.header.kind == report::StylesheetKind::Basic
                                  ? make_rows_basic(window_, current_page, job, go)
                                  : make_rows_full(window_, current_page, job, go);
  if (!go) return;
  if (!message.empty()) {
    vestra::messages::show_notice(kMessageCaption, message, vestra::messages::Icon::Error, window_);
    return;
  }
  job.command_line = command_line();
  if (!worker_.start(job)) {
    vestra::messages::show_notice(kMessageCaption, "Can't start excel thread.",
                                  vestra::messages::Icon::Error, window_);
    return;
  }
  if (changed) changed();
}

}  // namespace repscope::excel
