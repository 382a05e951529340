// The HTML-to-text converter: a table of markup to lines (hidden elements,
// line rules, positioned text, entities, markup-like text), every case again
// fed in two pieces split at each position, a rendered page of the basic
// fixture back to its report text, and the file conversion's failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "viewer/text/html_text.h"

namespace repscope::text {
namespace {

namespace fs = std::filesystem;
using vestra::test::TempDir;

// The fixture root is a compile-time definition; the basic page test below reads its HTML page and
// its source XML from under it.
const std::string kFixtures = VESTRA_VIEWER_FIXTURES;

// One row of the markup table: name labels a failure, html is the input, and text is the expected
// output with every line, including the last, ended by '\n'.
struct Case {
  const char* name;
  const char* html;
  const char* text;
};

// Both the whole-string test and the split test use this table, so each case must also hold when
// the input arrives in two pieces.
const Case kCases[] = {
    {"head, title, style and script give no text",
     "<!DOCTYPE html><HTML><HEAD><TITLE>T &amp; x</TITLE><STYLE>\nb > i { x: 1 }\n</STYLE>"
     "</HEAD><BODY>\n<script>if (a<b) x = '</p>';</script>Text\n</BODY></HTML>\n",
     "Text\n"},
    {"layout-only lines vanish, the report's empty lines stay",
     "<body>\n<pre>\nA1\n\nA2\n</pre>\n<CENTER><TABLE>\n<tr><td>x</td><td>y</td></tr>\n"
     "</TABLE></CENTER>\n</body>\n",
     "A1\n\nA2\nx\ty\n"},
    {"<br> ends a line, once", "a<br>b<BR/>\nc<br><br>\nd", "a\nb\nc\n\nd\n"},
    {"entities decoded after the tags are gone",
     "<p>&lt;b&gt; &amp;amp; caf&eacute; &euro;5 &#153; &#233;&nbsp;x &bogus;</p>",
     "<b> &amp; caf\xC3\xA9 \xE2\x82\xAC"
     "5 \xE2\x84\xA2 \xC3\xA9 x &bogus;\n"},
    {"a '<' that opens no tag is text", "1 < 2 <3 <<b>x</b>", "1 < 2 <3 <x\n"},
    {"quoted '>' and comments", "<a title=\"x>y\">in</a><!-- <b>no</b> -->out<!---->!", "inout!\n"},
    {"positioned text at its column",
     "<div style=\"position:absolute;left:80px\">TEN</div>"
     "<span style='POSITION: ABSOLUTE; LEFT: 120PT'>TWENTY</span>\n"
     "<div style=\"margin-left:40px;position:absolute;left:2ch\">  two</div>\n",
     "          TEN       TWENTY\n  two\n"},
    {"positioned text never covers text already there",
     "ABCDEFGHIJKL<div style=\"position:absolute;left:40px\">X</div>\n", "ABCDEFGHIJKL X\n"},
    {"CR LF line ends", "a\r\nb\r\n", "a\nb\n"},
    {"table cells apart on their line",
     "<table><tr><td>4000</td><td> Hardware</td><th>x</th></tr>\n<tr><td>1</td></tr></table>",
     "4000\tHardware\tx\n1\n"},
    {"a last line without a line end", "<pre>last</pre>", "last\n"},
};

// html_to_text converts in one call, so this is the baseline the split test must reproduce
// exactly.
TEST(HtmlToText, TableOfMarkup) {
  for (const Case& c : kCases)
    EXPECT_EQ(html_to_text(c.html), c.text) << c.name;
}

TEST(HtmlToText, SameLinesForEverySplitOfTheInput) {
  for (const Case& c : kCases) {
    const std::string html = c.html;
    // The split point runs from 0 to size inclusive, so an empty first piece and an empty second
    // piece are both tried. Splits also land inside tags, comments, entities such as "&eacute;",
    // CR LF pairs and UTF-8 sequences.
    for (std::size_t at = 0; at <= html.size(); ++at) {
      std::string out;
      // Each line arrives without its line end; appending '\n' rebuilds the shape html_to_text
      // returns, so the two outputs compare directly. The callback returns true for every line.
      HtmlTextConverter converter([&out](std::string_view line) {
        out.append(line);
        out += '\n';
        return true;
      });
      ASSERT_TRUE(converter.feed(std::string_view(html).substr(0, at)));
      ASSERT_TRUE(converter.feed(std::string_view(html).substr(at)));
      // Text still pending when the input ends comes out only here, as in "<pre>last</pre>", which
      // has no line end but must still give "last\n".
      ASSERT_TRUE(converter.finish());
      // ASSERT ends the test at the first bad split, rather than reporting one failure for every
      // position after it.
      ASSERT_EQ(out, c.text) << c.name << ", split at " << at;
    }
  }
}

// The table implies 8 px, 6 pt, half an em and a twelfth of an inch per column, with a bare number
// read as px. Negative values clamp to column 0. Percent, auto, empty text and a value too large
// to hold give -1.
TEST(HtmlToText, LeftValuesToColumns) {
  struct Column {
    const char* value;
    long column;
  } cases[] = {{"80px", 10}, {" 84px", 11}, {"80", 10},     {"30pt", 5},  {"7ch", 7},
               {"2.5em", 5}, {"1in", 12},   {"0", 0},       {"-20px", 0}, {"50%", -1},
               {"auto", -1}, {"", -1},      {"1e300px", -1}};
  for (const Column& c : cases)
    EXPECT_EQ(left_to_column(c.value), c.column) << c.value;
}

// A rendered page of the basic fixture gives back the report's own lines:
// the heading (its ruler removed when the page was made) and the detail.
TEST(HtmlToText, BasicPageGivesItsReportText) {
  // The basic fixture's rendered second page is converted, and the result is compared with text
  // cut directly from the report XML.
  TempDir dir;
  const std::string txt = dir.file("page2.txt");
  ASSERT_TRUE(convert_html_file(kFixtures + "/basic/expected/page2.html", txt).ok());
  const std::string text = TempDir::read(txt);
  const std::string xml = TempDir::read(kFixtures + "/basic/stock.xml");
  // Searching for "<page_header>" from "PAGE 1" onward finds the heading that follows the first
  // page, which is page 2's heading.
  const auto header_at = xml.find("<page_header>", xml.find("PAGE 1"));
  const auto header_end = xml.find("</page_header>", header_at);
  // 13 is the length of "<page_header>", so only the heading's content is kept.
  const std::string header = xml.substr(header_at + 13, header_end - header_at - 13);
  // 9 is the length of "<detail>\n", so the detail starts on its first line, not on the empty line
  // after the tag.
  const auto detail_at = xml.find("<detail>\n", header_end) + 9;
  const std::string detail = xml.substr(detail_at, xml.find("</detail>", detail_at) - detail_at);
  EXPECT_EQ(text, header + "\n" + detail);
  // No '<' may remain, so no tag text from the page leaked into the output.
  EXPECT_EQ(text.find('<'), std::string::npos);
}

TEST(HtmlToText, FileFailuresLeaveNoPartialText) {
  TempDir dir;
  // The 200000-character line is larger than the 100000-byte limit set below, so writing it out
  // must stop part way.
  const std::string html = dir.write("p.html", "<pre>" + std::string(200000, 'x') + "\n</pre>\n");
  // Empty names are reported before any file is opened. A missing input is reported as a read
  // failure, and an output in a directory that does not exist as a write failure.
  EXPECT_EQ(convert_html_file("", dir.file("a.txt")).message(), "Can't find html file name.");
  EXPECT_EQ(convert_html_file(html, "").message(), "Can't find txt file name.");
  EXPECT_EQ(convert_html_file(dir.file("gone.html"), dir.file("a.txt")).message(),
            "Can't open " + dir.file("gone.html") + " to read.");
  EXPECT_EQ(convert_html_file(html, dir.file("no/dir/a.txt")).message(),
            "Can't open " + dir.file("no/dir/a.txt") + " to write.");
  {
    vestra::test::FileSizeLimit limit(100000);
    // Without this check, a limit that failed to apply would let the conversion succeed, and the
    // "Write failed." expectation would fail for the wrong reason.
    ASSERT_TRUE(limit.applied());
    EXPECT_EQ(convert_html_file(html, dir.file("cut.txt")).message(), "Write failed.");
  }
  // The check comes after the limit's scope ends, so the removal of the cut-short file is seen
  // with no limit in force.
  EXPECT_FALSE(fs::exists(dir.file("cut.txt"))) << "a cut-short text file is removed";
}

}  // namespace
}  // namespace repscope::text
