// The cursor walk of jump scrolling, as a table: how much of a stretch of
// plain lines scrolls away and where the cursor stands after it.
#include "client/terminal/jump_scroll.h"

#include <gtest/gtest.h>

#include <string>

namespace veslink {
namespace {

std::string lines(int count, int length, const std::string& end) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += std::string(static_cast<std::size_t>(length), 'x') + end;
  return s;
}

TEST(JumpScroll, StepsOverTheLinesThatScrollAway) {
  struct Case {
    const char* name;
    std::string input;
    int row, column;
    std::size_t stretch, skip;
    int column_after;
  };
  const std::string ten = lines(10, 5, "\r\n");  // 70 bytes
  const Case cases[] = {
      // From the top, 23 line feeds reach the last row; the 24th scrolls.
      {"less than a page of scrolls", lines(46, 5, "\r\n"), 0, 0, 46 * 7, 0, 0},
      // 47 line feeds: 24 scrolls; the first of them made the final top row.
      {"a page of scrolls", lines(47, 5, "\r\n"), 0, 0, 47 * 7, 24 * 7, 0},
      {"from the last row", lines(30, 5, "\r\n"), 23, 0, 30 * 7, 7 * 7, 0},
      // LF alone keeps the column: the skip ends where the cursor stands.
      {"line feeds keep the column", "abc" + std::string(30, '\n'), 23, 0, 33, 3 + 7, 3},
      // Lines of 80 wrap at the last column, then CR LF feeds another line:
      // two scrolls a line, the first made by the first wrap.
      {"full lines wrap", lines(12, 80, "\r\n"), 23, 0, 12 * 82, 80, 0},
      // A wrap in the middle of a run: the skip ends inside it.
      {"a long run", std::string(80 * 30 + 5, 'y'), 23, 0, 80 * 30 + 5, 80 * 7, 0},
      {"a run from the middle of a row", std::string(80 * 30, 'y'), 23, 40, 80 * 30, 40 + 80 * 6,
       0},
      // The stretch ends at any other byte; what follows is not looked at.
      {"ends at ESC",
       ten +
           "\x1b"
           "G4" +
           lines(40, 5, "\r\n"),
       23, 0, 70, 0, 0},
      {"ends at NUL", ten + std::string(1, '\0') + ten, 23, 0, 70, 0, 0},
      {"ends at a high byte", ten + "\xe9" + ten, 23, 0, 70, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JumpScroll plan = plan_jump_scroll(reinterpret_cast<const std::uint8_t*>(c.input.data()),
                                             c.input.size(), c.row, c.column, 24, 80);
    EXPECT_EQ(plan.stretch, c.stretch);
    EXPECT_EQ(plan.skip, c.skip);
    EXPECT_EQ(plan.column, c.column_after);
  }
}

TEST(JumpScroll, ACursorOutsideThePagePlansNothing) {
  const std::string text = lines(100, 5, "\r\n");
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(plan_jump_scroll(data, text.size(), 24, 0, 24, 80).skip, 0u);
  EXPECT_EQ(plan_jump_scroll(data, text.size(), 0, 80, 24, 80).skip, 0u);
  EXPECT_EQ(plan_jump_scroll(data, text.size(), -1, 0, 24, 80).skip, 0u);
}

}  // namespace
}  // namespace veslink
