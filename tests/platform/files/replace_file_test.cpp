// Replacing a user's file: a failure at any step keeps the old file whole,
// leaves no temporary file behind and says what failed.
#include "platform/files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "tests/support/file_size_limit.h"
#include "tests/support/read_only_dir.h"
#include "tests/support/temp_dir.h"

namespace vestra::files {
namespace {

using test::TempDir;

// directory_iterator skips "." and "..". A count of 1 means only the replaced file remains and no
// temporary copy was left beside it.
std::size_t entries_in(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

TEST(ReplaceFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.write("settings.ini", "old contents\n");
  ::chmod(path.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(replace_file(path, "new\n", &error)) << error;
  EXPECT_EQ(TempDir::read(path), "new\n");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The replacement must carry the old file's 0640 mode, not the mode a newly created file would
  // get.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(ReplaceFile, ALinkIsFollowedAndStaysALink) {
  TempDir dir;
  const std::string real = dir.write("kept/site.INI", "old\n");
  const std::string link = dir.file("site.INI");
  // The path passed to replace_file is the link. Its target sits in a subdirectory.
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(replace_file(link, "new\n"));
  // The link itself must survive as a link, with the new contents landing in its target.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TempDir::read(real), "new\n");
}

TEST(ReplaceFile, FailuresKeepTheOldFileAndSayWhatFailed) {
  const std::string old_text = "old contents that must survive\n";
  // 64 KiB is sixteen times the 4096-byte limit below, so the write cannot finish under that
  // limit.
  const std::string big(64 * 1024, 'n');
  struct Case {
    const char* name;
    std::string expected;  // a phrase of the error
  } cases[] = {
      {"file-size limit (a full disk)", "cannot write"},
      {"read-only directory", "cannot create a file in its directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.write("view.dat", old_text);
    std::unique_ptr<test::FileSizeLimit> limit;
    std::unique_ptr<test::ReadOnlyDir> read_only;
    // The case's name picks which failure to arrange.
    if (std::string(c.name).find("limit") != std::string::npos) {
      limit = std::make_unique<test::FileSizeLimit>(4096);
      ASSERT_TRUE(limit->applied());
    } else {
      read_only = std::make_unique<test::ReadOnlyDir>(dir.path());
      // When the directory cannot be made read-only here, that case is skipped, not failed.
      if (!read_only->applied()) continue;
    }
    ReplacingFile file(path);
    // As callers do: every step is tried, the commit gives the outcome.
    static_cast<void>(file.open() && file.write(big));
    const bool ok = file.commit();
    // The limit and the read-only directory are lifted before the checks, so the test's own reads
    // and directory listing are not hit by them.
    limit.reset();
    read_only.reset();
    EXPECT_FALSE(ok);
    EXPECT_NE(file.error().find(c.expected), std::string::npos) << file.error();
    EXPECT_EQ(TempDir::read(path), old_text);
    EXPECT_EQ(entries_in(dir.path()), 1u) << "a temporary file was left behind";
  }
}

TEST(ReplaceFile, DiscardedWithoutCommitLeavesNothing) {
  TempDir dir;
  const std::string path = dir.write("report.html", "old");
  {
    // The object goes out of scope without commit. Its destruction must remove the half-written
    // copy and leave the old "old" in place.
    ReplacingFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("half a page"));
  }
  EXPECT_EQ(TempDir::read(path), "old");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace vestra::files
