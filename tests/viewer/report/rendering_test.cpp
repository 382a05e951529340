// Rendering: the zoom declaration (also in the fixture reports' stylesheets
// and pages) and the rewrites' failure texts, heading ruler removal, the
// remembered zoom per report width, the page makers' fallbacks, and the wait
// page.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "viewer/report/derived_stylesheet.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/page_maker.h"
#include "viewer/report/stylesheet_rewrite.h"
#include "viewer/report/transform.h"
#include "viewer/report/wait_page.h"

namespace repscope::report {
namespace {

using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Registry;
using vestra::test::TempDir;

// A minimal stylesheet holding every anchor the rewrites look for: an upper-case STYLE block, an
// @media screen block with a body rule, a page_header template producing <h1>H</h1> and a detail
// template producing <pre>.
const char kStyle[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" indent=\"no\"/>\n"
    "<xsl:template match=\"/\"><html><head><STYLE>\n"
    "@media print { body { color: black; } }\n"
    "@media screen { p { margin: 0; } body { font-size: 9pt; } }\n"
    "</STYLE></head>\n"
    "<body>\n<xsl:apply-templates select=\"report/page_header|report/detail\"/></body></html>\n"
    "</xsl:template>\n"
    "<xsl:template match=\"/report/page_header\">\n<h1>H</h1>\n</xsl:template>\n"
    "<xsl:template match=\"/report/detail\">\n<pre><xsl:value-of select=\".\"/></pre>\n"
    "</xsl:template>\n"
    "</xsl:stylesheet>\n";

// setZoom inserts the declaration straight after the screen rule's "body {", so 95 percent gives
// "body {zoom: 0.95; font-size: 9pt; }"; the print block's body rule, which comes first, is left
// alone.
TEST(Zoom, DeclarationAfterTheScreenBodyRule) {
  TempDir dir;
  const std::string xsl = dir.write("r.xsl", kStyle);
  struct Case {
    int percent;
    const char* declaration;
  } cases[] = {
      {100, "zoom: 1.00;"}, {95, "zoom: 0.95;"}, {50, "zoom: 0.50;"}, {125, "zoom: 1.25;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    ASSERT_EQ(setZoom(xsl, dir.file("z.xsl"), c.percent).message(), "");
    const std::string out = TempDir::read(dir.file("z.xsl"));
    EXPECT_NE(out.find(std::string("body {") + c.declaration + " font-size: 9pt; }"),
              std::string::npos);
    // The output is exactly the input plus the declaration: for 125 percent "zoom: 1.25;" adds 11
    // bytes, so nothing else was added, dropped or reformatted.
    EXPECT_EQ(out.size(), std::string(kStyle).size() + std::string(c.declaration).size());
  }
}

// `text` with its one "zoom: 1.00;" replaced by `declaration`.
std::string with_declaration(std::string text, const std::string& declaration) {
  const std::string at_100 = "zoom: 1.00;";
  // Finding the baseline declaration, then searching again from one past it, makes sure it occurs
  // exactly once, so the replacement cannot land in the wrong spot.
  const std::size_t at = text.find(at_100);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(text.find(at_100, at + 1), std::string::npos) << "more than one declaration";
  // On a miss the text comes back unchanged, so the comparison that follows fails instead of
  // replace throwing on npos.
  if (at != std::string::npos) text.replace(at, at_100.size(), declaration);
  return text;
}

// The host's stylesheets of both kinds (the golden fixtures): a zoom step
// changes the declaration and nothing else, in the stylesheet and in the
// page the window shows with it. The form at 100 is a golden file.
TEST(Zoom, FixtureFormsDifferFromTheirFormAt100InTheDeclarationOnly) {
  struct Fixture {
    const char* report;  // below the fixtures folder, without ".xml" or ".xsl"
    StylesheetKind kind;
  } fixtures[] = {{"basic/stock", StylesheetKind::Basic}, {"full/invoices", StylesheetKind::Full}};
  struct Step {
    int percent;
    const char* declaration;
  } steps[] = {{75, "zoom: 0.75;"}, {125, "zoom: 1.25;"}};
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.report);
    TempDir dir;
    // The fixture path has no extension; the report and its stylesheet share the name, with .xml
    // and .xsl added.
    const std::string source = std::string(VESTRA_VIEWER_FIXTURES) + "/" + f.report;
    ReportHeading heading;
    PageIndex index;
    const std::string page = dir.file("page2.xml");
    // Page 2 is cut into a file of its own, so each stylesheet kind is tried on a real page body.
    ASSERT_EQ(buildXmlPages(true, heading, index, source + ".xml", page, 2, 2, 4).message(), "");
    // The 100 percent stylesheet and the page made with it are the baseline that each step is
    // compared against.
    ASSERT_EQ(setZoom(source + ".xsl", dir.file("zoom100.xsl"), 100).message(), "");
    ASSERT_EQ(transformPage(page, dir.file("zoom100.xsl"), dir.file("page100.html"), f.kind,
                            dir.file("eq"))
                  .message(),
              "");
    const std::string style_100 = TempDir::read(dir.file("zoom100.xsl"));
    const std::string page_100 = TempDir::read(dir.file("page100.html"));
    for (const Step& step : steps) {
      SCOPED_TRACE(step.percent);
      ASSERT_EQ(setZoom(source + ".xsl", dir.file("zoom.xsl"), step.percent).message(), "");
      // A step's stylesheet must equal the baseline with only the declaration swapped;
      // with_declaration also fails if the baseline holds more than one.
      EXPECT_EQ(TempDir::read(dir.file("zoom.xsl")), with_declaration(style_100, step.declaration));
      ASSERT_EQ(
          transformPage(page, dir.file("zoom.xsl"), dir.file("page.html"), f.kind, dir.file("eq"))
              .message(),
          "");
      // The transformed page carries the declaration too, so a zoom step alters the shown page in
      // that one spot and nowhere else.
      EXPECT_EQ(TempDir::read(dir.file("page.html")), with_declaration(page_100, step.declaration));
    }
  }
}

// Each case removes one anchor in the order setZoom needs them: a style tag, its end, an @media
// screen block, a body rule inside it, and the brace after body. Lower-case <style> counts as the
// tag here, while kStyle passes with upper-case STYLE, so the tag is matched without regard to
// case.
TEST(Zoom, FailuresLeaveNoDerivedFile) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    int percent;
    const char* message;
  } cases[] = {
      {"no style tag", "<a>@media screen body {}</a>", 100,
       "Can't create zoom-xsl file. (setzoom-2"},
      {"no style end", "<style>@media screen body {", 100, "Can't create zoom-xsl file. setzoom-3"},
      {"no screen block", "<style>body { x }</style>", 100,
       "Can't create zoom-xsl file. setzoom-4"},
      {"no body", "<style>@media screen { p {} }</style>", 100,
       "Can't create zoom-xsl file. (setzoom-5)"},
      {"no brace", "<style>@media screen body</style>{", 100,
       "Can't create zoom-xsl file. (setzoom-6)"},
      {"not a zoom step", kStyle, 97, "Can't create zoom xsl file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale derived file is planted before each call, so the check below shows that a failed
    // anchor search deletes it instead of leaving an old copy in place.
    dir.write("z.xsl", "stale");
    EXPECT_EQ(setZoom(dir.write("r.xsl", c.text), dir.file("z.xsl"), c.percent).message(),
              c.message);
    // The rejected percent 97 is left out of this check; only the anchor failures are shown to
    // remove the file.
    if (c.percent != 97) EXPECT_FALSE(std::filesystem::exists(dir.file("z.xsl")));
  }
  // A missing source gives an open failure naming its path, while an empty name fails with
  // setzoom-1 and names no path.
  EXPECT_EQ(setZoom(dir.file("gone.xsl"), dir.file("z.xsl"), 100).message(),
            "Can't open file " + dir.file("gone.xsl") + ". (setZoom)");
  EXPECT_EQ(setZoom("", dir.file("z.xsl"), 100).message(),
            "Can't create zoom-xsl file. (setzoom-1)");
}

// no_body has none of the templates or style text the rewrites anchor on, so each rewrite reports
// its own failure, while kStyle satisfies all of them.
TEST(Rewrites, MissingAnchorsAndBrokenResults) {
  TempDir dir;
  const std::string no_body = dir.write("nobody.xsl", "<xsl:stylesheet/>\n");
  const std::string xsl = dir.write("r.xsl", kStyle);
  const std::string out = dir.file("d.xsl");
  EXPECT_EQ(setPageWidthForFullXml(no_body, out).message(),
            "Can't create page width. Method(setPageWidthForFullXml)");
  EXPECT_EQ(setPageWidthForBasicXml(no_body, out).message(),
            "Can't create page width. Method(setPageWidthForBasicXml)");
  // The full kind needs a detail template for hold heading; this one has it.
  EXPECT_EQ(setHoldHeadingForFullXml(xsl, out, 0).message(), "");
  EXPECT_EQ(setHoldHeadingForFullXml(no_body, out, 0).message(),
            "Can't create hold heading page. Method(setHoldHeadingForFullXml)");
  // The basic kind's detail line starts with <pre and its heading with <h1>.
  EXPECT_EQ(setHoldHeadingForBasicXml(xsl, out, 0).message(), "");
  // The basic hold-heading rewrite of kStyle writes this width and position style into the output.
  EXPECT_NE(TempDir::read(out).find("width:158.4ex; position: relative"), std::string::npos);
  EXPECT_EQ(setPageWidthForBasicXml(xsl, out).message(), "");
  // The basic page-width rewrite adds an id and a class to kStyle's heading h1.
  EXPECT_NE(TempDir::read(out).find("<h1 id=\"PageHeader\" class=\"Page_header\">H</h1>"),
            std::string::npos);
  // A rewrite whose result is no longer well-formed is rejected.
  std::string broken = kStyle;
  // Crossing the tags to <h1>H</h2> keeps every anchor findable, but leaves the rewritten text not
  // well-formed.
  broken.replace(broken.find("<h1>H</h1>"), 10, "<h1>H</h2>");
  EXPECT_EQ(setPageWidthForFullXml(dir.write("b.xsl", broken), out).message(),
            "Can't create hold heading page. Method(setPageWidthForFullXml)");
  // out still held the result of the successful rewrite above, so its absence shows that a
  // rejected result also removes the earlier output.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(
      setPageWidthForFullXml(dir.file("gone.xsl"), out).message(),
      "Can't open and read file " + dir.file("gone.xsl") + ". Method(setPageWidthForFullXml)");
  // An output path inside a directory that does not exist gives the write failure, naming the full
  // output path.
  EXPECT_EQ(setHoldHeadingForFullXml(xsl, dir.file("no/dir/d.xsl"), 0).message(),
            "Can't open and write file " + dir.file("no/dir/d.xsl") +
                ". Method(setHoldHeadingForFullXml)");
}

// Only a ruler of exactly 72 '=' inside the H1 heading and directly before a pre end tag is
// removed, and that end tag is matched in upper case too. The rulers outside the heading, the one
// after Head that no end tag follows, and the 70-character one all stay.
TEST(HeadingRuler, OnlyTheRulerRightBeforeThePreEndGoes) {
  TempDir dir;
  const std::string ruler(72, '=');
  const std::string short_ruler(70, '=');
  const std::string html =
      dir.write("p.html", "<body>\n" + ruler + "\n</pre>\n<H1 id=\"x\"><pre>Head\n" + ruler +
                              "\nmore\n" + short_ruler + "\n</pre>\n" + ruler +
                              "\n</PRE>\n</h1>\n" + ruler + "\n</pre>\n");
  // The page is rewritten in place, with eq as a scratch file that is gone afterwards.
  ASSERT_EQ(removeEquals(html, dir.file("eq")).message(), "");
  // The ruler goes together with its line break, so </pre> and </PRE> end up on consecutive lines.
  EXPECT_EQ(TempDir::read(html), "<body>\n" + ruler + "\n</pre>\n<H1 id=\"x\"><pre>Head\n" + ruler +
                                     "\nmore\n" + short_ruler + "\n</pre>\n</PRE>\n</h1>\n" +
                                     ruler + "\n</pre>\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("eq")));
}

// Each test gets a registry stored in its own temporary directory, so remembered zooms never carry
// over from one test to another.
class RememberedZoom : public ::testing::Test {
 protected:
  TempDir dir_;
  Registry registry_{Locations::single(dir_.path())};
};

// Zooms are remembered per report width under kZoomKey. A first make_current for width 132 stores
// 100 for that width; save_zoom after apply_zoom(85) replaces it, so a new DerivedStylesheet for
// the same width starts at 85 and writes zoom: 0.85 into its copy.
TEST_F(RememberedZoom, DefaultPerWidthAndSavedAtClose) {
  const std::string xsl = dir_.write("r.xsl", kStyle);
  ReportHeader header;
  header.width = 132;
  header.kind = StylesheetKind::Full;
  {
    DerivedStylesheet s(registry_, xsl, dir_.file("zoom.xsl"));
    s.set_header(header);
    ASSERT_EQ(s.make_current().message(), "");
    std::string stored;
    EXPECT_TRUE(registry_.get_string(Hive::CurrentUser, kZoomKey, "132", stored).ok());
    EXPECT_EQ(stored, "100");
    EXPECT_EQ(s.in_use(), dir_.file("zoom.xsl"));
    ASSERT_EQ(s.apply_zoom(85).message(), "");
    s.save_zoom();
    // remove deletes the derived copy, while the saved zoom stays in the registry for the next
    // instance.
    s.remove();
    EXPECT_FALSE(std::filesystem::exists(dir_.file("zoom.xsl")));
  }
  DerivedStylesheet again(registry_, xsl, dir_.file("zoom.xsl"));
  again.set_header(header);
  ASSERT_EQ(again.make_current().message(), "");
  EXPECT_EQ(again.default_zoom(), 85);
  EXPECT_EQ(again.current_zoom(), 85);
  EXPECT_NE(TempDir::read(dir_.file("zoom.xsl")).find("zoom: 0.85;"), std::string::npos);
}

TEST_F(RememberedZoom, FailedPageWidthDefaultFallsBackTo100) {
  // This stylesheet has no page-heading template, so page width fails.
  std::string text = kStyle;
  text.erase(
      text.find("<xsl:template match=\"/report/page_header\">"),
      std::string("<xsl:template match=\"/report/page_header\">\n<h1>H</h1>\n</xsl:template>\n")
          .size());
  const std::string xsl = dir_.write("r.xsl", text);
  // Width 80 already has 200 stored, yet with page width failing make_current still succeeds and
  // both zooms read 100.
  ASSERT_TRUE(registry_.set_string(Hive::CurrentUser, kZoomKey, "80", "200").ok());
  ReportHeader header;
  header.width = 80;
  DerivedStylesheet s(registry_, xsl, dir_.file("zoom.xsl"));
  s.set_header(header);
  EXPECT_EQ(s.make_current().message(), "");
  EXPECT_EQ(s.default_zoom(), 100);
  EXPECT_EQ(s.current_zoom(), 100);
  // Invalid stored zooms are ignored.
  ASSERT_TRUE(registry_.set_string(Hive::CurrentUser, kZoomKey, "81", "97").ok());
  header.width = 81;
  DerivedStylesheet t(registry_, xsl, dir_.file("zoom2.xsl"));
  t.set_header(header);
  EXPECT_EQ(t.make_current().message(), "");
  EXPECT_EQ(t.default_zoom(), 100);
}

// When the zoom copy cannot be made, make_current returns the error, but the user's own stylesheet
// is put in use and the zoom reads 100.
TEST_F(RememberedZoom, StylesheetThatCannotBeZoomedIsUsedAsItIs) {
  const std::string xsl = dir_.write("r.xsl", "<style>no screen block</style>");
  DerivedStylesheet s(registry_, xsl, dir_.file("zoom.xsl"));
  EXPECT_EQ(s.make_current().message(), "Can't create zoom-xsl file. setzoom-4");
  EXPECT_EQ(s.in_use(), xsl);
  EXPECT_EQ(s.current_zoom(), 100);
}

// Builds a two-page Sales report, with page headers A and B and details one and two, and a page
// maker whose retry pause only counts.
class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    report_.source_xml =
        dir_.write("Sales.xml",
                   "<report><report_info><title>T</title></report_info>\n"
                   "<page_header>A</page_header><detail>one</detail><page/>\n"
                   "<page_header>B</page_header><detail>two</detail><page/>\n</report>\n");
    report_.report_xsl = dir_.write("Sales.xsl", kStyle);
    report_.names = make_page_file_names(dir_.path(), "Sales", dir_.file("Sales"), "TAG123");
    report_.known_pages = 2;
    // Retries call this hook instead of waiting, so the tests run without delay and can count how
    // many retries happened.
    maker_.set_retry_pause([this] { ++pauses_; });
  }

  TempDir dir_;
  Registry registry_{Locations::single(dir_.path())};
  OpenReport report_;
  // Members are built in declaration order, so registry_ and report_ exist before stylesheet_ and
  // maker_, which are handed them; moving these fields above those they use would hand over
  // objects not yet constructed.
  DerivedStylesheet stylesheet_{registry_, dir_.file("Sales.xsl"), dir_.file("TAG123zoom.xsl")};
  PageMaker maker_{report_, stylesheet_};
  int pauses_ = 0;
};

// Page 1 is made while the report is still growing; once finished is set, page 2 is made through
// the index, which records no more breaks than the two known pages and needs no retry.
TEST_F(Pages, FirstPageThenIndexedPages) {
  ASSERT_EQ(maker_.createFirstPageForWindow(1, 1).message(), "");
  EXPECT_NE(TempDir::read(report_.names.page_html).find("<pre>one</pre>"), std::string::npos);
  report_.finished = true;
  ASSERT_EQ(maker_.createOnePageForWindow(2).message(), "");
  EXPECT_NE(TempDir::read(report_.names.page_html).find("<pre>two</pre>"), std::string::npos);
  EXPECT_EQ(report_.index.breaks(), 2);  // never beyond the known page count
  EXPECT_EQ(pauses_, 0);
}

TEST_F(Pages, BadRangesAndPagesBeyondTheReport) {
  // Page numbers start at 1, and a first-page range whose start lies past its end is refused.
  EXPECT_EQ(maker_.createOnePageForWindow(0).message(),
            "Invalid page number. Method(createOnePageForWindow)");
  EXPECT_EQ(maker_.createFirstPageForWindow(2, 1).message(),
            "Invalid page number. Method(createFirstPageForWindow)");
  report_.finished = true;
  // The report claims six pages although the file holds two, so page 7 is asked of a cut that
  // cannot find it.
  report_.known_pages = 6;
  // The index cut cannot find page 7; only the parser's outcome is reported.
  EXPECT_EQ(maker_.createOnePageForWindow(7).message(),
            "Can't create page 7. Method(createOnePageForWindow)");
}

// A stylesheet that parses as XML but holds an unknown XSLT instruction fails on every attempt.
TEST_F(Pages, BrokenStylesheetIsRetriedThenReportedWithItsError) {
  dir_.write("Sales.xsl",
             "<xsl:stylesheet version=\"1.0\" "
             "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:bogus/>"
             "</xsl:stylesheet>");
  const std::string before = dir_.write("Salesold.html", "old");
  const std::string message = maker_.createFirstPageForWindow(1, 1).message();
  EXPECT_EQ(pauses_, 5);  // six attempts in all
  // rfind at position 0 checks that the message begins with the maker's line; the engine's own
  // text, which names bogus, follows after the line break.
  EXPECT_EQ(message.rfind("Can't create page 1. Method(createFirstPageForWindow)\n", 0), 0u)
      << message;
  EXPECT_NE(message.find("bogus"), std::string::npos) << message;
}

// The page is made with the derived copy of the stylesheet, but the copy is
// ours: a stylesheet that does not parse is reported under the user's file.
TEST_F(Pages, StylesheetThatDoesNotParseIsNamedAsTheUsersFile) {
  // Each keeps the screen body rule, so the zoom copy is made from it.
  const std::string style(kStyle);
  // Each text breaks the XML itself, one cut before the closing tag and one with crossed tags,
  // while keeping the body rule setZoom needs.
  const std::string cases[] = {
      style.substr(0, style.find("</xsl:stylesheet>")),                       // cut short
      std::string(style).replace(style.find("<h1>H</h1>"), 10, "<h1>H</b>"),  // tags crossed
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    dir_.write("Sales.xsl", text);
    const std::string message = maker_.createFirstPageForWindow(1, 1).message();
    // The zoom copy exists, so the failure comes from parsing it, yet the message names the user's
    // Sales.xsl and never the copy.
    EXPECT_TRUE(std::filesystem::exists(dir_.file("TAG123zoom.xsl")));
    EXPECT_NE(message.find(dir_.file("Sales.xsl")), std::string::npos) << message;
    EXPECT_EQ(message.find("zoom.xsl"), std::string::npos) << message;
  }
}

// The wait page is written with its fixed start, loading text and end, and a path inside a missing
// directory gives false.
TEST(WaitPage, ExactTextOrNothing) {
  TempDir dir;
  ASSERT_TRUE(write_wait_page(dir.file("w.html")));
  const std::string text = TempDir::read(dir.file("w.html"));
  EXPECT_EQ(text.substr(0, 35), "<HTML>\n<HEAD>\n<TITLE>XML View</TITL");
  EXPECT_NE(text.find("<b>Loading xml report...</b>"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 15), "</BODY>\n</HTML>");
  EXPECT_FALSE(write_wait_page(dir.file("no/dir/w.html")));
}

}  // namespace
}  // namespace repscope::report
