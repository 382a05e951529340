// Save As: the format by extension in any case, each format's file (the XML
// byte for byte, every page in the web page, the report's lines in the
// text), live deliveries, and failures that keep the user's old file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_size_limit.h"
#include "tests/viewer/tools/tools_fixture.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/save_report.h"

namespace repscope::tools {
namespace {

namespace fs = std::filesystem;
using test::OpenFixture;
using vestra::test::TempDir;

// The format comes from the last extension alone, compared without regard to case. "e.html.bak" is
// Unknown, and so is a bare "html" with no dot.
TEST(SaveReport, FormatByExtensionInAnyCase) {
  struct Case {
    const char* path;
    SaveFormat format;
  } cases[] = {{"a.html", SaveFormat::Html},       {"A.HTM", SaveFormat::Html},
               {"b.Xml", SaveFormat::Xml},         {"c.TXT", SaveFormat::Text},
               {"d.doc", SaveFormat::Unknown},     {"html", SaveFormat::Unknown},
               {"e.html.bak", SaveFormat::Unknown}};
  for (const Case& c : cases)
    EXPECT_EQ(save_format_for(c.path), c.format) << c.path;
  EXPECT_STREQ(loading_text(SaveFormat::Html), "Loading Html Pages ...");
  EXPECT_STREQ(loading_text(SaveFormat::Xml), "Loading Xml Pages ...");
  EXPECT_STREQ(loading_text(SaveFormat::Text), "Loading Text Pages ...");
  // Pages 1 to 57 are asked for in the exchange's FLAG/FROMPAGE/TOPAGE form.
  EXPECT_EQ(get_pages_request(1, 57), "FLAG=GET;FROMPAGE=1;TOPAGE=57;");
}

TEST(SaveReport, EveryFormatHoldsTheWholeReport) {
  OpenFixture f("basic", "stock", 4);
  const std::string xml = TempDir::read(f.report.source_xml);
  // The format is passed in, so the upper-case "o.XML" name plays no part; the saved XML must
  // equal the source byte for byte.
  ASSERT_EQ(
      save_report(SaveFormat::Xml, *f.files, f.report.source_xml, f.dir.file("o.XML")).message(),
      "");
  EXPECT_EQ(TempDir::read(f.dir.file("o.XML")), xml);

  ASSERT_EQ(
      save_report(SaveFormat::Html, *f.files, f.report.source_xml, f.dir.file("o.htm")).message(),
      "");
  const std::string html = TempDir::read(f.dir.file("o.htm"));
  // Each search starts where the previous page was found, so the pages must appear in order. Once
  // a page is missing, at becomes npos and every later page fails too.
  std::size_t at = 0;
  for (const char* page : {"PAGE 1", "PAGE 2", "PAGE 3", "PAGE 4"}) {
    at = html.find(page, at);
    EXPECT_NE(at, std::string::npos) << page << " in order";
  }
  EXPECT_EQ(html.find("========"), std::string::npos) << "the heading rulers are gone";
  // Saving as HTML goes through the print HTML file, which must be gone once the save finishes.
  EXPECT_FALSE(fs::exists(f.report.names.print_html)) << "the print HTML is not left behind";

  ASSERT_EQ(
      save_report(SaveFormat::Text, *f.files, f.report.source_xml, f.dir.file("o.txt")).message(),
      "");
  const std::string text = TempDir::read(f.dir.file("o.txt"));
  EXPECT_EQ(text.find('<'), std::string::npos);
  // Every detail line of the report, in order.
  at = 0;
  // Each detail line in the fixture starts with "A0". The substring runs from after its leading
  // newline through its own trailing newline. Each line must then appear, in order, later in the
  // text than the one before.
  for (std::size_t line = xml.find("\nA0"); line != std::string::npos;
       line = xml.find("\nA0", line + 1)) {
    const std::string item = xml.substr(line + 1, xml.find('\n', line + 1) - line);
    at = text.find(item, at);
    ASSERT_NE(at, std::string::npos) << item;
  }
  // The first line of the text must be page 1's heading, spacing included.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "ACME WHOLESALE                 STOCK REPORT                         PAGE 1");
}

// Three old files, one for each format, sit in keep/. Every failed save below must leave them
// unchanged and add nothing beside them.
TEST(SaveReport, FailuresKeepTheOldFileAndLeaveNoPartialOne) {
  OpenFixture f("full", "invoices", 4);
  const std::string old = f.dir.write("keep/old.txt", "the user's old file\n");
  for (const char* name : {"old.xml", "old.html"})
    f.dir.write(std::string("keep/") + name, "the user's old file\n");
  // The count must be exactly 3, so a partial or temporary file left in keep/ fails the test even
  // when the old files are intact.
  auto only_old_files = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(f.dir.file("keep"))) {
      ++n;
      EXPECT_EQ(TempDir::read(e.path()), "the user's old file\n") << e.path();
    }
    EXPECT_EQ(n, 3) << "no partial file beside them";
  };
  {
    // Writes stop part way: the report is larger than the limit.
    vestra::test::FileSizeLimit limit(4000);
    ASSERT_TRUE(limit.applied());
    // The format comes from each target's extension, so all three save paths meet the size limit.
    for (const char* name : {"old.xml", "old.html", "old.txt"}) {
      const std::string target = f.dir.file(std::string("keep/") + name);
      const report::ReportError error =
          save_report(save_format_for(target), *f.files, f.report.source_xml, target);
      EXPECT_TRUE(error.failed()) << name;
    }
  }
  only_old_files();
  // The report file deleted before saving.
  fs::remove(f.report.source_xml);
  for (const char* name : {"old.xml", "old.html", "old.txt"}) {
    const std::string target = f.dir.file(std::string("keep/") + name);
    EXPECT_EQ(save_report(save_format_for(target), *f.files, f.report.source_xml, target).message(),
              "Can't open file " + f.report.source_xml + " to read.")
        << name;
  }
  only_old_files();
  // A target directory that is not there.
  OpenFixture g("basic", "stock", 4);
  const std::string nowhere = g.dir.file("no/dir/r.xml");
  // A missing directory is worded differently by the two save paths: "Can't create file" for XML
  // and "Can't open" for text.
  EXPECT_EQ(save_report(SaveFormat::Xml, *g.files, g.report.source_xml, nowhere).message(),
            "Can't create file " + nowhere + " to write.");
  const std::string nowhere_txt = g.dir.file("no/dir/r.txt");
  EXPECT_EQ(save_report(SaveFormat::Text, *g.files, g.report.source_xml, nowhere_txt).message(),
            "Can't open " + nowhere_txt + " to write.");
}

TEST(SaveReport, LiveDeliveryGetsItsHeadingFirst) {
  OpenFixture f("full", "invoices", 4);
  f.report.live = true;
  // The delivered file holds only a page's header and detail, with no XML declaration and no
  // report_info, as the thin client sends it.
  const std::string received = f.dir.write(
      "work/invoices.xml",
      "<page_header><page_no>9</page_no></page_header><detail><line><item>9000</item>"
      "<text>Delivered &amp; late</text><amount>1.00</amount></line></detail>\n</report>\n");
  ASSERT_EQ(save_received(SaveFormat::Xml, *f.files, received, f.dir.file("live.xml")).message(),
            "");
  const std::string saved = TempDir::read(f.dir.file("live.xml"));
  // rfind at position 0 returns 0 only when the saved file starts with "<?xml". So the declaration
  // and the fixture's title must have been put before the delivered page.
  EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
  EXPECT_NE(saved.find("<report_info><title>Invoices"), std::string::npos);
  EXPECT_NE(saved.find("<item>9000</item>"), std::string::npos);
  ASSERT_EQ(save_received(SaveFormat::Text, *f.files, received, f.dir.file("live.txt")).message(),
            "");
  EXPECT_NE(TempDir::read(f.dir.file("live.txt")).find("Delivered & late"), std::string::npos);
  // The combined file made in work/ for the conversion must not outlive the save.
  EXPECT_FALSE(fs::exists(f.dir.file("work/invoicestmp.xml"))) << "the made file is removed";
}

}  // namespace
}  // namespace repscope::tools
