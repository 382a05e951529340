// Save As: the report kept as a web page (the print HTML of every page), as
// its XML, or as text (that HTML through the HTML-to-text converter), chosen
// by the extension of the file the user names. The target is replaced only
// by a complete file: a failure leaves what was there before.
#pragma once

#include <string>

#include "viewer/report/report_error.h"
#include "viewer/tools/report_files.h"

namespace repscope::tools {

enum class SaveFormat { Html, Xml, Text, Unknown };

// By the extension, letters in any case: .html and .htm, .xml, .txt.
SaveFormat save_format_for(const std::string& path);
// "Loading Html Pages ...", "Loading Xml Pages ...", "Loading Text Pages ...".
const char* loading_text(SaveFormat format);
// The live request cycle's operation code of each format (6, 8, 9).
int save_operation(SaveFormat format);

// Transforms the complete report `xml` (all pages) with the report's
// stylesheet into `html`; the basic kind loses its heading rulers as on
// screen.
report::ReportError make_print_html(const ReportFiles& files, const std::string& xml,
                                    const std::string& html);

// Saves from the complete report `xml`: the report file in file mode, the
// received pages with their heading in live mode.
report::ReportError save_report(SaveFormat format, const ReportFiles& files, const std::string& xml,
                                const std::string& target);

// Live mode: the received pages file gets the report's heading, is saved,
// and the made file is removed again.
report::ReportError save_received(SaveFormat format, ReportFiles& files,
                                  const std::string& received, const std::string& target);

}  // namespace repscope::tools
