// What a fallible operation of the report model hands back: nothing, or the
// message the user is shown. The message texts are the viewer's fixed texts
// (with paths and parser details filled in), so callers show them as they
// are. The type is [[nodiscard]]: a caller cannot drop a failure unseen, and
// one that means to (a fallback follows) says so with a cast and a comment.
#pragma once

#include <string>
#include <utility>

namespace repscope::report {

class [[nodiscard]] ReportError {
 public:
  // No failure.
  ReportError() = default;
  // A failure with its message; an empty message is no failure.
  explicit ReportError(std::string message) : message_(std::move(message)) {}

  bool failed() const { return !message_.empty(); }
  bool ok() const { return message_.empty(); }
  // The message, empty when nothing failed.
  const std::string& message() const { return message_; }

  friend bool operator==(const ReportError&, const ReportError&) = default;

 private:
  std::string message_;
};

}  // namespace repscope::report
