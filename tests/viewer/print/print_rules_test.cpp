// The printer sheet's checks, the default set's key, and the print style
// rewrite, as tables.
#include <gtest/gtest.h>

#include "viewer/print/print_stylesheet.h"
#include "viewer/print/sheet_rules.h"

namespace repscope::print {
namespace {

// Each case fills the five text fields of a SheetChoice and expects the exact message that
// validate_sheet returns for a 12-page report; an empty message means the choice passes. For
// example, "13" to "12" fails as a start page because 13 exceeds the 12 pages, while "5" to "3"
// passes both page checks and fails only the order check.
TEST(SheetRules, ChecksOnOk) {
  struct Case {
    std::string from, to, copies, font_size, line_height, message;
  } cases[] = {
      {"1", "12", "1", "6.7", "1.8", ""},
      {"12", "12", "3", "9", "1", ""},
      {"0", "12", "1", "6.7", "1.8", "Invalid start page."},
      {"x", "12", "1", "6.7", "1.8", "Invalid start page."},
      {"13", "12", "1", "6.7", "1.8", "Invalid start page."},
      {"1", "13", "1", "6.7", "1.8", "Invalid end page."},
      {"1", "", "1", "6.7", "1.8", "Invalid end page."},
      {"5", "3", "1", "6.7", "1.8", "End page must be bigger or equal to start page."},
      {"1", "12", "0", "6.7", "1.8", "Invalid page copy number."},
      {"1", "12", "2x", "6.7", "1.8", "Invalid page copy number."},
      {"1", "12", "1", "0", "1.8", "Invalid font size."},
      {"1", "12", "1", "big", "1.8", "Invalid font size."},
      {"1", "12", "1", "6.7", "", "Invalid line height."},
  };
  for (const Case& c : cases) {
    SheetChoice choice;
    choice.from_page = c.from;
    choice.to_page = c.to;
    choice.copies = c.copies;
    choice.layout.font_size = c.font_size;
    choice.layout.line_height = c.line_height;
    // The 12 passed here is the page count the table is built around: "12" is accepted as either
    // end of the range and "13" is rejected.
    EXPECT_EQ(validate_sheet(choice, 12), c.message) << c.from << " " << c.to << " " << c.copies;
  }
}

TEST(SheetRules, DefaultSetKeys) {
  std::string key;
  // Each of the first three calls leaves out the one input its source needs: a printer name for
  // Printer, a report name for Report, and a non-zero width for Width. The Defaults source is
  // refused here even with all three inputs given.
  EXPECT_EQ(default_set_key(LayoutSource::Printer, "T", "", 80, key), "Can't find printer name.");
  EXPECT_EQ(default_set_key(LayoutSource::Report, "", "P", 80, key), "Can't find report name.");
  EXPECT_EQ(default_set_key(LayoutSource::Width, "T", "P", 0, key), "Can't find report width.");
  EXPECT_EQ(default_set_key(LayoutSource::Defaults, "T", "P", 80, key), "Please select setting.");
  // After four refused calls the output key is still empty, so none of them wrote to it.
  EXPECT_TRUE(key.empty());
  // With the Report source, only the report name "T" goes into the key, under ReportDefault; the
  // printer name "P" and the width 80 are not part of it.
  EXPECT_EQ(default_set_key(LayoutSource::Report, "T", "P", 80, key), "");
  EXPECT_EQ(key, std::string(kPrinterSettingKey) + "\\ReportDefault\\T");
}

// The font size and line height gain units in the result ("9" becomes "9pt", "1.2" becomes
// "1.2em"). Only the body rule inside @media print is touched; the screen block's body rule keeps
// its 10pt. Property names are matched without regard to case, so the upper-case FONT-SIZE keeps
// its spelling and only gets a new value. Declarations that are missing are appended after the
// existing ones, and "tbody" is not taken for "body".
TEST(PrintStyle, BodyRuleOfThePrintStyle) {
  PrintLayout l;
  l.font_name = "Liberation Mono";
  l.font_size = "9";
  l.line_height = "1.2";
  struct Case {
    const char* name;
    std::string before, after;
    bool changed;
  } cases[] = {
      {"replaces and adds",
       "@media screen { body { font-size: 10pt; } }\n@media print {\n  body { FONT-SIZE: 8pt; }\n}",
       "@media screen { body { font-size: 10pt; } }\n@media print {\n  body { FONT-SIZE: 9pt; "
       "font-family: Liberation Mono; line-height: 1.2em; }\n}",
       true},
      {"all three present",
       "@media print { body { font-family: Arial; font-size: 8pt; line-height: 2em } }",
       "@media print { body { font-family: Liberation Mono; font-size: 9pt; line-height: 1.2em } }",
       true},
      {"tbody is not body", "@media print { tbody { x: y } body {} }",
       "@media print { tbody { x: y } body { font-family: Liberation Mono; font-size: 9pt; "
       "line-height: 1.2em;} }",
       true},
      {"no print style", "@media screen { body { font-size: 8pt; } }",
       "@media screen { body { font-size: 8pt; } }", false},
      {"already so",
       "@media print { body { font-family: Liberation Mono; font-size: 9pt; line-height: 1.2em; } "
       "}",
       "@media print { body { font-family: Liberation Mono; font-size: 9pt; line-height: 1.2em; } "
       "}",
       false},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    // The text is compared even when false is expected, so a false result also proves the text was
    // left as it was.
    EXPECT_EQ(rewrite_print_style(text, l), c.changed) << c.name;
    EXPECT_EQ(text, c.after) << c.name;
  }
  // An empty value leaves the declaration as it was.
  PrintLayout size_only;
  // With the font name and line height empty, Arial stays and no line-height is added; only the
  // size changes, from 8pt to 7pt.
  size_only.font_name.clear();
  size_only.line_height.clear();
  size_only.font_size = "7";
  std::string text = "@media print { body { font-family: Arial; font-size: 8pt; } }";
  EXPECT_TRUE(rewrite_print_style(text, size_only));
  EXPECT_EQ(text, "@media print { body { font-family: Arial; font-size: 7pt; } }");
}

}  // namespace
}  // namespace repscope::print
