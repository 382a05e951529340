// Mail file names and the attachments of each mail type.
#include "viewer/tools/mail_files.h"

#include <cstdio>

#include "viewer/report/bundle_file.h"
#include "viewer/report/page_cutter.h"
#include "viewer/tools/file_copy.h"
#include "viewer/tools/save_report.h"

namespace repscope::tools {

std::string title_for_file_name(const std::string& title) {
  if (title.empty()) return "no_name";
  std::string out;
  for (const char c : title) {
    const auto u = static_cast<unsigned char>(c);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || u >= 0x80;
    out += keep ? c : '_';
  }
  // A name of dots alone would be no file name.
  if (out.find_first_not_of('.') == std::string::npos) out = "no_name";
  return out;
}

MailNames mail_names(const std::string& work_dir, const std::string& title, long pid, int counter) {
  // For example, work dir "/tmp/w", title "Sales", pid 412 and counter 2 give
  // "/tmp/w/Sales_412_2.html", and the same stem serves the other four names.
  const std::string stem = work_dir + "/" + title_for_file_name(title) + "_" + std::to_string(pid) +
                           "_" + std::to_string(counter);
  return {stem + ".html", stem + ".xml", stem + ".xsl", stem + ".kvr", stem + ".zip"};
}

report::ReportError make_mail_files(MailType type, const ReportFiles& files, const std::string& xml,
                                    int page, const MailNames& names,
                                    std::vector<std::string>& attachments) {
  // Cleared first, so a failure leaves no attachments.
  attachments.clear();
  report::OpenReport& r = files.report;
  switch (type) {
    case MailType::Html: {
      std::string source = xml;
      // A live report's XML is used as it is; page 0 means the whole report, and a positive page
      // of a finished report is cut into the print-pages file as the range page to page.
      if (page > 0 && !r.live) {
        // The page on screen, cut as the print process cuts its range.
        source = r.names.print_pages_xml;
        report::ReportError error = report::buildXmlPages(false, r.heading, r.index, xml, source,
                                                          page, page, r.known_pages);
        if (error.failed()) return error;
      }
      const std::string& html = r.live ? r.names.live_print_html : r.names.print_html;
      report::ReportError error = make_print_html(files, source, html);
      // The cut page file is removed whatever the result.
      if (source != xml) std::remove(source.c_str());
      if (error.ok()) error = move_file(html, names.html);
      if (error.failed()) {
        // After any failure the intermediate HTML is removed, which matters when the move failed
        // and left that file in place.
        std::remove(html.c_str());
        return error;
      }
      attachments = {names.html};
      return {};
    }
    case MailType::XmlAndXsl: {
      report::ReportError error = copy_file_safely(xml, names.xml);
      if (error.ok()) error = copy_file_safely(files.stylesheet.report_xsl(), names.xsl);
      if (error.failed()) {
        // A failure of either copy removes the XML copy.
        std::remove(names.xml.c_str());
        return error;
      }
      attachments = {names.xml, names.xsl};
      return {};
    }
    case MailType::Bundle: {
      report::ReportError error =
          report::write_bundle(xml, files.stylesheet.report_xsl(), names.kvr);
      if (error.failed()) return error;
      attachments = {names.kvr};
      return {};
    }
  }
  // Reached only for a value outside the three types.
  return report::ReportError("Can't find mail type");
}

}  // namespace repscope::tools
