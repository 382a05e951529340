// The stored print layouts: round trips, the most specific set wins, the
// shared values and their defaults, the explicit layout, the information text.
#include "viewer/print/print_settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace repscope::print {
namespace {

using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Registry;

// Each test gets a new temporary directory and a Registry rooted only there, so stored sets never
// carry over from one test to the next. dir_ must stay declared before registry_, because
// registry_ is built from dir_.path().
class PrintSettings : public ::testing::Test {
 protected:
  vestra::test::TempDir dir_;
  Registry registry_{Locations::single(dir_.path())};
};

TEST_F(PrintSettings, LayoutRoundTripAndDefaults) {
  // The argument of default_layout picks the unit. The checks at the end show true gives inch
  // margins (0.393) and false gives millimetre margins (12.5).
  PrintLayout l = default_layout(false);
  l.orientation = 2;
  l.font_name = "Liberation Mono";
  l.font_size = "9";
  l.line_height = "1.1";
  l.margin_left = "7.5";
  l.footer = "foot";
  l.colour = true;
  l.fit_page = 0;
  // A Width key is built from the width alone; the empty report and printer names play no part in
  // it.
  const std::string key = layout_key(LayoutSource::Width, "", "", 132);
  EXPECT_EQ(key, std::string(kPrinterSettingKey) + "\\WidthDefault\\132");
  ASSERT_TRUE(store_layout(registry_, key, l).ok());
  EXPECT_EQ(read_layout(registry_, key), l);

  // A set with only some values keeps the defaults for the rest, in its unit.
  ASSERT_TRUE(registry_.set_string(Hive::CurrentUser, "K", "Unit", "0").ok());
  ASSERT_TRUE(registry_.set_string(Hive::CurrentUser, "K", "FontSize", "8").ok());
  PrintLayout expected = default_layout(false);
  expected.font_size = "8";
  EXPECT_EQ(read_layout(registry_, "K"), expected);
  EXPECT_EQ(default_layout(true).margin_top, "0.393");
  EXPECT_EQ(default_layout(false).margin_left, "12.5");
}

// The three sets differ only in font size (report 7, printer 8, width 9), so the size read back
// shows which set won. The order is report, then printer, then width, then the defaults.
TEST_F(PrintSettings, MostSpecificSetWins) {
  PrintLayout report = default_layout();
  report.font_size = "7";
  PrintLayout printer = default_layout();
  printer.font_size = "8";
  PrintLayout width = default_layout();
  width.font_size = "9";
  // Nothing stored: the defaults.
  ChosenLayout c = choose_layout(registry_, "Sales", "Office/Left", 80);
  EXPECT_EQ(c.source, LayoutSource::Defaults);
  EXPECT_EQ(c.layout, default_layout());

  ASSERT_TRUE(store_layout(registry_, layout_key(LayoutSource::Width, "", "", 80), width).ok());
  c = choose_layout(registry_, "Sales", "Office/Left", 80);
  EXPECT_EQ(c.source, LayoutSource::Width);
  EXPECT_EQ(c.layout.font_size, "9");
  // A width of 0 has no set.
  EXPECT_EQ(choose_layout(registry_, "Sales", "Office/Left", 0).source, LayoutSource::Defaults);

  const std::string printer_key = layout_key(LayoutSource::Printer, "", "Office/Left", 0);
  // The "/" in the printer name becomes "_", so the whole name stays one key segment.
  EXPECT_EQ(printer_key, std::string(kPrinterSettingKey) + "\\PrinterDefault\\Office_Left");
  ASSERT_TRUE(store_layout(registry_, printer_key, printer).ok());
  // The printer set now outranks the width set that is still stored.
  EXPECT_EQ(choose_layout(registry_, "Sales", "Office/Left", 80).layout.font_size, "8");

  ASSERT_TRUE(
      store_layout(registry_, layout_key(LayoutSource::Report, "Sales", "", 0), report).ok());
  c = choose_layout(registry_, "Sales", "Office/Left", 80);
  EXPECT_EQ(c.source, LayoutSource::Report);
  EXPECT_EQ(c.layout.font_size, "7");
  EXPECT_EQ(c.key, std::string(kPrinterSettingKey) + "\\ReportDefault\\Sales");
  // Another report on the same printer takes the printer's set.
  EXPECT_EQ(choose_layout(registry_, "Stock", "Office/Left", 80).layout.font_size, "8");
}

TEST_F(PrintSettings, JobOptionsDefaultsAndRoundTrip) {
  // Missing values: direct printing, 0 pages per job, no monitor, the queue on.
  EXPECT_EQ(read_job_options(registry_), JobOptions{});
  EXPECT_TRUE(JobOptions{}.report_queue);
  ASSERT_TRUE(
      registry_.set_string(Hive::CurrentUser, kPrinterSettingKey, "ReportQueueFlag", "no").ok());
  // Any stored text other than "0" leaves the queue on; here "no" counts as on.
  EXPECT_TRUE(read_job_options(registry_).report_queue);  // off only when "0"
  // The values are given by position; the check only needs every one of them to differ from
  // JobOptions{}, so the round trip proves each field is stored.
  const JobOptions o{2, 15, true, false};
  ASSERT_TRUE(store_job_options(registry_, o).ok());
  EXPECT_EQ(read_job_options(registry_), o);
}

TEST(PrintLayoutRules, ExplicitLayout) {
  PrintLayout l = default_layout();
  ExplicitLayout none;
  // An ExplicitLayout with nothing set changes no field.
  apply_explicit_layout(l, none);
  EXPECT_EQ(l, default_layout());

  ExplicitLayout landscape;
  landscape.orientation = 2;
  landscape.font_name = "Liberation Mono";
  landscape.unit = 0;
  landscape.left = "20";
  landscape.colour = 1;
  apply_explicit_layout(l, landscape);
  EXPECT_EQ(l.orientation, 2);
  // The line height comes out as 1.2, not the default 1.8, even though the explicit layout sets no
  // line height.
  EXPECT_EQ(l.line_height, "1.2");
  EXPECT_EQ(l.font_name, "Liberation Mono");
  // unit 0 turns inches off, and colour 1 turns colour on.
  EXPECT_FALSE(l.inches);
  EXPECT_EQ(l.margin_left, "20");
  EXPECT_TRUE(l.colour);
}

TEST(PrintLayoutRules, InformationText) {
  ChosenLayout chosen{default_layout(), LayoutSource::Printer, "Software\\X\\PrinterDefault\\P"};
  // The Printer source gives the "based on printer name" line and a registry line that puts
  // HKEY_CURRENT_USER in front of the chosen key. The default layout's margins are shown as
  // inches.
  EXPECT_EQ(information_text("Sales", "P", 132, chosen),
            "Setting\n\nReport name:  Sales\n\nPrinter name:  P\n\nReport width:  132\n\n"
            "Fields defaults based on printer name  \n\n"
            "Registry key: HKEY_CURRENT_USER\\Software\\X\\PrinterDefault\\P\n\n"
            "Font Name:  Courier New\n\nFont Size:  6.7\n\nLine Height:  1.8\n\n"
            "Margin Top:  0.393 (inch)\n\nMargin Bottom:  0.393 (inch)\n\n"
            "Margin Left:  0.492 (inch)\n\nMargin Right:  0.492 (inch)\n\n");
  chosen = ChosenLayout{default_layout(false), LayoutSource::Defaults, ""};
  const std::string text = information_text("Sales", "P", 0, chosen);
  // Font Name follows the source line directly, so with the Defaults source and an empty key no
  // registry line is written.
  EXPECT_NE(text.find("Field defaults based on style sheet  \n\nFont Name"), std::string::npos);
  // default_layout(false) shows its margins in millimetres, with one decimal place here.
  EXPECT_NE(text.find("Margin Top:  10.0 (millimeter)"), std::string::npos);
}

}  // namespace
}  // namespace repscope::print
