// The automatic login dialogue, driven by host text and step time-outs; every
// thing it does is recorded as one line.
#include "client/connection/login_dialogue.h"

#include <gtest/gtest.h>

#include <deque>

namespace veslink {
namespace {

// Each call becomes one readable line; stopping the timer records nothing, so the lines show only
// timer starts.
class RecordingHost : public LoginDialogueHost {
 public:
  void send_text(std::string_view text) override { lines.push_back("send " + visible(text)); }
  void start_step_timer(int ms) override { lines.push_back("timer " + std::to_string(ms)); }
  void stop_step_timer() override {}
  void send_break() override { lines.push_back("break"); }
  void show_warning(const std::string& text) override { lines.push_back("warn " + visible(text)); }
  // Records the preset and returns the queued answers in order; an empty queue answers nullopt,
  // the same as a cancelled request.
  std::optional<std::string> ask_connection_password(const std::string& preset) override {
    lines.push_back("ask " + preset);
    std::optional<std::string> a = answers.empty() ? std::nullopt : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void login_refused() override { lines.push_back("refused"); }
  void dialogue_finished() override { lines.push_back("finished"); }

  // Returns the lines so far and empties the list, so each check sees only what happened since the
  // previous take.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  // CR and LF show as \r and \n; any other byte below 0x20 shows in caret form as its value plus
  // '@', so 0x04 shows as ^D.
  static std::string visible(std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c == '\r')
        out += "\\r";
      else if (c == '\n')
        out += "\\n";
      else if (static_cast<unsigned char>(c) < 0x20)
        out += "^" + std::string(1, char(c + '@'));
      else
        out += c;
    }
    return out;
  }

  std::vector<std::string> lines;
  std::deque<std::optional<std::string>> answers;
};

using Lines = std::vector<std::string>;

class LoginDialogueTest : public ::testing::Test {
 protected:
  // The third login field is the connection password preset, which ask_connection_password later
  // receives ("ask remote").
  void start(const std::string& password = "secret", int timeout = 30) {
    dialogue.dialog_opened();
    dialogue.connection_opening();
    dialogue.start({"fred", password, "remote", false}, timeout);
  }
  // Bytes arrive one at a time, ESC also raises received_escape, and block_received ends the
  // piece; prompts are looked for only at that point.
  void host_says(std::string_view text) {
    for (char c : text) {
      dialogue.received_byte(static_cast<std::uint8_t>(c));
      if (c == 0x1B) dialogue.received_escape();
    }
    dialogue.block_received();
  }
  RecordingHost host;
  LoginDialogue dialogue{host};
};

TEST_F(LoginDialogueTest, TypesUserPasswordAndTerminalTypeThenTheApplicationTakesOver) {
  start("secret", 30);
  // The first timer is the clamped time-out less 6 seconds: (30 - 6) * 1000 = 24000.
  EXPECT_EQ(host.take(), Lines{"timer 24000"});
  host_says("Debian GNU/Linux 12\r\n\r\nunixhost LOGIN: ");
  // Each answer ends in CR and restarts the step timer: 6 s after the user name and the password,
  // 4 s after the terminal type.
  EXPECT_EQ(host.take(), (Lines{"send fred\\r", "timer 6000"}));
  host_says("Password: ");
  EXPECT_EQ(host.take(), (Lines{"send secret\\r", "timer 6000"}));
  host_says("\r\nLast login: Fri Dec 11\r\nEnter Terminal Type (vt100): ");
  EXPECT_EQ(host.take(), (Lines{"send veslink\\r", "timer 4000"}));
  EXPECT_EQ(dialogue.login_active(), 1);
  // ESC from the host means its application has taken over: the dialogue finishes with step -2 and
  // login no longer active.
  host_says(
      "\x1b"
      "mpi");
  EXPECT_EQ(host.take(), Lines{"finished"});
  EXPECT_EQ(dialogue.step(), -2);
  EXPECT_EQ(dialogue.login_active(), 0);
}

TEST_F(LoginDialogueTest, APromptMustBeTheLastThingReceived) {
  start();
  host.take();
  // The text holds "login:" but does not end with it, so nothing is answered.
  host_says("login: is how you start\r\n");
  EXPECT_TRUE(host.take().empty());
  host_says("login:    ");  // trailing blanks are allowed
  EXPECT_EQ(host.take(), (Lines{"send fred\\r", "timer 6000"}));
  // The matched text is blanked: the same prompt cannot answer twice.
  dialogue.block_received();
  EXPECT_TRUE(host.take().empty());
}

// start itself looks at what was already received: the time-out 0 is clamped to 12, so the first
// timer is 12000 - 6000 = 6000, and the waiting "login: " is answered at once.
TEST_F(LoginDialogueTest, PromptAlreadyReceivedBeforeStartIsAnswered) {
  dialogue.dialog_opened();
  dialogue.connection_opening();
  for (char c : std::string("login: "))
    dialogue.received_byte(static_cast<std::uint8_t>(c));
  dialogue.start({"fred", "pw", "", false}, 0);
  EXPECT_EQ(host.take(), (Lines{"timer 6000", "send fred\\r", "timer 6000"}));
}

// Each expiry while the login prompt is missing tries a stronger nudge, CR, then ^D, then a break,
// each with a 2 s timer; the fourth expiry gives up with a warning.
TEST_F(LoginDialogueTest, MissingLoginPromptIsNudgedThreeTimesThenGivenUp) {
  start();
  host.take();
  host_says("Password: ");  // a host that only asks for a password
  EXPECT_TRUE(host.take().empty());
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), (Lines{"send \\r", "timer 2000"}));
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), (Lines{"send ^D", "timer 2000"}));
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), (Lines{"break", "timer 2000"}));
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), (Lines{"warn Could not find Login prompt", "finished"}));
}

// "Login incorrect" or a denial followed by a new login prompt starts a 1 s timer, and only its
// expiry reports the refusal. With the same host text, which of the two warnings appears depends
// on the password alone.
TEST_F(LoginDialogueTest, RefusedLoginIsReportedAfterOneQuietSecond) {
  struct Case {
    std::string password;
    std::string host_text;
    std::string warning;
  } cases[] = {
      {"secret", "\r\nLogin incorrect\r\nlogin: ",
       "warn Login failed!  The most likely cause is the\\nUsername or Password being incorrect."},
      {"12345", "\r\nLogin incorrect\r\nlogin: ",
       "warn Login failed!  The most likely cause is the\\nUsername or Password being incorrect."},
      {"SECRET1", "\r\nLogin incorrect\r\nlogin: ",
       "warn Username or Password was incorrect!\\nWARNING: Check CAPS LOCK key."},
      {"secret", "\r\nAccess to system DENIED!\r\nlogin: ", "warn Access to system denied!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password + c.host_text);
    // The same dialogue is started again in each round, after the previous refusal left it at step
    // -2.
    start(c.password);
    host_says("login: ");
    host_says("Password: ");
    host.take();
    host_says(c.host_text);
    EXPECT_EQ(host.take(), Lines{"timer 1000"});
    dialogue.step_timer_expired();
    EXPECT_EQ(host.take(), (Lines{c.warning, "refused"}));
    EXPECT_EQ(dialogue.step(), -2);
  }
}

// A second "login:" starts the same 1 s timer, but text arriving before it expires means no
// refusal; the dialogue then waits 4 s for the host application and finishes.
TEST_F(LoginDialogueTest, MoreTextAfterASecondLoginPromptMeansNoRefusal) {
  start();
  host_says("login: ");
  host_says("Password: ");
  host.take();
  // The greeting's "Last login:" arrives at the end of a piece, like a prompt.
  host_says("\r\nLast login:");
  EXPECT_EQ(host.take(), Lines{"timer 1000"});
  host_says(" Fri Dec 11 10:00 from desk\r\n$ ");
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), Lines{"timer 4000"});
  dialogue.step_timer_expired();  // no host application within 4 s
  EXPECT_EQ(host.take(), Lines{"finished"});
}

// After the 1 s pause the connection password is asked with the preset "remote", the answer is
// sent, and a 6 s timer starts.
TEST_F(LoginDialogueTest, ConnectionPasswordIsAskedAndSent) {
  start();
  host_says("login: ");
  host_says("Password: ");
  host.take();
  host_says("\r\nConnection Password: ");
  EXPECT_EQ(host.take(), Lines{"timer 1000"});
  host.answers.push_back(std::string("remote-pw"));
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), (Lines{"ask remote", "send remote-pw\\r", "timer 6000"}));
  // Lower case still matches: prompts are found in the lowercased received window.
  host_says("\r\nenter terminal type");
  EXPECT_EQ(host.take(), (Lines{"send veslink\\r", "timer 4000"}));
}

// A cancelled request sends nothing and ends the dialogue without a finished call.
TEST_F(LoginDialogueTest, CancelledConnectionPasswordLeavesTheDialogueFinished) {
  start();
  host_says("login: ");
  host_says("Password: ");
  host_says("\r\nconnection password:");
  host.take();
  host.answers.push_back(std::nullopt);
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), Lines{"ask remote"});
  EXPECT_EQ(dialogue.step(), -2);
  EXPECT_EQ(dialogue.login_active(), 0);
}

// ESC ends the dialogue even right after the user name was sent.
TEST_F(LoginDialogueTest, HostApplicationEndsTheDialogueAtAnyStep) {
  start();
  host_says("login: ");
  host.take();
  host_says("\x1b");
  EXPECT_EQ(host.take(), Lines{"finished"});
}

// Unlike the login prompt, a missing password prompt gets no nudges: the first expiry finishes.
TEST_F(LoginDialogueTest, PasswordPromptThatNeverComesGivesUp) {
  start();
  host_says("login: ");
  host.take();
  dialogue.step_timer_expired();
  EXPECT_EQ(host.take(), Lines{"finished"});
}

// From the table: 0, 1 and -3 become 12, 5 becomes 10, 45 stays, and 500 becomes 120; the first
// timer is the result less 6 seconds, so 45 gives 39000.
TEST_F(LoginDialogueTest, LoginTimeoutIsClamped) {
  struct Case {
    int setting;
    int used;
  } cases[] = {{0, 12}, {1, 12}, {5, 10}, {45, 45}, {500, 120}, {-3, 12}};
  for (const Case& c : cases) {
    // A fresh host and dialogue per case, so the lines hold only this start.
    RecordingHost h;
    LoginDialogue d(h);
    EXPECT_EQ(d.start({"u", "p", "", false}, c.setting), c.used) << c.setting;
    EXPECT_EQ(h.lines, Lines{"timer " + std::to_string(c.used * 1000 - 6000)});
  }
}

// The window keeps the last 79 bytes in lower case: after 200 x and ABC it holds 76 x then abc.
TEST_F(LoginDialogueTest, ReceivedWindowKeepsTheLast79CharactersInLowerCase) {
  start();
  host_says(std::string(200, 'x') + "ABC");
  const std::string_view w = dialogue.received_window();
  EXPECT_EQ(w.size(), 79u);
  EXPECT_EQ(w.substr(76), "abc");
  EXPECT_EQ(w.substr(0, 76), std::string(76, 'x'));
}

// A run of text taken at once leaves the window as its bytes one by one,
// and a prompt in it is found the same.
TEST_F(LoginDialogueTest, TextRunsFillTheWindowAsSingleBytes) {
  // Empty text, short text, exactly 79 bytes, more than 79 with mixed case and blanks, and a login
  // prompt at the end.
  const std::string texts[] = {
      "", "Short Text", std::string(79, 'Q'),
      std::string(150, ' ') + "Mixed CASE and blanks " + std::string(40, 'z'),
      "Welcome\r\nHost login: "};
  for (const std::string& text : texts) {
    RecordingHost other_host;
    LoginDialogue by_byte(other_host);
    // Both dialogues start alike and their start lines are dropped, so only what the text causes
    // is compared.
    start();
    by_byte.dialog_opened();
    by_byte.connection_opening();
    by_byte.start({"fred", "secret", "remote", false}, 30);
    host.take();
    other_host.take();
    // Both get '>' first, so even the empty text leaves a non-empty window to compare.
    by_byte.received_byte('>');
    dialogue.received_byte('>');
    for (char c : text)
      by_byte.received_byte(static_cast<std::uint8_t>(c));
    dialogue.received_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(dialogue.received_window(), by_byte.received_window()) << text;
    by_byte.block_received();
    dialogue.block_received();
    // The same host lines once the piece ends mean prompt matching agrees between the two ways of
    // feeding text.
    EXPECT_EQ(host.take(), other_host.take()) << text;
  }
}

}  // namespace
}  // namespace veslink
