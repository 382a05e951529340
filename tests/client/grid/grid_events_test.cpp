// What the user does in a grid, as the bytes the host receives: clicks and
// double clicks at each level, the current row's change notice, scrolling
// with and without host scrolling, the thumb, the wheel, the column menu's
// sort commands, filter and highlight requests at levels 2 and 3, the view
// query, and the value-list check of both dialogs.
#include <gtest/gtest.h>

#include "client/grid/grid_ids.h"
#include "client/grid/grid_requests.h"
#include "client/grid/value_list.h"
#include "tests/client/grid/grid_harness.h"
#include "tests/support/scripted_messages.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"
namespace ids = grid_ids;

// Window 10 at 2,1; grid 50 at 1,2: a click 20 pixels into a column is
// window column 2 + 1 + 20 / 8 = 5; data row r is window row 1 + 2 + r - 1.
struct ClickCase {
  const char* name;
  // The protocol level the harness runs at.
  int level;
  // The flags of window 10 as given in its create command; only the change-notice cases set
  // 0x4000.
  std::uint32_t window_flags;
  std::function<void(GridHarness&)> act;
  // The bytes the host receives, in the escaped form replies() returns.
  const char* replies;
};

TEST(GridEvents, ClicksAnswerWithTheirCell) {
  // Worked for the first case: x 20 is window column 2 + 1 + 20 / 8 = 5, and y one pitch plus 3 is
  // data row 2, window row 4, so "52I5X4Y". At level 1 a click answers with "\enb" and the same
  // cell, and a double click at x 0 in row 1 gives 3X3Y.
  const ClickCase cases[] = {
      {"click", 2, 0, [](GridHarness& h) { h.click_cell(52, 2, 20); }, "\\enmr52I5X4Y\\r"},
      {"double click has no target", 2, 0, [](GridHarness& h) { h.click_cell(52, 2, 20, true); },
       "\\enmR5X4Y\\r"},
      {"click at level 1", 1, 0, [](GridHarness& h) { h.click_cell(52, 2, 20); },
       "\\enb52I5X4Y\\r"},
      {"double click at level 1", 1, 0, [](GridHarness& h) { h.click_cell(51, 1, 0, true); },
       "\\enmd3X3Y\\r"},
      {"outside the columns", 2, 0,
       [](GridHarness& h) {
         // No column, x 300: 300 / 8 = 37 gives window column 2 + 1 + 37 = 40; four pitches down
         // is data row 5, window row 1 + 2 + 5 - 1 = 7.
         h.grids.clicked(h.grid(), nullptr, 300, h.grids.metrics().row_pitch() * 4, false);
       },
       "\\enmr40X7Y\\r"},
      {"current row with change notices", 2, 0x4000,
       [](GridHarness& h) {
         // Row 2 becomes current, so the click lands on the current row; under 0x4000 the notice
         // "\enc52I" goes out before the click.
         h.feed(ESC "mrc10P50I2Y\r");
         h.click_cell(52, 2, 20);
       },
       "\\enc52I\\r\\enmr52I5X4Y\\r"},
      {"current row without change notices", 2, 0,
       [](GridHarness& h) {
         h.feed(ESC "mrc10P50I2Y\r");
         h.click_cell(52, 2, 20);
       },
       "\\enmr52I5X4Y\\r"},
      {"read-only column on the current row", 2, 0x4000,
       [](GridHarness& h) {
         // The same click, but column 52 is made read-only, and the notice is dropped.
         h.feed(ESC "mrc10P50I2Y\r" ESC "muf10P52I16777216F\r");
         h.click_cell(52, 2, 20);
       },
       "\\enmr52I5X4Y\\r"},
  };
  for (const ClickCase& c : cases) {
    // Each case gets a fresh harness, so no flag, current row or queued code carries over from the
    // case before.
    GridHarness h(c.level, c.window_flags);
    EXPECT_EQ(h.act([&] { c.act(h); }), c.replies) << c.name;
  }
}

TEST(GridEvents, ClicksOutsideAWaitAreNotQueued) {
  GridHarness h;
  // No wait is running, so nothing takes the click and no code is left for a later wait.
  h.click_cell(52, 2);
  EXPECT_TRUE(h.model.keys.empty());
}

// A wait that gets no code ends as the harness's quit does: with the cancel
// byte, and nothing else sent.
constexpr const char* kNothing = "\\x1e";

struct ScrollCase {
  const char* name;
  std::uint32_t window_flags;
  std::function<void(GridHarness&)> act;
  const char* replies;
};

TEST(GridEvents, ScrollingAsScrollRequestsOrKeys) {
  // Action codes as the case names give them: 1 line up, 2 line down, 3 page up, 4 page down, 5
  // top, 6 bottom.
  auto scroll = [](int action) {
    return [action](GridHarness& h) { h.grids.scrolled(h.grid(), action); };
  };
  // The thumb is dropped at p, with the grid's earlier position passed as before; 10 and 100 are
  // the same in every thumb case.
  auto thumb = [](int p, int before) {
    return [p, before](GridHarness& h) { h.grids.thumb_dropped(h.grid(), p, 10, 100, before); };
  };
  auto wheel = [](int notches) {
    return [notches](GridHarness& h) { h.grids.wheel(h.grid(), notches); };
  };
  // Under 0x100 the moves go to the host as "\ent50I<action>S" requests, with top and bottom as
  // "\eS" and "\eE". Without it each move goes as its key. A thumb move that needs nothing leaves
  // the wait to end with the cancel byte.
  const ScrollCase cases[] = {
      {"host: line up", 0x100, scroll(1), "\\ent50I1S\\r"},
      {"host: page down", 0x100, scroll(4), "\\ent50I4S\\r"},
      {"host: top", 0x100, scroll(5), "\\eS"},
      {"host: bottom", 0x100, scroll(6), "\\eE"},
      {"line up", 0, scroll(1), "\\x0b"},
      {"line down", 0, scroll(2), "\\n"},
      {"page up", 0, scroll(3), "\\eJ"},
      {"page down", 0, scroll(4), "\\eK"},
      {"thumb into the top half page from below", 0, thumb(3, 50), "\\eS"},
      {"thumb into the top half page at the top", 0, thumb(3, 4), kNothing},
      {"thumb to the end", 0, thumb(90, 50), "\\eE"},
      {"thumb to the end already there", 0, thumb(90, 86), kNothing},
      {"thumb more than a page down", 0, thumb(70, 50), "\\eK"},
      {"thumb more than a page up", 0, thumb(30, 50), "\\eJ"},
      {"thumb within a page", 0, thumb(55, 50), kNothing},
      {"wheel forward", 0, wheel(1), "\\x0b"},
      {"wheel 600 units back: four, not five", 0x100, wheel(-5),
       "\\ent50I2S\\r\\ent50I2S\\r\\ent50I2S\\r\\ent50I2S\\r"},
      {"find a record", 0, [](GridHarness& h) { h.grids.find_record(h.grid()); }, "\\enk3S\\r"},
  };
  for (const ScrollCase& c : cases) {
    // Every case runs at level 2; only the window flags change.
    GridHarness h(2, c.window_flags);
    EXPECT_EQ(h.act([&] { c.act(h); }), c.replies) << c.name;
  }
}

TEST(GridEvents, ScrollingIsRefusedWhereItCannotAct) {
  GridHarness h;
  // No wait: nothing; a code already queued: nothing.
  h.grids.scrolled(h.grid(), 2);
  // A scroll outside a wait queues nothing.
  EXPECT_TRUE(h.model.keys.empty());
  // In the next wait a code is already queued, so the scroll adds nothing: the one reply is not
  // the line-up key "\x0b".
  h.then([&] {
    h.model.keys.push(-8);
    h.grids.scrolled(h.grid(), 1);
  });
  h.feed(ESC "mib10P\r");
  EXPECT_EQ(h.replies(), "\\n");
  // Another window is current: a bell only.
  h.feed(ESC "mcw11I20W5H\r" ESC "maw11I\r");
  // Drains the calls recorded so far, so only those of the next wait are searched.
  h.calls();
  h.then([&] { h.grids.scrolled(h.grid(), 2); });
  h.feed(ESC "mib11P\r");
  // The wait on window 11 gets no code and ends with the cancel byte.
  EXPECT_EQ(h.replies(), kNothing);
  const std::vector<std::string> calls = h.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "bell"), calls.end());
}

TEST(GridEvents, WheelDuringACellInput) {
  GridHarness h;
  // Row 1 of column 51 holds "Ann" for both cell inputs to start from.
  h.feed(ESC "muf10P51I1Y;Ann\r");
  // Forward: back to the previous field; backward: on to the next with the text.
  h.then([&] { h.grids.wheel(h.grid(), 1); });
  h.feed(ESC "mid10P51I1Y\r");
  h.then([&] { h.grids.wheel(h.grid(), -1); });
  h.feed(ESC "mid10P51I1Y1F\r");
  EXPECT_EQ(h.replies(), "\\eI\\end51I10P;Ann\\r");
}

// Sorts through the column menu: window 10 with grid menus, columns with
// their menu flag, a wait that takes menu commands (the window has a push
// button, so its action wait does).
class ColumnMenu : public ::testing::Test {
 protected:
  // 0x10000 on the window and 524288 on each column are the grid-menu and menu flags the class
  // comment names. Columns 54 to 56 are three more columns with the flag, so orders of five and
  // six columns can be tried.
  explicit ColumnMenu(int level = 2) : h(level, 0x10000) {
    for (std::uint32_t n : {51, 52, 53})
      h.feed(ESC "muf10P" + std::to_string(n) + "I524288F\r");
    // Push button 30 is what lets window 10's action wait take menu commands.
    h.feed(ESC "mcf10P30I3T10W5X15Y;OK\r");
    h.feed(ESC "mcf10P54I11T5W40X2Y50M524288F;D\r" ESC "mcf10P55I11T5W46X2Y50M524288F;E\r" ESC
               "mcf10P56I11T5W52X2Y50M524288F;F\r");
  }
  // Runs the commands in one window action wait and the queued codes in
  // the following ones.
  std::string run(std::vector<std::pair<std::uint32_t, int>> commands) {
    // All the commands go into the first wait. act then feeds one more wait for each code left
    // queued and returns the bytes of all of them.
    return h.act([this, commands] {
      for (auto [column, id] : commands)
        h.grids.column_command(h.column(column), id);
    });
  }
  // Declared before h, so it is built before the harness and destroyed after it, and it covers
  // every box the grid shows.
  vestra::test::ScriptedMessages boxes;
  GridHarness h;
};

TEST_F(ColumnMenu, NewAddAndDefaultSortOrders) {
  // A sort reply is "\eno\r", then one "\eno<column>I<dir>F\r" per sort column in order, then
  // "\eno1F\r"; 1F is ascending and 0F descending. The order grows across the runs of one fixture.
  EXPECT_EQ(run({{52, ids::kNewAscending}}), "\\eno\\r\\eno52I1F\\r\\eno1F\\r");
  EXPECT_EQ(run({{53, ids::kAddDescending}}), "\\eno\\r\\eno52I1F\\r\\eno53I0F\\r\\eno1F\\r");
  EXPECT_EQ(h.grid().header_image(h.column(53)), HeaderImage::Descending);
  EXPECT_EQ(run({{51, ids::kAddAscending}}),
            "\\eno\\r\\eno52I1F\\r\\eno53I0F\\r\\eno51I1F\\r\\eno1F\\r");
  // A new order on a grid sorted by three columns replaces it whole.
  EXPECT_EQ(run({{53, ids::kNewDescending}}), "\\eno\\r\\eno53I0F\\r\\eno1F\\r");
  EXPECT_EQ(h.grid().sort_length(), 1);
  // Restoring the default sends an empty order, leaves the grid unsorted and marks its view
  // changed.
  EXPECT_EQ(run({{53, ids::kRestoreDefaultSort}}), "\\eno\\r\\eno1F\\r");
  EXPECT_FALSE(h.grid().sorted());
  EXPECT_TRUE(h.grid().view_changed);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ColumnMenu, RefusedAdditionsSendNothing) {
  // Five columns in one wait fill the order; the sixth below is refused.
  run({{51, ids::kNewAscending},
       {52, ids::kAddAscending},
       {53, ids::kAddAscending},
       {54, ids::kAddAscending},
       {55, ids::kAddAscending}});
  EXPECT_EQ(h.grid().sort_length(), 5);
  // A sixth column and a column already in the order each get a message box. Nothing reaches the
  // host, and the wait ends with the cancel byte.
  EXPECT_EQ(run({{56, ids::kAddDescending}, {53, ids::kAddAscending}}), kNothing);
  EXPECT_EQ(boxes.texts(),
            (std::vector<std::string>{"Too many columns in sort", "Column already in sort order"}));
  EXPECT_EQ(boxes.shown().front().caption, "VESTRA");
  EXPECT_EQ(h.grid().sort_length(), 5);
}

TEST_F(ColumnMenu, DisabledMenusDoNothing) {
  // Outside a wait that takes menu commands.
  h.grids.column_command(h.column(52), ids::kNewAscending);
  EXPECT_FALSE(h.grid().sorted());
  // A column without its menu flag.
  h.feed(ESC "muf10P52I1T524288F\r");
  EXPECT_EQ(run({{52, ids::kNewAscending}}), kNothing);
  EXPECT_EQ(run({{53, ids::kAggregates}}), "\\ena53I\\r");
}

struct FilterCase {
  const char* name;
  int level;
  std::function<void(GridHarness&)> act;
  const char* replies;
};

TEST(GridRequests, FilterAndHighlightRepliesAtEachLevel) {
  // Builds a FilterChoice that carries the grid's current highlight colours, so only op, value and
  // mode differ between cases.
  auto filter = [](std::uint32_t column, int op, const char* value, int mode = 0) {
    return [=](GridHarness& h) {
      FilterChoice c;
      c.op = op;
      c.value = value;
      c.mode = mode;
      c.text = h.grid().highlight_text;
      c.background = h.grid().highlight_background;
      h.grids.filter_chosen(h.column(column), c);
    };
  };
  // Three highlight rows: two complete, with a row that has no value text between them.
  auto highlight = [](std::uint32_t column, bool match_case) {
    return [=](GridHarness& h) {
      HighlightChoice c;
      c.match_case = match_case;
      c.rows[0] = {1, "a", 255, 0xFFFFFF};
      c.rows[1] = {3, "", 0, 0};  // no value text: not stored
      c.rows[2] = {5, "1,5", 0xFF00, 0};
      h.grids.highlight_chosen(h.column(column), c);
    };
  };
  // At level 3 op 1 | 0x20 goes out as 33, while at level 2 the 0x20 bit is dropped and 1 goes
  // out. Mode 1 puts "1S" into the opening "\enf". Rules without Match Case carry 0x20, so 1
  // becomes 33 and 5 becomes 37. Colours go in decimal: 255C, 16777215B for 0xFFFFFF, 65280C for
  // 0xFF00.
  const FilterCase cases[] = {
      {"a filter", 3, filter(52, 1 | 0x20, "Paris"), "\\enf\\r\\enf52I33F;Paris\\r\\enf1F\\r"},
      {"below level 3 the ignore-case bit goes", 2, filter(52, 1 | 0x20, "Paris"),
       "\\enf\\r\\enf52I1F;Paris\\r\\enf1F\\r"},
      {"highlight mode 1", 3, filter(52, 3, "10", 1), "\\enf1S\\r\\enf52I3F;10\\r\\enf1F\\r"},
      {"an empty value removes the filter", 3,
       [&](GridHarness& h) {
         // Sets a filter, then drops the codes it queued and the filters the interpreter recorded.
         // Only the removal's bytes remain: op 0 with an empty value.
         filter(52, 1, "Paris")(h);
         h.model.keys.clear();
         h.in.events.filters.clear();
         filter(52, 1, "")(h);
       },
       "\\enf\\r\\enf52I0F;\\r\\enf1F\\r"},
      {"highlight rules, complete ones moved up", 3, highlight(53, true),
       "\\enf\\r\\enf53I1F255C16777215B;a\\r\\enf53I5F65280C0B;1,5\\r\\enf1F\\r"},
      {"highlight rules without Match Case", 3, highlight(53, false),
       "\\enf\\r\\enf53I33F255C16777215B;a\\r\\enf53I37F65280C0B;1,5\\r\\enf1F\\r"},
      {"below level 3 rules are kept but not sent", 2, highlight(53, true), "\\enf\\r\\enf1F\\r"},
  };
  for (const FilterCase& c : cases) {
    // 0x10000 is the grid-menu window flag, as in ColumnMenu.
    GridHarness h(c.level, 0x10000);
    EXPECT_EQ(h.act([&] { c.act(h); }), c.replies) << c.name;
  }
  // At level 2, rules are stored on the column but never sent.
  GridHarness h(2);
  // The colours chosen for one grid are where the next grid starts.
  FilterChoice blue;
  blue.text = 0xFF0000;
  blue.background = 0x00FFFF;
  // Colours chosen on grid 50 become the starting colours of grid 60, which is created afterwards
  // in the same window.
  h.grids.filter_chosen(h.column(52), blue);
  h.feed(ESC "mcf10P60I10T20W1X12Y3H\r");
  EXPECT_EQ(h.grids.grid_of(*h.field(60))->highlight_text, 0xFF0000u);
  EXPECT_EQ(h.grids.grid_of(*h.field(60))->highlight_background, 0x00FFFFu);
  // Two of the three rows have a value, so two rules are in use and the header shows the funnel.
  highlight(53, true)(h);
  EXPECT_EQ(h.column(53).rules_in_use(), 2) << "kept below level 3";
  EXPECT_EQ(h.grid().header_image(h.column(53)), HeaderImage::Funnel);
}

TEST(GridRequests, ViewQueryAnswersAChangedGrid) {
  GridHarness h(3);
  // A view query for window 10 whose grid is unchanged answers "\enr\r" alone.
  h.feed(ESC "mgv2F10I\r");
  EXPECT_EQ(h.replies(), "\\enr\\r") << "unchanged";
  h.grid().view_changed = true;
  h.grid().sort[0] = {&h.column(52), 1};
  h.feed(ESC "mgv2F10I\r");
  EXPECT_EQ(h.replies(), "\\eno\\r\\eno52I1F\\r\\eno1F\\r") << "no filters: the sort only";
  // With op 4 and a comma list on column 51, the filter block goes out before the sort block.
  h.column(51).filter_op = 4;
  h.column(51).filter_value = "a,b";
  h.feed(ESC "mgv2F10I\r");
  EXPECT_EQ(h.replies(), "\\enf\\r\\enf51I4F;a,b\\r\\enf1F\\r\\eno\\r\\eno52I1F\\r\\eno1F\\r");
  // A query naming window 99 gets the same answer as an unchanged grid.
  h.feed(ESC "mgv2F99I\r");
  EXPECT_EQ(h.replies(), "\\enr\\r");
}

struct ValueCase {
  const char* text;
  int op;
  ValueListCheck expected;
};

TEST(ValueLists, TheChecksOfBothDialogs) {
  // Op 5 takes two values and "1" is the wrong count; three values are wrong for op 21, and two
  // are wrong for op 1. Quotes keep commas and a doubled quote inside one value. An empty item or
  // an unclosed quote is invalid.
  const ValueCase cases[] = {
      {"1, 5", 5, ValueListCheck::Valid},          {"1", 5, ValueListCheck::WrongCount},
      {"1, 5, 9", 21, ValueListCheck::WrongCount}, {"'a,b', \"c\"", 4, ValueListCheck::Valid},
      {"'it''s'", 1, ValueListCheck::Valid},       {"abc,", 1, ValueListCheck::Invalid},
      {",abc", 1, ValueListCheck::Invalid},        {"a,,b", 20, ValueListCheck::Invalid},
      {"'open", 1, ValueListCheck::Invalid},       {"a b ", 1, ValueListCheck::Valid},
      {"a, b", 1, ValueListCheck::WrongCount},     {"'a'b", 4, ValueListCheck::Valid},
      {"x", 4 | 0x20, ValueListCheck::Valid},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(check_value_list(c.text, c.op), c.expected) << c.text;
  std::vector<std::string> values;
  // Quotes are removed, '' becomes one quote, and blanks around a quoted value go; the unquoted
  // value keeps its inner and trailing blanks.
  ASSERT_TRUE(split_values("'a,b', \"c\" , 'it''s', d e ", values));
  EXPECT_EQ(values, (std::vector<std::string>{"a,b", "c", "it's", "d e "}));
  // Text straight after a closing quote starts a new value.
  ASSERT_TRUE(split_values("'a'b", values));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(comparison_count(2), 13);
  EXPECT_EQ(comparison_count(3), 15);
  EXPECT_EQ(comparison_index(23 | 0x20), 14);
  EXPECT_EQ(comparison_index(18), 4);
}

}  // namespace
}  // namespace veslink::test
