// The login dialogue's steps, decisions and prompt matcher.
#include "client/connection/login_dialogue.h"

#include <cstring>

namespace veslink {

namespace {
// Step time limits in milliseconds: the password wait covers steps 2, 3 and 33, the retry wait
// covers each repeat of step 1, the settle time covers steps 4 and 5, and the application wait
// covers step 99.
constexpr int kPasswordWaitMs = 6000;
constexpr int kRetryWaitMs = 2000;
constexpr int kSettleMs = 1000;
constexpr int kApplicationWaitMs = 4000;
// The step value held while the connection-password question is open; decide() passes over it, so
// a time-out or escape arriving then does not act on a half-asked question.
constexpr int kAskingConnectionPassword = 98;
}  // namespace

LoginDialogue::LoginDialogue(LoginDialogueHost& host) : host_(host) {
  // The window starts as blanks, so the blanks-after-prompt test in run_matcher already holds
  // before any text arrives.
  window_.fill(' ');
}

void LoginDialogue::dialog_opened() {
  login_active_ = -1;
  step_ = -1;
}

void LoginDialogue::connection_opening() {
  window_.fill(' ');
  printable_count_ = printable_snapshot_ = 0;
  sought_ = terminal_type_ = connection_password_ = nullptr;
  match_ = kNone;
}

int LoginDialogue::start(const Credentials& credentials, int login_timeout) {
  credentials_ = credentials;
  login_active_ = 1;
  step_ = 0;
  sought_ = kLoginPrompt;
  terminal_type_ = connection_password_ = nullptr;
  access_denied_ = false;
  retry_count_ = 0;
  escape_pending_ = false;
  // The setting is clamped in seconds: 0 or 1 becomes 12, 5 becomes 10, and 200 becomes 120.
  if (login_timeout <= 1) login_timeout = 12;
  if (login_timeout < 10) login_timeout = 10;
  if (login_timeout > 120) login_timeout = 120;

  host_.stop_step_timer();
  // Only printable bytes received after this point count toward the step 4 and 5 checks.
  printable_snapshot_ = printable_count_;
  match_ = kNone;
  // Step 1 gets the login timeout less six seconds: 12 s gives 6000 ms, and the minimum of 10 s
  // gives 4000 ms.
  go_to(1, login_timeout * 1000 - 6000);
  run_matcher();  // the prompt may have arrived already
  return login_timeout;
}

void LoginDialogue::received_byte(std::uint8_t byte) {
  // The newest byte goes last in the window. Capitals are folded to lower case, so prompts match
  // in any case.
  std::memmove(window_.data(), window_.data() + 1, kWindowSize - 1);
  window_[kWindowSize - 1] =
      static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  // Spaces, control bytes and DEL are not counted; bytes of 0x80 and above are.
  if (byte > 0x20 && byte != 0x7F) ++printable_count_;
}

void LoginDialogue::received_text(const std::uint8_t* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] > 0x20 && text[i] != 0x7F) ++printable_count_;
  // Only the last bytes of a long run stay in the window.
  if (count > kWindowSize) {
    text += count - kWindowSize;
    count = kWindowSize;
  }
  std::memmove(window_.data(), window_.data() + count, kWindowSize - count);
  char* out = window_.data() + kWindowSize - count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = text[i];
    out[i] = static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
  }
}

void LoginDialogue::received_escape() {
  // Escapes outside a running login are ignored.
  if (login_active_ != 1) return;
  if (deciding_) {
    // The host application started while a question is open; it ends the
    // dialogue as soon as that question is answered.
    escape_pending_ = true;
    return;
  }
  // Step -1 sends decide() to its default case, which finishes the dialogue.
  step_ = -1;
  decide();
}

void LoginDialogue::block_received() {
  // The matcher runs only while at least one prompt is being watched for.
  if (login_active_ == 1 && (sought_ || terminal_type_ || connection_password_)) run_matcher();
}

void LoginDialogue::step_timer_expired() {
  // Step 0 and the negative steps ignore a stray time-out.
  if (login_active_ != 1 || step_ <= 0) return;
  decide();
}

void LoginDialogue::give_up() {
  // The dialogue has already finished, so dialogue_finished is not sent a second time.
  if (login_active_ == 0 && step_ == -2) return;
  step_ = -1;
  if (deciding_) {
    escape_pending_ = true;
    return;
  }
  decide();
}

void LoginDialogue::go_to(int next_step, int time_limit_ms) {
  step_ = next_step;
  time_limit_ms_ = time_limit_ms;
  // Steps of zero or below start no timer.
  if (next_step > 0) host_.start_step_timer(time_limit_ms);
}

void LoginDialogue::finish() {
  login_active_ = 0;
  step_ = -2;
  host_.dialogue_finished();
}

void LoginDialogue::run_matcher() {
  // A match is left unchanged until decide() has used it.
  if (match_ != kNone) return;
  const std::string_view w(window_.data(), window_.size());
  auto blanks_from = [&](std::size_t from) {
    for (std::size_t j = from; j < w.size(); ++j)
      if (w[j] != ' ') return false;
    return true;
  };
  auto take = [&](Match m, std::size_t end) {
    match_ = m;
    // Blanking up to the end of the match stops the same prompt from matching again on the next
    // block.
    std::memset(window_.data(), ' ', end);
    decide();
  };
  // A prompt counts only when nothing but blanks follows it, so it must be the last text the host
  // sent.
  for (std::size_t i = 0; i < w.size(); ++i) {
    const std::string_view here = w.substr(i);
    if (!access_denied_ && here.starts_with(kAccessDenied)) access_denied_ = true;
    // At a position where the sought prompt starts, the other two prompts are not tried.
    if (sought_ && here.starts_with(sought_)) {
      const std::size_t end = i + std::strlen(sought_);
      if (blanks_from(end)) {
        sought_ = nullptr;
        return take(kSought, end);
      }
    } else if (terminal_type_ && here.starts_with(terminal_type_)) {
      const std::size_t end = i + std::strlen(terminal_type_);
      const bool ends_with_colon = terminal_type_[std::strlen(terminal_type_) - 1] == ':';
      // The terminal-type prompt has no colon, so it matches wherever it appears in the window.
      if (end == w.size() || !ends_with_colon || blanks_from(end)) {
        terminal_type_ = nullptr;
        return take(kTerminalType, end);
      }
    } else if (connection_password_ && here.starts_with(connection_password_)) {
      const std::size_t end = i + std::strlen(connection_password_);
      if (blanks_from(end)) {
        connection_password_ = nullptr;
        return take(kConnectionPassword, end);
      }
    }
  }
}

void LoginDialogue::decide() {
  host_.stop_step_timer();
  deciding_ = true;
  // Steps 4 and 5 compare against this earlier snapshot to see whether printable text arrived
  // since the last decision.
  const long previous_snapshot = printable_snapshot_;
  printable_snapshot_ = printable_count_;
  const Match match = match_;

  switch (step_) {
    case 1:
      if (match == kSought) {
        host_.send_text(credentials_.user_name + "\r");
        sought_ = kPasswordPrompt;
        go_to(2, kPasswordWaitMs);
      } else {
        // Retries go in order: a CR, then Ctrl-D, then a break. The fourth failure gives up with a
        // warning.
        ++retry_count_;
        if (retry_count_ == 1) host_.send_text("\r");
        if (retry_count_ == 2) host_.send_text("\x04");
        if (retry_count_ == 3) host_.send_break();
        if (retry_count_ < 4) {
          go_to(1, kRetryWaitMs);
        } else {
          host_.show_warning("Could not find Login prompt");
          finish();
        }
      }
      break;
    case 2:
      if (match == kSought) {
        host_.send_text(credentials_.password + "\r");
        sought_ = kLoginPrompt;
        // After the password, any of three prompts may follow. A second login prompt means the
        // host asked again.
        terminal_type_ = kTerminalTypePrompt;
        connection_password_ = kConnectionPasswordPrompt;
        go_to(3, kPasswordWaitMs);
      } else {
        finish();
      }
      break;
    case 3:
      if (match == kTerminalType) {
        host_.send_text("veslink\r");
        go_to(99, kApplicationWaitMs);
      } else if (match == kConnectionPassword) {
        connection_password_ = kConnectionPasswordPrompt;  // let the prompt settle
        go_to(5, kSettleMs);
      } else if (match == kSought) {
        go_to(4, kSettleMs);
      } else {
        finish();
      }
      break;
    case 4:
      // Further printable text after the repeated login prompt is taken as the host moving on;
      // silence is taken as a refused login.
      if (printable_count_ > previous_snapshot) {
        go_to(99, kApplicationWaitMs);
      } else {
        host_.show_warning(failure_text(access_denied_, credentials_.password));
        step_ = -2;
        login_active_ = -1;
        host_.login_refused();
      }
      break;
    case 5: {
      if (printable_count_ > previous_snapshot) {
        terminal_type_ = kTerminalTypePrompt;
        connection_password_ = kConnectionPasswordPrompt;
      }
      // The step is set before the blocking question. An escape arriving meanwhile sees deciding_
      // and is only marked pending.
      step_ = kAskingConnectionPassword;
      std::optional<std::string> answer =
          host_.ask_connection_password(credentials_.connection_password);
      if (escape_pending_) break;
      if (answer) {
        host_.send_text(*answer + "\r");
        sought_ = kLoginPrompt;
        terminal_type_ = kTerminalTypePrompt;
        go_to(33, kPasswordWaitMs);
      } else {
        // Cancel ends the dialogue without calling dialogue_finished.
        step_ = -2;
        login_active_ = 0;
      }
      break;
    }
    case kAskingConnectionPassword:
      break;  // the question is open
    case 33:
      if (match == kTerminalType) {
        host_.send_text("veslink\r");
        go_to(99, kApplicationWaitMs);
      } else if (match == kSought) {
        go_to(4, kSettleMs);
      } else {
        finish();
      }
      break;
    default:  // 99 timed out, or -1: give up into terminal mode
      finish();
      break;
  }
  match_ = kNone;
  deciding_ = false;
  // A pending escape is handled now, as step -1, which finishes the dialogue. It is skipped when
  // the dialogue has already ended.
  if (escape_pending_ && login_active_ != 0) {
    escape_pending_ = false;
    step_ = -1;
    decide();
  }
  escape_pending_ = false;
}

std::string LoginDialogue::failure_text(bool access_denied, std::string_view password) {
  if (access_denied) return "Access to system denied!";
  // A password such as "SECRET1" has capitals and no lower case, so it gets the CAPS LOCK warning.
  // "Secret" and "1234" get the general text.
  bool lower = false, upper = false;
  for (char c : password) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  if (upper && !lower) return "Username or Password was incorrect!\nWARNING: Check CAPS LOCK key.";
  return "Login failed!  The most likely cause is the\nUsername or Password being incorrect.";
}

}  // namespace veslink
