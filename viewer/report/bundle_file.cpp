// Unpacking a bundle in one pass with a fixed buffer, looking for the
// separator only at real line starts, whatever the lines' lengths.
#include "viewer/report/bundle_file.h"

#include <cstdio>
#include <string_view>

#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"

namespace repscope::report {

const char kBundleSeparator[] =
    "****** This is seaprate line for xsl file and xml file in KVR file. 123456789 ******";

ReportError unpack_bundle(const std::string& bundle, const std::string& xml,
                          const std::string& xsl) {
  if (!file_exists(bundle)) return ReportError("Can't find kvr file.");
  if (xsl.empty()) return ReportError("Can't get xsl file name.");
  if (xml.empty()) return ReportError("Can't get xml file name.");
  SourceFile in;
  if (!in.open(bundle)) return ReportError("Can't open file(" + bundle + ") to read.");
  const ReportError cannot_write_xsl("Can't create xsl file " + xsl + ".");
  const ReportError cannot_write_xml("Can't create xml file " + xml + ".");
  TargetFile xsl_out;
  if (!xsl_out.create(xsl)) return cannot_write_xsl;
  TargetFile xml_out;
  const std::string_view separator(kBundleSeparator, sizeof kBundleSeparator - 1);
  bool in_xml = false;
  bool skipping = false;  // the rest of the separator line
  bool line_start = true;
  std::string head;  // a line's start, until it can be told from the separator

  auto start_xml = [&]() -> ReportError {
    in_xml = true;
    if (!xsl_out.close()) return cannot_write_xsl;
    if (!xml_out.create(xml)) {
      std::remove(xsl.c_str());
      return cannot_write_xml;
    }
    return {};
  };

  std::string piece(kReadPiece, '\0');
  for (;;) {
    const std::size_t n = in.read(piece.data(), piece.size());
    if (n == 0) break;
    std::size_t i = 0;
    while (i < n) {
      const std::string_view rest(piece.data() + i, n - i);
      if (in_xml && !skipping) {
        if (!xml_out.write(rest)) return cannot_write_xml;
        break;
      }
      const std::size_t nl = rest.find('\n');
      if (skipping) {
        if (nl == std::string_view::npos) break;
        i += nl + 1;
        skipping = false;
        continue;
      }
      if (!line_start) {
        const std::size_t end = nl == std::string_view::npos ? rest.size() : nl + 1;
        if (!xsl_out.write(rest.substr(0, end))) return cannot_write_xsl;
        line_start = nl != std::string_view::npos;
        i += end;
        continue;
      }
      // At a line start: gather as much as the separator is long, or the line.
      while (i < n && head.size() < separator.size() && (head.empty() || head.back() != '\n')) {
        head += piece[i++];
      }
      if (head.size() < separator.size() && head.back() != '\n') break;  // wait for more
      if (head.size() == separator.size() && starts_with_ci(head, separator)) {
        ReportError error = start_xml();
        if (error.failed()) return error;
        skipping = head.back() != '\n';
      } else {
        if (!xsl_out.write(head)) return cannot_write_xsl;
        line_start = head.back() == '\n';
      }
      head.clear();
    }
  }
  // A read error is no end of the bundle: what was written would be cut short.
  if (in.failed()) return ReportError("Can't open file(" + bundle + ") to read.");
  if (!in_xml) {
    // No separator: all of it was stylesheet, and the report is empty.
    if (!xsl_out.write(head)) return cannot_write_xsl;
    ReportError error = start_xml();
    if (error.failed()) return error;
  }
  if (!xml_out.close()) return cannot_write_xml;
  return {};
}

namespace {

// Copies all of `path` into `out`; `last` receives its last byte ('\n' for
// an empty file, which needs no line break added).
ReportError copy_whole(const std::string& path, TargetFile& out, const ReportError& cannot_write,
                       char& last) {
  const ReportError cannot_read("Can't open file " + path + " to read.");
  SourceFile in;
  if (!in.open(path)) return cannot_read;
  last = '\n';
  std::string piece(kReadPiece, '\0');
  for (;;) {
    const std::size_t n = in.read(piece.data(), piece.size());
    if (n == 0) break;
    if (!out.write(std::string_view(piece.data(), n))) return cannot_write;
    last = piece[n - 1];
  }
  if (in.failed()) return cannot_read;
  return {};
}

}  // namespace

ReportError write_bundle(const std::string& xml, const std::string& xsl,
                         const std::string& bundle) {
  if (bundle.empty()) return ReportError("Can't find kvr file.");
  if (xsl.empty() || !file_exists(xsl)) return ReportError("Can't find xslfile.");
  if (xml.empty() || !file_exists(xml)) return ReportError("Can't find xmlfile.");
  const ReportError cannot_write("Can't create file " + bundle + " to write.");
  TargetFile out;
  if (!out.create(bundle)) return cannot_write;
  char last = '\n';
  ReportError error = copy_whole(xsl, out, cannot_write, last);
  if (error.ok() && last != '\n' && !out.write("\n")) error = cannot_write;
  if (error.ok() && !(out.write(kBundleSeparator) && out.write("\n"))) error = cannot_write;
  if (error.ok()) error = copy_whole(xml, out, cannot_write, last);
  if (!out.close() && error.ok()) error = cannot_write;
  // Half a bundle would unpack into a report cut short.
  if (error.failed()) std::remove(bundle.c_str());
  return error;
}

}  // namespace repscope::report
