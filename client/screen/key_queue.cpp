// The key queue's push and pop rules.
#include "client/screen/key_queue.h"

namespace veslink {

namespace {
constexpr std::int16_t kInsert = 3;
constexpr std::int16_t kDelete = 4;
constexpr std::int16_t kShiftDelete = 5;
constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kTab = 9;
constexpr std::int16_t kLineFeed = 10;
constexpr std::int16_t kEnter = 13;
constexpr std::int16_t kEscape = 27;
constexpr std::int16_t kBackTab = -25;
constexpr std::int16_t kCancel = -1;
constexpr std::int16_t kKeepAlive = -41;
constexpr std::int16_t kAbandoned = -28;
}  // namespace

void KeyQueue::begin_wait(int mode) {
  mode_ = mode;
  abandoned_ = false;
  wait_ended_ = false;
  if (wait_changed) wait_changed(true);
}

void KeyQueue::end_wait() {
  const bool was_waiting = mode_ != 0;
  mode_ = 0;
  wait_ended_ = false;
  if (was_waiting && wait_changed) wait_changed(false);
}

bool KeyQueue::refuse() {
  if (bell) bell();
  return false;
}

bool KeyQueue::store(std::int16_t code) {
  const int next = (tail_ + 1) % kSlots;
  if (next == head_) return refuse();  // full: the code is lost
  ring_[tail_] = code;
  tail_ = next;
  // A macro keeps Enter as 0, the code a wait ends with, so that playing
  // it into a field input types Enter there (and it shows as ENTER).
  if (macro_recorder && code != kKeepAlive) macro_recorder(code == kEnter ? 0 : code);
  if (woken) woken();
  return true;
}

bool KeyQueue::push(std::int16_t code, bool auto_repeat, bool shift) {
  shift = shift || (code == kTab && shift_held && shift_held());
  if (code == kTab && shift) code = kBackTab;
  if (code == kEscape) code = kCancel;
  // Once a code that ends the running wait is queued, what follows is typed
  // ahead for the next wait, as keys typed quickly after Enter are: a macro
  // played in one go must not lose them to this wait's rules.
  if (!waiting() || wait_ended_) {
    // Typed ahead: what the next wait will see, without key repeat.
    if (auto_repeat) return false;
    return store(code);
  }
  // Every code this wait accepts ends it: events, Tab, line feed and Enter,
  // and with the typing bit the characters it sends.
  bool accepted = false;
  if (code < 0) {
    accepted = store(code);
  } else {
    switch (code) {
      case kTab:
      case kLineFeed:
      case kEnter:
        accepted = store(code);
        break;
      case kBackspace:
      // Insert, Delete and Shift+Delete: the keys' codes are below 0x20 but
      // are keys the host answers (ESC Q, W, R), not control characters.
      case kInsert:
      case kDelete:
      case kShiftDelete:
        accepted = (mode_ & wait_mode::kTyping) ? store(code) : refuse();
        break;
      default:
        accepted = (code >= 0x20 && (mode_ & wait_mode::kTyping)) ? store(code) : refuse();
        break;
    }
  }
  if (accepted) wait_ended_ = true;
  return accepted;
}

std::optional<std::int16_t> KeyQueue::take() {
  if (empty()) return std::nullopt;
  const std::int16_t code = ring_[head_];
  head_ = (head_ + 1) % kSlots;
  return code;
}

std::int16_t KeyQueue::pop(const std::function<bool()>& wait_for_events) {
  for (;;) {
    // A cancelled wait ends at once; what was typed stays for the next one.
    if (abandoned_) return kAbandoned;
    if (std::optional<std::int16_t> code = take()) {
      if (!(mode_ & wait_mode::kControlInput) && (*code == kLineFeed || *code == kEnter)) return 0;
      return *code;
    }
    if (!wait_for_events || !wait_for_events()) return kCancel;
  }
}

}  // namespace veslink
