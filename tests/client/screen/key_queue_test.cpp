// The key queue's push and pop rules in and out of input waits, and the key
// table of host windows.
#include <gtest/gtest.h>

#include "client/screen/key_queue.h"
#include "client/screen/key_translation.h"

namespace veslink {
namespace {

struct Queue {
  KeyQueue q;
  int bells = 0;
  bool shift = false;
  std::vector<std::int16_t> recorded;
  Queue() {
    q.bell = [this] { ++bells; };
    q.shift_held = [this] { return shift; };
  }
  std::vector<std::int16_t> drain() {
    std::vector<std::int16_t> out;
    while (auto c = q.take())
      out.push_back(*c);
    return out;
  }
};

// Each row runs one push inside a fresh wait of the given mode. A refused code rings the bell once
// and leaves the queue empty. An accepted code is queued, sometimes translated: Escape becomes -1,
// Shift+Tab becomes -25.
TEST(KeyQueue, PushRulesDuringAWaitDependOnTheModeBits) {
  struct Case {
    const char* name;
    int mode;
    std::int16_t code;
    bool shift;
    std::vector<std::int16_t> queued;  // empty: refused with the bell
  };
  // The hot key row pushes 0x8000|3, which as a 16-bit signed value is 32771 - 65536 = -32765, so
  // it is queued unchanged.
  const Case cases[] = {
      {"backspace without typing", wait_mode::kFieldInput, 8, false, {}},
      {"backspace with typing", wait_mode::kCharacterInput, 8, false, {8}},
      {"tab ends every wait", wait_mode::kFieldInput, 9, false, {9}},
      {"shift+tab is back tab", wait_mode::kFieldInput, 9, true, {-25}},
      {"enter", wait_mode::kFieldInput, 13, false, {13}},
      {"line feed", wait_mode::kFieldInput, 10, false, {10}},
      {"escape is cancel", wait_mode::kFieldInput, 27, false, {-1}},
      {"a letter without typing", wait_mode::kFieldInput, 'a', false, {}},
      {"a letter with typing", wait_mode::kWindowAction, 'a', false, {'a'}},
      {"another control character", wait_mode::kButtonChoice, 7, false, {}},
      {"Insert while typing", wait_mode::kWindowAction, 3, false, {3}},
      {"Shift+Delete while typing", wait_mode::kCharacterInput, 5, false, {5}},
      {"Delete in a field input", wait_mode::kFieldInput, 4, false, {}},
      {"an event", wait_mode::kFieldInput, -20, false, {-20}},
      {"a hot key", wait_mode::kFieldInput, static_cast<std::int16_t>(0x8003), false, {-32765}},
  };
  // A fresh Queue per row keeps bells and queued codes from one row out of the next.
  for (const Case& c : cases) {
    Queue t;
    t.q.begin_wait(c.mode);
    // Shift is read through shift_held when push runs, so setting it after begin_wait still turns
    // Tab into back tab.
    t.shift = c.shift;
    const bool accepted = t.q.push(c.code);
    // push reports acceptance, and the expected list being non-empty is the test's sign that the
    // code should be accepted.
    EXPECT_EQ(accepted, !c.queued.empty()) << c.name;
    EXPECT_EQ(t.bells, c.queued.empty() ? 1 : 0) << c.name;
    EXPECT_EQ(t.drain(), c.queued) << c.name;
  }
}

// What follows a code that ends the wait is typed ahead, as keys typed
// after Enter are; until then the wait's own rules hold.
TEST(KeyQueue, CodesAfterTheEndOfAWaitAreTypedAhead) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::int16_t> pushed;
    std::vector<std::int16_t> queued;
    int bells;
  };
  // In the first row, the leading 'x' is refused with one bell and 13 ends the wait, so 'x' and -3
  // after it are typed ahead. In the last row, the typed 'a' already ends a character-input wait,
  // so 7 queues without a bell.
  const Case cases[] = {
      {"letters after Enter in a field input",
       wait_mode::kFieldInput,
       {'x', 13, 'x', -3},
       {13, 'x', -3},
       1},
      {"Backspace after an event", wait_mode::kFieldInput, {8, -20, 8}, {-20, 8}, 1},
      {"a control character after a typed one", wait_mode::kCharacterInput, {'a', 7}, {'a', 7}, 0},
  };
  for (const Case& c : cases) {
    Queue t;
    t.q.begin_wait(c.mode);
    for (std::int16_t code : c.pushed)
      t.q.push(code);
    EXPECT_EQ(t.drain(), c.queued) << c.name;
    EXPECT_EQ(t.bells, c.bells) << c.name;
  }
  // The next wait judges by its own rules again.
  Queue t;
  t.q.begin_wait(wait_mode::kFieldInput);
  t.q.push(13);
  // end_wait closes the wait that Enter finished, and the next begin_wait restores the field-input
  // rules, so the 'x' at the end is refused again.
  t.q.end_wait();
  t.q.begin_wait(wait_mode::kFieldInput);
  EXPECT_FALSE(t.q.push('x'));
}

TEST(KeyQueue, TypedAheadKeysDropRepeatsAndTranslateTabAndEscape) {
  Queue t;
  // No begin_wait has run, so every push here is typed ahead. The second argument marks an
  // auto-repeat, which is dropped without the bell.
  EXPECT_FALSE(t.q.push(-11, true));  // an auto-repeated key is dropped quietly
  t.q.push('x');
  t.q.push(3);  // control characters wait for the next wait to judge them
  // Typed ahead, Escape is still translated to -1.
  t.q.push(27);
  t.shift = true;
  // With shift held, typed-ahead Tab becomes -25, as it does in a wait.
  t.q.push(9);
  EXPECT_EQ(t.bells, 0);
  EXPECT_EQ(t.drain(), (std::vector<std::int16_t>{'x', 3, -1, -25}));
}

// The queue holds at most 99 codes. The hundredth push rings, returns false and leaves the size at
// 99.
TEST(KeyQueue, TheHundredthCodeRingsAndIsLost) {
  Queue t;
  for (int i = 0; i < 99; ++i)
    ASSERT_TRUE(t.q.push(static_cast<std::int16_t>('a' + i % 26)));
  EXPECT_EQ(t.q.size(), 99);
  EXPECT_FALSE(t.q.push('z'));
  EXPECT_EQ(t.bells, 1);
  EXPECT_EQ(t.q.size(), 99);
  // The ring keeps working across its end.
  for (int round = 0; round < 250; ++round) {
    ASSERT_TRUE(t.q.take());
    // Each round frees one slot and fills it again, so the size stays 99 while the positions move
    // 250 times. The values 0 to 249 include control codes, which are accepted because no wait is
    // running.
    ASSERT_TRUE(t.q.push(static_cast<std::int16_t>(round)));
  }
  EXPECT_EQ(t.q.size(), 99);
}

TEST(KeyQueue, MacroRecordingSeesQueuedCodesButNotTheKeepAlive) {
  Queue t;
  // The recorder is called only for codes the queue keeps, and it receives them in their
  // translated form.
  t.q.macro_recorder = [&t](std::int16_t c) { t.recorded.push_back(c); };
  t.q.push('a');
  t.q.push(-41);
  t.q.push(27);
  t.q.push(13);  // Enter is kept as the 0 a wait ends with
  // -41 is not recorded, Escape is recorded as -1, and Enter is recorded as 0.
  EXPECT_EQ(t.recorded, (std::vector<std::int16_t>{'a', -1, 0}));
}

TEST(KeyQueue, PopEndsOnEnterUnlessAControlRunsItsInput) {
  for (int mode : {wait_mode::kCharacterInput, wait_mode::kFieldInput}) {
    Queue t;
    t.q.begin_wait(mode);
    t.q.push(13);
    t.q.push(10);
    t.q.push(9);
    // Only a mode with the kControlInput bit set hands Enter and line feed back as themselves.
    // Otherwise both end the wait as 0, while Tab is returned as 9 in both modes.
    const bool control = mode & wait_mode::kControlInput;
    int loops = 0;
    // The loop callback counts its calls and returns false, which pop treats as the application
    // quitting.
    auto never = [&loops] {
      ++loops;
      return false;
    };
    EXPECT_EQ(t.q.pop(never), control ? 13 : 0);
    EXPECT_EQ(t.q.pop(never), control ? 10 : 0);
    EXPECT_EQ(t.q.pop(never), 9);
    // pop calls the loop only when the queue is empty, so three queued codes cost no loop calls.
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(t.q.pop(never), -1) << "a quitting application ends the wait as Esc";
  }
}

TEST(KeyQueue, PopRunsTheLoopUntilACodeArrivesOrTheWaitIsAbandoned) {
  Queue t;
  t.q.begin_wait(wait_mode::kWindowAction);
  int loops = 0;
  // The loop returns true to keep waiting. On its third call it pushes 'k', so pop returns 'k'
  // after exactly three calls.
  EXPECT_EQ(t.q.pop([&] {
    if (++loops == 3) t.q.push('k');
    return true;
  }),
            'k');
  EXPECT_EQ(loops, 3);

  t.q.push('q');
  // abandon makes the next pop return -28 without taking the queued 'q'.
  t.q.abandon();
  EXPECT_EQ(t.q.pop([] { return true; }), -28);
  // What was typed stays for the next wait.
  t.q.begin_wait(wait_mode::kWindowAction);
  EXPECT_EQ(t.q.pop([] { return true; }), 'q');
  loops = 0;
  // Abandoning from inside the loop, on its second call, also ends pop with -28.
  EXPECT_EQ(t.q.pop([&] {
    if (++loops == 2) t.q.abandon();
    return true;
  }),
            -28);
}

// ---- key table ----

KeyPress key(KeyName name, int function = 0) {
  // function carries the number of a function key and stays 0 for other keys.
  KeyPress p;
  p.key = name;
  p.function = function;
  return p;
}

TEST(KeyTranslation, TheKeyTable) {
  struct Case {
    const char* name;
    KeyPress press;
    KeyAction::Kind kind;
    std::int16_t code;
  };
  using K = KeyAction::Kind;
  // An edit kind other than None stands for a focused edit control, which keeps the navigation
  // keys for itself (kind None).
  auto with = [](KeyPress p, bool shift, bool ctrl, EditKind edit = EditKind::None) {
    p.shift = shift;
    p.ctrl = ctrl;
    p.edit = edit;
    return p;
  };
  // Several keys share a code with a function key: F4 and End give -3, F5 and Print -11, F3 and
  // Execute -6, F2 and Shift+F1 -5. In a sideways edit, plain Right leaves with -9, but Shift+Left
  // stays with the edit.
  const Case cases[] = {
      {"Home", key(KeyName::Home), K::Code, -1},
      {"Ctrl+Break", with(key(KeyName::Break), false, true), K::Code, -1},
      {"Clear", key(KeyName::Clear), K::Code, -36},
      {"key 0x18", key(KeyName::Key18), K::Code, -37},
      {"Page Up", key(KeyName::PageUp), K::Code, -2},
      {"Page Down in a multi-line edit",
       with(key(KeyName::PageDown), false, false, EditKind::MultiLine), K::None, 0},
      {"End", key(KeyName::End), K::Code, -3},
      {"End in an edit", with(key(KeyName::End), false, false, EditKind::SingleLine), K::None, 0},
      {"F4", key(KeyName::Function, 4), K::Code, -3},
      {"Left", key(KeyName::Left), K::Code, -10},
      {"Right in an edit", with(key(KeyName::Right), false, false, EditKind::SingleLine), K::None,
       0},
      {"Right in a sideways edit",
       with(key(KeyName::Right), false, false, EditKind::LeavesSideways), K::Code, -9},
      {"Shift+Left in a sideways edit",
       with(key(KeyName::Left), true, false, EditKind::LeavesSideways), K::None, 0},
      {"Up", key(KeyName::Up), K::Code, -7},
      {"Down in a multi-line edit", with(key(KeyName::Down), false, false, EditKind::MultiLine),
       K::None, 0},
      {"Print", key(KeyName::Print), K::Code, -11},
      {"F5", key(KeyName::Function, 5), K::Code, -11},
      {"Execute", key(KeyName::Execute), K::Code, -6},
      {"F3", key(KeyName::Function, 3), K::Code, -6},
      {"Insert", key(KeyName::Insert), K::Code, 3},
      {"Insert in an edit", with(key(KeyName::Insert), false, false, EditKind::SingleLine), K::None,
       0},
      {"Delete", key(KeyName::Delete), K::Code, 4},
      {"Shift+Delete", with(key(KeyName::Delete), true, false), K::Code, 5},
      {"F1", key(KeyName::Function, 1), K::Code, -15},
      {"Shift+F1", with(key(KeyName::Function, 1), true, false), K::Code, -5},
      {"Ctrl+Help", with(key(KeyName::Help), false, true), K::Code, -30},
      {"F2", key(KeyName::Function, 2), K::Code, -5},
      {"F6", key(KeyName::Function, 6), K::LocalUtility, 0},
      {"F7", key(KeyName::Function, 7), K::Code, -31},
      {"F8", key(KeyName::Function, 8), K::Code, -27},
      {"F9", key(KeyName::Function, 9), K::Code, -14},
      {"F10", key(KeyName::Function, 10), K::Code, -42},
      {"F11", key(KeyName::Function, 11), K::Code, -33},
      {"F12", key(KeyName::Function, 12), K::Code, -18},
      {"F13", key(KeyName::Function, 13), K::None, 0},
      {"a letter", key(KeyName::LetterOrDigit), K::Character, 0},
      {"Enter, Tab and the like", key(KeyName::Other), K::Character, 0},
  };
  for (const Case& c : cases) {
    // A zero hot-key mask keeps hot keys out, so only the table decides.
    const KeyAction a = translate_key(c.press, 0);
    EXPECT_EQ(a.kind, c.kind) << c.name;
    EXPECT_EQ(a.code, c.code) << c.name;
  }
  // Up and Down in a single-line edit queue their code and move the caret.
  EXPECT_TRUE(
      translate_key(with(key(KeyName::Up), false, false, EditKind::SingleLine), 0).control_too);
}

TEST(KeyTranslation, RepeatsCountOnlyForKeysThatMayRepeat) {
  // F4 and F6 are left out of this list. Every listed function key yields None when auto-repeated.
  for (int f : {1, 2, 3, 5, 7, 8, 9, 10, 11, 12}) {
    KeyPress p = key(KeyName::Function, f);
    p.auto_repeat = true;
    EXPECT_EQ(translate_key(p, 0).kind, KeyAction::Kind::None) << "F" << f;
  }
  KeyPress f4 = key(KeyName::Function, 4);
  f4.auto_repeat = true;
  EXPECT_EQ(translate_key(f4, 0).code, -3);
  KeyPress down = key(KeyName::Down);
  down.auto_repeat = true;
  // Down has code -8. A repeat of it is still queued, as is a repeat of F4.
  EXPECT_EQ(translate_key(down, 0).code, -8);
}

// translate_key takes this as its macro test, so only function key 2 reports a macro.
bool macro_on_f2(int n) {
  return n == 2;
}

TEST(KeyTranslation, HotKeysAndMacrosComeBeforeTheTable) {
  // Bit n-1 marks function key n as a hot key. Here that is bits 2 and 19, for F3 and F20, which
  // give 0x8000|3 and 0x8000|20 (0x8014).
  const std::uint32_t mask = 1u << (3 - 1) | 1u << (20 - 1);
  EXPECT_EQ(translate_key(key(KeyName::Function, 3), mask).code, static_cast<std::int16_t>(0x8003));
  EXPECT_EQ(translate_key(key(KeyName::Function, 20), mask).code,
            static_cast<std::int16_t>(0x8014));
  KeyPress shifted = key(KeyName::Function, 3);
  shifted.shift = true;
  EXPECT_EQ(translate_key(shifted, mask).code, -6) << "Shift keeps the table's meaning";
  // F2 is not in the mask, so the macro test claims it before the table would give -5.
  EXPECT_EQ(translate_key(key(KeyName::Function, 2), mask, macro_on_f2).kind,
            KeyAction::Kind::Macro);
}

}  // namespace
}  // namespace veslink

namespace veslink {
namespace {

// The keep-alive is armed and disarmed by the waits: each wait's start and
// end is told once, and an end without a running wait is not.
TEST(KeyQueueWaits, BeginAndEndAreTold) {
  KeyQueue keys;
  std::vector<bool> told;
  keys.wait_changed = [&](bool waiting) { told.push_back(waiting); };
  // An end_wait with no running wait is not reported, and neither is the second end_wait below.
  keys.end_wait();
  keys.begin_wait(wait_mode::kCharacterInput);
  keys.end_wait();
  keys.end_wait();
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace veslink
