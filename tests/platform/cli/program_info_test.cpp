// --help and --version: which command lines ask, and the real programs
// answering them with no display and no window.
#include "platform/cli/program_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/shell_output.h"
#include "tests/support/temp_dir.h"

namespace {

using vestra::cli::InfoRequest;

TEST(ProgramInfo, OnlyASoleInfoWordAsks) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest want;
  };
  const Case cases[] = {
      {{"--help"}, InfoRequest::Help},
      {{"--version"}, InfoRequest::Version},
      {{}, InfoRequest::None},
      {{"site.INI"}, InfoRequest::None},
      {{"-autologin"}, InfoRequest::None},
      {{"--HELP"}, InfoRequest::None},
      {{"--help", "x"}, InfoRequest::None},  // more than one word: the program's own rule
      {{"xml=a.xml;xsl=a.xsl;num=1;", "--version"}, InfoRequest::None},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args)
      joined += "[" + a + "]";
    EXPECT_EQ(vestra::cli::info_request(c.args), c.want) << joined;
  }
}

TEST(ProgramInfo, AnswersWriteTheTextOrNameAndVersion) {
  std::ostringstream help, version, none;
  EXPECT_TRUE(vestra::cli::answer_info_request({"--help"}, "prog", "Usage: prog\n", help));
  EXPECT_EQ(help.str(), "Usage: prog\n");
  EXPECT_TRUE(vestra::cli::answer_info_request({"--version"}, "prog", "", version));
  EXPECT_EQ(version.str(), std::string("prog ") + vestra::cli::version() + "\n");
  EXPECT_FALSE(vestra::cli::answer_info_request({"a.INI"}, "prog", "Usage", none));
  EXPECT_EQ(none.str(), "");
}

std::string program(const char* relative) {
  return std::string(VESTRA_BUILD_DIR) + "/" + relative;
}

// Without a display: a program that made its application object first would
// fail to find a platform, and one that read the word as its own argument
// would wait in a window or an error box instead of ending.
TEST(ProgramInfo, TheProgramsAnswerWithoutADisplay) {
  struct Case {
    const char* path;
    const char* name;
    const char* usage_start;
  };
  const Case cases[] = {
      {"client/app/veslink", "veslink", "Usage: veslink [INI-FILE | -autologin]"},
      {"viewer/app/repscope", "repscope", "Usage: repscope REPORT.kvr"},
      {"tools/vesreg/vesreg", "vesreg", "usage: vesreg query KEY [NAME]"},
  };
  // An empty registry that must stay empty: answering touches no settings.
  vestra::test::TempDir registry;
  const std::string no_display =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
      "VESTRA_REGISTRY_DIR='" +
      registry.path() + "' timeout 20 ";
  for (const Case& c : cases) {
    int status = -1;
    const std::string version = vestra::test::shell_output(
        no_display + "'" + program(c.path) + "' --version 2>&1", &status);
    EXPECT_EQ(status, 0) << c.name << ": " << version;
    EXPECT_EQ(version, std::string(c.name) + " " + vestra::cli::version() + "\n");
    const std::string help =
        vestra::test::shell_output(no_display + "'" + program(c.path) + "' --help 2>&1", &status);
    EXPECT_EQ(status, 0) << c.name << ": " << help;
    EXPECT_EQ(help.rfind(c.usage_start, 0), 0u) << help;
  }
  EXPECT_EQ(vestra::test::shell_output("ls -A '" + registry.path() + "'"), "");
}

}  // namespace
