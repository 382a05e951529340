// Recording, storing, showing and playing keyboard macros.
#include "client/prefs/keyboard_macros.h"

#include "client/settings/settings_registry.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace msg = vestra::messages;

namespace {
// Gives names to the special codes of a macro and returns nullptr for every other code, which
// codes_text then shows as a character or a number. Several codes share the name HELP.
const char* code_name(std::int16_t code) {
  switch (code) {
    case 0:
      return "ENTER";
    case 8:
      return "BS";
    case -1:
      return "HOME";
    case -2:
      return "PAGEUP";
    case -4:
      return "PAGEDOWN";
    case -5:
    case -15:
    case -30:
      return "HELP";
    case -6:
      return "HOTKEY";
    case -7:
      return "UP";
    case -8:
      return "DOWN";
    case -9:
      return "RIGHT";
    case -10:
      return "LEFT";
    case -11:
      return "PRINT";
    case -12:
      return "PRINTSCR";
    case -14:
      return "STATUS";
    case -18:
      return "MAIL";
    case -25:
      return "BACKTAB";
    case -27:
      return "EXITALL";
    case -33:
      return "MENU";
    case -42:
      return "FAV";
    default:
      return nullptr;
  }
}
}  // namespace

const std::vector<KeyboardMacros::Entry>& KeyboardMacros::entries() {
  // Built once: 36 entries, twelve function keys for each modifier value 1, 2 and 3, with key
  // number 111 + f. SHIFT-F1 is entry 0 with key 112 and modifiers 1, and CTRL/SHIFT-F12 is entry
  // 35 with key 123 and modifiers 3.
  static const std::vector<Entry> list = [] {
    std::vector<Entry> l;
    const std::pair<const char*, int> groups[] = {
        {"SHIFT-F", 1}, {"CTRL-F", 2}, {"CTRL/SHIFT-F", 3}};
    for (const auto& [prefix, modifiers] : groups)
      for (int f = 1; f <= 12; ++f)
        l.push_back({prefix + std::to_string(f), 111 + f, modifiers});
    return l;
  }();
  return list;
}

// Codes are joined with single spaces: {0, 65, 200} gives "ENTER 'A' 200". Printable ASCII is
// quoted, and any other unnamed code is shown as its number.
std::string KeyboardMacros::codes_text(const std::vector<std::int16_t>& codes) {
  std::string text;
  for (std::int16_t c : codes) {
    if (!text.empty()) text += ' ';
    if (const char* name = code_name(c))
      text += name;
    else if (c >= 32 && c <= 126)
      text += std::string("'") + static_cast<char>(c) + "'";
    else
      text += std::to_string(c);
  }
  return text;
}

void KeyboardMacros::record(std::int16_t code) {
  // Codes are ignored outside a capture and once kMaxCodes are held; the buffer keeps what it
  // already has.
  if (!capturing() || static_cast<int>(buffer_.size()) >= kMaxCodes) return;
  // A mouse press, double click, click on a button or scroll request cannot
  // be replayed from keys: the capture ends.
  if (code == -20 || code == -23 || code == -26 || code == -29) return cancel_capture();
  buffer_.push_back(code);
}

void KeyboardMacros::cancel_capture() {
  if (!capturing()) return;
  // A slot of 0 marks no capture.
  capture_slot_ = 0;
  buffer_.clear();
  msg::show_notice("VESTRA", "Keyboard Macro Capture Cancelled!", msg::Icon::Warning);
}

void KeyboardMacros::start_capture(int entry) {
  // The entry is stored plus one because 0 means no capture, so entry 0 becomes slot 1.
  capture_slot_ = entry + 1;
  buffer_.clear();
  msg::show_notice("VESTRA",
                   "To finish capturing the keyboard macro you must select the Keyboard Macros "
                   "menu option within the Settings menu again.",
                   msg::Icon::None);
}

void KeyboardMacros::finish_capture() {
  if (!capturing()) return;
  const int entry = capture_entry();
  // An empty recording removes the entry's macro instead of storing an empty one.
  if (buffer_.empty())
    remove(entry);
  else
    store(entry, buffer_);
  capture_slot_ = 0;
  buffer_.clear();
  msg::show_notice("VESTRA", "Keyboard macro capture finished.", msg::Icon::None);
}

void KeyboardMacros::drop_capture() {
  // Unlike cancel_capture, this ends a capture silently, and it runs even when no capture is
  // active.
  capture_slot_ = 0;
  buffer_.clear();
}

const KeyMacro* KeyboardMacros::find(int key, int modifiers) const {
  for (const KeyMacro& m : macros_)
    if (m.key == key && m.modifiers == modifiers) return &m;
  return nullptr;
}

void KeyboardMacros::store(int entry, const std::vector<std::int16_t>& codes) {
  // at throws for an entry outside 0..35.
  const Entry& e = entries().at(static_cast<std::size_t>(entry));
  KeyMacro* m = const_cast<KeyMacro*>(find(e.key, e.modifiers));
  if (!m) {
    // A new macro goes to the front of macros_, and m points into the vector.
    macros_.insert(macros_.begin(), KeyMacro{e.key, e.modifiers, {}});
    m = &macros_.front();
  }
  m->codes = codes;
  write_macro(*m, reg_);  // a failure has told the user; the macro holds for this run
}

void KeyboardMacros::remove(int entry) {
  const Entry& e = entries().at(static_cast<std::size_t>(entry));
  // The record stays, empty: its key does nothing until the next start.
  if (KeyMacro* m = const_cast<KeyMacro*>(find(e.key, e.modifiers))) m->codes.clear();
  // The stored macro is deleted whether or not a record was found.
  delete_macro(e.key, e.modifiers, reg_);
}

std::vector<std::int16_t> KeyboardMacros::play(int key, int modifiers, bool& consumed,
                                               bool& bell) const {
  consumed = bell = false;
  // A key without modifiers never plays, since every entry carries modifiers 1 to 3.
  if (modifiers == 0) return {};
  const KeyMacro* m = find(key, modifiers);
  if (!m) return {};
  // consumed is set for any macro found, an emptied one included. While a capture runs it only
  // rings the bell, so no codes are played during a capture.
  consumed = true;
  if (capturing()) {
    bell = true;
    return {};
  }
  return m->codes;
}

}  // namespace veslink
