// Fuzz target for the escape reader in GUI mode with everything behind it
// that needs no display: the screen model (programs, windows, caret, frame
// texts), its field layer (fields, contents, input waits, scrolling areas)
// and the grid layer (grids, columns, cells, sort and filter state). The
// first byte chooses whether the bytes start after a program and a window
// are made, and seeds a user that types a few keys whenever an input wait
// runs out of them. Any crash or sanitizer report is a finding, and so is a
// broken invariant: the same bytes split anywhere give the same replies and
// leave the same windows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "client/grid/grid_layer.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_layer.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "platform/messages/message_box.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/fuzz_screen.h"

namespace {

using namespace veslink;

using vestra::fuzz::broken;
using vestra::fuzz::NoDisplay;

constexpr std::size_t kKeep = 1 << 20;  // bounds on what a run collects
int boxes = 0;                          // message boxes shown in this run

// Edits that keep what is typed into them, within the input's limit.
class Edits : public FieldUi {
 public:
  std::string edit_text(const ScreenField& f) override {
    auto it = texts_.find(&f);
    return it == texts_.end() ? f.contents : it->second;
  }
  void set_edit_text(ScreenField& f, std::string_view text) override {
    texts_[&f] = std::string(text);
  }
  void begin_edit_input(ScreenField& f, const EditInputStart& start) override {
    limit_ = start.limit;
  }
  void type_into_edit(ScreenField& f, std::int16_t code) override {
    std::string& t = texts_[&f];
    if (code == 8) {
      if (!t.empty()) t.pop_back();
    } else if (limit_ == 0 || t.size() < limit_) {
      t += static_cast<char>(code);
    }
  }
  void remove_field(ScreenField& f) override { texts_.erase(&f); }

 private:
  std::map<const ScreenField*, std::string> texts_;
  std::uint32_t limit_ = 0;
};

// Keys a user may give a wait: Enter, Escape, Tab, Back Space, letters,
// digits and the event codes of clicks and function keys.
constexpr std::int16_t kUserKeys[] = {13, 27, 9, 8, 'a', 'Z', '5', ' ', -1, -2, -3, -13, -24, 315};

// The window tree: numbers, titles and field counts, children in order.
void describe(const ScreenWindow& w, std::string& out) {
  if (out.size() > kKeep) return;
  out += std::to_string(w.number) + "\"" + w.title + "\":" + std::to_string(w.fields.size()) + "(";
  for (const ScreenWindow* c : w.children)
    describe(*c, out);
  out += ")";
}

struct Outcome {
  std::string replies;
  std::string windows;
};

Outcome run(const std::uint8_t* data, std::size_t size, std::size_t split, std::uint8_t options) {
  boxes = 0;
  CharScreen screen;
  FunctionKeys keys;
  Interpreter in(screen, keys);
  if (!in.message_buffer.allocate()) broken("no message buffer");
  ScreenModel model(in);
  NoDisplay display;
  Edits edits;
  Outcome out;
  in.ui.send_byte = [&out](std::uint8_t b) {
    if (out.replies.size() < kKeep) out.replies += static_cast<char>(b);
    return true;
  };
  in.ui.gui_mode_left = [&model] { model.gui_mode_left(); };
  in.ui.tcp_transport = [] { return true; };
  in.ui.fatal = [] { broken("the client was ended"); };
  in.ui.cancel_input_requests = [&model] { model.fields().cancel_requests(); };
  model.set_ui(&display);
  model.fields().set_ui(&edits);
  GridLayer grids(model);
  screen_commands::install(in.routes, model);
  grids.install();

  // The user: a few keys per wait, then nothing (the wait ends as a quit).
  std::uint32_t state = options * 2654435761u + 1;
  int steps = 0;
  model.fields().wait_for_events = [&] {
    if (++steps > 40) return false;
    state = state * 1103515245u + 12345u;
    model.keys.push(kUserKeys[(state >> 16) % std::size(kUserKeys)]);
    return true;
  };

  if (options & 1) {
    static const char kStart[] = "\x1b~P\x1bmpi1P4F\r\x1bmcw10I60W20H2X2Y;Fuzz\r";
    in.feed(reinterpret_cast<const std::uint8_t*>(kStart), sizeof kStart - 1);
  }
  in.feed(data, split);
  in.feed(data + split, size - split);

  describe(model.root(), out.windows);
  out.windows += std::to_string(model.visible_count());
  if (in.message_buffer.size() >= in.message_buffer.capacity()) broken("buffer overrun");

  // The session ends as the client's does: programs first, then the layers.
  in.programs.clear();
  model.fields().wait_for_events = nullptr;
  model.fields().set_ui(nullptr);
  model.set_ui(nullptr);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The user dismisses every other box and answers Yes to the rest: a box
  // that must be answered is shown again until it is.
  vestra::messages::set_responder([](const vestra::messages::Request& r) {
    return ++boxes % 2 ? vestra::messages::dismiss_answer(r.buttons)
                       : vestra::messages::Answer::Yes;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t options = data[0];
  const std::size_t n = size - 2;
  const std::size_t split = n * data[1] / 255;
  const Outcome whole = run(data + 2, n, n, options);
  const Outcome parts = run(data + 2, n, split, options);
  if (whole.replies != parts.replies) broken("replies depend on the split");
  if (whole.windows != parts.windows) broken("windows depend on the split");
  return 0;
}
