// The index, the two text cutters and the heading writer for received pages.
#include "viewer/report/page_cutter.h"

#include <algorithm>

#include "viewer/report/page_files.h"
#include "viewer/report/sax_support.h"

namespace repscope::report {

namespace {

constexpr const char kReportEnd[] = "</report>";

bool is_break(MarkerType t) {
  return t == MarkerType::PageBreak || t == MarkerType::SoftPageBreak;
}

// Reads the heading when it is not held yet (or not complete) or when asked.
ReportError ensure_heading(ReportHeading& heading, const std::string& source, bool reload) {
  if (!reload && !heading.empty() && heading.complete) return {};
  return read_report_heading(source, heading);
}

// The prologue without its closing tag and the info block, as every page
// file after the first starts. False when a write failed.
bool write_heading(TargetFile& target, const ReportHeading& heading) {
  return target.write(heading.opening()) && target.write(heading.info_block);
}

// A copy that stopped early would leave a truncated page file looking whole:
// it fails with the source's or the target's message.
ReportError copy_failure(CopyResult result, const ReportError& cannot_read,
                         const ReportError& cannot_write) {
  switch (result) {
    case CopyResult::SourceFailed:
      return cannot_read;
    case CopyResult::TargetFailed:
      return cannot_write;
    case CopyResult::Copied:
      break;
  }
  return {};
}

// True when the source has at least one byte at `offset`.
bool has_byte_at(SourceFile& source, std::int64_t offset) {
  char c;
  return source.seek(offset) && source.read(&c, 1) == 1;
}

}  // namespace

std::int64_t PageIndex::page_start(int page) const {
  return page <= 1 ? 0 : breaks_[page - 2].end;
}

ReportError PageIndex::storePageFilePoint(SourceFile& source, int page, int known_count) {
  const int wanted = std::min(page, known_count);
  if (breaks() >= wanted) return {};
  // Resume right after the last recorded break; from the start the scanner
  // must also pass the header block, whose breaks are no pages.
  const std::int64_t from = breaks_.empty() ? 0 : breaks_.back().end;
  MarkerScanner scanner(from);
  auto sink = [&](const Marker& m) {
    if (m.type == MarkerType::ReportEnd) return false;
    if (!is_break(m.type)) return true;
    breaks_.push_back({m.start, m.end});
    return breaks() < wanted;
  };
  if (scan_file(source, from, scanner, sink) == ScanEnd::SourceFailed) {
    return ReportError("Error:fseek, Method(storePageFilePoint)");
  }
  return {};
}

ReportError buildXmlPages(bool load_heading, ReportHeading& heading, PageIndex& index,
                          const std::string& source_path, const std::string& target_path, int from,
                          int to, int known_count) {
  if (load_heading || from > 1) {
    ReportError error = ensure_heading(heading, source_path, load_heading);
    if (error.failed()) return error;
  }
  SourceFile source;
  if (!source.open(source_path)) {
    return ReportError("Can't open file: " + source_path + ". Method(buildXmlPages)");
  }
  ReportError error = index.storePageFilePoint(source, to, known_count);
  if (error.failed()) return error;
  // The last page runs to the end of the report, so it needs only the break
  // before it; any other page needs the break that ends it.
  const bool to_end = to == known_count;
  const int needed = to_end ? to - 1 : to;
  if (from < 1 || from > to || index.breaks() < needed) {
    return ReportError("Can't find page " + std::to_string(to) + ". Method(buildXmlPages)");
  }
  TargetFile target;
  const ReportError cannot_write("Can't open file: " + target_path +
                                 " to write. Mehtod(buildXmlPages)");
  const ReportError cannot_read("Can not read file " + source_path);
  if (!target.create(target_path)) return cannot_write;
  if (from > 1 && !write_heading(target, heading)) return cannot_write;
  const std::int64_t start = index.page_start(from);
  if (!source.seek(start)) return ReportError("Error:fseek, Method(buildXmlPages)");
  if (from > 1 && !has_byte_at(source, start)) return cannot_read;
  // A source that ends before the recorded break was cut short after the
  // index was made: the page cannot be cut whole.
  error = copy_failure(copy_range(source, start, to_end ? -1 : index.break_start(to), target),
                       cannot_read, cannot_write);
  if (error.failed()) return error;
  if (!to_end && !target.write(kReportEnd)) return cannot_write;
  if (!target.close()) return cannot_write;
  return {};
}

ReportError buildXmlPagesDuringRun(ReportHeading& heading, const std::string& source_path,
                                   const std::string& target_path, int from, int to) {
  ReportError error = ensure_heading(heading, source_path, false);
  if (error.failed()) return error;
  SourceFile source;
  if (!source.open(source_path)) {
    return ReportError("Can't open file: " + source_path + ". Method(buildXmlPagesDuringRun)");
  }
  TargetFile target;
  const ReportError cannot_write("Can't open file: " + target_path +
                                 " to write. Method(buildXmlPagesDuringRun)");
  if (!target.create(target_path)) return cannot_write;

  // One pass finds where page `from` starts and where page `to` ends.
  std::int64_t start = from > 1 ? -1 : 0;
  std::int64_t end = -1;
  int seen = 0;
  MarkerScanner scanner;
  auto sink = [&](const Marker& m) {
    if (m.type == MarkerType::ReportEnd) return false;
    if (!is_break(m.type)) return true;
    ++seen;
    if (seen == from - 1) start = m.end;
    if (seen == to) {
      end = m.start;
      return false;
    }
    return true;
  };
  const ReportError cannot_read("Can not read file " + source_path);
  // A read error is no end of the report: the page would end too early.
  if (scan_file(source, 0, scanner, sink) == ScanEnd::SourceFailed) return cannot_read;
  if (start < 0) return ReportError("Can't find startPage. Method(buildXmlPagesDuringRun)");
  if (from > 1 && !write_heading(target, heading)) return cannot_write;
  error = copy_failure(copy_range(source, start, end, target), cannot_read, cannot_write);
  if (error.failed()) return error;
  if (end >= 0 && !target.write(kReportEnd)) return cannot_write;
  if (!target.close()) return cannot_write;
  return {};
}

ReportError createXmlWithHeader(const ReportHeading& heading, const std::string& received,
                                std::string& made) {
  made = with_header_name(received);
  SourceFile source;
  const ReportError cannot_read("Can't find fromFile. Method(createXmlWithHeader)");
  if (!file_exists(received) || !source.open(received)) return cannot_read;
  const ReportError cannot_write("Can't create toFile. Method(createXmlWithHeader)");
  TargetFile target;
  if (!target.create(made) || !write_heading(target, heading)) return cannot_write;
  ReportError error = copy_failure(copy_range(source, 0, -1, target), cannot_read, cannot_write);
  if (error.failed()) return error;
  if (!target.close()) return cannot_write;
  ReportSaxHandler check;
  if (!parse_report_file(made, check)) {
    return ReportError("Can't create " + made + "." + check.messages.text());
  }
  return {};
}

}  // namespace repscope::report
