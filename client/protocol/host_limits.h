// The most a host may ask of the client in one session. A host that goes
// past one (a runaway program, a corrupted line, a hostile peer) gets what
// fits, the user is told once per run in a plain sentence naming the limit,
// and the stream goes on: the rest of an oversized command is left out up to
// its end, and commands beyond a count are not carried out. Together they
// keep the client's memory under a few hundred megabytes whatever arrives,
// and the window repainting and taking keys. The README's Limits table lists
// the same figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veslink {

class Interpreter;

// The string of one GUI command (field contents, a window title, a picture's
// data in Base64): large pictures fit, a flood does not.
inline constexpr std::size_t kMaxCommandString = 4u << 20;
// A window title: the frame redraws and elides the whole text on every
// change, so a long one costs time on each paint.
inline constexpr std::size_t kMaxWindowTitle = 1000;
// Host windows open at one time, over all programs. Each new window costs
// the work area time in proportion to the windows already open (stacking,
// activation, clipping), so the limit also bounds the pause of a burst.
inline constexpr std::size_t kMaxWindows = 250;
// Fields of one window, and fields of all windows together.
inline constexpr std::size_t kMaxFieldsPerWindow = 10000;
inline constexpr std::size_t kMaxFields = 50000;

enum class HostLimit : std::uint8_t {
  CommandString,
  WindowTitle,
  Windows,
  FieldsPerWindow,
  Fields
};

// The sentence shown when a host goes past `limit`.
std::string_view host_limit_message(HostLimit limit);

// Shows the limit's message, once per run for each limit: a host that keeps
// trying must not stack boxes without end.
void report_host_limit(Interpreter& in, HostLimit limit);

}  // namespace veslink
