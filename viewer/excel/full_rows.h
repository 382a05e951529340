// The rows of a Full (structured XML) report: the sections of the report
// (element paths below <report> whose children hold the values) and their
// columns, and the row file of the sections and columns the user chose.
#pragma once

#include <string>
#include <vector>

namespace repscope::excel {

// A section by its path below <report> ("page_header", "detail/line") and
// its columns (the names of its value elements, in the order first seen).
struct Section {
  std::string path;
  std::vector<std::string> columns;
};

// The section whose values the "merge" format carries into the data rows.
inline constexpr const char kPageHeaderSection[] = "page_header";

struct FullSettings {
  std::vector<Section> chosen;  // sections with the columns chosen, in order
  bool merge_lines = false;     // one output line per report detail line
  bool field_names = true;      // a column-name row before each section's rows
  bool formatted = true;
};

// Lists every section and its columns of the pages in `xml_path`. Returns the
// user's message, empty on success.
std::string getXmlTree(const std::string& xml_path, std::vector<Section>& sections);

// The per-section work file next to the row file: "<row file without
// .txt>-<n>.txt".
std::string section_file_name(const std::string& row_path, int n);

// Writes each chosen section's rows into its section file, then joins them
// into `row_path` in the order chosen; the section files are removed. With
// `merge_lines`, the page header's chosen values lead every other section's
// rows and the page header gives no rows of its own. Returns the user's
// message, empty on success; no partial row file is left behind.
std::string write_full_rows(const std::string& xml_path, const FullSettings& settings,
                            const std::string& row_path);

}  // namespace repscope::excel
