// Jump scrolling: a host that sends many lines of plain text at once scrolls
// most of them off the page before the screen could show them. Every byte
// before the scroll that makes the top row of the final page lands only in
// rows that scroll away, so the page can start over from that point with
// blank rows and give the same cells, cursor and changes, without writing
// each line only to move it out again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veslink {

struct JumpScroll {
  // Bytes of the stretch of printable text, CR and LF at the start.
  std::size_t stretch = 0;
  // Bytes whose cells all scroll off the page before the stretch ends; 0
  // when the stretch scrolls less than a page.
  std::size_t skip = 0;
  // The cursor's column just after those bytes; its row is then the last.
  int column = 0;
};

// Follows the cursor from (row, column) through the stretch at the start of
// `data`: printable bytes move it on and wrap at the last column with a line
// feed, CR goes to column 0, LF one row down; at the last row both line feeds
// scroll the page. `rows` and `columns` are the page's size.
JumpScroll plan_jump_scroll(const std::uint8_t* data, std::size_t count, int row, int column,
                            int rows, int columns);

}  // namespace veslink
