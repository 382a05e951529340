// The grid harness: a level-n program's window with one grid of three columns.
#include "tests/client/grid/grid_harness.h"

#include <gtest/gtest.h>

namespace veslink::test {

// Deletes any window 10, creates it 60 by 20 at 2,1 with the given flags, activates it, then adds
// grid 50, six lines high, and columns 51 to 53 on it.
GridHarness::GridHarness(int level, std::uint32_t window_flags) : FieldHarness(level) {
  grids.install();
  feed("\x1bmdw10I\r\x1bmcw10I60W20H2X1Y" + std::to_string(window_flags) +
       "F\r\x1bmaw10I\r"
       "\x1bmcf10P50I10T40W1X2Y6H\r"
       "\x1bmcf10P51I11T10W1X2Y50M;Name\r"
       "\x1bmcf10P52I11T8W12X2Y50M;City\r"
       "\x1bmcf10P53I11T10W30X2Y50M131072F;  Total\r");
  // The replies, calls and field lines of the setup are drained, so each test sees only its own.
  replies();
  calls();
  fields.lines.clear();
}

GridHarness::~GridHarness() {
  in.programs.clear();
}

DataGrid& GridHarness::grid() {
  DataGrid* g = grids.grid_of(*field(50));
  if (!g) throw std::runtime_error("no grid 50");
  return *g;
}

GridColumn& GridHarness::column(std::uint32_t number) {
  GridColumn* c = field(number) ? grids.column_of(*field(number)) : nullptr;
  if (!c) throw std::runtime_error("no column " + std::to_string(number));
  return *c;
}

std::string GridHarness::texts(std::uint32_t number) {
  std::string out;
  bool first = true;
  for (const GridCell& cell : column(number).cells) {
    if (!first) out += '|';
    out += cell.text;
    first = false;
  }
  return out;
}

std::string GridHarness::act(std::function<void()> step, std::uint32_t window) {
  const std::string wait = "\x1bmib" + std::to_string(window) + "P\r";
  then(std::move(step));
  feed(wait);
  // A queued code is taken only by another wait, so waits are fed until the queue is empty.
  while (!model.keys.empty())
    feed(wait);
  return replies();
}

void GridHarness::click_cell(std::uint32_t number, int row, int x, bool double_click) {
  // Three pixels below the row's top edge: row 1 is y 3, row 2 one pitch lower.
  const int y = (row - 1) * grids.metrics().row_pitch() + 3;
  grids.clicked(grid(), &column(number), x, y, double_click);
}

}  // namespace veslink::test
