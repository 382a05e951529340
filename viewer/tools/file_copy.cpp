// Copy into a temporary sibling, then rename over the target.
#include "viewer/tools/file_copy.h"

#include <unistd.h>

#include <cstdio>

#include "viewer/report/report_file.h"

namespace repscope::tools {

report::ReportError copy_file_safely(const std::string& from, const std::string& to) {
  const report::ReportError cannot_read("Can't open file " + from + " to read.");
  const report::ReportError cannot_write("Can't create file " + to + " to write.");
  report::SourceFile in;
  if (!in.open(from)) return cannot_read;
  const std::string part = to + ".part" + std::to_string(::getpid());
  report::TargetFile out;
  if (!out.create(part)) return cannot_write;
  const report::CopyResult copied = report::copy_range(in, 0, -1, out);
  const bool closed = out.close();
  report::ReportError error;
  if (copied == report::CopyResult::SourceFailed) {
    error = cannot_read;
  } else if (copied == report::CopyResult::TargetFailed || !closed) {
    error = cannot_write;
  } else if (std::rename(part.c_str(), to.c_str()) != 0) {
    error = cannot_write;
  }
  if (error.failed()) std::remove(part.c_str());
  return error;
}

report::ReportError move_file(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  const report::ReportError failed("Can't rename file (" + from + ") to (" + to + ")");
  if (!report::file_exists(from)) return failed;
  if (copy_file_safely(from, to).failed()) return failed;
  std::remove(from.c_str());
  return {};
}

}  // namespace repscope::tools
