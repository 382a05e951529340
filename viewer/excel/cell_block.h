// Rows of cells gathered for one poke of a range, the way a block of cells
// travels between spreadsheet programs as clipboard text: the item
// "r%dc%d:r%dc%d" (first row and column 1 to last row and widest column) and
// the cells with a tab between them and CR LF after each row. An empty field
// leaves its cell alone, as the single pokes skip empty cells. A cell whose
// own text holds a tab or a line end cannot travel in the block without
// splitting it; it is kept apart and poked alone as "r%dc%d".
// Plain C++: the export fills it row by row and sends it when it is full.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace repscope::excel {

// How much one poke carries: enough rows that the bus costs nothing per
// cell, few enough bytes that neither side holds much of the sheet at once.
inline constexpr int kBlockRows = 256;
inline constexpr std::size_t kBlockBytes = 64 * 1024;

class CellBlock {
 public:
  // Adds row `row` (the rows must follow each other); `cells` are the
  // sheet's texts from column 1, empty for a cell that stays empty.
  void add_row(int row, const std::vector<std::string>& cells);

  // Whether the block has reached its rows or bytes and should go now.
  bool full() const { return rows_ >= kBlockRows || data_.size() >= kBlockBytes; }
  int rows() const { return rows_; }
  // Whether there is any text to poke as a range.
  bool has_range() const { return columns_ > 0; }
  // "r%dc%d:r%dc%d"; only with has_range().
  std::string item() const;
  const std::string& data() const { return data_; }
  // The cells poked alone: item "r%dc%d" and text.
  const std::vector<std::pair<std::string, std::string>>& singles() const { return singles_; }

  void clear();

 private:
  int first_row_ = 0;
  int rows_ = 0;
  int columns_ = 0;  // the widest column with text in the block
  std::string data_;
  std::vector<std::pair<std::string, std::string>> singles_;
};

}  // namespace repscope::excel
