// The host's grid commands through the interpreter: columns and their
// header, cell texts and colours, rows shifted, cleared and marked, the
// current row, sort indicators, a saved column layout, and cell input with
// the in-place editor.
#include <gtest/gtest.h>

#include "client/grid/grid_view_values.h"
#include "client/screen/saved_window_size.h"
#include "platform/registry/registry.h"
#include "tests/client/grid/grid_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"

std::string header_ids(const DataGrid& g) {
  std::string out;
  for (const GridColumn* c : g.header)
    out += (out.empty() ? "" : " ") + std::to_string(c->column_id);
  return out;
}

TEST(GridCommands, ColumnsJoinTheirGridInHeaderOrder) {
  GridHarness h;
  DataGrid& g = h.grid();
  EXPECT_EQ(g.rows, 5) << "six lines: a header and five rows";
  EXPECT_EQ(header_ids(g), "1 12 30");
  EXPECT_EQ(h.column(51).title, "Name");
  EXPECT_EQ(h.column(53).title, "Total") << "a right-aligned title loses its leading blanks";
  EXPECT_EQ(h.column(52).rows(), 5);
  // The grid's pixel height: five rows h + 1 apart under an h + 4 header.
  const GridMetrics m = h.grids.metrics();
  EXPECT_EQ(h.field(50)->pixels.height, 5 * (m.row_height + 1) + m.row_height + 4);
  // A column for a grid that does not exist has no window.
  h.feed(ESC "mcf10P54I11T10W40X2Y77M;Lost\r");
  EXPECT_EQ(h.grids.column_of(*h.field(54)), nullptr);
  // Deleting the grid takes its columns with it.
  h.feed(ESC "mdf10P50I\r");
  EXPECT_EQ(h.field(51), nullptr);
  EXPECT_EQ(h.grids.grid_of(*h.field(54)), nullptr);
}

struct CellCase {
  const char* name;
  std::string commands;
  std::string texts;     // column 51 afterwards
  int addressed_row;     // afterwards
  std::uint16_t colour;  // of row 2
};

TEST(GridCommands, CellTextsAndTheirAddressedRow) {
  const std::string long_text(2000, 'x');
  const CellCase cases[] = {
      {"row and text", ESC "muf10P51I2Y;Alice\r", "|Alice|||", 2, 0},
      {"row 0 stores nothing", ESC "muf10P51I0Y;Alice\r", "||||", 0, 0},
      {"row R + 1 fails and keeps the addressed row",
       ESC "muf10P51I2Y;A\r" ESC "muf10P51I6Y;B\r" ESC "maf10P51I;C\r", "|C|||", 2, 0},
      {"trailing blanks and controls go", ESC "muf10P51I2Y;abc  \t\r", "|abc|||", 2, 0},
      {"colour codes with bit 15 only", ESC "muf10P51I2Y33823C1000B;Red\r", "|Red|||", 2, 33823},
      {"no text keeps the text, colours change", ESC "muf10P51I2Y;Keep\r" ESC "muf10P51I2Y33823C\r",
       "|Keep|||", 2, 33823},
      {"another column's id fails", ESC "muf10P51I2Y12X;Wrong\r", "||||", 0, 0},
      {"its own id is fine", ESC "muf10P51I2Y1X;Right\r", "|Right|||", 2, 0},
      {"ESC maf writes the addressed row with default colours",
       ESC "muf10P51I2Y33823C;x\r" ESC "maf10P51I;Bob\r", "|Bob|||", 2, 0},
      {"ESC mcf on a shown column writes a cell, not its title",
       ESC "muf10P51I3Y;x\r" ESC "mcf10P51I11T10W1X2Y50M;Carol\r", "||Carol||", 3, 0},
  };
  for (const CellCase& c : cases) {
    GridHarness h;
    h.feed(c.commands);
    EXPECT_EQ(h.texts(51), c.texts) << c.name;
    EXPECT_EQ(h.column(51).addressed_row, c.addressed_row) << c.name;
    EXPECT_EQ(h.column(51).cells[1].colour, c.colour) << c.name;
    EXPECT_EQ(h.column(51).title, "Name") << c.name;
    EXPECT_EQ(h.replies(), "") << c.name;
  }
  GridHarness h;
  h.feed(ESC "muf10P51I1Y;" + long_text + "\r");
  EXPECT_EQ(h.column(51).cells[0].text.size(), 1023u) << "a long text keeps 1023 characters";
}

TEST(GridCommands, AOneLineGridHasNoRows) {
  GridHarness h;
  h.feed(ESC "mcf10P60I10T20W1X12Y1H\r" ESC "mcf10P61I11T10W1X12Y60M;Only\r" ESC
             "muf10P61I1Y;x\r" ESC "mrs10P60I1F3T\r" ESC "mrx10P60I1F3T\r" ESC "mrc10P60I1Y\r");
  DataGrid* g = h.grids.grid_of(*h.field(60));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->rows, 0);
  EXPECT_EQ(h.grids.column_of(*h.field(61))->rows(), 0);
  EXPECT_EQ(g->current_row, 0);
}

TEST(GridCommands, RowsShiftClearAndMark) {
  GridHarness h;
  for (int r = 1; r <= 5; ++r)
    h.feed(ESC "muf10P51I" + std::to_string(r) + "Y;r" + std::to_string(r) + "\r");
  h.feed(ESC "mrs10P50I3F5T\r");  // up over rows 3..5
  EXPECT_EQ(h.texts(51), "r1|r2|r4|r5|");
  EXPECT_EQ(h.grid().indicator, 50);
  h.feed(ESC "mrs10P50I1F9T1S\r");  // down, the end stops at R
  EXPECT_EQ(h.texts(51), "|r1|r2|r4|r5");
  h.feed(ESC "mrx10P50I0F2T\r");
  EXPECT_EQ(h.texts(51), "||r2|r4|r5");
  h.feed(ESC "mrs10P50I4F3T\r");  // last before first: nothing
  EXPECT_EQ(h.texts(51), "||r2|r4|r5");

  // Row marks exist only in the highlight modes, and move with the rows.
  h.feed(ESC "mrh10P50I1Y1S\r");
  EXPECT_TRUE(h.grid().row_flags.empty());
  h.grid().set_filter_mode(1);
  h.feed(ESC "mrh10P50I1Y1S\r" ESC "mrh10P50I5Y1S\r");  // index from 0; 5 is past R
  EXPECT_EQ(h.grid().row_flags, (std::vector<int>{0, 1, 0, 0, 0}));
  h.feed(ESC "mrs10P50I1F5T1S\r");
  EXPECT_TRUE(h.grid().flagged(3));
  h.feed(ESC "mrx10P50I1F5T\r");
  EXPECT_EQ(h.grid().row_flags, (std::vector<int>(5, 0)));
}

TEST(GridCommands, CurrentRowAndSortIndicators) {
  GridHarness h;
  h.feed(ESC "mrc10P50I3Y\r");
  EXPECT_EQ(h.grid().current_row, 3);
  h.feed(ESC "mrc10P50I\r");  // 999: no current row
  EXPECT_EQ(h.grid().current_row, 0);
  h.feed(ESC "mrc10P0I9Y\r");  // the window's first grid, outside it
  EXPECT_EQ(h.grid().current_row, 0);
  h.feed(ESC "mrt10P50I130H\r");
  EXPECT_EQ(h.grid().indicator, 100);

  h.feed(ESC "muf10P52I1S\r" ESC "muf10P53I2S\r");
  EXPECT_EQ(h.grid().header_image(h.column(52)), HeaderImage::Ascending);
  EXPECT_EQ(h.grid().header_image(h.column(53)), HeaderImage::Descending);
  EXPECT_EQ(h.grid().header_image(h.column(51)), HeaderImage::None);
  // The user's own order wins over the host's indicators.
  h.grid().sort[0] = {&h.column(51), 0};
  EXPECT_EQ(h.grid().header_image(h.column(51)), HeaderImage::Descending);
  EXPECT_EQ(h.grid().header_image(h.column(52)), HeaderImage::None);
  h.column(52).filter_op = -1;  // left by a view restore: still a condition
  EXPECT_EQ(h.grid().header_image(h.column(52)), HeaderImage::Funnel);
  h.grid().sort = {};
  EXPECT_EQ(h.grid().header_image(h.column(52)), HeaderImage::FunnelAscending);
}

TEST(GridCommands, SavedLayoutOrdersTheColumnsItNames) {
  vestra::test::TempDir dir;
  vestra::registry::Registry reg(vestra::registry::Locations::single(dir.path()));
  GridHarness h;
  h.grids.set_registry(&reg);
  // The view keeps ids 30 and 1, each pair followed by a space; id 12 is not
  // named and takes its id as its place, after both.
  ASSERT_TRUE(reg.set_string(vestra::registry::Hive::CurrentUser,
                             window_settings_key("orders/browse"), "DataGrid", "30/120 1/80 ")
                  .ok());
  h.feed(ESC "mcw11I60W20H\r" ESC "mtw11I;orders/browse\r" ESC "maw11I\r" ESC
             "mcf11P70I10T40W1X2Y4H\r" ESC "mcf11P71I11T10W1X2Y70M;A\r" ESC
             "mcf11P72I11T8W12X2Y70M;B\r" ESC "mcf11P73I11T10W30X2Y70M;C\r");
  DataGrid* g = h.grids.grid_of(*h.field(70, 11));
  ASSERT_TRUE(g);
  EXPECT_EQ(header_ids(*g), "30 1 12");
  EXPECT_EQ(h.grids.column_of(*h.field(73, 11))->width, 120);
  EXPECT_EQ(h.grids.column_of(*h.field(71, 11))->width, 80);
  EXPECT_EQ(h.grids.column_of(*h.field(72, 11))->width, h.field(72, 11)->pixels.width);
  EXPECT_EQ(parse_id_pairs("30/120 1/80").size(), 1u) << "the last pair needs its separator";

  // Dragging a column saves the layout under the window's key.
  h.grids.column_moved(*g, *h.grids.column_of(*h.field(72, 11)), 0);
  std::string saved;
  ASSERT_TRUE(reg.get_string(vestra::registry::Hive::CurrentUser,
                             window_settings_key("orders/browse"), "DataGrid", saved)
                  .ok());
  EXPECT_EQ(saved, "12/" + std::to_string(h.field(72, 11)->pixels.width) + " 30/120 1/80 ");
}

TEST(GridCommands, CellInputRunsTheInPlaceEditor) {
  GridHarness h;
  h.feed(ESC "muf10P52I2Y;Paris\r");
  h.type("Rome");
  h.key(13);
  h.feed(ESC "mid10P52I2Y\r");
  EXPECT_EQ(h.replies(), "\\end52I10P;Rome\\r");
  EXPECT_EQ(h.texts(52), "|Rome|||");
  EXPECT_EQ(h.field(52)->type, 11) << "the editor went; the column is found again";
  // An event ends it without a text: the cell keeps its text.
  h.key(-1);
  h.feed(ESC "mid10P52I2Y\r");
  EXPECT_EQ(h.replies(), "\\x1e");
  EXPECT_EQ(h.texts(52), "|Rome|||");
  // A row outside the grid cannot be edited: the host gets the cancel byte.
  h.feed(ESC "mid10P52I6Y\r");
  EXPECT_EQ(h.replies(), "\\x1e");
}

}  // namespace
}  // namespace veslink::test
