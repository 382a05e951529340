// The print process: a hidden repscope started with a printer name. It waits
// its turn on the "repscopeprint" lock, makes the print HTML of its range
// with the print stylesheet, renders it (whole or in pieces) to PDF, hands
// the PDFs to CUPS as the print mode plans, and removes its files.
#pragma once

#include "platform/registry/registry.h"
#include "viewer/app/report_attributes.h"
#include "viewer/report/open_report.h"

namespace repscope::print {

// The lock every print process of the user prints under, one at a time.
inline constexpr const char kPrintLock[] = "repscopeprint";

// Runs the print process; the program's exit code (0 when every job was
// accepted). Failures are shown as the viewer's message boxes.
int run_print_process(vestra::registry::Registry& registry, const app::ReportAttributes& attrs,
                      report::OpenReport& report);

}  // namespace repscope::print
