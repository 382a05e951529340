// The cursor walk of jump scrolling: only positions, no cells.
#include "client/terminal/jump_scroll.h"

#include <array>

#include "client/terminal/printable_run.h"

namespace veslink {

namespace {
// The page of terminal mode has 24 rows; the walk keeps where its last
// scrolls happened, one for each row of the final page.
constexpr int kMaxRows = 64;

struct Scroll {
  std::size_t offset = 0;  // bytes before the point just after the scroll
  int column = 0;          // the cursor's column there
};
}  // namespace

JumpScroll plan_jump_scroll(const std::uint8_t* data, std::size_t count, int row, int column,
                            int rows, int columns) {
  JumpScroll plan;
  if (rows <= 0 || rows > kMaxRows || columns <= 0 || row < 0 || row >= rows || column < 0 ||
      column >= columns)
    return plan;
  // The last `rows` scrolls, a ring: `next` is the slot the next scroll
  // takes, which holds the oldest once the ring is full. (A division per
  // scroll would cost more than the rest of the walk.)
  std::array<Scroll, kMaxRows> last{};
  std::size_t scrolls = 0;
  int next = 0;
  auto line_feed = [&](std::size_t offset) {
    if (row + 1 < rows) {
      ++row;
      return;
    }
    last[static_cast<std::size_t>(next)] = {offset, column};
    if (++next == rows) next = 0;
    ++scrolls;
  };
  std::size_t i = 0;
  while (i < count) {
    const std::uint8_t b = data[i];
    if (b == '\r') {
      column = 0;
      ++i;
    } else if (b == '\n') {
      ++i;
      line_feed(i);
    } else if (b >= 0x20 && b <= 0x7E) {
      const std::size_t end = printable_run_end(data, i, count);
      std::size_t left = end - i;
      // Each time the run fills the last column the cursor wraps to the
      // start of the next row.
      while (left >= static_cast<std::size_t>(columns - column)) {
        i += static_cast<std::size_t>(columns - column);
        left -= static_cast<std::size_t>(columns - column);
        column = 0;
        line_feed(i);
      }
      column += static_cast<int>(left);
      i = end;
    } else {
      break;
    }
  }
  plan.stretch = i;
  if (scrolls >= static_cast<std::size_t>(rows)) {
    // The oldest kept scroll made the row that ends at the top of the page.
    const Scroll& top = last[static_cast<std::size_t>(next)];
    plan.skip = top.offset;
    plan.column = top.column;
  }
  return plan;
}

}  // namespace veslink
