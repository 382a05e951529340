// Fuzz target for the stylesheet rewriter: the host's report stylesheet
// (any bytes) made into the zoom, page-width and hold-heading forms of both
// report kinds. The first byte picks the zoom, the next two the report's
// width. Any crash or sanitizer report is a finding; refusals with the
// user's message are the expected outcome of most inputs.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzz_scratch.h"
#include "viewer/report/stylesheet_rewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace repscope::report;
  if (size < 3) return 0;
  static const std::string dir = vestra::fuzz::scratch_dir("stylesheet");
  const std::string source = dir + "/report.xsl";
  const std::string target = dir + "/derived.xsl";
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data) + 3, static_cast<std::streamsize>(size - 3));
  }
  const int zoom = 50 + data[0] % 21 * 5;
  // Widths from none to far beyond any page, negative ones included.
  const long width = static_cast<long>(static_cast<std::int16_t>(data[1] << 8 | data[2])) * 997;
  static_cast<void>(setZoom(source, target, is_valid_zoom(zoom) ? zoom : 100));
  static_cast<void>(setPageWidthForFullXml(source, target));
  static_cast<void>(setPageWidthForBasicXml(source, target));
  static_cast<void>(setHoldHeadingForFullXml(source, target, width));
  static_cast<void>(setHoldHeadingForBasicXml(source, target, width));
  // Rewriting a rewritten stylesheet (a zoom after a hold heading) too.
  static_cast<void>(setZoom(target, source, 150));
  return 0;
}
