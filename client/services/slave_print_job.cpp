// Writing slave print data to a print queue or a file, the delayed close,
// and the job's error report.
#include "client/services/slave_print_job.h"

#include <cctype>

#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace sp = vestra::spooler;

bool names_default_printer(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "prn"[i]) return false;
  return true;
}

SlavePrintJob::~SlavePrintJob() {
  if (timer_) timer_->stop();
  // Whatever was printed before the client ended still reaches the printer;
  // there is no one left to tell about a failure.
  if (printer_ && error_ == kNone && flush_printer()) printer_->finish();
  printer_.reset();
  if (file_) std::fclose(file_);
}

std::string SlavePrintJob::output_name() const {
  if (settings_.slave_type == kSlaveFile && settings_.slave_name.empty()) return "prn";
  return settings_.slave_name;
}

void SlavePrintJob::write(std::uint8_t byte) {
  if (close_pending_) {
    // Printing started again within the delay: the same job goes on.
    close_pending_ = false;
    if (timer_) timer_->stop();
  }
  if (error_ != kNone || settings_.slave_type == kSlaveDisabled) return;
  if (settings_.slave_type == kSlavePrinter) {
    write_to_printer(byte, settings_.slave_name);
  } else if (names_default_printer(output_name())) {
    // The device of the workstation's printer is its default queue.
    write_to_printer(byte, spooler_ ? spooler_->default_queue() : std::string());
  } else {
    write_to_file(byte);
  }
}

void SlavePrintJob::write_to_printer(std::uint8_t byte, const std::string& queue) {
  if (!printer_) {
    if (!spooler_) {
      error_ = kPrinter;
      return;
    }
    sp::StartFailure failure = sp::StartFailure::None;
    printer_ = spooler_->start_raw_job(queue, kSlaveJobTitle, failure);
    if (!printer_) {
      error_ = failure == sp::StartFailure::NoJob        ? kDocument
               : failure == sp::StartFailure::NoDocument ? kPage
                                                         : kPrinter;
      return;
    }
    buffer_.clear();
    buffer_.reserve(kSlaveBufferSize);
  }
  if (buffer_.size() == kSlaveBufferSize && !flush_printer()) {
    error_ = kWrite;
    return;
  }
  buffer_ += static_cast<char>(byte);
}

bool SlavePrintJob::flush_printer() {
  if (buffer_.empty()) return true;
  const bool ok = printer_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

void SlavePrintJob::write_to_file(std::uint8_t byte) {
  if (!file_) {
    file_ = std::fopen(output_name().c_str(), "ab");
    if (!file_) {
      error_ = kOpen;
      return;
    }
  }
  if (std::fputc(byte, file_) == EOF) error_ = kWrite;
}

void SlavePrintJob::finish() {
  // A redirected job closes at once: the host reads its file next, and
  // the saved settings must be back before anything else prints.
  if (timer_ && settings_.slave_delay > 0 && !redirected_) {
    close_pending_ = true;
    timer_->start(settings_.slave_delay * 1000, [this] {
      if (close_pending_) close_now();
    });
    return;
  }
  close_now();
}

void SlavePrintJob::close_now() {
  close_pending_ = false;
  if (timer_) timer_->stop();
  const std::string name = output_name();
  if (printer_) {
    if (error_ == kNone && (!flush_printer() || !printer_->finish())) error_ = kWrite;
    // A failed job is dropped: the spooler cancels what it holds.
    printer_.reset();
    buffer_.clear();
  }
  if (file_) {
    if (std::fclose(file_) != 0 && error_ == kNone) error_ = kWrite;
    file_ = nullptr;
  }
  if (error_ != kNone) report_error(name);
  if (redirected_) {
    redirected_ = false;
    settings_.slave_type = saved_type_;
    settings_.slave_name = saved_name_;
  }
}

void SlavePrintJob::report_error(const std::string& name) {
  std::string text;
  switch (error_) {
    case kOpen:
      text = "Could not open/create '" + name + "'";
      break;
    case kWrite:
      text = "Error writing print job for '" + name + "'";
      break;
    default:
      text = "Could not create print job for '" + name + "'";
      break;
  }
  error_ = kNone;
  vestra::messages::show_notice(kClientCaption, text, vestra::messages::Icon::Warning);
}

void SlavePrintJob::begin_redirect() {
  if (open() || error_ != kNone || close_pending_) close_now();
  saved_type_ = settings_.slave_type;
  saved_name_ = settings_.slave_name;
  redirected_ = true;
  settings_.slave_type = kSlaveFile;
}

void SlavePrintJob::redirect_to(std::string_view file_name) {
  // Without a name the job goes where an empty file name always goes: "prn".
  settings_.slave_name.assign(file_name);
  if (file_name.empty()) return;
  file_ = std::fopen(settings_.slave_name.c_str(), "w+b");
  if (!file_) {
    error_ = kOpen;
    settings_.slave_type = kSlaveDisabled;
  }
}

}  // namespace veslink
