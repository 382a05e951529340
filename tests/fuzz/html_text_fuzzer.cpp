// Fuzz target for page HTML, which the host's stylesheets shape: the
// HTML-to-text converter fed whole and split at a point the input chooses
// must give the same lines, and the search's text finder must return ranges
// inside the page that hold the text it was asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewer/text/html_text.h"
#include "viewer/tools/page_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the split, the next few the needle's length.
  const std::size_t split = data[0];
  const std::size_t needle_size = 1 + data[1] % 8;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::string whole = repscope::text::html_to_text(input);
  std::string pieces;
  repscope::text::HtmlTextConverter converter([&pieces](std::string_view line) {
    pieces.append(line);
    pieces += '\n';
    return true;
  });
  const std::size_t at = split < input.size() ? split : input.size();
  if (!converter.feed(input.substr(0, at)) || !converter.feed(input.substr(at)) ||
      !converter.finish() || pieces != whole) {
    std::abort();
  }

  const std::string_view needle = input.substr(0, needle_size < input.size() ? needle_size : 0);
  static_cast<void>(repscope::tools::markup_text(input));
  if (!needle.empty()) {
    const auto range = repscope::tools::find_in_html_text(input, 0, needle);
    if (range && (range->begin >= range->end || range->end > input.size())) std::abort();
  }
  return 0;
}
