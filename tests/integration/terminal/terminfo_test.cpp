// The compiled terminfo description against the client: every string the
// real tput prints for a capability, fed to the interpreter, does what the
// capability promises on the page; every key capability equals the string
// the client sends for that key; and no capability of the entry goes
// untested.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "client/protocol/interpreter.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "client/terminal/terminal_charset.h"
#include "client/terminal/terminal_keys.h"
#include "tests/support/shell_output.h"

namespace veslink {
namespace {

using vestra::test::shell_output;

// What tput prints for a capability of the description (no terminal needed).
std::string tput(const std::string& args) {
  // TERMINFO makes tput look in the build's directory first, so the entry compiled there under the
  // name veslink is the one read. With -T naming the terminal, tput needs no attached terminal,
  // and the bytes come back through the shell's output.
  return shell_output(std::string("TERMINFO=") + VESTRA_TERMINFO_DIR +
                      " /usr/bin/tput -T veslink " + args);
}

// The names of the entry's string capabilities.
std::set<std::string> string_capabilities() {
  std::set<std::string> names;
  // With -1, infocmp prints one capability per tab-indented line. The header line that names the
  // terminal has no leading tab.
  std::istringstream lines(
      shell_output(std::string("/usr/bin/infocmp -1 -A ") + VESTRA_TERMINFO_DIR + " veslink"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    // Only tab-indented lines holding '=' are string capabilities, since booleans carry no value
    // and numbers use '#'. The name is the text between the tab and the first '='. For
    // "\tbel=^G,", eq is 4 and substr(1, 3) gives "bel".
    if (line.empty() || line[0] != '\t' || eq == std::string::npos) continue;
    names.insert(line.substr(1, eq - 1));
  }
  return names;
}

// A screen, a key table and an interpreter joined together. The bell and the cursor visibility are
// counted through the interpreter's ui callbacks, so the checks can read them.
struct Terminal {
  CharScreen screen;
  FunctionKeys keys;
  // Members are built in declaration order, so screen and keys exist before the interpreter is
  // given them.
  Interpreter in{screen, keys};
  int bells = 0;
  bool cursor = true;
  Terminal() {
    // Both lambdas capture this, so a Terminal must stay where it was built. A copy or move would
    // leave them updating the old object.
    in.ui.bell = [this] { ++bells; };
    in.ui.cursor_visible = [this](bool on) { cursor = on; };
  }
  void feed(const std::string& bytes) {
    in.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  CharPage& page() { return screen.current(); }
  std::string row(int r) {
    std::string s = page().row_text(r);
    // This keeps only the row's text. On an all-blank row, find_last_not_of returns npos, npos + 1
    // wraps to 0, and erase(0) leaves "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

// Three rows of text with the cursor at row 1, column 1.
const std::string kRows = "111\r\n222\r\n333\x1e\n\x0c";

// Each case feeds before, then tput's string for the capability, then after, all to one fresh
// Terminal. It then runs check on that Terminal.
struct CapabilityCase {
  std::string capability;  // with its parameters
  std::string before;      // host bytes first
  std::string after;       // host bytes after the capability's string
  std::function<void(Terminal&)> check;
};

// Cursor cases work from kRows with the cursor on "222" at column 1. For example, ich1 opens a
// blank there to give "2 22", and dch1 removes the 2 to give "22". The sgr parameters follow
// terminfo's order: standout, underline, reverse, blink, dim, bold, invisible, protect, alternate
// set. So "sgr 1 0 0 1 1" expects 0x0E00, the union of the 0x0200, 0x0400 and 0x0800 bits that
// smso, blink and dim produce alone.
TEST(Terminfo, OutputCapabilitiesDoWhatTheySay) {
  // If clear prints nothing, the entry is missing, and every case below would fail for that one
  // reason.
  ASSERT_FALSE(tput("clear").empty()) << "the description was not compiled";
  const CapabilityCase cases[] = {
      {"cup 5 10", "", "X", [](Terminal& t) { EXPECT_EQ(t.page().cell(5, 10), 'X'); }},
      {"cup 23 79", "", "",
       [](Terminal& t) {
         EXPECT_EQ(t.page().cursor_row(), 23);
         EXPECT_EQ(t.page().cursor_column(), 79);
       }},
      {"home", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(0), "X11"); }},
      {"clear", kRows, "",
       [](Terminal& t) {
         EXPECT_EQ(t.row(0), "");
         EXPECT_EQ(t.row(2), "");
         EXPECT_EQ(t.page().cursor_row(), 0);
         EXPECT_EQ(t.page().cursor_column(), 0);
       }},
      {"ed", kRows, "",
       [](Terminal& t) {
         EXPECT_EQ(t.row(0), "111");
         // ed clears from the cursor to the end of the page. Row 1 keeps the "2" before column 1,
         // and row 2 empties.
         EXPECT_EQ(t.row(1), "2");
         EXPECT_EQ(t.row(2), "");
       }},
      {"el", kRows, "",
       [](Terminal& t) {
         // el clears only to the end of the cursor's line, so row 2 keeps "333".
         EXPECT_EQ(t.row(1), "2");
         EXPECT_EQ(t.row(2), "333");
       }},
      {"il1", kRows, "",
       [](Terminal& t) {
         // il1 opens a blank line at row 1 and pushes "222" and "333" down one row each.
         EXPECT_EQ(t.row(1), "");
         EXPECT_EQ(t.row(2), "222");
         EXPECT_EQ(t.row(3), "333");
       }},
      {"dl1", kRows, "",
       [](Terminal& t) {
         // dl1 removes row 1 and pulls "333" up, leaving row 2 empty.
         EXPECT_EQ(t.row(1), "333");
         EXPECT_EQ(t.row(2), "");
       }},
      {"ich1", kRows, "", [](Terminal& t) { EXPECT_EQ(t.row(1), "2 22"); }},
      {"dch1", kRows, "", [](Terminal& t) { EXPECT_EQ(t.row(1), "22"); }},
      {"smir", kRows, "ab", [](Terminal& t) { EXPECT_EQ(t.row(1), "2ab22"); }},
      {"rmir", kRows + tput("smir"), "ab", [](Terminal& t) { EXPECT_EQ(t.row(1), "2ab"); }},
      {"cr", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(1), "X22"); }},
      {"cub1", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(1), "X22"); }},
      {"cuf1", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(1), "22X"); }},
      {"cuu1", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(0), "1X1"); }},
      {"cud1", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(2), "3X3"); }},
      {"ind", std::string("\x1b=7 ") + "bottom", "",
       [](Terminal& t) {
         // These checks pass only if ind scrolled the page up by one row, moving "bottom" to row
         // 22 and leaving a blank last row.
         EXPECT_EQ(t.row(22), "bottom");
         EXPECT_EQ(t.row(23), "");
       }},
      {"nel", kRows, "X", [](Terminal& t) { EXPECT_EQ(t.row(2), "X33"); }},
      {"ht", "ab", "X", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 8), 'X'); }},
      {"cbt", "abcdefghij", "X", [](Terminal& t) { EXPECT_EQ(t.row(0), "abcdefghXj"); }},
      {"bel", "", "", [](Terminal& t) { EXPECT_EQ(t.bells, 1); }},
      {"civis", "", "", [](Terminal& t) { EXPECT_FALSE(t.cursor); }},
      {"cnorm", tput("civis"), "", [](Terminal& t) { EXPECT_TRUE(t.cursor); }},
      {"rev", "", "R", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0200 | 'R'); }},
      {"smso", "", "S", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0200 | 'S'); }},
      {"rmso", tput("smso"), "N", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 'N'); }},
      {"blink", "", "B", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0400 | 'B'); }},
      {"dim", "", "D", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0800 | 'D'); }},
      {"smacs", "", "q", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x80C4); }},
      {"rmacs", tput("smacs"), "q", [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 'q'); }},
      {"sgr0", tput("rev") + tput("smacs"), "q",
       [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 'q'); }},
      {"sgr 0 0 1 0 0 0 0 0 0", "", "r",
       [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0200 | 'r'); }},
      {"sgr 1 0 0 1 1 0 0 0 0", "", "a",
       [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x0E00 | 'a'); }},
      {"sgr 0 0 0 0 0 0 0 0 1", "", "x",
       [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 0x80B3); }},
      {"sgr 0 0 0 0 0 0 0 0 0", tput("smacs") + tput("rev"), "x",
       [](Terminal& t) { EXPECT_EQ(t.page().cell(0, 0), 'x'); }},
      {"smcup", "shell", "app",
       [](Terminal& t) {
         // smcup moves to the page at index 1, which does not hold the "shell" written to page 0.
         EXPECT_EQ(t.screen.current_index(), 1);
         EXPECT_EQ(t.row(0), "app");
       }},
      {"rmcup", "shell" + tput("smcup") + "app", "",
       [](Terminal& t) {
         // rmcup goes back to page 0, where "shell" was kept through the other page's writing.
         EXPECT_EQ(t.screen.current_index(), 0);
         EXPECT_EQ(t.row(0), "shell");
       }},
  };
  std::set<std::string> tested;
  for (const CapabilityCase& c : cases) {
    SCOPED_TRACE(c.capability);
    // tput substitutes the parameters given after the name, so a case like "cup 5 10" gets the
    // bytes for that exact position.
    const std::string bytes = tput(c.capability);
    ASSERT_FALSE(bytes.empty());
    // A new Terminal per case keeps attributes, modes and pages from leaking into the next check.
    Terminal t;
    t.feed(c.before + bytes + c.after);
    c.check(t);
    // Only the name is recorded. For "cup 5 10" this is "cup". When there is no space, find gives
    // npos and substr keeps the whole string.
    tested.insert(c.capability.substr(0, c.capability.find(' ')));
  }

  // The line-drawing pairs: each VT100 letter draws the box character it
  // stands for.
  const std::map<char, char32_t> vt100 = {{'j', U'\u2518'}, {'k', U'\u2510'}, {'l', U'\u250C'},
                                          {'m', U'\u2514'}, {'n', U'\u253C'}, {'q', U'\u2500'},
                                          {'t', U'\u251C'}, {'u', U'\u2524'}, {'v', U'\u2534'},
                                          {'w', U'\u252C'}, {'x', U'\u2502'}};
  const std::string acsc = tput("acsc");
  // acsc is a run of pairs: a VT100 letter, then the byte this terminal uses for it. An odd length
  // means the string is broken.
  ASSERT_EQ(acsc.size() % 2, 0u);
  for (std::size_t i = 0; i < acsc.size(); i += 2) {
    Terminal t;
    // The pair's second byte is written in alternate-character mode. The resulting cell must map
    // to the box character of the pair's first letter.
    t.feed(tput("smacs") + acsc[i + 1]);
    // A letter outside the eleven in the map fails here, before at() could throw.
    ASSERT_TRUE(vt100.count(acsc[i])) << acsc[i];
    EXPECT_EQ(cell_to_unicode(t.page().cell(0, 0)), vt100.at(acsc[i])) << acsc[i];
  }
  // acsc is covered by the loop above, not by a case, so it is recorded by hand.
  tested.insert("acsc");

  // Every string capability of the entry must have a case. Key capabilities, those whose names
  // start with 'k', are checked by the next test instead.
  for (const std::string& name : string_capabilities()) {
    if (name[0] != 'k') {
      EXPECT_TRUE(tested.count(name)) << name << " has no case";
    }
  }
}

TEST(Terminfo, KeyCapabilitiesAreTheClientsKeyStrings) {
  // One default key table supplies every expected string.
  const FunctionKeys keys;
  struct KeyCase {
    std::string capability;
    std::string bytes;
  };
  // Insert and Delete with the first flag set are expected as kil1 and kdl1. kbs and kcbt come
  // from char_bytes for 0x08 and for 0x09 with its flag set.
  std::vector<KeyCase> cases = {
      {"kcuu1", key_bytes(keys, TerminalKey::Up, 0, false, false)},
      {"kcud1", key_bytes(keys, TerminalKey::Down, 0, false, false)},
      {"kcub1", key_bytes(keys, TerminalKey::Left, 0, false, false)},
      {"kcuf1", key_bytes(keys, TerminalKey::Right, 0, false, false)},
      {"khome", key_bytes(keys, TerminalKey::Home, 0, false, false)},
      {"kend", key_bytes(keys, TerminalKey::End, 0, false, false)},
      {"kpp", key_bytes(keys, TerminalKey::PageUp, 0, false, false)},
      {"knp", key_bytes(keys, TerminalKey::PageDown, 0, false, false)},
      {"kich1", key_bytes(keys, TerminalKey::Insert, 0, false, false)},
      {"kil1", key_bytes(keys, TerminalKey::Insert, 0, true, false)},
      {"kdch1", key_bytes(keys, TerminalKey::Delete, 0, false, false)},
      {"kdl1", key_bytes(keys, TerminalKey::Delete, 0, true, false)},
      {"kbs", char_bytes(keys, 0x08, false)},
      {"kcbt", char_bytes(keys, 0x09, true)},
  };
  // Each function key number gives two capabilities. For n = 1, the flags false give kf1, and the
  // first flag set gives kf17, up to kf16 and kf32.
  for (int n = 1; n <= 16; ++n) {
    cases.push_back(
        {"kf" + std::to_string(n), key_bytes(keys, TerminalKey::Function, n, false, false)});
    cases.push_back(
        {"kf" + std::to_string(n + 16), key_bytes(keys, TerminalKey::Function, n, true, false)});
  }
  std::set<std::string> tested;
  for (const KeyCase& c : cases) {
    // The bytes must match exactly, with no trailing or missing bytes.
    EXPECT_EQ(tput(c.capability), c.bytes) << c.capability;
    tested.insert(c.capability);
  }
  // This is the counterpart of the first test's final loop. Between the two tests, every string
  // capability of the entry is covered.
  for (const std::string& name : string_capabilities()) {
    if (name[0] == 'k') {
      EXPECT_TRUE(tested.count(name)) << name << " has no case";
    }
  }
}

}  // namespace
}  // namespace veslink
