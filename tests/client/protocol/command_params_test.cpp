// Parameter rules at their limits: numbers that overflow 32 bits wrap as
// unsigned values, and a fraction with hundreds of digits stays a finite
// real instead of becoming NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/protocol/command_params.h"

namespace veslink {
namespace {

CommandParams parse(const std::string& text, MessageBuffer& buffer) {
  CommandParams p;
  for (char c : text)
    if (feed_param_byte(p, buffer, static_cast<std::uint8_t>(c))) break;
  return p;
}

TEST(CommandParams, NumbersAtTheirLimits) {
  MessageBuffer buffer;
  ASSERT_TRUE(buffer.allocate());
  CommandParams p = parse("4294967297X 4294967295I\r", buffer);
  EXPECT_EQ(p.X, 1u);
  EXPECT_EQ(p.I, 4294967295u);

  p = parse("1." + std::string(400, '3') + "Y\r", buffer);
  EXPECT_EQ(p.Y, 1u);
  EXPECT_TRUE(std::isfinite(p.y_real));
  EXPECT_NEAR(p.y_real, 1.0 + 1.0 / 3, 1e-12);
}

TEST(CommandParams, StringsGrowTheBufferByItsStep) {
  MessageBuffer buffer;
  ASSERT_TRUE(buffer.allocate());
  const std::string text(5000, 's');
  CommandParams p = parse(";" + text + "\r", buffer);
  EXPECT_EQ(p.string_length, 5000);
  EXPECT_EQ(command_string(p, buffer), text);
  EXPECT_EQ(buffer.capacity() % MessageBuffer::kStep, 0u);
  EXPECT_GE(buffer.capacity() - buffer.size(), 2u);
}

TEST(CommandParams, StringsStopGrowingAtTheCommandTextLimit) {
  // Byte by byte, as one run, and as runs that cross the limit: the same
  // bytes are kept, the rest dropped up to the carriage return, and the
  // next command's string starts clean.
  const std::size_t size = kMaxCommandString + 3 * MessageBuffer::kStep;
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>('a' + i % 26);
  std::string kept[3];
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    MessageBuffer buffer;
    ASSERT_TRUE(buffer.allocate());
    CommandParams p;
    feed_param_byte(p, buffer, ';');
    if (way == 0) {
      for (char c : text)
        feed_param_byte(p, buffer, static_cast<std::uint8_t>(c));
    } else {
      const std::size_t run = way == 1 ? size : 100000;
      for (std::size_t at = 0; at < size; at += run)
        buffer.append_run(text.data() + at, std::min(run, size - at));
    }
    EXPECT_TRUE(buffer.dropped());
    ASSERT_TRUE(feed_param_byte(p, buffer, '\r'));
    EXPECT_LE(buffer.capacity(), MessageBuffer::kLimit);
    EXPECT_EQ(static_cast<std::size_t>(p.string_length), kMaxCommandString);
    kept[way] = std::string(*command_string(p, buffer));
    EXPECT_EQ(kept[way], text.substr(0, kept[way].size()));

    p = parse(";next\r", buffer);
    EXPECT_FALSE(buffer.dropped());
    EXPECT_EQ(command_string(p, buffer), "next");
  }
  EXPECT_EQ(kept[0], kept[1]);
  EXPECT_EQ(kept[0], kept[2]);
}

}  // namespace
}  // namespace veslink
