// The row file: the rows the wizards produce and the spreadsheet export
// sends. One line per row; every cell is "<", its text and ">" ("<>" is an
// empty cell). A first cell "EXCELCOLUMNNAME" or "EXCELDATA" marks a
// column-name or data row of the Full kind; the marker only chooses the row's
// formatting and never reaches the sheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace repscope::excel {

inline constexpr const char kColumnNameMarker[] = "EXCELCOLUMNNAME";
inline constexpr const char kDataMarker[] = "EXCELDATA";

enum class RowKind { Plain, ColumnNames, Data };

struct Row {
  RowKind kind = RowKind::Plain;
  std::vector<std::string> cells;  // without the marker
};

// Appends one cell. Line ends inside the text would split the row, so they
// become blanks.
void append_cell(std::string& line, std::string_view text);

// Cuts a row line into its cells: the text between each "<" that opens a
// cell and the last ">" before the next "<" that opens one. Text outside any
// cell is ignored; a cell whose ">" is missing runs to the line end, so a
// damaged line loses no text.
Row parse_row(std::string_view line);

// "&#160;" in a cell is a blank in the sheet.
std::string sheet_text(std::string_view cell);

}  // namespace repscope::excel
