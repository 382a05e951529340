// Jobs for CUPS: Create-Job, then Send-Document per PDF.
#include "viewer/print/cups_printer.h"

#include <cups/cups.h>

#include <cstdio>
#include <memory>

namespace repscope::print {

using report::ReportError;

namespace {
// This name asks for the system's default destination, just as an empty name does.
constexpr char kDefaultPrinter[] = "DEFAULTPRINTER";

// Returns CUPS' last error text, or "" when there is none, so it can always be appended to a
// message.
std::string last_error() {
  const char* text = cupsLastErrorString();
  return text ? text : "";
}
}  // namespace

ReportError resolve_printer(const std::string& printer, std::string& destination) {
  const bool default_printer = printer == kDefaultPrinter || printer.empty();
  // A null name makes cupsGetNamedDest return the default destination.
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, default_printer ? nullptr : printer.c_str(), nullptr);
  if (!dest) {
    const std::string why = last_error();
    return ReportError("Can't set system default printer " + printer + ". " +
                       (why.empty() ? std::string("The printer does not exist.") : why));
  }
  // The name is copied out before cupsFreeDests releases the record it lives in.
  destination = dest->name;
  cupsFreeDests(1, dest);
  return ReportError();
}

ReportError submit_pdf_job(const std::string& destination, const std::string& title,
                           const std::vector<std::string>& documents, int& job_id) {
  // job_id is reset first, so it stays 0 when there are no documents or the job cannot be created.
  job_id = 0;
  if (documents.empty()) return ReportError();
  job_id = cupsCreateJob(CUPS_HTTP_DEFAULT, destination.c_str(), title.c_str(), 0, nullptr);
  if (job_id == 0) {
    return ReportError("Can't print to " + destination + ". " + last_error());
  }
  // The reason is read before cupsCancelJob2, because that call sets CUPS' last error of its own.
  // Cancelling keeps the documents already sent from printing as a partial job.
  auto fail = [&](const std::string& what) {
    const std::string why = last_error();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, destination.c_str(), job_id, 0);
    return ReportError("Can't print to " + destination + ". " + what + " " + why);
  };
  char buffer[64 * 1024];
  for (std::size_t i = 0; i < documents.size(); ++i) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(documents[i].c_str(), "rb"),
                                                       &std::fclose);
    if (!in) return fail("Can't open file:" + documents[i] + ".");
    // Only the final document is flagged as last, so CUPS closes the job after it and not before.
    const int last = i + 1 == documents.size() ? 1 : 0;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination.c_str(), job_id, title.c_str(),
                          CUPS_FORMAT_PDF, last) != HTTP_STATUS_CONTINUE) {
      return fail("");
    }
    std::size_t n;
    bool written = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) != HTTP_STATUS_CONTINUE) {
        written = false;
        break;
      }
    }
    // fread returns 0 both at end of file and on a read error, so ferror is what tells the two
    // apart.
    const bool read_ok = !std::ferror(in.get());
    // The document is finished even after a failed write, so that its request is ended. Any status
    // above IPP_STATUS_OK_EVENTS_COMPLETE counts as an error.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, destination.c_str());
    if (!written || !read_ok || finished > IPP_STATUS_OK_EVENTS_COMPLETE) return fail("");
  }
  return ReportError();
}

std::vector<std::string> list_printers() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names.push_back(dests[i].name);
  cupsFreeDests(n, dests);
  return names;
}

bool job_finished(const std::string& destination, int job_id) {
  cups_job_t* jobs = nullptr;
  // CUPS_WHICHJOBS_ALL also returns completed jobs, so the job's final state can still be found.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, destination.c_str(), 0, CUPS_WHICHJOBS_ALL);
  bool finished = true;  // a job CUPS no longer knows has left the queue
  for (int i = 0; i < n; ++i) {
    // Cancelled, aborted and completed are the states at or above IPP_JSTATE_CANCELED.
    if (jobs[i].id == job_id) finished = jobs[i].state >= IPP_JSTATE_CANCELED;
  }
  cupsFreeJobs(n, jobs);
  return finished;
}

}  // namespace repscope::print
