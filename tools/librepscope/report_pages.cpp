// The scan by markers and the range copies.
#include "tools/librepscope/report_pages.h"

#include <cstdio>
#include <fstream>

#include "viewer/report/marker_scanner.h"

namespace repscope::bridge {

namespace {

// Every cut file stops at a page break or at the head, never at the report's own end, so the
// closing tag is appended to keep it well formed.
constexpr char kReportEnd[] = "\n</report>\n";

// Copies the bytes from..to, end excluded; false when the file holds fewer bytes than asked (it
// shrank, or the range lies past its end) or the output fails.
bool copy_range(std::ifstream& in, std::ofstream& out, std::int64_t from, std::int64_t to) {
  // A previous read may have left end-of-file set, which would make seekg fail; write_print_copy
  // copies twice from one stream.
  in.clear();
  in.seekg(from);
  std::vector<char> buffer(64 * 1024);
  std::int64_t left = to - from;
  while (left > 0 && in) {
    const std::streamsize n = static_cast<std::streamsize>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
    in.read(buffer.data(), n);
    if (in.gcount() != n) return false;
    out.write(buffer.data(), n);
    left -= n;
  }
  return left == 0 && static_cast<bool>(out);
}

// Writes through a temporary name and renames at the end, so that a reader
// never sees half a file and a failure leaves nothing behind.
template <class Fill>
bool write_whole(const std::string& target, Fill&& fill) {
  const std::string temp = target + ".part";
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    ok = out && fill(out);
    out.flush();
    ok = ok && static_cast<bool>(out);
  }
  // The rename replaces any earlier target at once; if it fails, the part file is removed so no
  // stray file remains.
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

}  // namespace

ReportPages scan_report(const std::string& path) {
  ReportPages pages;
  std::ifstream in(path, std::ios::binary);
  if (!in) return pages;
  pages.readable = true;
  report::MarkerScanner scanner;
  auto sink = [&pages](const report::Marker& m) {
    switch (m.type) {
      case report::MarkerType::InfoEnd:
        // Only the first </report_info> counts; markers before it are not pages.
        if (pages.head_end < 0) pages.head_end = m.end;
        break;
      case report::MarkerType::PageBreak:
      case report::MarkerType::SoftPageBreak:
        // Breaks seen before the head is complete are ignored.
        if (pages.head_end >= 0) pages.page_ends.push_back(m.end);
        break;
      case report::MarkerType::ReportEnd:
        if (pages.head_end >= 0) {
          // Text after the last break and before the end is a last page
          // without a break of its own.
          const std::int64_t last =
              pages.page_ends.empty() ? pages.head_end : pages.page_ends.back();
          // E.g. head_end 100, one break ending at 300, </report> starting at 350: a second page
          // ending at 350 is added; had </report> started at 300, nothing is added.
          if (m.start > last) pages.page_ends.push_back(m.start);
          pages.complete = true;
        }
        // Returning false stops the scan at </report>: feed returns false, the loop ends and
        // finish is skipped.
        return false;
      default:
        break;
    }
    return true;
  };
  std::vector<char> buffer(64 * 1024);
  bool go_on = true;
  while (go_on && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    go_on = scanner.feed(buffer.data(), static_cast<std::size_t>(n), sink);
  }
  // finish lets the scanner report a marker still pending at the end of the data read so far.
  if (go_on) scanner.finish(sink);
  return pages;
}

bool write_pages(const std::string& source, const ReportPages& pages, int from, int to,
                 const std::string& target) {
  // Pages are 1-based and must all be complete, e.g. from 2 to 3 needs count() of at least 3.
  if (pages.head_end < 0 || from < 1 || to < from || to > pages.count()) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  return write_whole(target, [&](std::ofstream& out) {
    if (!copy_range(in, out, pages.start_of(from),
                    pages.page_ends[static_cast<std::size_t>(to) - 1]))
      return false;
    out << kReportEnd;
    return true;
  });
}

bool write_viewer_copy(const std::string& source, const ReportPages& pages,
                       const std::string& target) {
  if (pages.head_end < 0) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  // With no page written yet, the copy holds only the head.
  const std::int64_t end = pages.count() > 0 ? pages.page_ends[0] : pages.head_end;
  return write_whole(target, [&](std::ofstream& out) {
    if (!copy_range(in, out, 0, end)) return false;
    out << kReportEnd;
    return true;
  });
}

bool write_print_copy(const std::string& source, const ReportPages& pages, int from, int to,
                      const std::string& target) {
  if (pages.head_end < 0 || from < 1 || to < from || to > pages.count()) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  return write_whole(target, [&](std::ofstream& out) {
    // Head first, then the pages: for from 3 to 4 this copies bytes 0 to head_end, then
    // page_ends[1] to page_ends[3].
    if (!copy_range(in, out, 0, pages.head_end)) return false;
    if (!copy_range(in, out, pages.start_of(from),
                    pages.page_ends[static_cast<std::size_t>(to) - 1]))
      return false;
    out << kReportEnd;
    return true;
  });
}

}  // namespace repscope::bridge
