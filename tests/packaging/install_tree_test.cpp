// The installed tree, made by `cmake --install` into a private directory
// with the package's prefix: every program where the others look for it,
// the commands on the PATH leading there, and the desktop, manual and
// terminfo files complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/shell_output.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class InstallTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new vestra::test::TempDir;
    int status = -1;
    install_log_ = vestra::test::shell_output("DESTDIR='" + dir_->path() +
                                                  "' '" VESTRA_CMAKE_COMMAND "' --install '" +
                                                  VESTRA_BUILD_DIR "' --prefix /usr 2>&1",
                                              &status);
    installed_ = status == 0;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string root(const std::string& path) { return dir_->path() + path; }
  static bool executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
  }
  void SetUp() override { ASSERT_TRUE(installed_) << install_log_; }

  static vestra::test::TempDir* dir_;
  static std::string install_log_;
  static bool installed_;
};

vestra::test::TempDir* InstallTree::dir_ = nullptr;
std::string InstallTree::install_log_;
bool InstallTree::installed_ = false;

// New Session starts DirPath/veslink/veslink, the client loads the bridge
// from the Util beside its own directory, the bridge starts repscope from
// there, and repscope starts the queue and the spreadsheet sink from its own
// directory: one tree serves them all.
TEST_F(InstallTree, TheProgramsFindEachOther) {
  const std::string lib = root("/usr/lib/vestra");
  for (const char* program :
       {"/veslink/veslink", "/Util/repscope", "/Util/vesxls", "/Util/queuekeeper"})
    EXPECT_TRUE(executable(lib + program)) << program;
  for (const char* file : {"/Util/librepscope.so", "/Util/open.gif", "/Util/close.gif"})
    EXPECT_TRUE(fs::is_regular_file(lib + file)) << file;
  // The commands on the PATH are relative links into the tree, so the tree
  // works wherever the package root is.
  struct Link {
    const char* command;
    const char* target;
  };
  for (const Link& l : {Link{"veslink", "../lib/vestra/veslink/veslink"},
                        Link{"repscope", "../lib/vestra/Util/repscope"}}) {
    const fs::path link = root("/usr/bin/") + l.command;
    ASSERT_TRUE(fs::is_symlink(link)) << l.command;
    EXPECT_EQ(fs::read_symlink(link).string(), l.target);
    EXPECT_TRUE(fs::equivalent(link, lib + "/" + std::string(l.target).substr(14))) << l.command;
  }
  EXPECT_TRUE(executable(root("/usr/bin/vesreg")));
  // Run through its link, the viewer still answers (its libraries found).
  int status = -1;
  EXPECT_EQ(vestra::test::shell_output(
                "env -u DISPLAY '" + root("/usr/bin/repscope") + "' --version 2>&1", &status),
            std::string("repscope ") + VESTRA_VERSION + "\n");
}

TEST_F(InstallTree, TheDemoCommandFindsItsHostAndClient) {
  EXPECT_TRUE(executable(root("/usr/bin/veslink-demo")));
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/vestra/demo/demo_host.py")));
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/vestra/demo/welcome.html")));
  EXPECT_FALSE(fs::exists(root("/usr/share/vestra/demo/__pycache__")));
  int status = -1;
  const std::string version = vestra::test::shell_output(
      "env -u DISPLAY '" + root("/usr/bin/veslink-demo") + "' --version 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version, std::string("veslink-demo ") + VESTRA_VERSION + "\n");
  // Without a display it says so instead of starting a host for nobody.
  const std::string no_display = vestra::test::shell_output(
      "env -u DISPLAY -u WAYLAND_DISPLAY '" + root("/usr/bin/veslink-demo") + "' 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(no_display.find("no display"), std::string::npos) << no_display;
}

TEST_F(InstallTree, DesktopManualAndTerminalFilesAreComplete) {
  for (const char* page : {"veslink", "repscope", "vesreg", "veslink-demo"}) {
    const std::string file = root("/usr/share/man/man1/") + page + ".1.gz";
    ASSERT_TRUE(fs::is_regular_file(file)) << page;
    const std::string text = vestra::test::shell_output("gzip -dc '" + file + "'");
    EXPECT_NE(text.find(std::string(".TH ")), std::string::npos) << page;
    EXPECT_NE(text.find(VESTRA_VERSION), std::string::npos) << page;
    EXPECT_EQ(text.find('@'), std::string::npos) << page << ": a placeholder left";
  }
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/terminfo/v/veslink")));
  for (const char* size : {"16x16", "32x32", "48x48", "256x256", "scalable"})
    for (const char* name : {"veslink", "repscope"}) {
      const std::string ext = std::string(size) == "scalable" ? ".svg" : ".png";
      EXPECT_TRUE(
          fs::is_regular_file(root("/usr/share/icons/hicolor/") + size + "/apps/" + name + ext))
          << size << " " << name;
    }
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/mime/packages/vestra-report.xml")));
  const std::string viewer_entry =
      vestra::test::TempDir::read(root("/usr/share/applications/vestra-repscope.desktop"));
  EXPECT_NE(viewer_entry.find("Exec=\"repscope\" %f"), std::string::npos) << viewer_entry;
  EXPECT_NE(viewer_entry.find("MimeType=application/x-vestra-report;"), std::string::npos);
  if (!vestra::test::shell_output("command -v desktop-file-validate").empty()) {
    int status = -1;
    const std::string said = vestra::test::shell_output(
        "desktop-file-validate '" + root("/usr/share/applications/veslink.desktop") + "' '" +
            root("/usr/share/applications/vestra-repscope.desktop") + "' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << said;
  }
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/doc/veslink/copyright")));
  EXPECT_TRUE(fs::is_regular_file(root("/usr/share/doc/veslink/changelog.gz")));
}

}  // namespace
