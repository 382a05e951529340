// SlavePrintJob: where slave printing writes: a print queue (a raw spooler
// job), a file or device, or nowhere; the ESC dP redirection into a file;
// the delay after which a finished job is closed, so that reports printed
// close together become one job; and the job's errors, reported once when
// it closes. Core code: files, the spooler interface and the message-box call.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "client/protocol/print_routing.h"
#include "client/settings/client_settings.h"
#include "platform/spooler/print_spooler.h"

namespace veslink {

// The one-shot timer of the delay ("slave_delay" seconds).
class JobTimer {
 public:
  virtual ~JobTimer() = default;
  virtual void start(int ms, std::function<void()> fire) = 0;
  virtual void stop() = 0;
};

// The title of every slave print job in the spooler.
constexpr const char* kSlaveJobTitle = "VESTRA 'slave' report";
// Print data goes to the spooler in pieces of this size.
constexpr std::size_t kSlaveBufferSize = 512;

// "prn" (any case, with or without a colon) is the workstation's printer:
// the default print queue.
bool names_default_printer(std::string_view name);

class SlavePrintJob : public PrintJobSink {
 public:
  // Without a spooler print-queue output fails as a printer that cannot be
  // opened; without a timer jobs close as soon as printing stops.
  explicit SlavePrintJob(ClientSettings& settings, vestra::spooler::PrintSpooler* spooler = nullptr,
                         JobTimer* timer = nullptr)
      : settings_(settings), spooler_(spooler), timer_(timer) {}
  ~SlavePrintJob() override;

  void write(std::uint8_t byte) override;
  bool needs_finish() const override { return (open() || error_ != 0) && !close_pending_; }
  void finish() override;
  void begin_redirect() override;
  void redirect_to(std::string_view file_name) override;

  // Closes an open job now, without waiting for the delay (the Slave
  // Printing dialog's OK, ESC dP).
  void close_now();

  bool open() const { return file_ != nullptr || printer_ != nullptr; }
  bool close_pending() const { return close_pending_; }
  int error() const { return error_; }

 private:
  enum Error { kNone = 0, kOpen = 1, kDocument = 2, kPage = 3, kPrinter = 4, kWrite = 5 };
  std::string output_name() const;
  void write_to_printer(std::uint8_t byte, const std::string& queue);
  void write_to_file(std::uint8_t byte);
  bool flush_printer();
  void report_error(const std::string& name);

  ClientSettings& settings_;
  vestra::spooler::PrintSpooler* spooler_;
  JobTimer* timer_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<vestra::spooler::RawPrintJob> printer_;
  std::string buffer_;
  int error_ = kNone;
  bool close_pending_ = false;
  bool redirected_ = false;
  int saved_type_ = kSlaveDisabled;
  std::string saved_name_;
};

}  // namespace veslink
