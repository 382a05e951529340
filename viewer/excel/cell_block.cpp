// Gathering rows into one range poke.
#include "viewer/excel/cell_block.h"

#include "viewer/excel/excel_commands.h"

namespace repscope::excel {

void CellBlock::add_row(int row, const std::vector<std::string>& cells) {
  if (rows_ == 0) first_row_ = row;
  ++rows_;
  // Cell n of a row follows n tabs; trailing empty cells need none.
  std::size_t tabs = 0;
  for (std::size_t col = 0; col < cells.size(); ++col) {
    const std::string& text = cells[col];
    if (text.empty()) continue;
    if (text.find_first_of("\t\r\n") != std::string::npos) {
      singles_.emplace_back(cell_item(row, static_cast<int>(col) + 1), text);
      continue;
    }
    data_.append(col - tabs, '\t');
    tabs = col;
    data_ += text;
    if (static_cast<int>(col) + 1 > columns_) columns_ = static_cast<int>(col) + 1;
  }
  data_ += "\r\n";
}

std::string CellBlock::item() const {
  return cell_item(first_row_, 1) + ":" + cell_item(first_row_ + rows_ - 1, columns_);
}

void CellBlock::clear() {
  first_row_ = 0;
  rows_ = 0;
  columns_ = 0;
  data_.clear();
  singles_.clear();
}

}  // namespace repscope::excel
