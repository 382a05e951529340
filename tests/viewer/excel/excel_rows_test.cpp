// Row files of both report kinds, exactly as the export reads them.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "viewer/excel/basic_rows.h"
#include "viewer/excel/full_rows.h"
#include "viewer/excel/row_file.h"

namespace repscope::excel {
namespace {

using vestra::test::TempDir;

TEST(RowFile, CellsReadBackAsWritten) {
  struct Case {
    std::string line;
    RowKind kind;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"<a><><b c>\n", RowKind::Plain, {"a", "", "b c"}},
      {"<EXCELCOLUMNNAME><item><text>", RowKind::ColumnNames, {"item", "text"}},
      {"<EXCELDATA><4000><>\r\n", RowKind::Data, {"4000", ""}},
      // Angle brackets inside a report line stay in its cell.
      {"<x < y > z>", RowKind::Plain, {"x < y > z"}},
      // A cell whose end is lost keeps its text.
      {"<a><tail", RowKind::Plain, {"a", "tail"}},
      {"", RowKind::Plain, {}},
  };
  for (const Case& c : cases) {
    const Row r = parse_row(c.line);
    EXPECT_EQ(r.kind, c.kind) << c.line;
    EXPECT_EQ(r.cells, c.cells) << c.line;
  }
  std::string line;
  // A newline inside a cell becomes a space, keeping each row on one line; an empty cell is
  // written as "<>".
  append_cell(line, "two\nlines");
  append_cell(line, "");
  EXPECT_EQ(line, "<two lines><>");
  // Each "&#160;" becomes a plain space, including one at the end.
  EXPECT_EQ(sheet_text("A&#160;B&#160;"), "A B ");
}

TEST(BasicRows, CutAtBreaks) {
  const std::vector<int> breaks{5, 12};
  // Breaks 5 and 12 cut the line into [0,5), [5,12) and [12,end). The first piece "4000 " loses
  // its trailing space, while inner spaces in the last piece stay.
  EXPECT_EQ(cut_at_breaks("4000 Hardware  4539.98", breaks),
            (std::vector<std::string>{"4000", "Hardwar", "e  4539.98"}));
  // A short line still yields one cell per piece, with the missing ones empty.
  EXPECT_EQ(cut_at_breaks("ab", breaks), (std::vector<std::string>{"ab", "", ""}));
  // Without breaks the whole line is one cell, with its spaces kept.
  EXPECT_EQ(cut_at_breaks("  as is  ", {}), (std::vector<std::string>{"  as is  "}));
  // Unsorted and repeated breaks are the same breaks.
  EXPECT_EQ(cut_at_breaks("abcdef", {4, 2, 4, 0}), (std::vector<std::string>{"ab", "cd", "ef"}));
}

// A two-page text with a merged header field (the branch), an options
// section, an excluded total line, blank lines and a form feed.
constexpr const char kReportText[] =
    "Options Selected\n"
    "  Period: Q1\n"
    "\n"
    "Branch: North   \n"
    "Item Description    Amount\n"
    "4000 Hardware      4539.98\n"
    "   \n"
    "Total              4539.98\n"
    "\fBranch: South\r\n"
    "Branch: South\r\n"
    "4001 Training       996.63\n";

TEST(BasicRows, FinalFileFromAllSettings) {
  TempDir dir;
  const std::string text = dir.write("r.txt", kReportText);
  BasicSettings s;
  s.heading_lines = {"Item Description    Amount\n"};
  s.exclude_texts = {"Total", "Description"};
  // A line starting "Branch:" at column 0 gives one field of 5 characters from offset 8. "Branch:
  // North   " yields "North", which becomes the first cell of each following data row. The branch
  // line itself is no row.
  s.merge_items = {MergeItem{"Branch:", 0, {MergeField{8, 5}}}};
  s.remove_blank_lines = true;
  s.remove_options_selected = true;
  // The options block and blank lines are dropped, "Total" is excluded, and the heading row gets
  // an empty merge cell.
  ASSERT_EQ(createFinalTxtFileForExcel(s, text, dir.file("rows.txt")), "");
  EXPECT_EQ(TempDir::read(dir.file("rows.txt")),
            "<><Item Description    Amount>\n"
            "<North><4000 Hardware      4539.98>\n"
            "<South><4001 Training       996.63>\n");

  // Column breaks cut headings and lines alike; the heading line is not
  // repeated as data; without the flags the options and the blank line
  // stay; a field before its header is a blank.
  s.column_breaks = {5, 19};
  s.remove_blank_lines = false;
  s.remove_options_selected = false;
  s.exclude_texts = {"Total"};
  // The second field at offset 40 lies past every line, so after a branch line it is empty, while
  // before any branch line both merge cells are " ".
  s.merge_items = {MergeItem{"Branch:", 0, {MergeField{8, 5}, MergeField{40, 3}}}};
  ASSERT_EQ(createFinalTxtFileForExcel(s, text, dir.file("rows.txt")), "");
  EXPECT_EQ(TempDir::read(dir.file("rows.txt")),
            "<><><Item><Description><Amount>\n"
            "< >< ><Optio><ns Selected><>\n"
            "< >< ><Per><iod: Q1><>\n"
            "<North><><4000><Hardware><4539.98>\n"
            "<North><><><><>\n"
            "<South><><4001><Training><996.63>\n");
}

TEST(BasicRows, MergeLabelElsewhereInLineIsData) {
  TempDir dir;
  const std::string text = dir.write("r.txt", "  Branch: X\nBranch: Y\n");
  BasicSettings s;
  // The label counts only at column 0. "  Branch: X" is data, and since no branch was seen yet its
  // merge cell is " ". "Branch: Y" produces no row.
  s.merge_items = {MergeItem{"Branch:", 0, {MergeField{8, 1}}}};
  ASSERT_EQ(createFinalTxtFileForExcel(s, text, dir.file("rows.txt")), "");
  EXPECT_EQ(TempDir::read(dir.file("rows.txt")), "< ><  Branch: X>\n");
}

TEST(BasicRows, LongLinesAreCutAt511) {
  TempDir dir;
  const std::string text = dir.write("r.txt", std::string(600, 'x') + "\n");
  // Default settings give one cell per line, cut to 511 characters.
  ASSERT_EQ(createFinalTxtFileForExcel({}, text, dir.file("rows.txt")), "");
  EXPECT_EQ(TempDir::read(dir.file("rows.txt")), "<" + std::string(511, 'x') + ">\n");
}

TEST(BasicRows, Failures) {
  TempDir dir;
  const std::string rows = dir.write("rows.txt", "old");
  EXPECT_EQ(createFinalTxtFileForExcel({}, dir.file("missing.txt"), rows),
            "Can't read " + dir.file("missing.txt") + ".");
  const std::string text = dir.write("r.txt", "a\n");
  const std::string bad = dir.file("no/such/rows.txt");
  // An unwritable output path gives its own message, naming the method.
  EXPECT_EQ(createFinalTxtFileForExcel({}, text, bad),
            "Can't create " + bad + ". (createFinalTxtFileForExcel method)");
}

// Two pages, each with a page_header; the second detail line lacks <text>; a summary section ends
// the report.
constexpr const char kFullReport[] =
    "<?xml version=\"1.0\"?>\n<report>\n"
    "<report_info><title>T</title><width>80</width></report_info>\n"
    "<page_header><company>ACME</company><page_no>1</page_no></page_header><page/>\n"
    "<detail><line><item>4000</item><text>Nuts &amp; bolts</text><amount>1.50</amount></line>"
    "<line><item>4001</item><amount>2</amount></line></detail>\n"
    "<page_header><company>ACME</company><page_no>2</page_no></page_header><page/>\n"
    "<detail><line><item>4002</item><text>Hardware</text><amount>3</amount></line></detail>\n"
    "<summary><count>3</count></summary>\n"
    "</report>\n";

TEST(FullRows, SectionsAndColumns) {
  std::vector<Section> sections;
  ASSERT_EQ(getXmlTree(std::string(VESTRA_VIEWER_FIXTURES) + "/full/invoices.xml", sections), "");
  ASSERT_GE(sections.size(), 2u);
  EXPECT_EQ(sections[0].path, "page_header");
  // Columns come in the order the fixture's page_header elements give them.
  EXPECT_EQ(sections[0].columns, (std::vector<std::string>{"company", "heading", "page_no"}));
  EXPECT_EQ(sections[1].path, "detail/line");
  EXPECT_EQ(sections[1].columns, (std::vector<std::string>{"item", "text", "amount"}));
}

TEST(FullRows, RowFilesOfEachFormat) {
  TempDir dir;
  const std::string xml = dir.write("r.xml", kFullReport);
  const std::string rows = dir.file("rExcel.txt");
  std::vector<Section> tree;
  ASSERT_EQ(getXmlTree(xml, tree), "");
  // Three sections: page_header, detail/line and summary.
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[2].path, "summary");

  FullSettings s;
  s.chosen = {Section{"page_header", {"page_no"}}, Section{"detail/line", {"item", "text"}},
              Section{"summary", {"count"}}};
  ASSERT_EQ(write_full_rows(xml, s, rows), "");
  // Each section writes its column-name row and then one data row per occurrence. The missing
  // <text> gives an empty cell, and "&amp;" comes back as "&".
  EXPECT_EQ(TempDir::read(rows),
            "<EXCELCOLUMNNAME><page_no>\n<EXCELDATA><1>\n<EXCELDATA><2>\n"
            "<EXCELCOLUMNNAME><item><text>\n"
            "<EXCELDATA><4000><Nuts & bolts>\n<EXCELDATA><4001><>\n<EXCELDATA><4002><Hardware>\n"
            "<EXCELCOLUMNNAME><count>\n<EXCELDATA><3>\n");

  s.merge_lines = true;
  s.field_names = false;
  ASSERT_EQ(write_full_rows(xml, s, rows), "");
  // Without name rows, the last page_no read is put before each later row: 1 before 4000 and 4001,
  // 2 before 4002 and before the summary count.
  EXPECT_EQ(TempDir::read(rows),
            "<EXCELDATA><1><4000><Nuts & bolts>\n<EXCELDATA><1><4001><>\n"
            "<EXCELDATA><2><4002><Hardware>\n<EXCELDATA><2><3>\n");
  // The section work files are gone.
  EXPECT_EQ(TempDir::read(section_file_name(rows, 0)), "");
  // The section index goes before ".txt" as "-N".
  EXPECT_EQ(section_file_name("/w/aExcel.txt", 2), "/w/aExcel-2.txt");
}

TEST(FullRows, BrokenXmlGivesMessageAndNoRows) {
  TempDir dir;
  const std::string xml = dir.write("r.xml", "<report><detail><line><a>1</a></line>");
  std::vector<Section> tree;
  EXPECT_NE(getXmlTree(xml, tree).find("Find errors. Method(getXmlTree"), std::string::npos);
  FullSettings s;
  s.chosen = {Section{"detail/line", {"a"}}};
  const std::string rows = dir.write("rows.txt", "old");
  EXPECT_NE(write_full_rows(xml, s, rows).find("Find error. Method(getDataForWindow"),
            std::string::npos);
  // The old rows content is gone even though the XML failed.
  EXPECT_EQ(TempDir::read(rows), "");
}

}  // namespace
}  // namespace repscope::excel
