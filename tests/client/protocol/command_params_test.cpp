// Parameter rules at their limits: numbers that overflow 32 bits wrap as
// unsigned values, and a fraction with hundreds of digits stays a finite
// real instead of becoming NaN. Runs of parameter bytes taken at once leave
// the same parameters and string as the bytes one at a time.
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

// Every value the parameter block holds, as one text to compare.
std::string dump(const CommandParams& p, MessageBuffer& buffer) {
  std::string out;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!p.has(letter) && p.number(letter) == 0) continue;
    out += letter;
    out += std::to_string(p.number(letter)) + "/" + std::to_string(p.real(letter)) + " ";
  }
  out += "given " + std::to_string(p.given) + " acc " + std::to_string(p.accumulator) + " frac " +
         std::to_string(p.fraction) + " div " + std::to_string(p.divisor) + " mode " +
         std::to_string(static_cast<int>(p.string_mode)) + " length " +
         std::to_string(p.string_length) + " buffer " + std::string(buffer.view());
  return out;
}

// The byte rule, one byte at a time, until the command ends.
std::string by_bytes(const std::string& text) {
  MessageBuffer buffer;
  EXPECT_TRUE(buffer.allocate());
  CommandParams p;
  for (char c : text)
    if (feed_param_byte(p, buffer, static_cast<std::uint8_t>(c))) break;
  return dump(p, buffer);
}

// Runs cut at `cut`: each run stops before a CR, which goes to the byte
// rule, and a string goes on byte by byte once the run has started it.
std::string by_runs(const std::string& text, std::size_t cut) {
  MessageBuffer buffer;
  EXPECT_TRUE(buffer.allocate());
  CommandParams p;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = i < cut && cut < text.size() ? cut : text.size();
    if (p.string_mode == StringMode::None) {
      const std::size_t taken = feed_param_run(p, buffer, bytes + i, end - i);
      i += taken;
      if (taken > 0) continue;
    }
    if (feed_param_byte(p, buffer, bytes[i++])) break;
  }
  return dump(p, buffer);
}

TEST(CommandParams, RunsLeaveWhatSingleBytesLeave) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "10P12I2T36X12Y30W;Prompt 12 pass 4711\r"s,
      "4294967297X 4294967295I\r"s,
      "12.5X3.25Y.5W7.H\r"s,
      "1.333333333333333333333333333Y2X\r"s,
      "3x4y5 Q 6Z 7G\r"s,                // lower-case letters, blanks and unused letters
      "5\t6..7X\r"s,                     // a tab, and a second point
      "8P:SGVsbG8=\r"s,                  // a Base64 string
      "9P;line\nnext\0end\r"s,           // LF and NUL in the string
      "20000000000000000000000000W\r"s,  // many digits wrap
      "1P2I\r3X\r"s,                     // the first CR ends the command
      "77"s,                             // unfinished
      ";\r"s,
      "123"s,
  };
  for (const std::string& input : cases) {
    SCOPED_TRACE(input);
    const std::string expected = by_bytes(input);
    for (std::size_t cut = 0; cut <= input.size(); ++cut)
      EXPECT_EQ(by_runs(input, cut), expected) << "cut at " << cut;
  }
  // Numbers of every length (runs read eight bytes at a time), next to
  // letters, blanks, points, bytes above 0x7F and the bytes around the
  // digits and the capitals.
  std::uint32_t rng = 99;
  auto next = [&rng](std::uint32_t n) {
    rng = rng * 1103515245u + 12345u;
    return (rng >> 8) % n;
  };
  const char others[] = {' ', '.', '/', ':', '@', '[', 'a', '\xb0', '\xff', '\t'};
  for (int round = 0; round < 300; ++round) {
    std::string input;
    for (int piece = static_cast<int>(next(12)); piece > 0; --piece) {
      for (std::uint32_t d = next(14); d > 0; --d)
        input += static_cast<char>('0' + next(10));
      input += next(6) == 0 ? others[next(sizeof others)] : static_cast<char>('A' + next(26));
    }
    input += next(4) == 0 ? ";text\r" : "\r";
    SCOPED_TRACE(input);
    const std::string expected = by_bytes(input);
    for (std::size_t cut = 0; cut <= input.size(); cut += 1 + next(5))
      EXPECT_EQ(by_runs(input, cut), expected) << "cut at " << cut;
  }
}

// The next command starts from nothing whatever the last one left: every
// letter, the reals, the half-read number and the string state.
TEST(CommandParams, ResetLeavesAnEmptySet) {
  MessageBuffer buffer;
  ASSERT_TRUE(buffer.allocate());
  CommandParams p = parse("1A2B3C4D5E6F7I8M9P10S11T12.5H13.5W14.5X15.5Y16.25;text\r", buffer);
  p.accumulator = 77;
  p.fraction = 3;
  p.divisor = 10;
  p.reset();
  MessageBuffer empty;
  ASSERT_TRUE(empty.allocate());
  EXPECT_EQ(dump(p, empty), dump(CommandParams{}, empty));
  EXPECT_EQ(p.string_length, -1);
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
