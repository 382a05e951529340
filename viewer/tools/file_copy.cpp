// Copy into a temporary sibling, then rename over the target (the shared
// replacing writer, which also syncs the copy before the rename).
#include "viewer/tools/file_copy.h"

#include <unistd.h>

#include <cstdio>

#include "platform/files/replace_file.h"
#include "viewer/report/report_file.h"

namespace repscope::tools {

report::ReportError copy_file_safely(const std::string& from, const std::string& to) {
  const report::ReportError cannot_read("Can't open file " + from + " to read.");
  const report::ReportError cannot_write("Can't create file " + to + " to write.");
  report::SourceFile in;
  if (!in.open(from)) return cannot_read;
  vestra::files::ReplacingFile out(to);
  if (!out.open()) return cannot_write;
  std::string piece(report::kReadPiece, '\0');
  for (;;) {
    const std::size_t n = in.read(piece.data(), piece.size());
    if (n == 0) break;
    if (!out.write(std::string_view(piece.data(), n))) return cannot_write;
  }
  // A read of 0 bytes ends the loop both at the end of the file and on a failure, so failed() is
  // asked afterwards; a failed read returns before commit.
  if (in.failed()) return cannot_read;
  if (!out.commit()) return cannot_write;
  return {};
}

report::ReportError move_file(const std::string& from, const std::string& to) {
  // When both paths are on one file system, the rename moves the file in one step.
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  const report::ReportError failed("Can't rename file (" + from + ") to (" + to + ")");
  // A missing source gets the rename message without any copy being tried.
  if (!report::file_exists(from)) return failed;
  // Any copy error is reported as the rename failure; the source is removed only after the copy
  // has succeeded.
  if (copy_file_safely(from, to).failed()) return failed;
  std::remove(from.c_str());
  return {};
}

}  // namespace repscope::tools
