// What a host may ask of the screen model: past each limit the client keeps
// what fits, tells the user once per run, and the stream reads on (the next
// command is carried out as usual).
#include <gtest/gtest.h>

#include <string>

#include "client/protocol/host_limits.h"
#include "tests/client/screen/screen_harness.h"
#include "tests/support/scripted_messages.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"

std::string window_command(std::size_t i) {
  return ESC "mcw" + std::to_string(11 + i) + "I20W5H" + std::to_string(i % 60) + "X;W" +
         std::to_string(i) + "\r";
}

TEST(HostLimits, WindowsBeyondTheLimitAreNotMadeAndTheUserIsToldOnce) {
  vestra::test::ScriptedMessages boxes;
  ScreenHarness h;
  h.feed(ESC "mpi1P4F\r");
  std::string stream;
  for (std::size_t i = 0; i < kMaxWindows + 5; ++i)
    stream += window_command(i);
  h.feed(stream);
  EXPECT_EQ(h.model.window_count(), kMaxWindows);
  EXPECT_TRUE(h.window(static_cast<std::uint32_t>(10 + kMaxWindows)));
  EXPECT_FALSE(h.window(static_cast<std::uint32_t>(11 + kMaxWindows)));
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{std::string(host_limit_message(HostLimit::Windows))});

  // A window closed makes room for one more, without another message (the
  // newest: the first one is the parent of all the others).
  h.feed(ESC "mdw" + std::to_string(10 + kMaxWindows) +
         "I\r" ESC "mcw5000I20W5H;Again\r" ESC "mcw5001I20W5H;Not\r");
  EXPECT_TRUE(h.window(5000));
  EXPECT_FALSE(h.window(5001));
  EXPECT_EQ(h.model.window_count(), kMaxWindows);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(HostLimits, OversizedTextsAreCutAndTheStreamReadsOn) {
  struct Case {
    const char* what;
    std::string text_command;  // the command, its text left open
    std::size_t text_size;
    std::vector<HostLimit> told;
  };
  const Case cases[] = {
      {"a long title", ESC "mcw11I20W5H;", 5000, {HostLimit::WindowTitle}},
      {"a title past the command text limit",
       ESC "mcw11I20W5H;",
       kMaxCommandString + 100,
       {HostLimit::WindowTitle, HostLimit::CommandString}},
      {"a status text past the command text limit",
       ESC "mns7F;",
       kMaxCommandString + 100,
       {HostLimit::CommandString}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vestra::test::ScriptedMessages boxes;
    ScreenHarness h;
    h.feed(ESC "mpi1P4F\r");
    h.feed(c.text_command);
    h.feed(std::string(c.text_size, 't'));
    // The rest of the command ends at its carriage return; the next one is
    // carried out whole.
    h.feed("\r" ESC "mcw12I20W5H;Next\r");
    if (ScreenWindow* w = h.window(11)) EXPECT_EQ(w->title, std::string(kMaxWindowTitle, 't'));
    ASSERT_TRUE(h.window(12));
    EXPECT_EQ(h.window(12)->title, "Next");
    std::vector<std::string> told;
    for (HostLimit l : c.told)
      told.emplace_back(host_limit_message(l));
    EXPECT_EQ(boxes.texts(), told);
    EXPECT_LE(h.in.message_buffer.capacity(), MessageBuffer::kLimit);
  }
}

TEST(HostLimits, FieldsOfOneWindowStopAtTheirLimitAndAGridAtItsRows) {
  vestra::test::ScriptedMessages boxes;
  ScreenHarness h;
  h.feed(ESC "mpi1P4F\r" ESC "mcw10I40W10H;Fields\r");
  std::string stream;
  for (std::size_t i = 0; i < kMaxFieldsPerWindow + 3; ++i)
    stream += ESC "mcf10P" + std::to_string(100 + i) + "I3T6W1X1Y;B\r";
  h.feed(stream);
  EXPECT_EQ(h.window(10)->fields.size(), kMaxFieldsPerWindow);

  // A grid of ten million rows announced has as many as a cell value holds.
  h.feed(ESC "mcw11I40W10H;Grid\r" ESC "mcf11P30I10T30W10000001H1X1Y\r");
  ScreenField* grid = ScreenModel::find_field(*h.window(11), field_type::kDataGrid, 30);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->height.real, 255);
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{std::string(host_limit_message(HostLimit::FieldsPerWindow))});
}

TEST(HostLimits, FieldsOfAllWindowsTogetherStopAtTheirLimit) {
  vestra::test::ScriptedMessages boxes;
  ScreenHarness h;
  h.feed(ESC "mpi1P4F\r");
  const std::size_t windows = kMaxFields / kMaxFieldsPerWindow + 1;
  std::string stream;
  for (std::size_t w = 0; w < windows; ++w) {
    stream += window_command(w);
    for (std::size_t i = 0; i < kMaxFieldsPerWindow && w * kMaxFieldsPerWindow + i <= kMaxFields;
         ++i)
      stream +=
          ESC "mcf" + std::to_string(11 + w) + "P" + std::to_string(100 + i) + "I3T6W1X1Y;B\r";
  }
  h.feed(stream);
  EXPECT_EQ(h.model.field_count(), kMaxFields);
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{std::string(host_limit_message(HostLimit::Fields))});
}

}  // namespace
}  // namespace veslink::test
