// The print modes' job plans.
#include "viewer/print/print_plan.h"

namespace repscope::print {

// Stored value 1 gives Split and 2 gives LocalPort. Every other value, including 0 and negatives,
// gives Direct.
PrintMode mode_from_setting(int value) {
  if (value == 1) return PrintMode::Split;
  if (value == 2) return PrintMode::LocalPort;
  return PrintMode::Direct;
}

// A print HTML of 10240 bytes or fewer prints directly whatever mode was chosen.
PrintMode effective_mode(PrintMode chosen, std::int64_t html_bytes) {
  return html_bytes <= kSmallPrintHtml ? PrintMode::Direct : chosen;
}

// A setting of 0 or below gives 20 pages per piece.
int pages_per_piece(int setting) {
  return setting < 1 ? kDefaultPagesPerJob : setting;
}

// With 3 documents and 2 copies, LocalPort gives one job [0,1,2,0,1,2], while other modes give six
// jobs [0],[1],[2],[0],[1],[2]. No documents gives no jobs, and copies below 1 count as 1.
std::vector<std::vector<int>> plan_jobs(PrintMode mode, int documents, int copies) {
  std::vector<std::vector<int>> jobs;
  if (documents < 1) return jobs;
  if (copies < 1) copies = 1;
  if (mode == PrintMode::LocalPort) {
    // One job; each copy appends every piece again.
    jobs.emplace_back();
    for (int c = 0; c < copies; ++c)
      for (int d = 0; d < documents; ++d)
        jobs.back().push_back(d);
    return jobs;
  }
  for (int c = 0; c < copies; ++c)
    for (int d = 0; d < documents; ++d)
      jobs.push_back({d});
  return jobs;
}

}  // namespace repscope::print
