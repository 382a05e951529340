// Report bundles (".kvr"): the stylesheet, one separator line and the report
// XML in one text file, so a report can travel as one attachment: writing
// and unpacking.
#pragma once

#include <string>

#include "viewer/report/report_error.h"

namespace repscope::report {

// The separator line's text (84 characters); a line is the separator when it
// starts with this text, letters compared in any case.
extern const char kBundleSeparator[];

// Writes every line before the separator to `xsl` and every line after it to
// `xml`; the separator itself goes to neither. A half-written stylesheet is
// removed when the XML cannot be created.
ReportError unpack_bundle(const std::string& bundle, const std::string& xml,
                          const std::string& xsl);

// Writes the stylesheet `xsl`, the separator line and the report `xml` into
// `bundle`. A stylesheet whose last line has no line break gets one, so the
// separator always starts a line and the bundle unpacks into both files.
// Messages: "Can't find kvr file.", "Can't find xslfile.", "Can't find
// xmlfile." (a name missing, or its file), "Can't open file %s to read.",
// "Can't create file %s to write."; a failed write removes the bundle.
ReportError write_bundle(const std::string& xml, const std::string& xsl, const std::string& bundle);

}  // namespace repscope::report
