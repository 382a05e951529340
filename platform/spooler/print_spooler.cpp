// CUPS: destinations, the default one, and raw jobs through the streaming
// document calls, so a job of any size never sits in memory or a file here.
#include "platform/spooler/print_spooler.h"

#include <cups/cups.h>

namespace vestra::spooler {

namespace {
// Each job streams over a connection of its own, so dropping one (closing
// its connection) cannot disturb another request.
class CupsRawJob : public RawPrintJob {
 public:
  CupsRawJob(http_t* http, std::string queue, int job)
      : http_(http), queue_(std::move(queue)), job_(job) {}
  ~CupsRawJob() override {
    if (!done_) {
      // A job dropped without finish() must not print half its data.
      httpClose(http_);
      cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
      return;
    }
    httpClose(http_);
  }
  bool write(const char* data, std::size_t length) override {
    return cupsWriteRequestData(http_, data, length) == HTTP_STATUS_CONTINUE;
  }
  bool finish() override {
    done_ = true;
    return cupsFinishDocument(http_, queue_.c_str()) == IPP_STATUS_OK;
  }

 private:
  http_t* http_;
  std::string queue_;
  int job_;
  bool done_ = false;
};

http_t* connect_to_server() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                      nullptr);
}
}  // namespace

std::vector<std::string> CupsSpooler::queues() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names.emplace_back(dests[i].name);
  cupsFreeDests(n, dests);
  return names;
}

std::string CupsSpooler::default_queue() {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return {};
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

std::unique_ptr<RawPrintJob> CupsSpooler::start_raw_job(const std::string& queue,
                                                        const std::string& title,
                                                        StartFailure& failure) {
  failure = StartFailure::None;
  cups_dest_t* dest =
      queue.empty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) {
    failure = StartFailure::NoPrinter;
    return nullptr;
  }
  cupsFreeDests(1, dest);
  http_t* http = connect_to_server();
  if (!http) {
    failure = StartFailure::NoPrinter;
    return nullptr;
  }
  const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) {
    httpClose(http);
    failure = StartFailure::NoJob;
    return nullptr;
  }
  if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    httpClose(http);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    failure = StartFailure::NoDocument;
    return nullptr;
  }
  return std::make_unique<CupsRawJob>(http, queue, job);
}

}  // namespace vestra::spooler
