// Page files that cannot be written or read completely: a cut whose output
// stops part way, or whose source ends before the recorded break, must fail
// with the cutter's message instead of leaving a truncated page as success.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "viewer/report/page_cutter.h"

namespace repscope::report {
namespace {

using vestra::test::FileSizeLimit;
using vestra::test::TempDir;

const char kHead[] =
    "<?xml version=\"1.0\"?>\n"
    "<report><report_info><title>T</title></report_info>\n";

// Pages far larger than the pieces a copy moves at once, so that a limit can
// fall inside the heading, in the middle of the copy or in its last bytes.
std::string detail(char fill) {
  return "<detail>" + std::string(200 * 1024, fill) + "</detail>";
}

const std::string kReport = std::string(kHead) + detail('a') + "<page/>\n" + detail('b') +
                            "<page/>\n" + detail('c') + "\n</report>\n";

TEST(PageWriteFailure, OutputThatStopsPartWayIsAWriteFailure) {
  TempDir dir;
  const std::string source = dir.write("r.xml", kReport);
  const std::string received = dir.write("Sales.xml", detail('r') + "<page/>\n</report>\n");
  ReportHeading heading;
  ASSERT_EQ(read_report_heading(source, heading).message(), "");
  const std::string target = dir.file("page.xml");

  struct Cut {
    const char* name;
    std::string written;  // the file the cut writes
    std::function<std::string()> run;
    std::string message;  // when its file cannot be written completely
  } cuts[] = {
      {"a middle page through the index", target,
       [&] {
         ReportHeading h;
         PageIndex index;
         return buildXmlPages(true, h, index, source, target, 2, 2, 3).message();
       },
       "Can't open file: " + target + " to write. Mehtod(buildXmlPages)"},
      {"the last page through the index", target,
       [&] {
         ReportHeading h;
         PageIndex index;
         return buildXmlPages(true, h, index, source, target, 3, 3, 3).message();
       },
       "Can't open file: " + target + " to write. Mehtod(buildXmlPages)"},
      {"a page of a growing report", target,
       [&] {
         ReportHeading h;
         return buildXmlPagesDuringRun(h, source, target, 2, 2).message();
       },
       "Can't open file: " + target + " to write. Method(buildXmlPagesDuringRun)"},
      {"received pages given their heading", dir.file("Salestmp.xml"),
       [&] {
         std::string made;
         return createXmlWithHeader(heading, received, made).message();
       },
       "Can't create toFile. Method(createXmlWithHeader)"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    ASSERT_EQ(cut.run(), "");
    const std::uintmax_t whole = std::filesystem::file_size(cut.written);
    // In the heading, in the middle of the copy, and one byte short of the end.
    for (std::uintmax_t limit : {std::uintmax_t{20}, whole / 2, whole - 1}) {
      SCOPED_TRACE(limit);
      std::string message;
      {
        FileSizeLimit lowered(limit);
        ASSERT_TRUE(lowered.applied());
        message = cut.run();
      }
      EXPECT_EQ(message, cut.message);
    }
  }
}

TEST(PageWriteFailure, SourceShorterThanItsIndexIsAReadFailure) {
  TempDir dir;
  const std::string source = dir.write("r.xml", kReport);
  ReportHeading heading;
  PageIndex index;
  const std::string target = dir.file("page.xml");
  ASSERT_EQ(buildXmlPages(true, heading, index, source, target, 1, 2, 3).message(), "");
  ASSERT_EQ(index.breaks(), 2);
  // The report is cut short inside page 2 after the index has recorded where
  // page 2 ends: that end can no longer be reached.
  dir.write("r.xml", kReport.substr(0, kReport.find("bbbb") + 1000));
  EXPECT_EQ(buildXmlPages(false, heading, index, source, target, 2, 2, 3).message(),
            "Can not read file " + source);
}

}  // namespace
}  // namespace repscope::report
