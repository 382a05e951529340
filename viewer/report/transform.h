// Turning a page XML into the page HTML with Xalan-C, and, for reports of the
// basic kind, taking the "=" ruler out of the page heading afterwards.
#pragma once

#include <string>

#include "viewer/report/report_error.h"
#include "viewer/report/report_header.h"

namespace repscope::report {

// Applies `xsl` to `xml` and writes `html`. With the basic kind the heading
// ruler is removed through the temporary file `ruler_temp`. "" or the
// transformer's error text.
ReportError transformPage(const std::string& xml, const std::string& xsl, const std::string& html,
                          StylesheetKind kind, const std::string& ruler_temp);

// Applies the derived stylesheet `xsl` made from the report's own `own_xsl`.
// When that fails the report's own stylesheet is tried: a form the rewrite
// could not keep valid still gives the page, and a stylesheet that does not
// parse is reported under the user's file name, never the derived copy's.
ReportError transformPageWithOwnFallback(const std::string& xml, const std::string& xsl,
                                         const std::string& own_xsl, const std::string& html,
                                         StylesheetKind kind, const std::string& ruler_temp);

// In the heading (from the line after one that starts with "<h1>" or "<h1 "
// to the line that starts with "</h1>"), drops the line right before a line
// that starts with "</pre>" when its first 71 characters are all "=".
ReportError removeEquals(const std::string& html, const std::string& temp);

}  // namespace repscope::report
