// Broken storage under the registry: damaged hive files, a hive another
// process keeps locked, a directory that cannot be written. Each failure
// names the hive's file, and no failure changes a byte of what was stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/registry/registry.h"
#include "tests/support/read_only_dir.h"
#include "tests/support/temp_dir.h"

namespace vestra::registry {
namespace {

using test::TempDir;

constexpr Hive kHkcu = Hive::CurrentUser;
constexpr const char* kKey = "Software\\VESTRA\\Settings";

// A hive of many pages (so that a cut or overwritten middle hits data, not
// only free space), closed so that everything is in the main file.
std::string make_hive(const TempDir& dir) {
  Registry reg{Locations::single(dir.path())};
  for (int i = 0; i < 300; ++i) {
    EXPECT_TRUE(
        reg.set_string(kHkcu, kKey, "value" + std::to_string(i), std::string(400, 'a' + i % 26))
            .ok());
  }
  return reg.database_path(kHkcu);
}

void overwrite(const std::string& path, std::uintmax_t from, std::uintmax_t length) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(from));
  f << std::string(length, '\x5a');
}

TEST(RegistryStorage, DamagedHiveIsNamedAndNeverWritten) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p) << std::string(50000, 'x'); }},
      {"cut in half",
       [](const std::string& p) {
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       }},
      {"garbage over the middle pages",
       [](const std::string& p) {
         const auto size = std::filesystem::file_size(p);
         overwrite(p, size / 3, size / 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = make_hive(dir);
    c.damage(path);
    const std::string damaged = TempDir::read(path);

    Registry reg{Locations::single(dir.path())};
    // Reading may still find what the damage spared; writing never happens.
    Result write = reg.set_string(kHkcu, kKey, "interface", "telnet,other");
    ASSERT_TRUE(write.failed());
    EXPECT_NE(write.error.find(path), std::string::npos) << write.error;
    Result del = reg.delete_value(kHkcu, kKey, "value1");
    ASSERT_TRUE(del.failed());
    EXPECT_NE(del.error.find(path), std::string::npos) << del.error;
    std::vector<Value> values;
    Result read = reg.list_values(kHkcu, kKey, values);
    if (read.failed()) {
      EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
    }
    EXPECT_TRUE(TempDir::read(path) == damaged) << "the damaged file was changed";
  }
}

// Another process in the middle of a long write transaction.
class LockedHive : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry reg{Locations::single(dir.path())};
    ASSERT_TRUE(reg.set_string(kHkcu, kKey, "interface", "telnet,before").ok());
    ASSERT_EQ(sqlite3_open(reg.database_path(kHkcu).c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE reg_keys SET written = written",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void TearDown() override {
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }
  TempDir dir;
  sqlite3* holder = nullptr;
};

TEST_F(LockedHive, ReadsTheLastCommittedValuesWithoutWaitingForTheWriter) {
  // A process starting now: its first open must not need the writer's lock.
  Registry starting{Locations::single(dir.path())};
  std::string text;
  Result r = starting.get_string(kHkcu, kKey, "interface", text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(text, "telnet,before");
}

TEST_F(LockedHive, WriteGivesUpWithAMessageNamingTheFile) {
  Registry starting{Locations::single(dir.path())};
  Result r = starting.set_string(kHkcu, kKey, "interface", "telnet,after");
  ASSERT_TRUE(r.failed());
  EXPECT_NE(r.error.find(starting.database_path(kHkcu)), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("locked by another process"), std::string::npos) << r.error;
  TearDown();
  holder = nullptr;
  std::string text;
  ASSERT_TRUE(starting.get_string(kHkcu, kKey, "interface", text).ok());
  EXPECT_EQ(text, "telnet,before");
}

TEST(RegistryStorage, ReadOnlyDirectoryReadsAndRefusesWritesNamingTheFile) {
  TempDir dir;
  std::string path;
  {
    Registry reg{Locations::single(dir.path())};
    ASSERT_TRUE(reg.set_string(kHkcu, kKey, "interface", "telnet,kept").ok());
    path = reg.database_path(kHkcu);
  }
  const std::string before = TempDir::read(path);
  test::ReadOnlyDir read_only(dir.path());
  if (!read_only.applied()) GTEST_SKIP() << "no way to make a read-only directory here";
  Registry reg{Locations::single(dir.path())};
  std::string text;
  ASSERT_TRUE(reg.get_string(kHkcu, kKey, "interface", text).ok());
  EXPECT_EQ(text, "telnet,kept");
  Result r = reg.set_string(kHkcu, kKey, "interface", "telnet,new");
  ASSERT_TRUE(r.failed());
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_EQ(TempDir::read(path), before);
}

}  // namespace
}  // namespace vestra::registry
