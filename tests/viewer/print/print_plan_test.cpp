// Job plans of the three modes, the small-HTML rule, the print process's
// command line and its split for starting, the private copies' counter.
#include "viewer/print/print_plan.h"

#include <gtest/gtest.h>

#include "viewer/print/print_command.h"

namespace repscope::print {
namespace {

using Jobs = std::vector<std::vector<int>>;

// Each job is a list of piece indices sent to one print job.
TEST(PrintPlan, JobsPerMode) {
  struct Case {
    PrintMode mode;
    int documents, copies;
    Jobs expected;
  } cases[] = {
      {PrintMode::Direct, 1, 1, {{0}}},
      {PrintMode::Direct, 1, 3, {{0}, {0}, {0}}},
      // Three copies of three pieces: 1, 2, 3, 1, 2, 3, 1, 2, 3.
      {PrintMode::Split, 3, 3, {{0}, {1}, {2}, {0}, {1}, {2}, {0}, {1}, {2}}},
      {PrintMode::Split, 2, 0, {{0}, {1}}},
      // One job: every copy appends the pieces again.
      {PrintMode::LocalPort, 3, 2, {{0, 1, 2, 0, 1, 2}}},
      {PrintMode::Split, 0, 3, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_jobs(c.mode, c.documents, c.copies), c.expected)
        << static_cast<int>(c.mode) << " " << c.documents << " " << c.copies;
  }
}

TEST(PrintPlan, SmallHtmlPrintsDirectAndSettingsRead) {
  // 9 KiB is small enough that even LocalPort prints directly.
  EXPECT_EQ(effective_mode(PrintMode::LocalPort, 9 * 1024), PrintMode::Direct);
  // The limit itself still counts as small; one byte more keeps Split.
  EXPECT_EQ(effective_mode(PrintMode::Split, kSmallPrintHtml), PrintMode::Direct);
  EXPECT_EQ(effective_mode(PrintMode::Split, kSmallPrintHtml + 1), PrintMode::Split);
  EXPECT_EQ(mode_from_setting(2), PrintMode::LocalPort);
  // Settings other than the known modes fall back to Direct.
  EXPECT_EQ(mode_from_setting(7), PrintMode::Direct);
  // A page count of zero or less per piece becomes 20.
  EXPECT_EQ(pages_per_piece(0), 20);
  EXPECT_EQ(pages_per_piece(-3), 20);
  EXPECT_EQ(pages_per_piece(15), 15);
}

TEST(PrintCommand, LineAndItsSplit) {
  PrintRequest r;
  r.program_path = "/opt/v/repscope";
  r.xml_copy = "/w/SalesP3ab.xml";
  r.xsl_copy = "/w/SalesP3ab.xsl";
  r.from_page = 2;
  r.to_page = 9;
  r.printer = "Office;2";
  r.copies = 3;
  r.layout = default_layout(false);
  r.layout.orientation = 2;
  r.layout.colour = true;
  const std::string line = print_command_line(r);
  // The program path appears twice, as the program and as its first argument. All settings follow
  // as one key=value; argument, and the printer name's ';' goes in unescaped.
  EXPECT_EQ(line,
            "\"/opt/v/repscope\" \"/opt/v/repscope\" xml=/w/SalesP3ab.xml;xsl=/w/SalesP3ab.xsl;"
            "fromPage=2;toPage=9;printerName=Office;2;copy=3;orien=2;fontname=Courier New;"
            "fontsize=6.7;lineheight=1.8;unit=0;left=12.5;right=12.5;top=10.0;bottom=10.0;"
            "colprint=1;");
  std::string program;
  std::vector<std::string> args;
  ASSERT_TRUE(split_command_line(line, program, args));
  EXPECT_EQ(program, "/opt/v/repscope");
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "/opt/v/repscope");
  // The rest of the line is one argument, spaces included.
  EXPECT_EQ(args[1], line.substr(line.find("xml=")));

  struct Case {
    std::string line, program;
    std::vector<std::string> args;
  } cases[] = {
      {"\"/a b/p\"", "/a b/p", {}},
      {"/p xml=x;y z;", "/p", {"xml=x;y z;"}},
      {"  \"/p\"   \"/p\"  ", "/p", {"/p"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(split_command_line(c.line, program, args)) << c.line;
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(args, c.args) << c.line;
  }
  // A blank line or an unclosed quote cannot be split.
  EXPECT_FALSE(split_command_line("   ", program, args));
  EXPECT_FALSE(split_command_line("\"/unclosed", program, args));
}

TEST(PrintCommand, PrivateCopies) {
  // Joins directory, base name, "P", counter, random part and extension.
  EXPECT_EQ(private_copy_name("/w", "Sales", 7, "Ab12Cd", ".xml"), "/w/SalesP7Ab12Cd.xml");
  int counter = 0;
  for (int i = 1; i <= 100; ++i) {
    counter = next_copy_counter(counter);
    EXPECT_EQ(counter, i);
  }
  // After 100 the counter wraps back to 0.
  EXPECT_EQ(next_copy_counter(counter), 0);
}

}  // namespace
}  // namespace repscope::print
