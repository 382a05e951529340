// ESC mft through the reader: temporary names in the TMP directory, named
// files truncated or appended, text and Base64 pieces, acknowledged writes,
// and which files go with their entry, their program and the session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "client/services/service_commands.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"
namespace fs = std::filesystem;

struct TransferFixture : ::testing::Test {
  vestra::test::TempDir dir, tmp;
  vestra::registry::Registry registry{vestra::registry::Locations::single(dir.path())};
  std::unique_ptr<LocalServices> services = std::make_unique<LocalServices>(registry);
  ProtocolHarness h{false};
  std::string old_tmp = std::getenv("TMP") ? std::getenv("TMP") : "";
  std::string prefix = tmp.path() + "/cli" + std::to_string(::getpid()) + "_";
  TransferFixture() {
    setenv("TMP", tmp.path().c_str(), 1);
    service_commands::install(h.in.routes, *services);
    h.feed(ESC "mpi1P\r");
    h.take();
  }
  ~TransferFixture() override {
    if (old_tmp.empty()) {
      unsetenv("TMP");
    } else {
      setenv("TMP", old_tmp.c_str(), 1);
    }
  }
  std::vector<std::string> run(const std::string& bytes) {
    h.feed(bytes);
    return h.take();
  }
  std::vector<std::string> temp_files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path()))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TransferFixture, TemporaryFileNamedWrittenAndAnswered) {
  EXPECT_EQ(run(ESC "mft3I1F;report.csv\r"), std::vector<std::string>{});
  EXPECT_EQ(run(ESC "mft3I7F\r"), std::vector<std::string>{"reply \\enr;" + prefix + "1.csv\\r"});
  // Text (a line feed arrives as CR LF, as in every command string), Base64
  // (of "b,2\r\n") and a file item, which writes nothing.
  EXPECT_EQ(run(ESC "mft3I8F;t,a,1\n\r" ESC "mft3I9F;e,YiwyDQo=\r" ESC "mft3I8F;f,/etc/passwd\r"),
            std::vector<std::string>{});
  EXPECT_EQ(run(ESC "mft3I18F;t,c\r"), std::vector<std::string>{"reply \\enr0S\\r"});
  EXPECT_EQ(run(ESC "mft3I4F\r"), std::vector<std::string>{});
  EXPECT_EQ(vestra::test::TempDir::read(prefix + "1.csv"), "a,1\r\nb,2\r\nc");
  // Closed: further writes do nothing, but are still acknowledged.
  EXPECT_EQ(run(ESC "mft3I19F;t,lost\r"), std::vector<std::string>{"reply \\enr0S\\r"});
  EXPECT_EQ(vestra::test::TempDir::read(prefix + "1.csv"), "a,1\r\nb,2\r\nc");
  // A string without an extension gives a name without one; a drawn name
  // that exists already is passed over.
  tmp.write("cli" + std::to_string(::getpid()) + "_2", "someone else's");
  EXPECT_EQ(run(ESC "mft4I1F;dir.x/noext\r" ESC "mft4I7F\r"),
            std::vector<std::string>{"reply \\enr;" + prefix + "3\\r"});
  EXPECT_EQ(vestra::test::TempDir::read(prefix + "2"), "someone else's");
}

TEST_F(TransferFixture, NamedFilesTruncateAppendAndReopen) {
  const std::string out = dir.write("out.txt", "old contents");
  run(ESC "mft1I2F;" + out + "\r" ESC "mft1I8F;t,new\r");
  EXPECT_EQ(vestra::test::TempDir::read(out), "new");
  run(ESC "mft1I3F;" + out + "\r" ESC "mft1I8F;t,+more\r");
  EXPECT_EQ(vestra::test::TempDir::read(out), "new+more");
  run(ESC "mft1I10F\r" ESC "mft1I8F;t,again\r");
  EXPECT_EQ(vestra::test::TempDir::read(out), "again");
  // Backslashes are separators too.
  std::string backslashed = dir.file("sub.txt");
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  run(ESC "mft2I2F;" + backslashed + "\r" ESC "mft2I8F;t,x\r" ESC "mft2I11F\r");
  EXPECT_EQ(vestra::test::TempDir::read(dir.file("sub.txt")), "x");
  EXPECT_EQ(run(ESC "mft2I7F\r"), std::vector<std::string>{"reply \\enr\\r"});
}

TEST_F(TransferFixture, FailedOpensLeaveAnEntryThatWritesNothing) {
  const std::string bad = dir.file("no/such/dir/x.txt");
  EXPECT_EQ(run(ESC "mft1I2F;" + bad + "\r" ESC "mft1I18F;t,x\r" ESC "mft1I7F\r"),
            (std::vector<std::string>{"reply \\enr0S\\r\\enr;" + bad + "\\r"}));
  EXPECT_FALSE(fs::exists(bad));
  // Over-long names are not opened; entry 0 is no entry; unknown F does nothing.
  const std::string long_name = dir.path() + "/" + std::string(260, 'n');
  EXPECT_EQ(run(ESC "mft1I2F;" + long_name + "\r" ESC "mft1I8F;t,x\r"), std::vector<std::string>{});
  EXPECT_EQ(run(ESC "mft0I1F;a.csv\r" ESC "mft0I7F\r" ESC "mft1I6F\r" ESC "mft1I99F\r"),
            std::vector<std::string>{"reply \\enr\\r"});
  EXPECT_TRUE(temp_files().empty());
}

// A full disk in the middle of a transfer: the host's acknowledgements go on
// unchanged, the user is told once which file failed, and no later piece is
// written after the gap.
TEST_F(TransferFixture, WriteThatDoesNotReachTheDiskIsToldOnceAndEndsTheFile) {
  const std::string out = dir.file("export.csv");
  vestra::test::ScriptedMessages boxes;
  std::vector<std::string> replies;
  {
    vestra::test::FileSizeLimit limit(8);
    ASSERT_TRUE(limit.applied());
    replies =
        run(ESC "mft1I2F;" + out +
            "\r" ESC "mft1I18F;t,0123456789\r" ESC "mft1I18F;t,more\r" ESC "mft1I19F;e,YWJj\r");
  }
  EXPECT_EQ(replies, (std::vector<std::string>{"reply \\enr0S\\r\\enr0S\\r\\enr0S\\r"}));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "VESTRA-Nu Thin Client");
  EXPECT_EQ(boxes.shown()[0].text, "Can't write '" + out + "'\nFile too large");
  EXPECT_EQ(vestra::test::TempDir::read(out), "01234567");
  // The entry stays: the host can still ask for its name.
  EXPECT_EQ(run(ESC "mft1I7F\r"), std::vector<std::string>{"reply \\enr;" + out + "\\r"});
}

TEST_F(TransferFixture, TemporaryFilesGoWithTheirEntryProgramAndSession) {
  const std::string p = "cli" + std::to_string(::getpid()) + "_";
  // Entry 1 deleted with F 5; entry 2 kept by F 11; entry 3 reused, so its
  // first file is left over but still the program's.
  run(ESC "mft1I1F;a.csv\r" ESC "mft2I1F;b.csv\r" ESC "mft3I1F;c.csv\r" ESC "mft3I1F;d.csv\r");
  EXPECT_EQ(temp_files(),
            (std::vector<std::string>{p + "1.csv", p + "2.csv", p + "3.csv", p + "4.csv"}));
  run(ESC "mft1I5F\r" ESC "mft2I11F\r");
  EXPECT_EQ(temp_files(), (std::vector<std::string>{p + "2.csv", p + "3.csv", p + "4.csv"}));
  // The same entry number of another program is another file.
  run(ESC "mpi2P\r" ESC "mft3I1F;e.csv\r");
  h.take();
  run(ESC "mpd1P\r");
  EXPECT_EQ(temp_files(), (std::vector<std::string>{p + "2.csv", p + "5.csv"}));
  h.in.session_closed();
  EXPECT_EQ(temp_files(), std::vector<std::string>{p + "2.csv"});
  // And whatever is open when the client ends.
  h.feed(ESC "mpi3P\r" ESC "mft1I1F;f.csv\r");
  EXPECT_EQ(temp_files().size(), 2u);
  h.in.routes = GuiRoutes{};
  services.reset();
  EXPECT_EQ(temp_files(), std::vector<std::string>{p + "2.csv"});
}

}  // namespace
}  // namespace veslink::test
