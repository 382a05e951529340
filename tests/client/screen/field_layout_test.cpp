// Field layout: the pixel rectangle of every field type from its cells,
// neighbours, scrolling-area rows, text trimming and shrinking, the field
// font table, and the colours fields and push buttons are drawn in.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <memory>

#include "client/screen/date_text.h"
#include "client/screen/field_colours.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_fonts.h"
#include "client/screen/field_layout.h"
#include "client/screen/push_button.h"

namespace veslink {
namespace {

namespace ff = field_flag;
namespace ft = field_type;

// cw 10, lh 20, t 16, terminal 9 x 17, widest character 14, scroll bar 16:
// every figure differs, so a rule that takes the wrong one shows.
LayoutMetrics metrics(int cell_width = 10, int cell_height = 20) {
  // Builds the metrics every layout test starts from. Cell width and height can vary per case, and
  // line height follows cell height minus 4, so metrics(10, 17) gives lines of 13.
  LayoutMetrics m;
  m.cell_width = cell_width;
  m.cell_height = cell_height;
  m.line_height = cell_height - 4;
  m.terminal_char_width = 9;
  m.terminal_line_height = 17;
  m.max_char_width = 14;
  m.scroll_bar_width = 16;
  return m;
}

// Fixture with one 600 x 400 window whose fields vector owns every field a test adds. Neighbour
// and scrolling-area lookups see every field still in it, which is why some loops clear or pop
// fields between cases.
class Layout : public ::testing::Test {
 protected:
  Layout() { w.pixels = PixelRect{0, 0, 600, 400}; }
  // Each field is heap-allocated and linked back to the window, so the returned reference stays
  // valid when later adds grow the vector. Its number is its 1-based position when added. Position
  // and size are in cells and may be fractional; with 10 x 20 cells, cell (3, 2) starts at pixel
  // 30,40.
  ScreenField& add(int type, double x, double y, double width, double height = 1,
                   std::uint32_t flags = 0) {
    auto f = std::make_unique<ScreenField>();
    f->window = &w;
    f->number = static_cast<std::uint32_t>(w.fields.size() + 1);
    f->type = type;
    f->column = CellValue::of(x);
    f->row = CellValue::of(y);
    f->width = CellValue::of(width);
    f->height = CellValue::of(height);
    f->flags = flags;
    w.fields.push_back(std::move(f));
    return *w.fields.back();
  }
  // The rectangle is only returned. Tests that need a field's pixels set either assign them or
  // call lay_out_field.
  PixelRect rect(ScreenField& f, const LayoutMetrics& m = metrics()) {
    return compute_field_rect(w, f, m, sizes);
  }
  ScreenWindow w;
  LayoutSizes sizes;
};

// Prints "left,top widthxheight", so a failed expectation shows all four figures at once.
std::string show(const PixelRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

TEST(Rounding, TheFractionRule) {
  // A fraction of one half rounds up, and 73.49999999 counts as a half too, so a tiny error below
  // .5 is tolerated; 73.4999 is not.
  EXPECT_EQ(round_pixels(73.5), 74);
  EXPECT_EQ(round_pixels(73.49999999), 74);
  EXPECT_EQ(round_pixels(73.4999), 73);
  EXPECT_EQ(round_pixels(12), 12);
  // Below zero the whole part is the next lower integer, as floor gives.
  EXPECT_EQ(round_pixels(-0.5), 0);
  // -0.6 has whole part -1 and fraction 0.4, so it stays at -1. -2.25 has whole part -3 and
  // fraction 0.75, which rounds up to -2; -0.5 goes from -1 up to 0.
  EXPECT_EQ(round_pixels(-0.6), -1);
  EXPECT_EQ(round_pixels(-3), -3);
  EXPECT_EQ(round_pixels(-2.25), -2);
  EXPECT_EQ(round_pixels(0.25), 0);
}

TEST_F(Layout, EditsPromptsAndCheckBoxesByTheirBorders) {
  struct Case {
    const char* name;
    int type;
    double width, height;
    std::uint32_t flags;
    int cell_width;
    const char* rect;
  };
  // Every case sits at cell (3, 2). A plain 10-cell prompt is 100 wide and 16 high, two pixels
  // below the row top of 40, so each border shows as extra width and a higher top. Worked: a
  // one-cell prompt with 6-pixel cells gives max(6, 11, 16) = 16, and with 10-pixel cells max(10,
  // 19, 16) = 19.
  const Case cases[] = {
      {"one-cell plain prompt: max(cw, 2cw-1, 16)", ft::kPrompt, 1, 1, 0, 10, "30,42 19x16"},
      {"one-cell plain prompt, narrow cells", ft::kPrompt, 1, 1, 0, 6, "18,42 16x16"},
      {"one-cell edit: max(cw+6, 16)", ft::kEdit, 1, 1, 0, 10, "30,40 16x20"},
      {"one-cell edit, wide cells", ft::kEdit, 1, 1, 0, 12, "36,40 18x20"},
      {"plain prompt", ft::kPrompt, 10, 1, 0, 10, "30,42 100x16"},
      {"thin border", ft::kPrompt, 10, 1, ff::kThinBorder, 10, "30,41 104x18"},
      {"prompt with a static edge", ft::kPrompt, 10, 1, ff::kStaticEdge, 10, "30,40 104x20"},
      {"prompt with a dialog frame", ft::kPrompt, 10, 1, ff::kDialogFrame, 10, "30,39 104x21"},
      {"edit boxed by default", ft::kEdit, 10, 1, 0, 10, "30,40 106x20"},
      {"edit without border", ft::kEdit, 10, 1, ff::kNoBorder, 10, "30,42 100x16"},
      {"terminal-font edit without border", ft::kEdit, 10, 1, ff::kNoBorder | ff::kTerminalFont, 10,
       "30,40 90x17"},
      {"multi-row edit: whole lines and a scroll bar", ft::kEdit, 10, 3, 0, 10, "30,40 118x55"},
      {"multi-row terminal-font edit", ft::kEdit, 10, 3, ff::kTerminalFont, 10, "30,40 117x55"},
      {"three-state check box boxed by default", ft::kCheckBox, 10, 1, 0, 10, "30,40 104x20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenField& f = add(c.type, 3, 2, c.width, c.height, c.flags);
    EXPECT_EQ(show(rect(f, metrics(c.cell_width))), c.rect);
    // Clearing after each case stops a field from an earlier case at the same cell from becoming a
    // neighbour of the next one.
    w.fields.clear();
  }
}

TEST_F(Layout, ASizePercentageScalesSingleRowFields) {
  ScreenField& f = add(ft::kPrompt, 3, 2, 10);
  f.size_percent = 150;
  // Cells of 15 x 30, lines of 24: taller than the screen's, so H x t'.
  EXPECT_EQ(show(rect(f)), "30,40 150x24");
  // With two rows the percentage is ignored. Row 5 gives top 100, and the usual 2-pixel drop gives
  // 102; the height of 32 is two 16-pixel lines.
  ScreenField& g = add(ft::kPrompt, 3, 5, 10, 2);
  g.size_percent = 150;
  EXPECT_EQ(show(rect(g)), "30,102 100x32") << "several rows: no scaling";
}

// A 3-cell edit with kMinimumWidth is expected to grow by one cell to 40 pixels and to be marked
// as having a right neighbour. Laying it out a second time must not add another cell.
TEST_F(Layout, NarrowFieldsWithFlag0x8000GetAMinimumWidthOnce) {
  ScreenField& edit = add(ft::kEdit, 3, 2, 3, 1, ff::kMinimumWidth);
  EXPECT_EQ(show(rect(edit)), "30,40 40x20") << "one more cell";
  EXPECT_TRUE(edit.extra.right_neighbour);
  EXPECT_EQ(show(rect(edit)), "30,40 40x20") << "a later layout keeps it";
  ScreenField& wide = add(ft::kEdit, 3, 4, 5, 1, ff::kMinimumWidth);
  // Five cells give 50 pixels, plus the 6 the default edit box adds.
  EXPECT_EQ(show(rect(wide)), "30,80 56x20") << "more than 4 cells: no minimum";
  ScreenField& thin = add(ft::kPrompt, 3, 6, 2, 1, ff::kMinimumWidth | ff::kThinBorder);
  // A 2-cell thin-bordered prompt is expected 3 pixels left of column 30 and 30 wide, not the 24
  // its cells and border alone give.
  EXPECT_EQ(show(rect(thin)), "27,121 30x18");
}

TEST_F(Layout, NeighboursTouchWithoutExtensions) {
  // Two thin-bordered prompts meeting at column 20.
  ScreenField& a = add(ft::kPrompt, 10, 2, 10, 1, ff::kThinBorder);
  // Unlike rect(), lay_out_field stores the result in a.pixels.
  lay_out_field(w, a, metrics(), sizes);
  EXPECT_EQ(show(a.pixels), "100,41 104x18");
  ScreenField& b = add(ft::kPrompt, 20, 2, 10, 1, ff::kThinBorder);
  // Laying out b returns every field whose rectangle it set: b first, then its neighbour a.
  const std::vector<ScreenField*> done = lay_out_field(w, b, metrics(), sizes);
  EXPECT_EQ(done, (std::vector<ScreenField*>{&b, &a})) << "the neighbour is laid out again";
  EXPECT_TRUE(a.extra.right_neighbour);
  EXPECT_TRUE(b.extra.left_neighbour);
  EXPECT_EQ(show(a.pixels), "97,41 104x18") << "extends to the left instead";
  EXPECT_EQ(show(b.pixels), "200,41 104x18");
  // a's right edge at 201 overlaps b's left edge of 200 by exactly one pixel.
  EXPECT_EQ(a.pixels.left + a.pixels.width, b.pixels.left + 1) << "no 3-pixel extension";

  // Plain prompts: the right one steps one pixel in, the left one has no minimum.
  ScreenField& c = add(ft::kPrompt, 0, 5, 1);
  ScreenField& d = add(ft::kPrompt, 1, 5, 10);
  lay_out_field(w, c, metrics(), sizes);
  lay_out_field(w, d, metrics(), sizes);
  EXPECT_EQ(show(c.pixels), "0,102 10x16");
  EXPECT_EQ(show(d.pixels), "11,102 99x16");

  // Other rows, and fields without borders (0x8), are no neighbours.
  ScreenField& e = add(ft::kPrompt, 30, 3, 5);
  ScreenField& g = add(ft::kEdit, 30, 2, 5, 1, ff::kNoBorder);
  lay_out_field(w, e, metrics(), sizes);
  lay_out_field(w, g, metrics(), sizes);
  EXPECT_FALSE(e.extra.left_neighbour);
  EXPECT_FALSE(g.extra.left_neighbour);
  EXPECT_FALSE(b.extra.right_neighbour);
}

TEST_F(Layout, RowsOfAScrollingAreaLiveInsideIt) {
  ScreenField& area = add(ft::kScrollingArea, 2, 5, 40, 5);
  // The area's own rectangle is stored before any row is laid out. The row expectations below use
  // tops of 20, not window coordinates.
  area.pixels = rect(area);
  EXPECT_EQ(show(area.pixels), "21,99 416x101");
  // With a separator at column 13, the case "ending at a separator" runs from column 3 to 13 and
  // is expected one pixel narrower, 99.
  area.extra.separators = {13};
  struct Case {
    const char* name;
    int type;
    double x, width;
    std::uint32_t extra_flags;
    const char* rect;
  };
  const Case cases[] = {
      {"a row edit", ft::kEdit, 14, 10, 0, "115,20 100x19"},
      {"ending at a separator", ft::kEdit, 3, 10, 0, "5,20 99x19"},
      {"reaching past the area's right edge", ft::kEdit, 38, 10, 0, "355,20 40x19"},
      {"one cell", ft::kEdit, 20, 1, 0, "175,20 19x19"},
      {"narrow with a minimum", ft::kPrompt, 20, 2, ff::kMinimumWidth, "175,20 29x19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row field is on row 6, inside the area's rows 5 to 9, and carries the row flag.
    ScreenField& f = add(c.type, c.x, 6, c.width, 1, ff::kRow | c.extra_flags);
    EXPECT_EQ(show(rect(f)), c.rect);
    EXPECT_EQ(area_of_row_field(w, f), &area);
    // Only the row field is removed, so the area stays in the window for the next case.
    w.fields.pop_back();
  }
  // Column 50 is past the area, so no area is found and the field gets window coordinates: row 6
  // gives 120, plus 2 gives 122, and 5 cells give 50.
  ScreenField& outside = add(ft::kEdit, 50, 6, 5, 1, ff::kRow);
  EXPECT_EQ(area_of_row_field(w, outside), nullptr);
  EXPECT_EQ(show(rect(outside)), "500,122 50x19") << "no area: placed on the window";
}

TEST_F(Layout, PushButtons) {
  std::optional<PixelSize> normal, pressed;
  // The lambda captures normal and pressed by reference, so each case sets them before layout
  // reads them. Image 0 is the normal image; any other index gives the pressed one.
  sizes.image_size = [&](const ScreenField&, int image) { return image == 0 ? normal : pressed; };
  struct Case {
    const char* name;
    double width, height;
    std::uint32_t flags;
    std::optional<PixelSize> normal, pressed;
    const char* rect;
  };
  // Proportions worked: 2 rows give 40 high, and 40 x 32 / 24 = 53.3 gives 53. A 3-cell box is 30
  // wide, so 30 x 24 / 32 = 22.5, expected as 22.
  const Case cases[] = {
      {"without images", 10, 1, 0, {}, {}, "30,40 106x20"},
      {"one cell with an image", 1, 1, 0, PixelSize{32, 24}, {}, "30,40 36x28"},
      {"one cell with a pressed image too", 1, 1, 0, PixelSize{32, 24}, PixelSize{32, 24},
       "30,40 32x24"},
      {"a wide box keeps the image's proportions", 10, 2, 0, PixelSize{32, 24}, {}, "30,40 53x40"},
      {"a narrow box likewise", 3, 3, 0, PixelSize{32, 24}, {}, "30,40 30x22"},
      {"stretched", 10, 2, ff::kFlashing, PixelSize{32, 24}, {}, "30,40 100x40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    normal = c.normal;
    pressed = c.pressed;
    ScreenField& f = add(ft::kPushButton, 3, 2, c.width, c.height, c.flags);
    EXPECT_EQ(show(rect(f)), c.rect);
    w.fields.clear();
  }
  // With no image, the icon button's size comes only from its cells and the icon rule.
  normal.reset();
  ScreenField& icon = add(ft::kPushButton, 3, 2, 10, 1, ff::kDate);
  // With a at 5, a built-in icon is expected and the button is 20 high even with 17-pixel cells.
  // With a at 19 there is no icon and the cell height is kept; row 2 gives top 34.
  icon.a = 5;
  EXPECT_TRUE(shows_builtin_icon(icon));
  EXPECT_EQ(show(rect(icon, metrics(10, 17))), "30,34 106x20") << "room for the icon";
  icon.a = 19;
  EXPECT_FALSE(shows_builtin_icon(icon));
  EXPECT_EQ(show(rect(icon, metrics(10, 17))), "30,34 106x17");
}

TEST_F(Layout, GroupFramesAreasPicturesColumnsAndChoices) {
  ScreenField& frame = add(ft::kGroupFrame, 2, 3, 10, 4);
  // Without flags the frame starts in the middle of cell (2, 3): 20 + 5, 60 + 10. With
  // kMinimumWidth it starts at the cell corner 20,60.
  EXPECT_EQ(show(rect(frame)), "25,70 92x62") << "from the middle of the first cell";
  frame.flags = ff::kMinimumWidth;
  EXPECT_EQ(show(rect(frame)), "20,60 92x62");
  ScreenField& line = add(ft::kGroupFrame, 2, 3, 1, 1);
  EXPECT_EQ(show(rect(line)), "25,70 2x2");

  ScreenField& top_area = add(ft::kScrollingArea, 0, 0, 10, 2);
  // The area at the window's origin starts one pixel in. Its width of 116 matches 10 cells plus
  // the 16-pixel scroll bar.
  EXPECT_EQ(show(rect(top_area)), "1,0 116x41");

  // The natural picture size is 50 x 30. A thin border adds 2 each way and a dialog frame adds 4.
  std::optional<PixelSize> natural = PixelSize{50, 30};
  sizes.image_size = [&](const ScreenField&, int image) {
    return image == 0 ? natural : std::nullopt;
  };
  ScreenField& pic = add(ft::kPicture, 3, 2, 1, 1, ff::kThinBorder);
  EXPECT_EQ(show(rect(pic)), "30,40 52x32");
  pic.flags = ff::kDialogFrame;
  EXPECT_EQ(show(rect(pic)), "30,40 54x34");
  ScreenField& roomy = add(ft::kPicture, 3, 2, 10, 3);
  // A box larger than the picture keeps its cell size, 100 x 60.
  EXPECT_EQ(show(rect(roomy)), "30,40 100x60");
  ScreenField& tall = add(ft::kPicture, 3, 2, 1, 3);
  EXPECT_EQ(show(rect(tall)), "30,40 10x60") << "too small for the picture: cells";
  ScreenField& edge = add(ft::kPicture, 55, 2, 10, 3);
  // Column 55 starts at 550, so the 600-wide window leaves only 50 pixels.
  EXPECT_EQ(show(rect(edge)), "550,40 50x60") << "clipped to the window";

  ScreenField& column = add(ft::kGridColumn, 3, 2, 2);
  // A 2-cell grid column is expected 25 wide, not 20, while 5 cells keep their 50.
  EXPECT_EQ(show(rect(column)), "30,40 25x20");
  ScreenField& wide_column = add(ft::kGridColumn, 3, 2, 5);
  EXPECT_EQ(show(rect(wide_column)), "30,40 50x20");

  // With a 40-pixel caption, radio buttons and check boxes are expected 60 wide instead of their
  // 100-pixel cells.
  sizes.caption_width = [](const ScreenField&) { return 40; };
  ScreenField& radio = add(ft::kRadioButton, 3, 2, 10);
  EXPECT_EQ(show(rect(radio)), "30,40 60x20");
  ScreenField& check = add(ft::kCheckBox, 3, 2, 10);
  EXPECT_EQ(show(rect(check)), "30,40 60x20");
}

// Texts ----------------------------------------------------------------------

TEST(FieldTexts, TrimmedBeforeDisplay) {
  struct Case {
    const char* name;
    int type;
    std::uint32_t flags;
    double height;
    const char* text;
    const char* shown;
  };
  // Flags are given as raw numbers; each case name says which bits are set.
  const Case cases[] = {
      {"right-aligned with 0x10: blanks before the colon go", ft::kPrompt, 0x20010, 1,
       "  Name  :", "Name:"},
      {"right-aligned: leading and trailing blanks go", ft::kPrompt, 0x20000, 1, "  Name \t ",
       "Name"},
      {"right-aligned with 0x10 and 0x20: trailing blanks go", ft::kPrompt, 0x20030, 1, " Total  ",
       "Total"},
      {"right-aligned with 0x10 and 0x20 keeps blanks before a colon", ft::kPrompt, 0x20030, 1,
       "Total  :", "Total  :"},
      {"centred: trailing blanks and controls go", ft::kPrompt, 0x4000, 1, "  Mid \x01 ", "  Mid"},
      {"left-aligned prompt as it is", ft::kPrompt, 0, 1, "  Left  ", "  Left  "},
      {"edit: trailing blanks go", ft::kEdit, 0, 1, "  value  ", "  value"},
      {"right-aligned edit: leading blanks too", ft::kEdit, 0x20000, 1, "  42  ", "42"},
      {"several rows as they are", ft::kEdit, 0x20000, 3, "  a  \n", "  a  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only type, flags and height are set; everything else keeps its default.
    ScreenField f;
    f.type = c.type;
    f.flags = c.flags;
    f.height = CellValue::of(c.height);
    EXPECT_EQ(normalise_field_text(f, c.text), c.shown);
  }
  ScreenField f;
  // A default field cuts a 2000-character text to 1022 characters.
  EXPECT_EQ(normalise_field_text(f, std::string(2000, 'x')).size(), 1022u);
}

TEST(FieldTexts, DatesForTheCalendar) {
  struct Case {
    const char* text;
    std::optional<CalendarDate> date;
  };
  // Two-digit years 24 and 99 map to 2024 and 1999, and a missing year gives 2000. Years from 1900
  // to 2100 are accepted, days are checked against the month and leap years, and trailing text or
  // a two-letter month rejects the date.
  const Case cases[] = {
      {"3-feb-24", CalendarDate{2024, 2, 3}},
      {"  15 MAR 2024", CalendarDate{2024, 3, 15}},
      {"7/Jul/99", CalendarDate{1999, 7, 7}},
      {"1 - January / 2030   ", CalendarDate{2030, 1, 1}},
      {"12-dec", CalendarDate{2000, 12, 12}},
      {"5-mar-1900", CalendarDate{1900, 3, 5}},
      {"31/DEC/1899", std::nullopt},
      {"1-jan-2101", std::nullopt},
      {"32-jan-2020", std::nullopt},
      {"29-feb-2023", std::nullopt},
      {"29-feb-2024", CalendarDate{2024, 2, 29}},
      {"3-feb-24x", std::nullopt},
      {"3-fe-24", std::nullopt},
      {"feb 3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_date_text(c.text), c.date);
  }
  // The 'x' after 30 blanks lies past the first 29 characters, so the date still parses.
  EXPECT_EQ(parse_date_text("3-feb-24" + std::string(30, ' ') + "x"), (CalendarDate{2024, 2, 3}))
      << "only the first 29 characters count";
  // Formatting writes the month in upper case and the day without a leading zero.
  EXPECT_EQ(format_date_text({2025, 7, 7}), "7-JUL-2025");
  EXPECT_EQ(format_date_text({2024, 3, 15}), "15-MAR-2024");
}

// Text widths scale with the size: 10 pixels a character at 100 percent;
// heights as given (the normal height at 100 percent).
TextMeasure scaling_measure(std::function<int(int)> height = [](int) { return 16; }) {
  TextMeasure m;
  m.width = [](int percent, std::string_view text) {
    // Worked: at 80 percent, 12 characters measure 12 x 10 x 80 / 100 = 96.
    return static_cast<int>(text.size()) * 10 * percent / 100;
  };
  m.height = std::move(height);
  return m;
}

TEST(FieldTexts, UpperCaseTextsShrinkToFit) {
  ScreenField f;
  f.type = ft::kPrompt;
  f.flags = ff::kThinBorder;
  f.width = CellValue::of(10);
  f.height = CellValue::of(1);
  // A thin border takes 2 pixels, leaving 100 for text.
  f.pixels.width = 102;  // 100 inside the border
  // At full size the 12 letters measure 120. At 90 percent they measure 108 and still overflow; at
  // 80 they measure 96 and fit.
  EXPECT_EQ(fit_text(f, "ABCDEFGHIJKL", scaling_measure()), 80) << "20 % too wide";
  EXPECT_TRUE(f.extra.shrunk_font);
  EXPECT_EQ(f.extra.font_percent, 80);
  // The shrink is recorded in extra.font_percent; the field's own size_percent stays 0.
  EXPECT_EQ(f.size_percent, 0) << "S still reads 100";
  EXPECT_EQ(fit_text(f, "AbcdefGHIJKL", scaling_measure()), 0) << "lower case: full size";
  EXPECT_FALSE(f.extra.shrunk_font);
  // With the blanks dropped, ten letters measure exactly 100 and fit at full size.
  EXPECT_EQ(fit_text(f, "ABCDEFGHIJ   ", scaling_measure()), 0) << "trailing blanks not measured";
  // Twenty W measure 200, and still 140 at 70 percent. The lowest size is returned even though the
  // text does not fit.
  EXPECT_EQ(fit_text(f, std::string(20, 'W'), scaling_measure()), 70) << "none fits: narrowest";
  // With heights equal to the percentage, 70 gives height 70. That is under 75, three quarters of
  // the full height of 100, so 75 is the lowest size used.
  EXPECT_EQ(fit_text(f, std::string(20, 'W'), scaling_measure([](int p) { return p; })), 75)
      << "70 percent of the height is below three quarters of it";
  // Below 80 percent the height drops to 10, too low, so 80 is the lowest size used.
  EXPECT_EQ(
      fit_text(f, std::string(20, 'W'), scaling_measure([](int p) { return p < 80 ? 10 : 100; })),
      80)
      << "sizes whose text is too low are skipped";
  f.flags = ff::kRightAligned | ff::kThinBorder;
  // Right-aligned, all 11 characters count: 110 at full size and 99 at 90 percent.
  EXPECT_EQ(fit_text(f, "ABCDEFGHI  ", scaling_measure()), 90)
      << "right-aligned: trailing blanks are measured";

  ScreenField plain = f;
  plain.flags = 0;
  // Each shrink_applies check changes one thing on the prompt: no border or row flag, more than 20
  // cells, or a size percentage of 120.
  EXPECT_FALSE(shrink_applies(plain)) << "a prompt without border or row flag";
  plain.flags = ff::kThinBorder;
  plain.width = CellValue::of(21);
  EXPECT_FALSE(shrink_applies(plain)) << "wider than 20 cells";
  plain.width = CellValue::of(10);
  plain.size_percent = 120;
  EXPECT_FALSE(shrink_applies(plain));
  ScreenField edit;
  edit.type = ft::kEdit;
  edit.width = CellValue::of(30);
  edit.height = CellValue::of(1);
  EXPECT_TRUE(shrink_applies(edit));
  edit.pixels.width = 104;
  // A boxed edit 104 wide has 100 pixels for text.
  EXPECT_EQ(inner_text_width(edit), 100) << "a boxed edit loses 4 pixels";
  edit.height = CellValue::of(2);
  EXPECT_FALSE(shrink_applies(edit));
}

// Fonts ----------------------------------------------------------------------

TEST(FieldFonts, EntriesBySizeAndStyleSharedByTheirFields) {
  QFont screen("Liberation Sans");
  screen.setPixelSize(20);
  QFont terminal("Liberation Mono");
  terminal.setPixelSize(18);
  FieldFontTable table;
  table.set_base_fonts(screen, terminal);
  // Entry 0 is shared by every field with no style bits at 100 percent.
  EXPECT_EQ(table.acquire(0, 0), 0) << "entry 0 is the screen font";
  EXPECT_EQ(table.acquire(100, ff::kFlashing), 0) << "only style bits count";
  // 150 percent of the 20-pixel screen font gives a bold 30-pixel entry.
  const int big_bold = table.acquire(150, ff::kBold);
  EXPECT_EQ(table.font(big_bold).pixelSize(), 30);
  EXPECT_TRUE(table.font(big_bold).bold());
  // kReverse does not make a new entry, so this field shares big_bold, and that entry now has two
  // users.
  EXPECT_EQ(table.acquire(150, ff::kBold | ff::kReverse), big_bold);
  EXPECT_EQ(table.users(big_bold), 2);
  // The third argument is the entry the field held before; it is released while the terminal-font
  // entry is acquired.
  const int term = table.acquire(50, ff::kTerminalFont | ff::kUnderline | ff::kItalic, big_bold);
  EXPECT_EQ(table.users(big_bold), 1) << "the field gave up its old entry";
  // 50 percent of the 18-pixel terminal font gives 9.
  EXPECT_EQ(table.font(term).pixelSize(), 9);
  EXPECT_EQ(table.font(term).family(), terminal.family());
  EXPECT_TRUE(table.font(term).underline());
  EXPECT_TRUE(table.font(term).italic());
  for (int p = 60; p < 200; p += 10)
    table.acquire(p, 0);
  EXPECT_GT(table.size(), 10u) << "the table grows";
  EXPECT_EQ(table.font(big_bold).pixelSize(), 30) << "entries stay where they are";
  // 80 percent of the 20-pixel screen font gives 16.
  EXPECT_EQ(table.screen_at(80).pixelSize(), 16);

  // Point-sized fonts scale too.
  QFont points("Liberation Sans");
  // Point sizes scale the same way: 10 x 0.8 = 8 and 10 x 1.5 = 15.
  points.setPointSizeF(10);
  table.set_base_fonts(points, terminal);
  EXPECT_DOUBLE_EQ(table.screen_at(80).pointSizeF(), 8);
  EXPECT_DOUBLE_EQ(table.font(table.acquire(150, 0)).pointSizeF(), 15);
}

// Colours --------------------------------------------------------------------

// A scheme whose classes all differ.
FieldScheme distinct_scheme() {
  // Each class gets its own pair of small values, so an expected string names the class that was
  // picked.
  FieldScheme s;
  TerminalColours& c = s.classes;
  c.normal = {0x01, 0x02};
  c.dim_text = 0x03;
  c.input_area = {0x04, 0x05};
  c.normal_data = {0x06, 0x07};
  c.static_data = {0x08, 0x09};
  c.button = {0x0A, 0x0B};
  c.default_button = {0x0C, 0x0D};
  c.reverse = {0x0E, 0x0F};
  c.flashing = {0x10, 0x11};
  s.current_row = {0x12, 0x13};
  s.alternate_row = {0x14, 0x15};
  return s;
}

// These colours have the top bit set and five bits per channel. The expected strings show them
// converted, for example kRed as FF.
constexpr std::uint16_t kRed = 0x8000 | 31 << 10;   // 0x0000FF
constexpr std::uint16_t kBlue = 0x8000 | 31;        // 0xFF0000
constexpr std::uint16_t kGreen = 0x8000 | 31 << 5;  // 0x00FF00

std::string pair(ColourPair c) {
  char text[32];
  // Text and background are printed in upper-case hex without leading zeros, as "FF/7".
  std::snprintf(text, sizeof text, "%X/%X", c.text, c.background);
  return text;
}

TEST(FieldColours, EditsAndPromptsByTheFirstMatchingRow) {
  const FieldScheme s = distinct_scheme();
  ScreenWindow plain_window, coloured_window;
  coloured_window.colour = kGreen;
  coloured_window.background = kBlue;
  struct Case {
    const char* name;
    int type;
    std::uint32_t flags;
    std::uint16_t c, b;
    int row;
    bool focused;
    bool coloured_window;
    const char* colours;
  };
  // Earlier cases show the precedence. A focused editable edit uses the input-area colours even
  // with its own C. Own C on the current row gives the current-row colours. Own C alone takes the
  // text from C and the background from normal data.
  const Case cases[] = {
      {"the edit being input", ft::kEdit, ff::kReverse, kRed, 0, 0, true, false, "4/5"},
      {"a read-only focused edit is not input", ft::kEdit, ff::kReadOnly, 0, 0, 0, true, false,
       "8/9"},
      {"edit with own C", ft::kEdit, ff::kReverse, kRed, 0, 0, false, false, "FF/7"},
      {"edit with own C and B", ft::kEdit, 0, kRed, kBlue, 0, false, false, "FF/FF0000"},
      {"edit with own C on the current row", ft::kEdit, ff::kCurrentRow, kRed, 0, 0, false, false,
       "12/13"},
      {"reverse", ft::kEdit, ff::kReverse, 0, 0, 0, false, false, "E/F"},
      {"flashing", ft::kPrompt, ff::kFlashing, 0, 0, 0, false, false, "10/11"},
      {"current row", ft::kPrompt, ff::kCurrentRow, 0, 0, 0, false, false, "12/13"},
      {"edit with own B", ft::kEdit, 0, 0, kBlue, 0, false, false, "6/FF0000"},
      {"row edit on an odd row", ft::kEdit, ff::kRow, 0, 0, 3, false, false, "14/15"},
      {"row edit on an even row", ft::kEdit, ff::kRow, 0, 0, 4, false, false, "6/7"},
      {"read-only edit", ft::kEdit, ff::kReadOnly, 0, 0, 0, false, false, "8/9"},
      {"read-only row edit", ft::kEdit, ff::kReadOnly | ff::kRow, 0, 0, 2, false, false, "6/7"},
      {"other edits", ft::kEdit, 0, 0, 0, 0, false, false, "6/7"},
      {"prompt with own C", ft::kPrompt, ff::kThinBorder, kRed, 0, 0, false, true, "FF/FF0000"},
      {"prompt with own C and B", ft::kPrompt, 0, kRed, kGreen, 0, false, true, "FF/FF00"},
      {"row prompt", ft::kPrompt, ff::kRow, 0, 0, 2, false, false, "8/7"},
      {"row prompt with own B", ft::kPrompt, ff::kRow, 0, kBlue, 2, false, false, "8/FF0000"},
      {"row prompt on an odd row", ft::kPrompt, ff::kRow, 0, 0, 1, false, false, "14/15"},
      {"prompt with a thin border", ft::kPrompt, ff::kThinBorder, 0, 0, 0, false, false, "8/7"},
      {"prompt with a static edge", ft::kPrompt, ff::kStaticEdge, 0, 0, 0, false, false, "8/9"},
      {"prompt with 0x10", ft::kPrompt, ff::kWindowColours, 0, 0, 0, false, false, "3/2"},
      {"prompt with 0x10 in a coloured window", ft::kPrompt, ff::kWindowColours, 0, 0, 0, false,
       true, "FF00/FF0000"},
      {"other prompts", ft::kPrompt, 0, 0, 0, 0, false, false, "1/2"},
      {"other prompts in a coloured window", ft::kPrompt, 0, 0, 0, 0, false, true, "1/FF0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenField f;
    f.type = c.type;
    f.flags = c.flags;
    f.colour = c.c;
    f.background = c.b;
    // The row is set so the odd-row and even-row cases differ.
    f.row = CellValue::of(c.row);
    f.height = CellValue::of(1);
    const ScreenWindow& w = c.coloured_window ? coloured_window : plain_window;
    EXPECT_EQ(pair(edit_or_prompt_colours(f, w, c.focused, s)), c.colours);
  }
}

TEST(FieldColours, GroupFramesAreaRowsAndCopying) {
  const FieldScheme s = distinct_scheme();
  ScreenWindow w;
  ScreenField frame;
  frame.type = ft::kGroupFrame;
  // A frame with no colours of its own uses the dim text on the normal background.
  EXPECT_EQ(pair(group_frame_colours(frame, w, s)), "3/2");
  frame.colour = kRed;
  frame.background = kGreen;
  // The frame's own background is not used; the background stays 2.
  EXPECT_EQ(pair(group_frame_colours(frame, w, s)), "FF/2") << "the caption in the frame's C";
  w.colour = kGreen;
  w.background = kBlue;
  frame.colour = 0;
  // With the frame's C cleared, the window's colour and background are used.
  EXPECT_EQ(pair(group_frame_colours(frame, w, s)), "FF00/FF0000");

  ScreenField area;
  area.current_row = 6;
  // Current row 6: even row 4 gets the normal-data background, odd row 5 the alternate-row
  // background, and row 6 the current-row background.
  EXPECT_EQ(area_row_background(area, 4, s), 0x07u);
  EXPECT_EQ(area_row_background(area, 5, s), 0x15u);
  EXPECT_EQ(area_row_background(area, 6, s), 0x13u);
  area.background = kBlue;
  // Own background replaces the alternate-row background, but not the current-row background.
  EXPECT_EQ(area_row_background(area, 5, s), 0xFF0000u);
  EXPECT_EQ(area_row_background(area, 6, s), 0x13u) << "the current row wins";

  EXPECT_EQ(pair(swapped({0x01, 0x02})), "2/1");
  // When text and background are equal, the text becomes 0xFFFFFF minus the colour.
  EXPECT_EQ(pair(readable({0x123456, 0x123456})), "EDCBA9/123456");
}

TEST(PushButtons, StateColoursAndLook) {
  const FieldScheme s = distinct_scheme();
  ScreenWindow w;
  w.background = kBlue;
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::uint32_t window_flags;
    bool chosen, over;
    ButtonState state;
    bool default_colours;
  };
  // These cases show the order of states. Read-only wins over focus, choice and pointer. kLookup
  // needs kDefault to be focused, and window flag 0x400 stops any button from being focused.
  const Case cases[] = {
      {"plain", 0, 0, false, false, ButtonState::Normal, false},
      {"plain under the pointer", 0, 0, false, true, ButtonState::MouseOver, false},
      {"disabled beats everything", ff::kReadOnly | ff::kFocused, 0, true, true,
       ButtonState::Disabled, false},
      {"pressed", ff::kPressed, 0, false, false, ButtonState::Pressed, true},
      {"focused look", ff::kFocused, 0, false, false, ButtonState::Focused, true},
      {"default", ff::kDefault, 0, false, false, ButtonState::Focused, true},
      {"the chosen button", 0, 0, true, false, ButtonState::Focused, true},
      {"focused under the pointer keeps the default colours", ff::kFocused, 0, false, true,
       ButtonState::MouseOver, true},
      {"0x100000 without 0x400 and 0x1000 is never focused", ff::kLookup, 0, true, false,
       ButtonState::Normal, false},
      {"0x100000 with 0x1000 is", ff::kLookup | ff::kDefault, 0, false, false, ButtonState::Focused,
       true},
      {"a window with 0x400 has no focused buttons", ff::kDefault, 0x400, false, false,
       ButtonState::Normal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenField f;
    f.type = ft::kPushButton;
    f.flags = c.flags;
    w.flags = c.window_flags;
    const ButtonLook look = button_look(f, w, c.chosen, c.over);
    EXPECT_EQ(look.state, c.state);
    EXPECT_EQ(look.default_colours, c.default_colours);
  }

  ScreenField b;
  b.type = ft::kPushButton;
  // Normal uses the button class. Focused and Pressed use the default-button class.
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Normal, false, s)), "A/B");
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Focused, false, s)), "C/D");
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Pressed, false, s)), "C/D");
  // With the last argument true, the face is painted C0C0C0 and the text keeps the button class.
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Focused, true, s)), "A/C0C0C0")
      << "the style paints the face";
  b.colour = kRed;
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Normal, false, s)), "FF/B");
  b.flags = ff::kUnderline;  // flat
  // For this kUnderline button pressed with the style, both the own C and the window's background
  // are used.
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Pressed, true, s)), "FF/FF0000");
  b.colour = 0;
  b.background = kGreen;
  // Own background with no own C takes the text from the normal class.
  EXPECT_EQ(pair(push_button_colours(b, w, ButtonState::Normal, false, s)), "1/FF00");
}

TEST(PushButtons, CaptionLines) {
  // With true, the caption splits at <br> in any letter case; with false it stays one line.
  EXPECT_EQ(caption_lines("One<br>Two<BR>three", true), (QStringList{"One", "Two", "three"}));
  EXPECT_EQ(caption_lines("One<br>Two", false), QStringList{"One<br>Two"});
}

}  // namespace
}  // namespace veslink
