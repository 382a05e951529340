// The rows of a Basic (fixed-width text) report: the report text the chosen
// pages became, cut by the wizard's settings into the row file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace repscope::excel {

// A heading field to carry into every row: the label the user selected, the
// column it stood at in its line, and the fields beside it (start column and
// width, both counted from 0 in characters of the line).
struct MergeField {
  int start = 0;
  int width = 0;
};
struct MergeItem {
  std::string label;
  int column = 0;
  std::vector<MergeField> fields;
};

struct BasicSettings {
  std::vector<std::string> heading_lines;  // chosen in step 3, as they read
  std::vector<int> column_breaks;          // columns where a new cell starts
  std::vector<std::string> exclude_texts;  // "EXCLUDESTR" items
  std::vector<MergeItem> merge_items;      // "STATICTEXT" items
  bool remove_blank_lines = false;
  bool formatted = false;
  bool remove_options_selected = false;
};

// Report lines are read with at most this many characters, the rest of a
// longer line is dropped.
inline constexpr std::size_t kReportLineMax = 511;

// The text that opens the report's section of selection options.
inline constexpr const char kOptionsSelected[] = "Options Selected";

// The cells of a line cut at the column breaks (ascending, beyond 0): the
// pieces without their surrounding blanks, so that numbers and codes reach
// the sheet as themselves. No breaks: the whole line is one cell, untouched.
std::vector<std::string> cut_at_breaks(std::string_view line, const std::vector<int>& breaks);

// Writes the row file `row_path` from the report text `text_path`; report
// lines that read as a chosen heading line (the heading repeated on each
// page) give no rows of their own. Returns
// the user's message, empty on success; the row file is deleted first and
// not left half written on failure.
std::string createFinalTxtFileForExcel(const BasicSettings& settings, const std::string& text_path,
                                       const std::string& row_path);

}  // namespace repscope::excel
