// The files a mail carries: the chosen form of the report (the current page
// as HTML, the report XML and its stylesheet, or a bundle), under names made
// from the report title, the process id and a counter, optionally packed
// into one ZIP archive.
#pragma once

#include <string>
#include <vector>

#include "viewer/report/report_error.h"
#include "viewer/tools/report_files.h"
#include "viewer/tools/zip_writer.h"

namespace repscope::tools {

// The remembered choice of the mail dialog.
enum class MailType { Html = 1, XmlAndXsl = 2, Bundle = 3 };

// The report title made fit for a file name: every character other than
// letters, digits, '-', '.' and '_' (and bytes of non-ASCII letters) becomes
// '_'; "no_name" when there is no title.
std::string title_for_file_name(const std::string& title);

// "W/<title>_<pid>_<counter>.html", ".xml", ".xsl", ".kvr", ".zip".
struct MailNames {
  std::string html, xml, xsl, kvr, zip;
};
MailNames mail_names(const std::string& work_dir, const std::string& title, long pid, int counter);

// Makes the attachments of `type` from the complete report `xml` (the
// report file, or received pages with their heading): HTML is page `page`
// of it (all of it when `page` is 0) through the report's stylesheet, moved
// to its mail name ("Can't rename file (%s) to (%s)"); XML and XSL are
// copies under their mail names; a bundle is written as bundles are.
report::ReportError make_mail_files(MailType type, const ReportFiles& files, const std::string& xml,
                                    int page, const MailNames& names,
                                    std::vector<std::string>& attachments);

}  // namespace repscope::tools
