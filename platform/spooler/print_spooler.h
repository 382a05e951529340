// The print spooler as slave printing and the dialogs need it: the list of
// queues, the default queue, and raw jobs written piece by piece. The CUPS
// implementation is the one the programs use; tests of the callers may
// install a recording one. Plain C++ over libcups: no Qt.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vestra::spooler {

// Why a raw job could not be started, in the order the steps are taken.
enum class StartFailure {
  None,
  NoPrinter,  // the queue does not exist or cannot be reached
  NoJob,      // the spooler refused to create the job
  NoDocument  // the job's document could not be begun
};

class RawPrintJob {
 public:
  virtual ~RawPrintJob() = default;
  // Appends bytes to the document; false when the spooler stopped taking them.
  virtual bool write(const char* data, std::size_t length) = 0;
  // Ends the document and hands the job to the printer; false on failure.
  virtual bool finish() = 0;
};

class PrintSpooler {
 public:
  virtual ~PrintSpooler() = default;
  virtual std::vector<std::string> queues() = 0;
  // Empty when no default queue is set.
  virtual std::string default_queue() = 0;
  // A raw job (the bytes go to the printer unchanged) titled `title`.
  virtual std::unique_ptr<RawPrintJob> start_raw_job(const std::string& queue,
                                                     const std::string& title,
                                                     StartFailure& failure) = 0;
};

// The spooler of the system, reached through libcups (the server named by
// $CUPS_SERVER or the client configuration).
class CupsSpooler : public PrintSpooler {
 public:
  std::vector<std::string> queues() override;
  std::string default_queue() override;
  std::unique_ptr<RawPrintJob> start_raw_job(const std::string& queue, const std::string& title,
                                             StartFailure& failure) override;
};

}  // namespace vestra::spooler
