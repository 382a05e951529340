// The field harness with a grid layer on its model: window 10 (60 x 20
// cells at 2,1) holds grid 50 of five data rows at 1,2, its columns 51
// ("Name", id 1), 52 ("City", id 12) and 53 ("Total", id 30, right-aligned).
#pragma once

#include <string>

#include "client/grid/grid_layer.h"
#include "tests/client/screen/field_harness.h"

namespace veslink::test {

class GridHarness : public FieldHarness {
 public:
  explicit GridHarness(int level = 2, std::uint32_t window_flags = 0);
  ~GridHarness();

  DataGrid& grid();
  GridColumn& column(std::uint32_t number);
  // The cell texts of a column, "|"-separated, row 1 first.
  std::string texts(std::uint32_t column);
  // A click as the column window reports it: `row` 1-based, x pixels in.
  void click_cell(std::uint32_t column, int row, int x = 10, bool double_click = false);

  // Runs `step` in a window action wait on window `window`, then one more
  // wait for each code it left queued; the bytes sent.
  std::string act(std::function<void()> step, std::uint32_t window = 10);

  GridLayer grids{model};
};

}  // namespace veslink::test
