// Copying a file to a place the user chose without risking what is there:
// the copy goes to a temporary file beside the target and replaces the
// target only once it is complete. A source deleted or unreadable half way
// leaves the old target as it was and no partial file.
#pragma once

#include <string>

#include "viewer/report/report_error.h"

namespace repscope::tools {

// Messages: "Can't open file %s to read." (the source), "Can't create file
// %s to write." (the target, its directory, or the final rename).
report::ReportError copy_file_safely(const std::string& from, const std::string& to);

// Moves `from` to `to` (the work directory's own files); a rename first, a
// safe copy across file systems. Message: "Can't rename file (%s) to (%s)".
report::ReportError move_file(const std::string& from, const std::string& to);

}  // namespace repscope::tools
