// Keyboard macros recorded by example: a capture started from the dialog
// records every code the key queue takes (and the characters typed into
// edit fields) until the dialog is opened again; Shift, Ctrl or Ctrl+Shift
// with F1 to F12 then plays the codes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/settings/client_settings.h"
#include "platform/registry/registry.h"

namespace veslink {

class KeyboardMacros {
 public:
  static constexpr int kMaxCodes = 200;

  // The dialog's entries: SHIFT-F1..F12, CTRL-F1..F12, CTRL/SHIFT-F1..F12.
  struct Entry {
    std::string label;
    int key;        // virtual key, F1 = 112
    int modifiers;  // 1 Shift, 2 Ctrl, 3 both
  };
  static const std::vector<Entry>& entries();
  // How a macro's codes are shown: names for the event codes, 'c' for a
  // character, the number otherwise; single blanks between.
  static std::string codes_text(const std::vector<std::int16_t>& codes);

  KeyboardMacros(std::vector<KeyMacro>& macros, vestra::registry::Registry& reg)
      : macros_(macros), reg_(reg) {}

  bool capturing() const { return capture_slot_ != 0; }
  // The entry a capture runs for, -1 without one.
  int capture_entry() const { return capture_slot_ - 1; }
  // Every code the key queue accepts and every character an edit takes.
  void record(std::int16_t code);
  // A mouse press or the like ends the capture with a message.
  void cancel_capture();
  // "Capture": starts recording for the entry, with the message.
  void start_capture(int entry);
  // The dialog opens while a capture runs: nothing recorded deletes the
  // entry's macro, else the codes are stored; with the finishing message.
  void finish_capture();
  // The dialog's close box: the capture ends, nothing stored or said.
  void drop_capture();

  const KeyMacro* find(int key, int modifiers) const;
  void remove(int entry);

  // The codes a function key plays: `consumed` false when the key keeps
  // its ordinary meaning. While a capture runs the key only rings.
  std::vector<std::int16_t> play(int key, int modifiers, bool& consumed, bool& bell) const;

 private:
  void store(int entry, const std::vector<std::int16_t>& codes);

  std::vector<KeyMacro>& macros_;
  vestra::registry::Registry& reg_;
  int capture_slot_ = 0;
  std::vector<std::int16_t> buffer_;
};

}  // namespace veslink
