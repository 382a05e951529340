// InterpreterUi: what the interpreter asks of the rest of the client (the
// connection, the terminal window, the main frame, the input waits). Every
// member may be left empty; the interpreter then does without. Tests record
// the calls; the application wires them to the real windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace veslink {

// A login dialog that logs the user in by itself reads the host's prompts
// through this while it runs: the interpreter tells it of every byte the
// character screen shows, of every ESC, and of the end of every block.
class LoginWatch {
 public:
  virtual ~LoginWatch() = default;
  // A dialogue is running and wants the bytes.
  virtual bool watching() const = 0;
  virtual void received_escape() = 0;
  virtual void received_byte(std::uint8_t byte) = 0;
  // A run of printable bytes, each as received_byte would take it.
  virtual void received_text(const std::uint8_t* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      received_byte(text[i]);
  }
  // After every block, watching or not: the dialogue's time limits run on it.
  virtual void block_received() = 0;
};

struct InterpreterUi {
  // host_send_byte: the only way a byte reaches the host.
  std::function<bool(std::uint8_t)> send_byte;
  std::function<void()> bell;
  // The character screen changed during the block: refresh the terminal
  // window once.
  std::function<void()> refresh;
  // The terminal window shows 80 or 132 columns.
  std::function<void(int)> columns_changed;
  // The terminal window's text cursor on or off (ESC GRAVE 0 and 1).
  std::function<void(bool)> cursor_visible;
  // Enhanced mode changed (ESC ~P, ESC g, ESC ~4).
  std::function<void(bool)> enhanced_mode;
  // GUI mode began: hide the terminal window when the frame holds other
  // child windows, give the focus back to the current host window.
  std::function<void()> gui_mode_entered;
  // GUI mode ended: empty the key queue, tell the menu tree, clear the status
  // text, bring back the caret, show the terminal window, rebuild the title.
  std::function<void()> gui_mode_left;
  // Removes queued input requests and ends a running input wait.
  std::function<void()> cancel_input_requests;
  // Empties the key queue (Resequence Server, Send Interrupt).
  std::function<void()> empty_key_queue;
  std::function<void()> close_progress_window;
  // For the identification reply: the transport is TCP, the connection's
  // own IPv4 address, the mail notification setting.
  std::function<bool()> tcp_transport;
  std::function<std::string()> local_address;
  std::function<bool()> mail_notify;
  // A condition the client cannot run on (the message was shown): close the
  // connection and end the program.
  std::function<void()> fatal;
  // Runs the call from the event loop, after the host data being read: a
  // notice shown there lets the stream go on flowing while it is up. Unset,
  // the call runs at once.
  std::function<void(std::function<void()>)> later;
  // The login dialogue, while one can be open; none in tests of the
  // protocol alone.
  LoginWatch* login = nullptr;
};

}  // namespace veslink
