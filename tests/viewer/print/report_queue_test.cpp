// The report queue: names by the second, the queue program started only
// when none serves, jobs taken oldest first; the queue program's loop.
#include "viewer/print/report_queue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/temp_dir.h"
#include "tools/queuekeeper/queue_server.h"
#include "viewer/print/named_lock.h"

namespace repscope::print {
namespace {

using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Registry;

class ReportQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    old_ = old ? old : "";
    had_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::string queued(const std::string& name) {
    std::string v;
    static_cast<void>(registry_.get_string(Hive::CurrentUser, kPrintQueueKey, name, v));
    return v;
  }

  vestra::test::TempDir dir_;
  Registry registry_{Locations::single(dir_.path())};
  std::string old_;
  bool had_ = false;
};

TEST_F(ReportQueue, SameSecondGivesNextNames) {
  std::string a, b, c;
  ASSERT_TRUE(add_to_print_queue(registry_, "one", 1700000000, a).ok());
  ASSERT_TRUE(add_to_print_queue(registry_, "two", 1700000000, b).ok());
  ASSERT_TRUE(add_to_print_queue(registry_, "three", 1700000000, c).ok());
  EXPECT_EQ(a, "1700000000");
  EXPECT_EQ(b, "1700000001");
  // A third job in the same second keeps the second one.
  EXPECT_EQ(c, "1700000002");
  EXPECT_EQ(queued(b), "two");
  std::string line;
  for (const char* expected : {"one", "two", "three"}) {
    ASSERT_TRUE(take_next_job(registry_, line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(take_next_job(registry_, line));
}

TEST_F(ReportQueue, ServerStartedOnlyWhenNoneServes) {
  int starts = 0;
  auto start = [&] {
    ++starts;
    return true;
  };
  // A stale entry of a queue program that is gone is cleared first.
  std::string stale;
  ASSERT_TRUE(add_to_print_queue(registry_, "stale", 5, stale).ok());
  ASSERT_TRUE(queue_print(registry_, "job1", 100, start).ok());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(queued("5"), "");
  EXPECT_EQ(queued("100"), "job1");
  {
    NamedLock server(kQueueServerLock);
    ASSERT_TRUE(server.acquire(0));
    ASSERT_TRUE(queue_print(registry_, "job2", 100, start).ok());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(queued("101"), "job2");
  }
  // A queue program that cannot start takes its job back out.
  auto failing = [] { return false; };
  EXPECT_EQ(queue_print(registry_, "job3", 200, failing).message(),
            "Can't add to print queue(job3), Method(AddToPrintQueue)");
  EXPECT_EQ(queued("200"), "");
}

TEST_F(ReportQueue, QueueProgramRunsJobsInOrder) {
  std::string name;
  for (const char* job : {"a", "b"})
    ASSERT_TRUE(add_to_print_queue(registry_, job, 10, name).ok());
  std::vector<std::string> ran;
  auto run = [&](const std::string& line) {
    ran.push_back(line);
    // A job queued (a second later) while another prints is served in the same run.
    if (line == "a") EXPECT_TRUE(add_to_print_queue(registry_, "c", 12, name).ok());
    return true;
  };
  EXPECT_EQ(vestra::queuekeeper::serve_queue(registry_, run), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  // It let go of the server lock at the end.
  NamedLock server(kQueueServerLock);
  EXPECT_TRUE(server.acquire(0));
  // While another queue program serves, a second one ends at once.
  ASSERT_TRUE(add_to_print_queue(registry_, "d", 20, name).ok());
  ran.clear();
  EXPECT_EQ(vestra::queuekeeper::serve_queue(registry_, run), 0);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace repscope::print
