// The text a reader sees in a piece of markup, for matching: tags removed,
// entities decoded, letters compared without case. Kept apart from the
// search so the HTML rewrite finds the same text the page check found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace repscope::tools {

// The text of `markup`: every tag and comment removed, each run of text
// entity-decoded on its own (so "&lt;b&gt;" stays text).
std::string markup_text(std::string_view markup);

// Where `needle` first occurs in `text`, letters A-Z compared in any case.
std::size_t find_text(std::string_view text, std::string_view needle);

// The first occurrence of `needle` inside one text run of `html` at or after
// `from`, outside script and style, as a byte range of the raw HTML (whole
// entities included).
struct RawRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::optional<RawRange> find_in_html_text(std::string_view html, std::size_t from,
                                          std::string_view needle);

}  // namespace repscope::tools
