// The workbook the spreadsheet sink fills while it serves a conversation:
// cells poked by item ("r%dc%d"), the macro commands that select ranges and
// format them, and the .xlsx it becomes. Plain C++ with libxlsxwriter.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesxls {

struct Range {
  int first_row = 1, first_column = 1, last_row = 1, last_column = 1;
};

// What a macro command asks of the sink.
enum class CommandEffect { Done, NewBook, Show, Unknown };

class SinkBook {
 public:
  // "r%dc%d" (any case) with row and column from 1; false for another item
  // or a position beyond the sheet's limits. A range "r%dc%d:r%dc%d" takes a
  // block of cells: rows ended by CR LF (or LF), cells split by tabs, from
  // the range's first cell on; an empty field leaves its cell alone, and a
  // block reaching beyond its range is refused whole.
  bool poke(std::string_view item, std::string_view text);
  // One or more bracketed commands ("[SELECT(\"R1C1\")][APP.MAXIMIZE()]");
  // names in any case. Unknown commands are reported, not failed: a sheet
  // should not be lost to a command this sink does not draw.
  CommandEffect execute(std::string_view commands);

  bool empty() const { return cell_count_ == 0; }
  long cell_count() const { return cell_count_; }
  // The text poked into a cell; nothing for a cell never poked (or poked
  // empty).
  std::optional<std::string> cell(int row, int column) const;
  const Range& selection() const { return selection_; }

  // Writes the sheet "Sheet1" to `path`. Texts that read as plain decimal
  // numbers are stored as numbers; others, codes with leading zeros
  // included, as text. Returns the message, empty on success.
  std::string write_xlsx(const std::string& path) const;

 private:
  struct RowStyle {
    int columns = 0;  // the extent the row's font and shading cover
    bool bold = false;
    int shade = 0;  // palette index, 0 none
    int border_columns = 0;
  };
  CommandEffect run_one(std::string_view name, const std::vector<std::string>& args);
  void set_cell(int row, int column, std::string_view text);
  bool poke_range(const Range& range, std::string_view text);
  void fit_columns(const Range& r);

  // A row's cells by column from 1; an empty text is no cell. Far smaller
  // than a node per cell, which matters for sheets of a million cells.
  using Line = std::vector<std::string>;
  std::map<int, Line> cells_;
  std::map<int, RowStyle> styles_;
  std::map<int, double> widths_;  // by column, from 1
  Range selection_;
  long cell_count_ = 0;
};

// Whether `text` is a plain decimal number ("-12", "4539.98", ".5"; not
// "0012", "1,234", "1e5" or blanks around it).
bool is_plain_number(std::string_view text);

// The RGB colour of an index of the sheet palette (1-56).
unsigned palette_rgb(int index);

}  // namespace vesxls
