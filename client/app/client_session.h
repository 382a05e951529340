// ClientSession: the state of one running client that the host drives: the
// character screen, the function keys, the interpreter over them and the
// screen model over the interpreter. The application owns the one session of
// the process and hands its parts to the windows and the connection; nothing
// reaches them through a global, so a test builds as many as it likes.
#pragma once

#include <cstdint>

#include "client/connection/login_dialogue.h"
#include "client/protocol/interpreter.h"
#include "client/protocol/interpreter_ui.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"

namespace veslink {

// The interpreter's view of the login dialogue that is open, if any: the
// dialog tells the session when its dialogue starts and ends.
class OpenLoginWatch : public LoginWatch {
 public:
  void set_dialogue(LoginDialogue* dialogue) { dialogue_ = dialogue; }
  LoginDialogue* dialogue() const { return dialogue_; }

  bool watching() const override { return dialogue_ && dialogue_->login_active() != 0; }
  void received_escape() override { dialogue_->received_escape(); }
  void received_byte(std::uint8_t byte) override { dialogue_->received_byte(byte); }
  void received_text(const std::uint8_t* text, std::size_t count) override {
    dialogue_->received_text(text, count);
  }
  void block_received() override {
    if (dialogue_) dialogue_->block_received();
  }

 private:
  LoginDialogue* dialogue_ = nullptr;
};

struct ClientSession {
  ClientSession() = default;
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  // In this order: each part is built on the ones above it.
  CharScreen char_screen;
  FunctionKeys keys;
  Interpreter interpreter{char_screen, keys};
  ScreenModel screen{interpreter};
  OpenLoginWatch login;
};

}  // namespace veslink
