// Grid settings in a window's view key, written and read back exactly, and
// the named views of a window: save under a name, the eight-view limit,
// names refused, overwrite, delete with "InitialView", default view,
// restoring the standard view, and the initial view of a new window.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>

#include "client/grid/grid_view_settings.h"
#include "client/grid/screen_views.h"
#include "client/screen/saved_window_size.h"
#include "platform/registry/registry.h"
#include "tests/client/grid/grid_harness.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

// Lets each escape sequence be written as one string literal joined to the text after it.
#define ESC "\x1b"
namespace reg = vestra::registry;
namespace msg = vestra::messages;

// Each test gets a registry stored in its own temporary directory and window 10 tagged
// "cust/browse", so every settings key the tests read or write derives from that tag.
class GridViews : public ::testing::Test {
 protected:
  // The registry is connected before the tag is fed, so the window's settings key already has
  // somewhere to go when it is tagged.
  GridViews() {
    h.grids.set_registry(&r);
    h.feed(ESC "mtw10I;cust/browse\r");
  }
  // An empty view name reads the window's own key, and any other name reads that view's key. The
  // status of list_values is ignored, so a missing key gives an empty map rather than a failure.
  std::map<std::string, std::string> values(const std::string& view = {}) {
    std::vector<reg::Value> list;
    (void)r.list_values(reg::Hive::CurrentUser, window_settings_key("cust/browse", view), list);
    std::map<std::string, std::string> out;
    for (const reg::Value& v : list)
      out[v.name] = v.data;
    return out;
  }
  // Because it sits in a void helper, the ASSERT ends only this helper on failure, not the calling
  // test.
  void set(const std::string& view, const std::string& name, const std::string& data) {
    ASSERT_TRUE(
        r.set_string(reg::Hive::CurrentUser, window_settings_key("cust/browse", view), name, data)
            .ok());
  }
  // Window 10 is the one the constructor tagged.
  ScreenWindow& window() { return *h.window(10); }
  // A grid sorted by City ascending and Name descending, Name filtered in
  // highlight mode 1, Total with three highlight rules.
  void set_up_grid() {
    DataGrid& g = h.grid();
    // The column with id 12 is the first sort key, with direction 1; this is why "SortCols" below
    // starts with "12/1".
    g.sort[0] = {&h.column(52), 1};
    g.sort[1] = {&h.column(51), 0};
    // 4 | 0x20 is 36, which is the exact text expected under "FilterOp_1".
    h.column(51).filter_op = 4 | 0x20;
    h.column(51).filter_value = "'a,b', c";
    // Rules 0 to 2 get first fields 1, 2 and 3 and values "v0" to "v2". Their colours 255 and
    // 0xFFFFFF are stored as "255/16777215".
    for (int i = 0; i < 3; ++i)
      h.column(53).rules[static_cast<std::size_t>(i)] = {1 + i, "v" + std::to_string(i), 255,
                                                         0xFFFFFF};
    g.set_filter_mode(1);
    // These two colours are stored as "255/65535" under "FilterHighlightColor".
    g.highlight_text = 0x0000FF;
    g.highlight_background = 0x00FFFF;
  }

  // dir is declared before the registry, so its path exists when the registry is built from it.
  vestra::test::TempDir dir;
  reg::Registry r{reg::Locations::single(dir.path())};
  vestra::test::ScriptedMessages boxes;
  GridHarness h{3};
};

TEST_F(GridViews, SettingsAreWrittenExactly) {
  set_up_grid();
  // Left from an earlier save: a fourth rule that is gone now.
  set({}, "HiliteCol_30_3", "5");
  set({}, "HiliteVal_30_3", "old");
  // Only three rules are in use, so the save must also remove the fourth rule's values set just
  // above.
  h.grids.save_grid_settings(h.grid());
  const auto v = values();
  // The layout lists columns in header order as id/width pairs, each followed by a space: ids 1,
  // 12 and 30.
  const std::string widths = "1/" + std::to_string(h.column(51).width) + " 12/" +
                             std::to_string(h.column(52).width) + " 30/" +
                             std::to_string(h.column(53).width) + " ";
  EXPECT_EQ(v.at("DataGrid"), widths);
  // Sort keys are written as id/direction in sort order: id 12 with direction 1, then id 1 with
  // direction 0.
  EXPECT_EQ(v.at("SortCols"), "12/1 1/0 ");
  EXPECT_EQ(v.at("FilterOp_1"), "36");
  EXPECT_EQ(v.at("FilterValues_1"), "'a,b', c");
  // The column with id 12 has no filter, so no operator value is written for it.
  EXPECT_EQ(v.count("FilterOp_12"), 0u);
  EXPECT_EQ(v.at("HiliteCol_30_2"), "3");
  EXPECT_EQ(v.at("HiliteVal_30_0"), "v0");
  EXPECT_EQ(v.at("HiliteColColor_30_1"), "255/16777215");
  EXPECT_EQ(v.count("HiliteCol_30_3"), 0u) << "the stale fourth rule is deleted";
  EXPECT_EQ(v.count("HiliteVal_30_3"), 0u);
  EXPECT_EQ(v.at("FilterHighlight"), "passed");
  EXPECT_EQ(v.at("FilterHighlightColor"), "255/65535");

  // An empty sort writes an empty "SortCols"; mode 0 writes "false".
  h.grid().sort = {};
  h.grid().set_filter_mode(0);
  h.column(51).filter_op = 0;
  // Operator 0 removes "FilterOp_1" but leaves "FilterValues_1", and an empty sort still writes
  // the value, just empty.
  h.grids.save_grid_settings(h.grid());
  EXPECT_EQ(values().at("SortCols"), "");
  EXPECT_EQ(values().at("FilterHighlight"), "false");
  EXPECT_EQ(values().count("FilterOp_1"), 0u);
  EXPECT_EQ(values().at("FilterValues_1"), "'a,b', c") << "left as it was";
}

TEST_F(GridViews, SettingsReadBackExactly) {
  set_up_grid();
  // Reading is done through a separate harness sharing the same registry, so nothing it gets can
  // come from the writer's memory.
  h.grids.save_grid_settings(h.grid());
  // A second window with the same tag reads them.
  GridHarness other{3};
  other.grids.set_registry(&r);
  other.feed(ESC "mtw10I;cust/browse\r");
  // Passing true makes this an initial restore, which changes the grid but sends no keys.
  other.grids.restore_grid_settings(other.grid(), true);
  DataGrid& g = other.grid();
  // Both sort keys come back in order, and column 52 keeps the first slot.
  ASSERT_EQ(g.sort_length(), 2);
  EXPECT_EQ(g.sort[0].column, &other.column(52));
  EXPECT_EQ(g.sort[1].direction, 0);
  // The operator comes back as the combined number 36, not split into its two parts.
  EXPECT_EQ(other.column(51).filter_op, 36);
  EXPECT_EQ(other.column(51).filter_value, "'a,b', c");
  EXPECT_EQ(other.column(53).rules_in_use(), 3);
  EXPECT_EQ(other.column(53).rules[1].value, "v1");
  EXPECT_EQ(other.column(53).rules[1].text, 255u);
  EXPECT_EQ(g.filter_mode, 1);
  EXPECT_EQ(g.highlight_background, 0x00FFFFu);
  EXPECT_TRUE(other.model.keys.empty()) << "an initial restore sends nothing";
  EXPECT_TRUE(g.view_changed) << "the host may ask for it";

  // "true" reads as mode 1; a rule index past 3 is ignored.
  set({}, "FilterHighlight", "true");
  set({}, "HiliteCol_30_7", "9");
  other.grids.restore_grid_settings(g, true);
  EXPECT_EQ(g.filter_mode, 1);
}

TEST_F(GridViews, RestoringTheStandardViewTellsTheHost) {
  set_up_grid();
  // The standard view has no values: filters and rules go as operator 0 (to
  // the columns' field numbers, newest column first), the sort empty.
  EXPECT_EQ(h.act([&] { h.grids.restore_grid_settings(h.grid(), false); }),
            "\\enf\\r\\enf53I0F0C0B;\\r\\enf53I0F0C0B;\\r\\enf53I0F0C0B;\\r\\enf51I0F;\\r"
            "\\enf1F\\r\\eno\\r\\eno1F\\r");
  EXPECT_EQ(h.grid().filter_mode, 0);
  EXPECT_TRUE(h.grid().row_flags.empty());
  EXPECT_EQ(h.grid().header_image(h.column(51)), HeaderImage::None)
      << "the filter was sent as cleared";
  EXPECT_EQ(h.grid().header_image(h.column(53)), HeaderImage::Funnel)
      << "cleared rules still count as a condition";
}

// The layout names only ids 30 and 1. Id 12 is absent, so it keeps its place and its width.
TEST_F(GridViews, ALayoutWithoutAColumnLeavesItInPlace) {
  set({}, "DataGrid", "30/90 1/70 ");
  h.grids.restore_grid_settings(h.grid(), true);
  std::string order;
  for (const GridColumn* c : h.grid().header)
    order += std::to_string(c->column_id) + " ";
  EXPECT_EQ(order, "30 1 12 ") << "12 keeps its position 12, after 0 and 1";
  EXPECT_EQ(h.column(53).width, 90);
  // An unlisted column keeps the pixel width of its field.
  EXPECT_EQ(h.column(52).width, h.field(52)->pixels.width);
}

TEST_F(GridViews, LongValueTextsAreStoredWhole) {
  // 5000 characters are written whole, but reading back stops at 1023, so the filter text comes
  // back cut.
  const std::string text(5000, 'q');
  h.column(52).filter_op = 7;
  h.column(52).filter_value = text;
  h.column(52).rules[0] = {1, text, 0, 0};
  h.grids.save_grid_settings(h.grid());
  EXPECT_EQ(values().at("FilterValues_12"), text);
  EXPECT_EQ(values().at("HiliteVal_12_0"), text);
  h.grids.restore_grid_settings(h.grid(), true);
  EXPECT_EQ(h.column(52).filter_value, text.substr(0, 1023)) << "read up to 1023 characters";
}

TEST_F(GridViews, NamedViewsSaveLoadDeleteAndDefault) {
  ScreenViews views(h.grids);
  std::vector<std::string> names = {"a/b", "&Mine"};
  // Each call hands out the next queued name. "a/b" is refused with a message box, and the save
  // then asks again and gets "&Mine".
  views.ask_name = [&names](const std::string&) -> std::optional<std::string> {
    if (names.empty()) return std::nullopt;
    std::string n = names.front();
    names.erase(names.begin());
    return n;
  };
  h.grid().sort[0] = {&h.column(52), 1};
  h.feed(ESC "maw10I;Customers\r");
  ASSERT_TRUE(views.save_as(window()));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid view name"});
  EXPECT_EQ(views.current(window()), "&Mine");
  // The title drops the "&" from the view name and puts it before the text fed on the next line.
  EXPECT_EQ(views.title_of(window()), "[Mine] - Customers");
  EXPECT_EQ(values("&Mine").at("SortCols"), "12/1 ");

  // The default view is recorded as "InitialView" in the window's own key, not in the view's key.
  views.make_default(window());
  EXPECT_EQ(values().at("InitialView"), "&Mine");
  views.load_standard(window());
  EXPECT_FALSE(h.grid().sorted()) << "the standard view has no sort";
  views.load(window(), "&Mine");
  EXPECT_TRUE(h.grid().sorted());

  // Yes answers the delete confirmation. Deleting the view also removes "InitialView", because it
  // named this view.
  boxes.answer(msg::Answer::Yes);
  views.delete_current(window());
  EXPECT_EQ(values().count("InitialView"), 0u) << "it named the deleted view";
  EXPECT_TRUE(views.saved_views(window()).empty());
  EXPECT_EQ(views.current(window()), "");
}

// Saving over a view when the hive cannot take it: the view keeps what it
// had (no half-written mix of old and new values) and the user reads which
// view and which file failed.
TEST_F(GridViews, ViewThatCannotBeSavedKeepsItsOldSettingsAndSaysSo) {
  struct Case {
    const char* name;
    // Each case breaks the hive and returns a function that undoes the break.
    std::function<std::function<void()>()> break_hive;  // returns the repair
  } cases[] = {
      {"read-only hive",
       [this] {
         r.set_read_only(reg::Hive::CurrentUser, true);
         return std::function<void()>([this] { r.set_read_only(reg::Hive::CurrentUser, false); });
       }},
      {"locked by another process",
       [this] {
         // A second connection opens the same database file. BEGIN IMMEDIATE followed by an UPDATE
         // that changes nothing holds a write lock until ROLLBACK, so the registry's own writes
         // fail.
         sqlite3* holder = nullptr;
         sqlite3_open(r.database_path(reg::Hive::CurrentUser).c_str(), &holder);
         sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE reg_keys SET written = written", nullptr,
                      nullptr, nullptr);
         // holder is captured by value, so the repair still works after the breaking lambda has
         // returned.
         return std::function<void()>([holder] {
           sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
           sqlite3_close(holder);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenViews views(h.grids);
    // Each case uses its own view name, so its first save always creates a new view.
    const std::string name = std::string("Mine, ") + c.name;
    views.ask_name = [name](const std::string&) { return std::optional<std::string>(name); };
    h.grid().sort[0] = {&h.column(52), 1};
    h.grid().sort[1] = {};
    ASSERT_TRUE(views.save_as(window()));
    // This is a snapshot of the view as first saved; after the failed save the view must still
    // equal it exactly.
    const std::map<std::string, std::string> saved = values(name);
    boxes.clear();

    // Both the sort and the filter differ from the saved view, so any half-written save would show
    // up in the comparison.
    h.grid().sort[0] = {&h.column(51), 0};
    h.grid().sort[1] = {&h.column(53), 1};
    h.column(51).filter_op = 4;
    h.column(51).filter_value = "new";
    const std::function<void()> repair = c.break_hive();
    EXPECT_FALSE(views.save_as(window()));
    // The repair runs right after the failing save, so the reads below and the next case see a
    // working hive.
    repair();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& text = boxes.shown()[0].text;
    EXPECT_EQ(text.substr(0, text.find('\n')), "Can't save view '" + name + "'");
    EXPECT_NE(text.find(r.database_path(reg::Hive::CurrentUser)), std::string::npos) << text;
    EXPECT_EQ(values(name), saved);
    EXPECT_EQ(views.current(window()), name);
    // Column 51's filter is reset, so the next case saves a view without it.
    h.column(51).filter_op = 0;
    h.column(51).filter_value.clear();
    boxes.clear();
  }
}

TEST_F(GridViews, EightViewsAtMostAndOverwriting) {
  ScreenViews views(h.grids);
  // Eight views exist at the start, the most a window may have.
  for (int i = 0; i < 8; ++i)
    set("v" + std::to_string(i), "SortCols", "");
  std::string next;
  views.ask_name = [&next](const std::string&) { return std::optional<std::string>(next); };
  next = "v3";  // exists, but the window's current view is another: refused
  EXPECT_FALSE(views.save_as(window()));
  EXPECT_EQ(boxes.texts().back(), "Cannot save new view.\nToo many views defined.");
  // Loading v3 makes it the current view, and saving over the current view is allowed even at the
  // limit.
  views.load(window(), "v3");
  boxes.clear();
  EXPECT_TRUE(views.save_as(window())) << "saving the current view again is allowed";
  EXPECT_TRUE(boxes.shown().empty());
  // Below the limit an existing name asks first.
  ASSERT_TRUE(r.delete_key(reg::Hive::CurrentUser, window_settings_key("cust/browse", "v7")).ok());
  next = "v5";
  // Answering No refuses the overwrite, and the current view stays v3.
  boxes.answer(msg::Answer::No);
  EXPECT_FALSE(views.save_as(window()));
  EXPECT_EQ(boxes.texts().back(), "View name already exists.\nOverwrite?");
  EXPECT_EQ(views.current(window()), "v3");
}

TEST_F(GridViews, ChangedSettingsAskBeforeLeaving) {
  ScreenViews views(h.grids);
  views.ask_name = [](const std::string&) { return std::optional<std::string>("Sorted"); };
  h.feed(ESC "mcf10P30I3T10W5X15Y;OK\r" ESC "muw10I65536F\r");
  for (std::uint32_t n : {51, 52, 53})
    h.feed(ESC "muf10P" + std::to_string(n) + "I524288F\r");
  // After this column command the view counts as changed. The saved "SortCols" below shows the
  // sort it left on id 12.
  h.act([&] { h.grids.column_command(h.column(52), 32802); });
  EXPECT_TRUE(views.changed(window()));
  // Yes saves before leaving. With no current view, the save asks for a name and gets "Sorted",
  // and then the standard view loads.
  boxes.answer(msg::Answer::Yes);
  views.load_standard(window());
  EXPECT_EQ(boxes.texts().front(), "Sort/Filter settings have changed.\nSave settings for view?");
  EXPECT_EQ(values("Sorted").at("SortCols"), "12/1 ") << "saved under a new name first";
  EXPECT_EQ(views.current(window()), "");
}

// Closing the frame asks the same question as leaving the view: Yes keeps
// the sort in the view, No drops the mark, and an unchanged view is closed
// without a question.
TEST_F(GridViews, ClosingAFrameAsksToSaveChangedSettings) {
  struct Case {
    bool sort_first;
    msg::Answer answer;
    bool asked;
    // This is empty both when the value is absent and when it is written empty.
    const char* saved_sort;  // "SortCols" of the view afterwards, "" for none
  };
  for (const Case& c :
       {Case{true, msg::Answer::Yes, true, "12/1 "}, Case{true, msg::Answer::No, true, ""},
        Case{false, msg::Answer::Yes, false, ""}}) {
    (void)r.delete_key(reg::Hive::CurrentUser, window_settings_key("cust/browse", "Mine"));
    // A fresh harness per case means no grid state carries over from the previous case.
    GridHarness g{3};
    g.grids.set_registry(&r);
    ScreenViews views(g.grids);
    views.ask_name = [](const std::string&) { return std::optional<std::string>("Mine"); };
    g.feed(ESC "mtw10I;cust/browse\r" ESC "mcf10P30I3T10W5X15Y;OK\r" ESC "muw10I65536F\r");
    for (std::uint32_t n : {51, 52, 53})
      g.feed(ESC "muf10P" + std::to_string(n) + "I524288F\r");
    ScreenWindow& w = *g.window(10);
    ASSERT_TRUE(views.save_as(w));
    (void)r.delete_value(reg::Hive::CurrentUser, window_settings_key("cust/browse", "Mine"),
                         "SortCols");
    if (c.sort_first) g.act([&] { g.grids.column_command(g.column(52), 32802); });
    boxes.clear();
    boxes.answer(c.answer);
    // With an unchanged view, no box is shown and the answer queued above goes unused.
    g.model.close_requested(w);
    EXPECT_EQ(!boxes.texts().empty(), c.asked);
    if (c.asked)
      EXPECT_EQ(boxes.texts().front(),
                "Sort/Filter settings have changed.\nSave settings for view?");
    const auto saved = values("Mine");
    EXPECT_EQ(saved.count("SortCols") ? saved.at("SortCols") : std::string(), c.saved_sort);
    // In every case the changed mark is gone after the close, whether the settings were saved or
    // dropped.
    EXPECT_FALSE(views.changed(w));
  }
}

TEST_F(GridViews, ANewWindowOpensInItsInitialView) {
  set({}, "InitialView", "Wide");
  set("Wide", "DataGrid", "12/150 1/60 30/70 ");
  set("Wide", "SortCols", "30/0 ");
  GridHarness other{3};
  other.grids.set_registry(&r);
  ScreenViews views(other.grids);
  other.feed(ESC "mcw11I60W20H\r" ESC "mtw11I;cust/browse\r" ESC "maw11I\r" ESC
                 "mcf11P70I10T40W1X2Y4H\r" ESC "mcf11P71I11T10W1X2Y70M;A\r" ESC
                 "mcf11P72I11T8W12X2Y70M;B\r" ESC "mcf11P73I11T10W30X2Y70M;C\r");
  // The grid is found through field 70 of window 11, which the feed above created.
  DataGrid* g = other.grids.grid_of(*other.field(70, 11));
  ASSERT_TRUE(g);
  EXPECT_EQ(views.current(*other.window(11)), "Wide");
  // The header order and width come from the layout of "Wide", not from the fields' own widths.
  EXPECT_EQ(g->header.front()->column_id, 12);
  EXPECT_EQ(g->header.front()->width, 150);
  ASSERT_TRUE(g->sorted());
  // Nothing was sent; the host asks for the view when it wants it.
  EXPECT_EQ(other.replies(), "");
  // Only this request from the host makes the grid send its view.
  other.feed(ESC "mgv2F11I\r");
  EXPECT_EQ(other.replies(), "\\eno\\r\\eno73I0F\\r\\eno1F\\r");
}

}  // namespace
}  // namespace veslink::test
