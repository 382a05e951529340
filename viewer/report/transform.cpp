// The Xalan-C transform written through the output callback, and the ruler
// removal of the basic kind.
#include "viewer/report/transform.h"

#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "viewer/report/report_file.h"
#include "viewer/report/text_lines.h"
#include "viewer/report/xml_libraries.h"

namespace repscope::report {

namespace {

// State shared by the two callbacks through the handle: the open page file and whether any write
// or flush has failed.
struct Output {
  std::FILE* file = nullptr;
  bool failed = false;
};

CallbackSizeType write_output(const char* data, CallbackSizeType length, void* handle) {
  auto* out = static_cast<Output*>(handle);
  // Once a write has failed, each later piece is refused with 0, so nothing is written after a
  // gap.
  if (out->failed) return 0;  // never go on after a gap in the page
  const std::size_t written = std::fwrite(data, 1, length, out->file);
  if (written != length) out->failed = true;
  return written;
}

void flush_output(void* handle) {
  auto* out = static_cast<Output*>(handle);
  if (std::fflush(out->file) != 0) out->failed = true;
}

// A ruler is a line whose first 71 characters are all '='. Anything after them, such as the line
// end, does not matter.
bool is_ruler(const std::string& line) {
  if (line.size() < 71) return false;
  for (std::size_t i = 0; i < 71; ++i) {
    if (line[i] != '=') return false;
  }
  return true;
}

}  // namespace

ReportError transformPage(const std::string& xml, const std::string& xsl, const std::string& html,
                          StylesheetKind kind, const std::string& ruler_temp) {
  ensure_xml_libraries();
  // Removed first, so a failed open or transform does not leave an older page in its place.
  std::remove(html.c_str());
  Output out;
  out.file = std::fopen(html.c_str(), "wb");
  const ReportError cannot_write("Can't create file " + html + ". (transform)");
  if (!out.file) return cannot_write;
  std::string message;
  try {
    auto transformer = std::make_unique<xalanc::XalanTransformer>();
    const int rc = transformer->transform(xalanc::XSLTInputSource(xml.c_str()),
                                          xalanc::XSLTInputSource(xsl.c_str()), &out, write_output,
                                          flush_output);
    if (rc != 0) {
      message = transformer->getLastError();
      if (message.size() > 1023) message.resize(1023);
      if (message.empty()) message = "Find error in creating html pages.";
    }
  } catch (const std::exception& e) {
    message = std::string("Find error in creating html pages.\n") + e.what();
  } catch (...) {
    message = "Find error in creating html pages.";
  }
  if (std::fclose(out.file) != 0) out.failed = true;
  // A transformer error is reported ahead of a write failure. The ruler pass runs only when both
  // are clear.
  if (!message.empty()) return ReportError(message);
  if (out.failed) return cannot_write;
  if (kind == StylesheetKind::Basic) return removeEquals(html, ruler_temp);
  return {};
}

ReportError transformPageWithOwnFallback(const std::string& xml, const std::string& xsl,
                                         const std::string& own_xsl, const std::string& html,
                                         StylesheetKind kind, const std::string& ruler_temp) {
  ReportError error = transformPage(xml, xsl, html, kind, ruler_temp);
  // Retrying makes sense only when the derived file differs from the report's own stylesheet. If
  // they are equal, the single failure is returned as it is.
  if (error.ok() || xsl == own_xsl) return error;
  const ReportError own = transformPage(xml, own_xsl, html, kind, ruler_temp);
  if (own.ok()) return own;
  // Both failed: the report's own message names the user's file; a failure
  // of the derived file alone (its directory, say) keeps its own message.
  return error.message().find(xsl) != std::string::npos ? own : error;
}

ReportError removeEquals(const std::string& html, const std::string& temp) {
  std::vector<std::string> lines;
  if (!read_lines(html, lines)) return ReportError("Can't open file " + html + ". (removeEquals)");
  const ReportError cannot_write("Can't create file " + temp + ". (removeEquals)");
  TargetFile out;
  if (!out.create(temp)) return cannot_write;
  // The heading runs from a line beginning "<h1>" or "<h1 " up to a line beginning "</h1>". Lines
  // outside it are written at once.
  bool in_heading = false;
  std::optional<std::string> held;
  for (std::string& line : lines) {
    if (!in_heading) {
      if (!out.write(line)) return cannot_write;
      in_heading = starts_with_ci(line, "<h1>") || starts_with_ci(line, "<h1 ");
      continue;
    }
    if (starts_with_ci(line, "</h1>")) {
      if ((held && !out.write(*held)) || !out.write(line)) return cannot_write;
      held.reset();
      in_heading = false;
      continue;
    }
    // Every heading line is written one step late, so that the ruler right
    // before "</pre>" can still be left out.
    const bool drop = starts_with_ci(line, "</pre>") && held && is_ruler(*held);
    if (held && !drop && !out.write(*held)) return cannot_write;
    held = std::move(line);
  }
  if ((held && !out.write(*held)) || !out.close()) return cannot_write;
  // The page is replaced only after the whole cleaned copy has been written and closed.
  if (std::rename(temp.c_str(), html.c_str()) != 0) {
    return ReportError("Can't rename " + temp + " to " + html + ". (removeEquals)");
  }
  return {};
}

}  // namespace repscope::report
