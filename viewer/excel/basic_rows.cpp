// Assembling the row file of a Basic report.
#include "viewer/excel/basic_rows.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "viewer/excel/row_file.h"

namespace repscope::excel {

namespace {

// Leading blanks and tabs are removed, and at the end carriage returns and line feeds are removed
// as well.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// True for an empty line too; a tab counts as content.
bool only_blanks(std::string_view s) {
  return s.find_first_not_of(" \r\n") == std::string_view::npos;
}

// A field's text: from its start column, at most its width, up to the line
// end or a carriage return; empty when the line is shorter.
std::string field_text(std::string_view line, const MergeField& f) {
  // A negative start, a start at or past the line end, or no width gives an empty field.
  if (f.start < 0 || static_cast<std::size_t>(f.start) >= line.size() || f.width <= 0) return {};
  std::string_view rest = line.substr(static_cast<std::size_t>(f.start));
  // Example: "ACCT 1234" with start 5 and width 10 gives "1234", as the line ends first.
  rest = rest.substr(0, std::min(rest.size(), static_cast<std::size_t>(f.width)));
  const std::size_t cr = rest.find('\r');
  if (cr != std::string_view::npos) rest = rest.substr(0, cr);
  return std::string(rest);
}

std::string message_for(const std::string& row_path) {
  return "Can't create " + row_path + ". (createFinalTxtFileForExcel method)";
}

}  // namespace

// Breaks may come in any order or repeat; they are sorted and deduplicated, and any break at 0 or
// below is skipped. Example: "AB  12  X" with breaks 4 and 8 gives "AB", "12" and "X". A break
// past the line end yields an empty cell, so lines of any length give the same number of cells.
std::vector<std::string> cut_at_breaks(std::string_view line, const std::vector<int>& breaks) {
  if (breaks.empty()) return {std::string(line)};
  std::vector<int> sorted(breaks);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (int b : sorted) {
    if (b <= 0) continue;
    const std::size_t to = static_cast<std::size_t>(b);
    cells.emplace_back(from < line.size() ? trimmed(line.substr(from, to - from))
                                          : std::string_view());
    from = to;
  }
  cells.emplace_back(from < line.size() ? trimmed(line.substr(from)) : std::string_view());
  return cells;
}

std::string createFinalTxtFileForExcel(const BasicSettings& settings, const std::string& text_path,
                                       const std::string& row_path) {
  // The old row file is removed first, so no stale file survives a failure to read the report.
  std::remove(row_path.c_str());
  std::ifstream in(text_path, std::ios::binary);
  if (!in) return "Can't read " + text_path + ".";
  std::ofstream out(row_path, std::ios::binary | std::ios::trunc);
  if (!out) return message_for(row_path);

  std::size_t merge_cells = 0;
  for (const MergeItem& item : settings.merge_items)
    merge_cells += item.fields.size();

  std::string row;
  for (const std::string& heading : settings.heading_lines) {
    row.clear();
    // One "<>" for each merge field of all items is written ahead of the heading's cells, in the
    // place where report rows carry the merged values.
    for (std::size_t i = 0; i < merge_cells; ++i)
      row += "<>";
    std::string_view text(heading);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.remove_suffix(1);
    // Headings are cut where the report lines are, so each heading stands
    // over its column.
    for (const std::string& cell : cut_at_breaks(text, settings.column_breaks))
      append_cell(row, cell);
    row += '\n';
    out << row;
  }

  // Until an item's first header line its values are single blanks.
  std::vector<std::vector<std::string>> values;
  for (const MergeItem& item : settings.merge_items)
    values.emplace_back(item.fields.size(), std::string(" "));

  // Both sides are compared trimmed, and an empty or blank line never counts as a heading.
  auto is_heading = [&](std::string_view line) {
    for (const std::string& h : settings.heading_lines)
      if (trimmed(h) == trimmed(line) && !trimmed(line).empty()) return true;
    return false;
  };

  bool in_options = false;
  std::string raw;
  while (std::getline(in, raw)) {
    if (raw.size() > kReportLineMax) raw.resize(kReportLineMax);
    std::string_view line(raw);
    while (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // The options section runs from its title to the next empty line or page
    // break, where the report proper starts.
    if (in_options && (only_blanks(line) || line.front() == '\f')) in_options = false;
    if (line.empty() || line.front() == '\f') continue;
    // The title must start the trimmed line; the title line itself sets in_options and is skipped
    // by the check that follows.
    if (settings.remove_options_selected &&
        trimmed(line).substr(0, sizeof kOptionsSelected - 1) == kOptionsSelected)
      in_options = true;
    if (in_options) continue;
    bool excluded = false;
    for (const std::string& text : settings.exclude_texts)
      if (!text.empty() && line.find(text) != std::string_view::npos) excluded = true;
    if (excluded) continue;
    if (settings.remove_blank_lines && only_blanks(line)) continue;
    // The heading lines repeat on every page: their rows are at the top.
    if (is_heading(line)) continue;

    // A line is a header for an item when the item's label is first found exactly at its column;
    // if the label also appears earlier, find stops there and the line does not match. Several
    // items may match one line; a header line updates their values and gives no row.
    bool header = false;
    for (std::size_t i = 0; i < settings.merge_items.size(); ++i) {
      const MergeItem& item = settings.merge_items[i];
      if (item.label.empty()) continue;
      const std::size_t at = line.find(item.label);
      if (at == std::string_view::npos || at != static_cast<std::size_t>(item.column)) continue;
      header = true;
      for (std::size_t f = 0; f < item.fields.size(); ++f)
        values[i][f] = field_text(line, item.fields[f]);
    }
    if (header) continue;

    // Report rows carry the current merged values first, then the line's own cells.
    row.clear();
    for (const auto& item_values : values)
      for (const std::string& v : item_values)
        append_cell(row, v);
    for (const std::string& cell : cut_at_breaks(line, settings.column_breaks))
      append_cell(row, cell);
    row += '\n';
    out << row;
  }
  // bad() tells a read failure apart from the normal end of the file.
  if (in.bad()) {
    out.close();
    std::remove(row_path.c_str());
    return "Can't read " + text_path + ".";
  }
  // Flushing before the check lets a late write failure show; the half-written file is then
  // removed.
  out.flush();
  if (!out) {
    out.close();
    std::remove(row_path.c_str());
    return message_for(row_path);
  }
  return {};
}

}  // namespace repscope::excel
