// The three save formats over the report model, the transform and the
// converter.
#include "viewer/tools/save_report.h"

#include <unistd.h>

#include <cstdio>

#include "platform/files/replace_file.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"
#include "viewer/report/transform.h"
#include "viewer/text/html_text.h"
#include "viewer/tools/file_copy.h"
#include "viewer/tools/live_request.h"

namespace repscope::tools {

// Maps a file name's extension to a save format, and each format to its progress text and live
// operation code. save_report builds the print HTML with make_print_html and then copies the XML,
// that HTML or its text conversion to the target, deleting the HTML afterwards. save_received
// first joins the received pages to the report heading, which it reads once and keeps in the
// report for later saves.
SaveFormat save_format_for(const std::string& path) {
  const std::string lower = report::to_lower(path);
  auto ends = [&lower](const char* ext) {
    const std::string e(ext);
    // The name must be longer than the extension: "Report.HTML" lowercases to a match for ".html",
    // but a bare ".xml" has nothing before it and stays Unknown.
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  // ".htm" needs its own test because a name ending in ".html" does not end in ".htm".
  if (ends(".html") || ends(".htm")) return SaveFormat::Html;
  if (ends(".xml")) return SaveFormat::Xml;
  if (ends(".txt")) return SaveFormat::Text;
  return SaveFormat::Unknown;
}

const char* loading_text(SaveFormat format) {
  switch (format) {
    case SaveFormat::Html:
      return "Loading Html Pages ...";
    case SaveFormat::Xml:
      return "Loading Xml Pages ...";
    case SaveFormat::Text:
      return "Loading Text Pages ...";
    case SaveFormat::Unknown:
      break;
  }
  // Unknown has no progress text and gets an empty string.
  return "";
}

int save_operation(SaveFormat format) {
  switch (format) {
    case SaveFormat::Html:
      return kSaveHtmlOperation;
    case SaveFormat::Xml:
      return kSaveXmlOperation;
    case SaveFormat::Text:
      return kSaveTextOperation;
    case SaveFormat::Unknown:
      break;
  }
  // Unknown maps to kNoOperation, so no live request is made for it.
  return kNoOperation;
}

report::ReportError make_print_html(const ReportFiles& files, const std::string& xml,
                                    const std::string& html) {
  // A report whose file is gone would give the transformer's parse message;
  // the user is told which file is missing instead.
  if (!report::file_exists(xml)) return report::ReportError("Can't open file " + xml + " to read.");
  return report::transformPage(xml, files.stylesheet.report_xsl(), html, files.report.header.kind,
                               files.report.names.ruler_temp);
}

report::ReportError save_report(SaveFormat format, const ReportFiles& files, const std::string& xml,
                                const std::string& target) {
  // XML is copied straight from the source without the transform, so no print HTML is made or
  // removed on this path.
  if (format == SaveFormat::Xml) return copy_file_safely(xml, target);
  if (format == SaveFormat::Unknown) return report::ReportError("Unknown file type: " + target);
  // Live mode writes its print HTML under a separate name.
  const std::string& html =
      files.report.live ? files.report.names.live_print_html : files.report.names.print_html;
  report::ReportError error = make_print_html(files, xml, html);
  if (error.ok()) {
    if (format == SaveFormat::Html) {
      error = copy_file_safely(html, target);
    } else {
      // The text goes beside the target first, so a failed conversion
      // leaves the user's old file in place.
      vestra::files::ReplacingFile out(target);
      const report::ReportError cannot_write("Can't open " + target + " to write.");
      if (!out.open()) {
        error = cannot_write;
      } else {
        error = text::convert_html_file(html, out.temporary());
        // The converter's failure to open the temporary file is reported with the target's name,
        // so the user sees the file they chose rather than the temporary one.
        if (error.failed() && error.message() == "Can't open " + out.temporary() + " to write.")
          error = cannot_write;
        // The target is replaced only after a complete conversion, and a failed replace is
        // reported the same way as a failed open.
        if (error.ok() && !out.commit()) error = cannot_write;
      }
    }
  }
  // The print HTML is deleted whether the save succeeded or failed, including when make_print_html
  // itself failed.
  std::remove(html.c_str());
  return error;
}

report::ReportError save_received(SaveFormat format, ReportFiles& files,
                                  const std::string& received, const std::string& target) {
  report::OpenReport& r = files.report;
  // The heading is read from the source XML only the first time and cached in the report, so later
  // saves skip this read.
  if (r.heading.empty()) {
    report::ReportError error = report::read_report_heading(r.source_xml, r.heading);
    if (error.failed()) return error;
  }
  std::string made;
  report::ReportError error = report::createXmlWithHeader(r.heading, received, made);
  if (error.ok()) error = save_report(format, files, made, target);
  // The joined file is deleted whether or not the save succeeded, but only when
  // createXmlWithHeader gave it a name.
  if (!made.empty()) std::remove(made.c_str());
  return error;
}

}  // namespace repscope::tools
