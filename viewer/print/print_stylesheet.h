// The print stylesheet: the report stylesheet with the chosen font, size and
// line height written into the body rule of its print style.
#pragma once

#include <string>

#include "viewer/print/print_settings.h"
#include "viewer/report/report_error.h"

namespace repscope::print {

// The stylesheet text with the body rule of "@media print" changed:
// font-family takes the font name, font-size the size in "pt", line-height
// the height in "em" (property names in any case). Declarations the rule
// lacks are added, so the chosen font prints. A value left empty keeps the
// rule's own. False when the text has no such rule or nothing changed.
bool rewrite_print_style(std::string& text, const PrintLayout& layout);

// Writes the print stylesheet to `target` and names it in `used`; when there
// is nothing to change `used` is the report stylesheet itself.
report::ReportError make_print_stylesheet(const std::string& report_xsl, const std::string& target,
                                          const PrintLayout& layout, std::string& used);

}  // namespace repscope::print
