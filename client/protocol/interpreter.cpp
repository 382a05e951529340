// The byte loop of host_data_in, GUI mode, set-variable entries and the
// interpreter's start-up.
#include "client/protocol/interpreter.h"

#include <array>
#include <new>

#include "client/protocol/handlers.h"
#include "client/protocol/session_trace.h"
#include "client/protocol/vector_state.h"
#include "client/settings/client_texts.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "client/terminal/jump_scroll.h"
#include "client/terminal/printable_run.h"
#include "platform/messages/message_box.h"

namespace veslink {

namespace {
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kEscapeGlyph = 0x9B;  // how monitor mode shows an ESC

// Jump scrolling needs CR and LF to be the plain cursor moves it follows;
// the escape table says what they are.
bool line_ends_are_plain() {
  static const bool plain = [] {
    const EscapeTable& table = escape_table();
    auto is = [&](std::uint8_t byte, EscapeHandler handler) {
      const int step = table.step(0, byte);
      return step < 0 && table.entries()[static_cast<std::size_t>(-step - 1)].action == handler;
    };
    return is('\r', handlers::carriage_return) && is('\n', handlers::line_feed);
  }();
  return plain;
}

// What a complete sequence does, its last byte `b`; no byte hook is set.
void run_entry(Interpreter& in, const EscapeEntry& entry, std::uint8_t b) {
  if (entry.action) {
    entry.action(in, b);
  } else if (entry.target != Variable::None) {
    in.store_variable(entry.target, entry.value);
  }
}

// The sequence ESC m and two lower-case letters (the GUI commands' names)
// that `data` starts with, when the escape table has one ending right there;
// nullptr otherwise, and for anything shorter than four bytes. The table of
// letter pairs is walked once from the escape table's own transitions.
const EscapeEntry* gui_command_at(const std::uint8_t* data, std::size_t count) {
  constexpr int kLetters = 26;
  static const std::array<const EscapeEntry*, kLetters* kLetters> names = [] {
    std::array<const EscapeEntry*, kLetters * kLetters> t{};
    const EscapeTable& table = escape_table();
    const int escape = table.step(0, kEscape);
    const int m = escape > 0 ? table.step(escape, 'm') : 0;
    if (m <= 0) return t;
    for (int a = 0; a < kLetters; ++a) {
      const int first = table.step(m, static_cast<std::uint8_t>('a' + a));
      if (first <= 0) continue;
      for (int b = 0; b < kLetters; ++b) {
        const int end = table.step(first, static_cast<std::uint8_t>('a' + b));
        if (end < 0)
          t[static_cast<std::size_t>(a * kLetters + b)] =
              &table.entries()[static_cast<std::size_t>(-end - 1)];
      }
    }
    return t;
  }();
  if (count < 4 || data[1] != 'm') return nullptr;
  const unsigned a = data[2] - 'a', b = data[3] - 'a';
  return a < kLetters && b < kLetters ? names[a * kLetters + b] : nullptr;
}

// The matcher as byte hook: one table look-up per byte of a sequence.
void match_hook(Interpreter& in, std::uint8_t b) {
  const EscapeEntry* entry = nullptr;
  switch (in.matcher.feed(b, entry)) {
    case EscapeMatcher::Step::More:
      return;
    case EscapeMatcher::Step::Dropped:
      // An unknown sequence: everything read so far and this byte are lost.
      in.byte_hook = nullptr;
      return;
    case EscapeMatcher::Step::Complete:
      in.byte_hook = nullptr;
      run_entry(in, *entry, b);
      return;
  }
}
}  // namespace

Interpreter::Interpreter(CharScreen& s, FunctionKeys& k)
    : screen(s),
      keys(k),
      replies([this](std::uint8_t b) { return send_to_host(b); },
              [this] { return programs.level(); }) {}

bool Interpreter::send_to_host(std::uint8_t byte) {
  if (trace) trace->sent(byte);
  return ui.send_byte ? ui.send_byte(byte) : false;
}

void Interpreter::feed(const std::uint8_t* data, std::size_t count) {
  clear_vector_upper_state();
  if (trace) trace->received(data, count);
  if (depth_ > 0) {
    // A command of an outer block runs a nested event loop and new data
    // arrived: what that block still holds comes first.
    while (position_ < block_length_)
      process(block_[position_++]);
  }
  ++depth_;
  block_ = data;
  block_length_ = count;
  position_ = 0;
  // Where the last stretch of plain lines that jump scrolling looked at ends.
  std::size_t planned_to = 0;
  while (position_ < block_length_) {
    if (plain_text_goes_to_page()) {
      if (position_ >= planned_to && line_ends_are_plain() && page().jump_scroll_allowed() &&
          !(ui.login && ui.login->watching())) {
        CharPage& p = page();
        const JumpScroll plan =
            plan_jump_scroll(block_ + position_, block_length_ - position_, p.cursor_row(),
                             p.cursor_column(), p.rows(), p.columns());
        planned_to = position_ + plan.stretch;
        if (plan.skip > 0) {
          p.jump_scrolled(plan.column);
          screen_touched = true;
          position_ += plan.skip;
          if (position_ == block_length_) break;
        }
      }
      // Runs of printable bytes go to the page (and an open login dialogue)
      // in one call; what needs a decision per byte (a sequence, GUI or
      // insert mode, slave printing) takes the byte loop.
      const std::size_t end = printable_run_end(block_, position_, block_length_);
      if (end > position_) {
        page().put_text(block_ + position_, end - position_);
        if (ui.login && ui.login->watching())
          ui.login->received_text(block_ + position_, end - position_);
        screen_touched = true;
        position_ = end;
        if (position_ == block_length_) break;
      }
    } else if (byte_hook == match_hook && !printing.active()) {
      // A sequence's bytes at hand go through the matcher in one loop, until
      // it completes (its action may set another hook) or drops the match.
      while (byte_hook == match_hook && position_ < block_length_)
        match_hook(*this, block_[position_++]);
      continue;
    } else if (byte_hook && !printing.active()) {
      // A GUI command's parameters and string go in runs, and the byte
      // that ends them (CR, or LF and NUL in the string) takes the byte
      // loop; other hooks take the byte as process() would give it.
      const bool gui_command = byte_hook == handlers::gui_param_hook;
      if (gui_command && params.string_mode == StringMode::None) {
        position_ +=
            handlers::take_gui_param_run(*this, block_ + position_, block_length_ - position_);
      } else if (!gui_command) {
        byte_hook(*this, block_[position_++]);
        continue;
      }
      if (params.string_mode != StringMode::None)
        position_ +=
            handlers::take_gui_string_run(*this, block_ + position_, block_length_ - position_);
      if (position_ == block_length_) break;
    }
    if (block_[position_] == kEscape && !byte_hook && !monitor_mode && !printing.active()) {
      // A GUI command's name whole in the block: what the matcher would
      // conclude at its fourth byte, found at once.
      if (const EscapeEntry* entry =
              gui_command_at(block_ + position_, block_length_ - position_)) {
        if (ui.login && ui.login->watching()) ui.login->received_escape();
        position_ += 4;
        run_entry(*this, *entry, block_[position_ - 1]);
        continue;
      }
    }
    process(block_[position_++]);
  }
  block_ = nullptr;
  block_length_ = 0;
  position_ = 0;
  --depth_;
  end_of_block();
}

void Interpreter::process(std::uint8_t b) {
  // 1, 2: slave printing sees the byte first.
  if (printing.active() && printing.route(b)) return;
  // 3: a sequence or a command's arguments are being read.
  if (byte_hook) {
    byte_hook(*this, b);
    return;
  }
  // 4: monitor mode shows everything.
  if (monitor_mode) {
    monitor(b);
    return;
  }
  // 5: control bytes may start a sequence.
  if (b < 0x20 || b > 0x7E) {
    if (b == kEscape) {
      if (ui.login && ui.login->watching()) ui.login->received_escape();
    }
    const EscapeTable& table = escape_table();
    const int step = table.step(0, b);
    if (step < 0) {
      // A sequence of this one byte (CR, LF, BS...): what the matcher would
      // conclude at once, without starting it.
      run_entry(*this, table.entries()[static_cast<std::size_t>(-step - 1)], b);
      return;
    }
    if (step > 0) {
      matcher.begin(table, b);
      byte_hook = match_hook;
      match_hook(*this, b);
      return;
    }
  }
  // 6: the character screen.
  display(b);
}

bool Interpreter::plain_text_goes_to_page() const {
  return !byte_hook && !monitor_mode && !gui_mode && !insert_mode && !printing.active();
}

void Interpreter::display(std::uint8_t b) {
  // NUL is the telnet daemon's padding: it takes no cell, not even in insert mode.
  if (b == 0) return;
  if (gui_mode && b >= 0x20 && b != 0x7F) leave_gui_mode();
  CharPage& p = page();
  if (insert_mode) p.insert_char();
  p.put_char(static_cast<std::uint16_t>(0xFF00 | b));
  screen_touched = true;
  if (ui.login && ui.login->watching()) ui.login->received_byte(b);
}

void Interpreter::monitor(std::uint8_t b) {
  if (monitor_escape_held) {
    monitor_escape_held = false;
    if (b == 'u' || b == 'X') {
      monitor_mode = false;
      return;
    }
    display(kEscapeGlyph);
    display(b);
    return;
  }
  if (b == kEscape) {
    monitor_escape_held = true;
    return;
  }
  display(b);
}

void Interpreter::end_of_block() {
  // Every page, not only the current one: a run left open on a page the
  // host switched away from must end the same whether or not the block
  // ended between the run and the switch.
  for (int n = 0; n < 4; ++n)
    if (CharPage* p = screen.page(n)) p->close_attribute_run();
  if (screen_touched) {
    screen_touched = false;
    if (ui.refresh) ui.refresh();
  }
  if (ui.login) ui.login->block_received();
}

void Interpreter::begin_command() {
  params.reset();
  message_buffer.clear();
  if (!gui_mode) enter_gui_mode();
}

void Interpreter::enter_gui_mode() {
  CharPage& p = page();
  p.clear_page();
  p.place_cursor(p.rows() - 1, 0);
  screen_touched = true;
  gui_mode = true;
  if (ui.gui_mode_entered) ui.gui_mode_entered();
}

void Interpreter::leave_gui_mode() {
  if (!gui_mode) return;
  gui_mode = false;
  if (ui.cancel_input_requests) ui.cancel_input_requests();
  if (ui.gui_mode_left) ui.gui_mode_left();
}

void Interpreter::set_enhanced_mode(bool on) {
  const bool changed = enhanced_mode != on;
  enhanced_mode = on;
  if (changed && ui.enhanced_mode) ui.enhanced_mode(on);
}

void Interpreter::store_variable(Variable target, std::uint16_t value) {
  switch (target) {
    case Variable::MonitorMode:
      monitor_mode = value != 0;
      monitor_escape_held = false;
      return;
    case Variable::InsertMode:
      insert_mode = value != 0;
      return;
    case Variable::CursorVisible:
      cursor_visible = value != 0;
      if (ui.cursor_visible) ui.cursor_visible(cursor_visible);
      return;
    case Variable::PageClearsOnWidth:
      page().set_clears_on_width_change(value != 0);
      return;
    case Variable::PrintMode:
      printing.set_mode(value);
      return;
    case Variable::None:
      return;
  }
}

void Interpreter::cancel_input_requests() {
  if (ui.cancel_input_requests) ui.cancel_input_requests();
  if (ui.close_progress_window) ui.close_progress_window();
}

void Interpreter::report_out_of_memory() {
  if (out_of_memory_shown) return;
  out_of_memory_shown = true;
  vestra::messages::show_notice(kClientCaption, "Out of memory!", vestra::messages::Icon::Warning);
}

void Interpreter::session_closed() {
  if (trace) trace->flush();
  byte_hook = nullptr;
  gui_mode = false;
  monitor_mode = false;
  monitor_escape_held = false;
  insert_mode = false;
  set_enhanced_mode(false);
  programs.clear();
  if (routes.local.session_closed) routes.local.session_closed();
  events = EventValues{};
  printing.reset();
}

Interpreter::~Interpreter() = default;

void Interpreter::adopt_trace(std::unique_ptr<SessionTrace> trace) {
  own_trace_ = std::move(trace);
  this->trace = own_trace_.get();
}

bool init_interpreter(Interpreter& in, vestra::registry::Registry& reg) {
  auto fail = [](const char* text) {
    vestra::messages::show_notice(kClientCaption, text, vestra::messages::Icon::Warning);
    return false;
  };
  if (!in.message_buffer.allocated() && !in.message_buffer.allocate())
    return fail("Could not allocate memory for message buffer");
  in.page().set_columns(80);
  in.keys.restore_defaults();
  if (!escape_table_error().empty()) return fail(escape_table_error().c_str());
  start_session_trace(in, reg);
  return true;
}

}  // namespace veslink
