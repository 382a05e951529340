// Which documents a print process renders and how they go to the printer as
// jobs: the whole print HTML, or its pieces one job each, or all pieces as
// the documents of one job; copies repeat the whole run (1, 2, 3, 1, 2, 3).
#pragma once

#include <cstdint>
#include <vector>

namespace repscope::print {

enum class PrintMode : int {
  Direct = 0,     // "Print direct to printer": the print HTML as one document
  Split = 1,      // "Split report": pieces of at most pages-per-job pages, one job each
  LocalPort = 2,  // "Print via local port": the pieces gathered into one job
};

// A print HTML this small always prints as one document.
constexpr std::int64_t kSmallPrintHtml = 10240;
// Pages per piece when the setting is below 1.
constexpr int kDefaultPagesPerJob = 20;

// The mode the stored "PageOption" value chooses (anything unknown is direct).
PrintMode mode_from_setting(int value);
// The mode used for a print HTML of `html_bytes` bytes.
PrintMode effective_mode(PrintMode chosen, std::int64_t html_bytes);
int pages_per_piece(int setting);

// The jobs, each a list of document numbers (0-based, in the order of the
// rendered documents): `documents` is 1 for the direct mode.
std::vector<std::vector<int>> plan_jobs(PrintMode mode, int documents, int copies);

}  // namespace repscope::print
