// Search in file mode as a table of fixture reports x texts x directions ->
// the pages found in turn and the marker on the search page; texts with
// markup characters; the search page's script; live mode through a scripted
// exchange.
#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/tools/tools_fixture.h"
#include "viewer/report/text_lines.h"
#include "viewer/tools/page_text.h"
#include "viewer/tools/report_search.h"

namespace repscope::tools {
namespace {

using test::OpenFixture;
using vestra::test::TempDir;
using D = SearchDirection;

// The pages a run of searches shows; 0 where it finished.
std::vector<int> run(ReportSearch& search, const std::string& text,
                     const std::vector<SearchDirection>& steps) {
  std::vector<int> pages;
  for (const SearchDirection d : steps) {
    const SearchOutcome out = search.find(d, text);
    EXPECT_NE(out.kind, SearchOutcome::Failed) << out.message;
    if (out.kind == SearchOutcome::Finished)
      EXPECT_EQ(out.message, "Finished searching the document.");
    pages.push_back(out.kind == SearchOutcome::Found ? out.page : 0);
  }
  return pages;
}

// The raw HTML inside the marker, or "" when there is none; there is at most one.
std::string marked(const std::string& html) {
  const std::size_t open = html.find(kFindMarkOpen);
  if (open == std::string::npos) return "";
  EXPECT_EQ(html.find(kFindMarkOpen, open + 1), std::string::npos);
  const std::size_t from = open + std::string(kFindMarkOpen).size();
  return html.substr(from, html.find(kFindMarkClose, from) - from);
}

TEST(ReportSearch, PagesFoundInTurnAndTheMarker) {
  struct Case {
    const char* folder;
    const char* name;
    const char* text;
    std::vector<SearchDirection> steps;
    std::vector<int> pages;
    const char* marked;  // the raw HTML the marker wraps on the last page found
  } cases[] = {
      {"basic",
       "stock",
       "hinges",
       {D::First, D::Next, D::Next, D::Next, D::Next},
       {1, 2, 3, 4, 0},
       "Hinges"},
      {"basic", "stock", "PAGE 4", {D::First, D::Previous, D::Next}, {4, 0, 0}, "PAGE 4"},
      {"basic", "stock", "lot00699", {D::Next, D::Next}, {2, 0}, "lot00699"},
      {"basic",
       "stock",
       "Washers",
       {D::First, D::Next, D::Next, D::Previous, D::Previous},
       {1, 2, 3, 2, 1},
       "Washers"},
      {"basic", "stock", "Washers", {D::First, D::Previous}, {1, 0}, "Washers"},
      // The title lives in the heading of every page file, not on a page.
      {"basic", "stock", "Sales", {D::First}, {0}, ""},
      {"full",
       "invoices",
       "consulting & support",
       {D::First, D::Next, D::Next},
       {2, 3, 0},
       "Consulting &amp; support"},
      {"full", "invoices", "4127", {D::First, D::Previous}, {4, 0}, "4127"},
      // In the page's data but not shown by the stylesheet: the page, unmarked.
      {"full", "invoices", "End of report", {D::First}, {4}, ""},
      {"full", "invoices", "<Q1>", {D::First}, {0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    OpenFixture f(c.folder, c.name, 4);
    ReportSearch search(*f.files);
    EXPECT_EQ(run(search, c.text, c.steps), c.pages);
    const std::string html = TempDir::read(search.names().page_html);
    EXPECT_EQ(marked(html), c.marked);
    if (*c.marked) {
      // The script comes right after the body tag, the marker after it.
      const std::size_t body = report::find_ci(html, "<body");
      const std::size_t script = html.find("<script");
      EXPECT_EQ(script, html.find('>', body) + 1);
      EXPECT_LT(script, html.find(kFindMarkOpen));
    }
  }
}

TEST(ReportSearch, TextsWithMarkupCharactersMatchThePageText) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<report><report_info><title>T</title></report_info>\n"
      "<detail>plain page</detail><page/>\n"
      "<detail>He said &quot;a &lt;b&gt; &amp; c&quot; it&apos;s</detail><page/>\n"
      "<detail><b>split</b>ting</detail>\n</report>\n";
  const std::string xsl =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body>"
      "<p><xsl:copy-of select=\"report/detail/node()\"/></p></body></html></xsl:template>"
      "</xsl:stylesheet>";
  OpenFixture f("", "quotes", 3, xml, xsl);
  ReportSearch search(*f.files);
  struct Case {
    const char* text;
    int page;
    const char* marked;
  } cases[] = {
      {"\"a <b> & c\"", 2, "\"a &lt;b&gt; &amp; c\""},
      {"it's", 2, "it's"},
      {"&amp;", 0, ""},  // the entity's own letters are no page text
      {"<b>", 2, "&lt;b&gt;"},
      {"splitting", 3, ""},  // found on the page; on screen it crosses a tag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SearchOutcome out = search.find(D::First, c.text);
    ASSERT_NE(out.kind, SearchOutcome::Failed) << out.message;
    EXPECT_EQ(out.kind == SearchOutcome::Found ? out.page : 0, c.page);
    if (c.page) EXPECT_EQ(marked(TempDir::read(search.names().page_html)), c.marked);
  }
  EXPECT_EQ(search.find(D::First, "").message, "Please enter search text.");
}

TEST(ReportSearch, AReportGoneFailsWithItsMessage) {
  OpenFixture f("basic", "stock", 4);
  ReportSearch search(*f.files);
  std::filesystem::remove(f.report.source_xml);
  const SearchOutcome out = search.find(D::First, "Hinges");
  EXPECT_EQ(out.kind, SearchOutcome::Failed);
  EXPECT_EQ(out.message, "Can't open file: " + f.report.source_xml + ". Mehtod(createXmlSearch)");
}

TEST(ReportSearch, ScriptOpensSectionsSwapsImagesAndScrolls) {
  const std::string script = search_page_script("http://images.example");
  EXPECT_NE(script.find("\"http://images.example/open.gif\""), std::string::npos);
  EXPECT_NE(script.find("\"http://images.example/close.gif\""), std::string::npos);
  EXPECT_NE(script.find("style.display = \"block\""), std::string::npos);
  EXPECT_NE(script.find("getElementById(\"Find1\")"), std::string::npos);
  // A location cannot end the script early or break out of its strings.
  const std::string odd = search_page_script("http://x/\"</script>");
  EXPECT_EQ(odd.find("</script>"), odd.rfind("</script>"));
  EXPECT_NE(odd.find("\\\"\\x3c/script>"), std::string::npos);
}

TEST(PageText, MarkupTextAndRawRanges) {
  EXPECT_EQ(markup_text("<a x=\"1>2\">A &amp; B</a><!-- <c> -->&lt;d&gt;"), "A & B<d>");
  const std::string html =
      "<p>x</p><script>var s = \"Find me\";</script><p>caf&eacute; Find ME</p>";
  const auto range = find_in_html_text(html, 0, "find me");
  ASSERT_TRUE(range);
  EXPECT_EQ(html.substr(range->begin, range->end - range->begin), "Find ME");
  const auto accent = find_in_html_text(html, 0, "f\xC3\xA9 f");
  ASSERT_TRUE(accent);
  EXPECT_EQ(html.substr(accent->begin, accent->end - accent->begin), "f&eacute; F");
}

// Live mode: the thin client delivers the pages; the first delivered page
// is remembered and the search ends when it comes again, at page 0 or
// without a file.
TEST(ReportSearch, LiveDeliveriesThroughTheExchange) {
  OpenFixture f("basic", "stock", 4);
  f.report.live = true;
  ASSERT_EQ(f.key->create(4, 1700000000), "");
  ReportSearch search(*f.files);
  bool posted = false;
  ASSERT_EQ(f.key->post_request(search_request(D::First, "Hinges"), posted), "");
  EXPECT_TRUE(posted);
  std::string request;
  ASSERT_TRUE(
      f.registry.get_string(vestra::registry::Hive::CurrentUser, f.key->path(), "Request", request)
          .ok());
  EXPECT_EQ(request, "FLAG=SEARCH;SBUF=find=first,text=Hinges;");
  EXPECT_EQ(search_request(D::Previous, "a"), "FLAG=SEARCH;SBUF=find=prev,text=a;");

  // The thin client's part: a page without the heading, and the reply.
  auto deliver = [&](int page, const std::string& body) {
    const std::string file = f.dir.write("recv" + std::to_string(page) + ".xml", body);
    using vestra::registry::Hive;
    EXPECT_TRUE(f.registry
                    .set_string(Hive::CurrentUser, f.key->path(), "Response",
                                "FLAG=SEND;FROMPAGE=" + std::to_string(page) +
                                    ";TOPAGE=" + std::to_string(page) + ";TMPFILE=" + file + ";")
                    .ok());
    EXPECT_TRUE(f.registry.set_string(Hive::CurrentUser, f.key->path(), "ResponseFlag", "1").ok());
    feed::Reply reply;
    bool ready = false;
    EXPECT_EQ(f.key->poll_reply(reply, ready), "");
    EXPECT_TRUE(ready);
    return delivered(reply);
  };
  const std::string page3 =
      "<page_header>PAGE 3</page_header><detail>\nA023 Hinges, 80mm\n</detail>\n</report>\n";
  search.start_live(D::First);
  SearchOutcome out = search.take_delivery(deliver(3, page3), "hinges");
  ASSERT_EQ(out.kind, SearchOutcome::Found) << out.message;
  EXPECT_EQ(out.page, 3);
  EXPECT_EQ(search.current_page(), 3);
  EXPECT_EQ(marked(TempDir::read(search.names().page_html)), "Hinges");
  EXPECT_TRUE(std::filesystem::exists(search.names().current_page_xml));
  // The same page again: the search came round.
  out = search.take_delivery(deliver(3, page3), "hinges");
  EXPECT_EQ(out.kind, SearchOutcome::Finished);
  EXPECT_EQ(out.message, "Finished searching the document.");
  EXPECT_EQ(search.take_delivery(std::nullopt, "hinges").kind, SearchOutcome::Finished);
  feed::Reply nothing{"FLAG=NOTFOUND;"};
  EXPECT_FALSE(delivered(nothing));
  search.remove_files();
  EXPECT_FALSE(std::filesystem::exists(search.names().current_page_xml));
}

}  // namespace
}  // namespace repscope::tools
