// Report bundles: unpacking at the separator line (in any case, at real line
// starts only), writing and the round trip back to the same files, and the
// start that turns a bundle into a file-mode report with its exchange key.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "viewer/app/bundle_start.h"
#include "viewer/feed/exchange_key.h"
#include "viewer/report/bundle_file.h"

namespace repscope::app {
namespace {

using vestra::test::TempDir;

// The separator is copied into a std::string so the cases can build bundles with +.
const std::string kSep = report::kBundleSeparator;

TEST(Bundle, UnpacksAtTheSeparatorLine) {
  TempDir dir;
  const std::string long_line(200000, 'x');
  // A lower-case copy of the separator shows that the separator line is matched without regard to
  // case.
  std::string lower = kSep;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    const char* name;
    std::string bundle;
    std::string xsl;
    std::string xml;
  } cases[] = {
      {"plain", "<xsl>\n" + kSep + "\n<report/>\n", "<xsl>\n", "<report/>\n"},
      {"separator in lower case, text after it ignored", "a\n" + lower + " trailing\nb\nc", "a\n",
       "b\nc"},
      {"separator not at a line start", "<xsl>" + kSep + "\n<report/>\n",
       "<xsl>" + kSep + "\n<report/>\n", ""},
      {"the separator text inside a very long line",
       long_line + kSep + "\n" + kSep + "\n" + long_line, long_line + kSep + "\n", long_line},
      {"a short last line", "a\n" + kSep + "\nz", "a\n", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundle = dir.write("b.kvr", c.bundle);
    // An empty message() means the unpack succeeded; each case overwrites the same b.xml and
    // b.xsl.
    ASSERT_EQ(report::unpack_bundle(bundle, dir.file("b.xml"), dir.file("b.xsl")).message(), "");
    EXPECT_EQ(TempDir::read(dir.file("b.xsl")), c.xsl);
    EXPECT_EQ(TempDir::read(dir.file("b.xml")), c.xml);
  }
  // A bundle that does not exist fails with this fixed text and writes nothing.
  EXPECT_EQ(
      report::unpack_bundle(dir.file("none.kvr"), dir.file("b.xml"), dir.file("b.xsl")).message(),
      "Can't find kvr file.");
  // Here the stylesheet file is created first, then the report file cannot be created in a missing
  // directory.
  const std::string bundle = dir.write("c.kvr", "a\n" + kSep + "\nb\n");
  EXPECT_EQ(report::unpack_bundle(bundle, dir.file("no/dir/c.xml"), dir.file("c.xsl")).message(),
            "Can't create xml file " + dir.file("no/dir/c.xml") + ".");
  EXPECT_FALSE(std::filesystem::exists(dir.file("c.xsl"))) << "the half-written stylesheet goes";
}

TEST(Bundle, StartBecomesFileModeWithAKey) {
  TempDir dir;
  vestra::registry::Registry registry(vestra::registry::Locations::single(dir.file("reg")));
  const std::string bundle = dir.write(
      "Sales.KVR", "<xsl/>\n" + kSep + "\n<report><detail/><page/><detail/><page/></report>\n");
  // names_bundle accepts a command line whose argument is a quoted file path, and rejects one
  // already in the xml=...; form.
  ASSERT_TRUE(names_bundle("\"/p/repscope\" \"" + bundle + "\""));
  EXPECT_FALSE(names_bundle("\"/p/repscope\" xml=a.kvr;"));
  std::string line;
  // ProcessKvr unpacks the bundle beside itself, writes the exchange key stamped with the given
  // time, and fills line with the command line to run; an empty return means success.
  ASSERT_EQ(
      ProcessKvr("\"/p/repscope\" \"" + bundle + "\"", "/p/repscope", registry, 1700000000, line),
      "");
  // The program path is repeated before the attributes, and mode=FALSE marks a file-mode report.
  EXPECT_EQ(line, "\"/p/repscope\" \"/p/repscope\" xml=" + dir.file("Sales.xml") +
                      ";xsl=" + dir.file("Sales.xsl") + ";num=1;mode=FALSE;");
  EXPECT_EQ(TempDir::read(dir.file("Sales.xsl")), "<xsl/>\n");
  std::string total;
  ASSERT_TRUE(registry
                  .get_string(vestra::registry::Hive::CurrentUser, "Software\\REPSCOPE\\Sales",
                              "TOTALPAGE", total)
                  .ok());
  // The two page breaks in the report give two pages; END marks the count as complete.
  EXPECT_EQ(total, "2END");
  // An empty quoted path fails with this text, which ends in a space.
  EXPECT_EQ(ProcessKvr("\"/p/repscope\" \"\"", "/p/repscope", registry, 0, line),
            "Can't find kvr file ");
  const std::string broken = dir.write("Bad.kvr", "<xsl/>\n" + kSep + "\n<report>\n");
  // An unclosed report is caught after unpacking; rfind at position 0 checks only that the message
  // starts with the given text.
  EXPECT_EQ(ProcessKvr("\"/p/repscope\" \"" + broken + "\"", "/p/repscope", registry, 0, line)
                .rfind("Find error in file " + dir.file("Bad.xml"), 0),
            0u);
}

TEST(Bundle, WrittenBundlesUnpackIntoTheSameFiles) {
  TempDir dir;
  const std::string fixtures = VESTRA_VIEWER_FIXTURES;
  struct Case {
    const char* name;
    std::string xsl;
    std::string xml;
    // xsl_back differs from xsl only where writing adds a line break to the stylesheet's last
    // line.
    std::string xsl_back;  // what unpacking gives
  } cases[] = {
      {"the basic fixture", TempDir::read(fixtures + "/basic/stock.xsl"),
       TempDir::read(fixtures + "/basic/stock.xml"), TempDir::read(fixtures + "/basic/stock.xsl")},
      {"the full fixture", TempDir::read(fixtures + "/full/invoices.xsl"),
       TempDir::read(fixtures + "/full/invoices.xml"),
       TempDir::read(fixtures + "/full/invoices.xsl")},
      // Without the added line break the separator would end the stylesheet's
      // last line and the report would be lost on unpacking.
      {"a stylesheet without a last line break gets one", "<xsl/>", "<report/>\n", "<xsl/>\n"},
      {"CR LF lines and a report without a last line break", "<a/>\r\n<b/>\r\n",
       "<report>\r\n</report>", "<a/>\r\n<b/>\r\n"},
      {"lines far longer than a read piece", std::string(300000, 'x') + "\n",
       std::string(300000, 'y'), std::string(300000, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = dir.write("in.xml", c.xml);
    const std::string xsl = dir.write("in.xsl", c.xsl);
    ASSERT_EQ(report::write_bundle(xml, xsl, dir.file("r.kvr")).message(), "");
    ASSERT_EQ(
        report::unpack_bundle(dir.file("r.kvr"), dir.file("r.xml"), dir.file("r.xsl")).message(),
        "");
    EXPECT_EQ(TempDir::read(dir.file("r.xml")), c.xml);
    EXPECT_EQ(TempDir::read(dir.file("r.xsl")), c.xsl_back);
  }
}

// Each bad argument is refused with its own message before any bundle is created.
TEST(Bundle, WriteFailuresLeaveNoBundle) {
  TempDir dir;
  const std::string xml = dir.write("a.xml", "<report>" + std::string(300000, 'r') + "</report>");
  const std::string xsl = dir.write("a.xsl", "<xsl/>\n");
  const std::string kvr = dir.file("a.kvr");
  EXPECT_EQ(report::write_bundle(xml, xsl, "").message(), "Can't find kvr file.");
  EXPECT_EQ(report::write_bundle(xml, "", kvr).message(), "Can't find xslfile.");
  EXPECT_EQ(report::write_bundle(xml, dir.file("gone.xsl"), kvr).message(), "Can't find xslfile.");
  EXPECT_EQ(report::write_bundle(dir.file("gone.xml"), xsl, kvr).message(), "Can't find xmlfile.");
  EXPECT_EQ(report::write_bundle(xml, xsl, dir.file("no/dir/a.kvr")).message(),
            "Can't create file " + dir.file("no/dir/a.kvr") + " to write.");
  // A directory opens but cannot be read: the report's read fails mid-way.
  std::filesystem::create_directory(dir.file("d.xml"));
  // A directory can be opened but not read, so the failure comes from inside the copy, after the
  // bundle was started.
  EXPECT_EQ(report::write_bundle(dir.file("d.xml"), xsl, kvr).message(),
            "Can't open file " + dir.file("d.xml") + " to read.");
  EXPECT_FALSE(std::filesystem::exists(kvr));
  {
    // The 100000-byte file size cap makes writing the report of roughly 300 KB fail partway; it is
    // reported as a create failure, and the partial bundle must be gone afterwards.
    vestra::test::FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.applied());
    EXPECT_EQ(report::write_bundle(xml, xsl, kvr).message(),
              "Can't create file " + kvr + " to write.");
  }
  EXPECT_FALSE(std::filesystem::exists(kvr)) << "a bundle cut short is removed";
}

}  // namespace
}  // namespace repscope::app
