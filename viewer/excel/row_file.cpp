// Writing and reading the cells of row file lines.
#include "viewer/excel/row_file.h"

namespace repscope::excel {

void append_cell(std::string& line, std::string_view text) {
  line += '<';
  for (char c : text)
    line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '>';
}

Row parse_row(std::string_view line) {
  Row row;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  // A cell opens at a "<" that follows the start of the line or a ">" that
  // closed the previous cell: a "<" or ">" inside a cell's text (a report
  // line "a < b") stays part of the text.
  std::size_t pos = line.find('<');
  while (pos != std::string_view::npos) {
    const std::size_t start = pos + 1;
    std::size_t close = line.find("><", start);
    std::size_t end;
    if (close != std::string_view::npos) {
      end = close;
      pos = close + 1;
    } else {
      const std::size_t last = line.rfind('>');
      end = (last == std::string_view::npos || last < start) ? line.size() : last;
      pos = std::string_view::npos;
    }
    row.cells.emplace_back(line.substr(start, end - start));
  }
  if (!row.cells.empty()) {
    if (row.cells.front() == kColumnNameMarker) {
      row.kind = RowKind::ColumnNames;
      row.cells.erase(row.cells.begin());
    } else if (row.cells.front() == kDataMarker) {
      row.kind = RowKind::Data;
      row.cells.erase(row.cells.begin());
    }
  }
  return row;
}

std::string sheet_text(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  constexpr std::string_view kNbsp = "&#160;";
  std::size_t i = 0;
  while (i < cell.size()) {
    if (cell.compare(i, kNbsp.size(), kNbsp) == 0) {
      out += ' ';
      i += kNbsp.size();
    } else {
      out += cell[i++];
    }
  }
  return out;
}

}  // namespace repscope::excel
