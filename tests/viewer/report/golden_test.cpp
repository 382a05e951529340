// Golden files: each fixture report (one of the basic kind, one of the full
// kind) must give exactly the page XML files, derived stylesheets and HTML
// pages under its expected/ folder, one behaviour per file, and xsltproc
// applying the same derived stylesheet to the same page must give the same
// document. Set VESTRA_UPDATE_GOLDEN=1 to rewrite the expected files after a
// reviewed change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/support/shell_output.h"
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
  int status = -1;
  const std::string messages = vestra::test::shell_output(command, &status);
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

  // The fixture's page count and kind, and its header values for the
  // hold-heading form.
  void count() {
    int pages = 0;
    ASSERT_EQ(count_pages(xml_, pages, header_).message(), "");
    ASSERT_EQ(pages, GetParam().pages);
    EXPECT_EQ(header_.kind, GetParam().kind);
  }

  // Pages from..to by the index cut into the work file `name`.
  void cut(ReportHeading& heading, PageIndex& index, int from, int to, const std::string& name) {
    ASSERT_EQ(
        buildXmlPages(from == 1, heading, index, xml_, dir_.file(name), from, to, GetParam().pages)
            .message(),
        "");
  }

  // The zoom form at 100, the page-width form and the hold-heading form of
  // the fixture's stylesheet, as work files named after them.
  void derive() {
    const bool basic = GetParam().kind == StylesheetKind::Basic;
    ASSERT_EQ(setZoom(xsl_, dir_.file("zoom100.xsl"), 100).message(), "");
    ASSERT_EQ((basic ? setPageWidthForBasicXml(xsl_, dir_.file("width.xsl"))
                     : setPageWidthForFullXml(xsl_, dir_.file("width.xsl")))
                  .message(),
              "");
    ASSERT_EQ((basic ? setHoldHeadingForBasicXml(xsl_, dir_.file("hold.xsl"), header_.real_width)
                     : setHoldHeadingForFullXml(xsl_, dir_.file("hold.xsl"), header_.real_width))
                  .message(),
              "");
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
  ReportHeader header_;
};

TEST_P(Golden, PageFiles) {
  ASSERT_NO_FATAL_FAILURE(count());
  // The index cut of the finished report; the sequential cut of a growing
  // report gives the same pages but the last.
  ReportHeading heading;
  PageIndex index;
  for (int page = 1; page <= GetParam().pages; ++page) {
    SCOPED_TRACE(page);
    const std::string name = "page" + std::to_string(page) + ".xml";
    ASSERT_NO_FATAL_FAILURE(cut(heading, index, page, page, name));
    expect_golden((expected_ / name).string(), TempDir::read(dir_.file(name)));
    if (page < GetParam().pages) {
      ReportHeading fresh;
      ASSERT_EQ(buildXmlPagesDuringRun(fresh, xml_, dir_.file("scan.xml"), page, page).message(),
                "");
      EXPECT_EQ(TempDir::read(dir_.file("scan.xml")), TempDir::read(dir_.file(name)));
    }
  }
  ASSERT_NO_FATAL_FAILURE(cut(heading, index, 2, 3, "pages2-3.xml"));
  expect_golden((expected_ / "pages2-3.xml").string(), TempDir::read(dir_.file("pages2-3.xml")));
}

// The zoom form at 100; the other zoom steps differ from it in their
// declaration only, which the rendering tests check on these fixtures.
TEST_P(Golden, DerivedStylesheets) {
  ASSERT_NO_FATAL_FAILURE(count());
  ASSERT_NO_FATAL_FAILURE(derive());
  for (const char* name : {"zoom100.xsl", "width.xsl", "hold.xsl"}) {
    SCOPED_TRACE(name);
    expect_golden((expected_ / name).string(), TempDir::read(dir_.file(name)));
  }
}

// Every page at zoom 100, page 2 in the page-width and hold-heading forms,
// and a two-page range.
TEST_P(Golden, RenderedPages) {
  ASSERT_NO_FATAL_FAILURE(count());
  ASSERT_NO_FATAL_FAILURE(derive());
  ReportHeading heading;
  PageIndex index;
  for (int page = 1; page <= GetParam().pages; ++page) {
    const std::string name = "page" + std::to_string(page);
    ASSERT_NO_FATAL_FAILURE(cut(heading, index, page, page, name + ".xml"));
    render_and_compare(dir_.file(name + ".xml"), dir_.file("zoom100.xsl"), name + ".html");
  }
  for (const char* form : {"width", "hold"}) {
    render_and_compare(dir_.file("page2.xml"), dir_.file(std::string(form) + ".xsl"),
                       std::string("page2-") + form + ".html");
  }
  ASSERT_NO_FATAL_FAILURE(cut(heading, index, 2, 3, "pages2-3.xml"));
  render_and_compare(dir_.file("pages2-3.xml"), dir_.file("zoom100.xsl"), "pages2-3.html");
}

INSTANTIATE_TEST_SUITE_P(Reports, Golden,
                         ::testing::Values(Fixture{"basic", "stock", StylesheetKind::Basic, 4},
                                           Fixture{"full", "invoices", StylesheetKind::Full, 4}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace repscope::report
