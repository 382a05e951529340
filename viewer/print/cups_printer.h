// The print spooler: CUPS through libcups. A destination named by the user
// (or the system's default for "DEFAULTPRINTER"), and jobs of one or more PDF
// documents handed to it. Which cupsd is asked follows libcups' own rules
// (CUPS_SERVER, the client configuration).
#pragma once

#include <string>
#include <vector>

#include "viewer/report/report_error.h"

namespace repscope::print {

// The CUPS destination for `printer`; "DEFAULTPRINTER" is the default
// destination. A destination that does not exist gives the message
// "Can't set system default printer <name>. " with CUPS' reason.
report::ReportError resolve_printer(const std::string& printer, std::string& destination);

// One job of `documents` (PDF files, in order) on `destination`, titled
// `title`; done when CUPS has accepted the last document. `job_id` receives
// the job's number.
report::ReportError submit_pdf_job(const std::string& destination, const std::string& title,
                                   const std::vector<std::string>& documents, int& job_id);

// The destinations CUPS knows, by name.
std::vector<std::string> list_printers();

// Whether the job has left the queue (completed, cancelled or aborted).
bool job_finished(const std::string& destination, int job_id);

}  // namespace repscope::print
