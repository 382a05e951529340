// Cutting a print HTML into pieces of at most so many pages, so that the web
// view never has to lay out a whole large report at once. Pages are told
// apart by the separator the report stylesheets write between two pages:
// three lines holding "<CENTER>", "<HR>" and "</CENTER>" alone.
#pragma once

#include <string>
#include <vector>

#include "viewer/report/report_error.h"

namespace repscope::print {

// The longest head (everything before the body tag) a piece may repeat.
constexpr std::size_t kMaxSplitHead = 20480;
// Lines are read in pieces of at most this many characters.
constexpr std::size_t kSplitLine = 4095;

// Splits `html` (a name ending in ".html") into "<name without .html>N.html"
// files, N counted from 0, each with at most `pages_per_job` pages; `pieces`
// receives their names in order. Every piece but the first starts with the
// input's head and body tag; every piece but the last ends with "</body>".
// A piece that would hold nothing but closing tags after the last separator
// is not made, so no blank sheet is printed. On failure no piece is left.
report::ReportError split_print_html(const std::string& html, int pages_per_job,
                                     std::vector<std::string>& pieces);

}  // namespace repscope::print
