// Golden files: each fixture report (one of the basic kind, one of the full
// kind) must give exactly the page XML files, derived stylesheets and HTML
// pages under its expected/ folder, and xsltproc applying the same derived
// stylesheet to the same page must give the same document. Set
// VESTRA_UPDATE_GOLDEN=1 to rewrite the expected files after a reviewed change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/support/temp_dir.h"
#include "viewer/report/entities.h"
#include "viewer/report/page_counter.h"
#include "viewer/report/page_cutter.h"
#include "viewer/report/report_head.h"
#include "viewer/report/stylesheet_rewrite.h"
#include "viewer/report/transform.h"

namespace repscope::report {
namespace {

using vestra::test::TempDir;
namespace fs = std::filesystem;

const std::string kFixtures = VESTRA_VIEWER_FIXTURES;

bool updating() {
  const char* v = std::getenv("VESTRA_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

// Compares `actual` with the expected file, or rewrites that file.
void expect_golden(const std::string& expected_path, const std::string& actual) {
  if (updating()) {
    fs::create_directories(fs::path(expected_path).parent_path());
    FILE* f = std::fopen(expected_path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << expected_path;
    std::fwrite(actual.data(), 1, actual.size(), f);
    std::fclose(f);
    return;
  }
  ASSERT_TRUE(fs::exists(expected_path))
      << expected_path << " is missing; run with VESTRA_UPDATE_GOLDEN=1 and review it";
  EXPECT_EQ(TempDir::read(expected_path), actual) << "differs from " << expected_path;
}

// What the two engines legitimately write differently, taken out before the
// comparison: the case of the META tag name (Xalan writes it upper-case),
// characters written as named or numeric references (Xalan uses the HTML
// names, xsltproc numbers), and the final line end (Xalan writes none).
std::string normalise_engine_output(std::string html) {
  html = std::regex_replace(html, std::regex("<META "), "<meta ");
  // HTML names beyond Latin-1 that the fixtures use.
  html = std::regex_replace(html, std::regex("&euro;"), "&#8364;");
  html = decode_entities(html);
  while (!html.empty() && html.back() == '\n')
    html.pop_back();
  return html;
}

std::string run_xsltproc(const std::string& xsl, const std::string& xml, const std::string& out) {
  const std::string command = "xsltproc -o '" + out + "' '" + xsl + "' '" + xml + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "cannot start xsltproc";
  std::string messages;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p))
    messages += buffer;
  const int status = pclose(p);
  return status == 0 ? std::string() : "xsltproc failed: " + messages;
}

struct Fixture {
  const char* folder;
  const char* report;  // base name of the .xml and .xsl
  StylesheetKind kind;
  int pages;
};

class Golden : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    const Fixture& f = GetParam();
    source_ = fs::path(kFixtures) / f.folder;
    expected_ = source_ / "expected";
    xml_ = dir_.file(std::string(f.report) + ".xml");
    xsl_ = dir_.file(std::string(f.report) + ".xsl");
    fs::copy_file(source_ / (std::string(f.report) + ".xml"), xml_);
    fs::copy_file(source_ / (std::string(f.report) + ".xsl"), xsl_);
  }

  // Transforms with Xalan into the expected file `name`, and checks that
  // xsltproc gives the same document with the same stylesheet.
  void render_and_compare(const std::string& page_xml, const std::string& xsl,
                          const std::string& name) {
    SCOPED_TRACE(name);
    const std::string html = dir_.file(name);
    ASSERT_EQ(transformPage(page_xml, xsl, html, GetParam().kind, dir_.file("eq")).message(), "");
    const std::string ours = TempDir::read(html);
    expect_golden((expected_ / name).string(), ours);

    const std::string theirs_path = dir_.file("xsltproc-" + name);
    ASSERT_EQ(run_xsltproc(xsl, page_xml, theirs_path), "");
    if (GetParam().kind == StylesheetKind::Basic) {
      ASSERT_EQ(removeEquals(theirs_path, dir_.file("eq2")).message(), "");
    }
    EXPECT_EQ(normalise_engine_output(ours), normalise_engine_output(TempDir::read(theirs_path)));
  }

  TempDir dir_;
  fs::path source_;
  fs::path expected_;
  std::string xml_;
  std::string xsl_;
};

TEST_P(Golden, PagesStylesheetsAndHtml) {
  const Fixture& f = GetParam();
  int pages = 0;
  ReportHeader header;
  ASSERT_EQ(count_pages(xml_, pages, header).message(), "");
  ASSERT_EQ(pages, f.pages);
  EXPECT_EQ(header.kind, f.kind);

  // Page files: the index cut of the finished report; the sequential cut of
  // a growing report gives the same pages but the last.
  ReportHeading heading;
  PageIndex index;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string name = "page" + std::to_string(page) + ".xml";
    ASSERT_EQ(buildXmlPages(page == 1, heading, index, xml_, dir_.file(name), page, page, pages)
                  .message(),
              "");
    expect_golden((expected_ / name).string(), TempDir::read(dir_.file(name)));
    if (page < pages) {
      ReportHeading fresh;
      ASSERT_EQ(buildXmlPagesDuringRun(fresh, xml_, dir_.file("scan.xml"), page, page).message(),
                "");
      EXPECT_EQ(TempDir::read(dir_.file("scan.xml")), TempDir::read(dir_.file(name)));
    }
  }
  ASSERT_EQ(
      buildXmlPages(false, heading, index, xml_, dir_.file("pages2-3.xml"), 2, 3, pages).message(),
      "");
  expect_golden((expected_ / "pages2-3.xml").string(), TempDir::read(dir_.file("pages2-3.xml")));

  // Derived stylesheets.
  const bool basic = f.kind == StylesheetKind::Basic;
  struct Derived {
    const char* name;
    std::string message;
  } derived[] = {
      {"zoom100.xsl", setZoom(xsl_, dir_.file("zoom100.xsl"), 100).message()},
      {"zoom75.xsl", setZoom(xsl_, dir_.file("zoom75.xsl"), 75).message()},
      {"zoom125.xsl", setZoom(xsl_, dir_.file("zoom125.xsl"), 125).message()},
      {"width.xsl", basic ? setPageWidthForBasicXml(xsl_, dir_.file("width.xsl")).message()
                          : setPageWidthForFullXml(xsl_, dir_.file("width.xsl")).message()},
      {"hold.xsl",
       basic ? setHoldHeadingForBasicXml(xsl_, dir_.file("hold.xsl"), header.real_width).message()
             : setHoldHeadingForFullXml(xsl_, dir_.file("hold.xsl"), header.real_width).message()},
  };
  for (const Derived& d : derived) {
    SCOPED_TRACE(d.name);
    ASSERT_EQ(d.message, "");
    expect_golden((expected_ / d.name).string(), TempDir::read(dir_.file(d.name)));
  }

  // HTML pages: every page at zoom 100, page 2 in every other form, and a
  // two-page range.
  for (int page = 1; page <= pages; ++page) {
    render_and_compare(dir_.file("page" + std::to_string(page) + ".xml"), dir_.file("zoom100.xsl"),
                       "page" + std::to_string(page) + ".html");
  }
  for (const char* form : {"zoom75", "width", "hold"}) {
    render_and_compare(dir_.file("page2.xml"), dir_.file(std::string(form) + ".xsl"),
                       std::string("page2-") + form + ".html");
  }
  render_and_compare(dir_.file("pages2-3.xml"), dir_.file("zoom100.xsl"), "pages2-3.html");
}

INSTANTIATE_TEST_SUITE_P(Reports, Golden,
                         ::testing::Values(Fixture{"basic", "stock", StylesheetKind::Basic, 4},
                                           Fixture{"full", "invoices", StylesheetKind::Full, 4}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace repscope::report
