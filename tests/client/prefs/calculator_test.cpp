// The calculator's arithmetic as tables of presses and what the displays
// show, and its dialog driven by keys and clicks on the shown window.
#include "client/prefs/calculator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "client/prefs/calculator_dialog.h"

namespace veslink {
namespace {

using Key = Calculator::Key;

// One character per press: digits, . / * - + = % and
// C clear, E clear entry, B backspace, N sign, c MC, r MR, s MS, m M+.
Key key_of(char c) {
  // Digits map by their offset from '0', so this relies on Key's first ten values being the digits
  // 0 to 9 in order: '7' gives static_cast<Key>(7).
  if (c >= '0' && c <= '9') return static_cast<Key>(c - '0');
  switch (c) {
    case '.':
      return Key::Point;
    case '/':
      return Key::Divide;
    case '*':
      return Key::Multiply;
    case '-':
      return Key::Subtract;
    case '+':
      return Key::Add;
    case '=':
      return Key::Equals;
    case '%':
      return Key::Percent;
    case 'C':
      return Key::Clear;
    case 'E':
      return Key::ClearEntry;
    case 'B':
      return Key::Backspace;
    case 'N':
      return Key::Sign;
    case 'c':
      return Key::MemoryClear;
    case 'r':
      return Key::MemoryRecall;
    case 's':
      return Key::MemoryStore;
    case 'm':
      return Key::MemoryAdd;
  }
  // An unknown character fails the running test but still returns Clear, so the press loop goes on
  // to the end of the row.
  ADD_FAILURE() << "no key " << c;
  return Key::Clear;
}

// One table row: the presses as key characters, the precision set before opening, and the texts
// the main and memory displays must show after the last press.
struct Case {
  const char* presses;
  unsigned precision;
  const char* shown;
  const char* memory;
};

TEST(Calculator, PressesAndWhatIsShown) {
  // Worked rows: "2+3===" repeats the last operation, 5 then 8 then 11; "50+10%" turns the entry
  // 10 into 10% of 50, so 5, and "=" then adds it for 55; "1.05B" drops only the last digit and
  // leaves "1.0"; "4s3m" stores 4 and adds 3 for a memory of 7.
  const Case cases[] = {
      {"1/3=", 6, "0.333333", "0"},
      {"1/3=", 2, "0.33", "0"},
      {"1/3=", 0, "0", "0"},
      {"10/4=", 6, "2.5", "0"},
      {"2+3===", 6, "11", "0"},
      {"50+10%", 6, "5", "0"},
      {"50+10%=", 6, "55", "0"},
      {"50*10%=", 6, "5", "0"},
      {"12.", 6, "12.", "0"},
      {"12.B", 6, "12", "0"},
      {"1.05", 6, "1.05", "0"},
      {"1.05B", 6, "1.0", "0"},
      {"123BB", 6, "1", "0"},
      {"7B", 6, "0", "0"},
      {"5N", 6, "-5", "0"},
      {"5+3=N", 6, "-8", "0"},
      {"8-10=", 6, "-2", "0"},
      {"2/3=", 6, "0.666667", "0"},  // rounded to six decimals, then cut
      {"2/3=", 2, "0.66", "0"},
      {"0.99999999", 6, "0.99999999", "0"},
      {"0.99999999+0=", 6, "1", "0"},  // the fraction carries into the integer
      {"5/0=", 6, "ERROR", "0"},
      {"5/0=+2=", 6, "ERROR", "0"},
      {"5/0=E", 6, "0", "0"},
      {"5/0=C", 6, "0", "0"},
      {"9999999999999999*10=", 6, "OVERFLOW", "0"},
      {"12345678901234567", 6, "1234567890123456", "0"},  // 16 digits at most
      {"4s", 6, "4", "4"},
      {"4s3m", 6, "3", "7"},
      {"4s3mC", 6, "0", "0"},
      {"4s3mcr", 6, "0", "0"},
      {"4s7+r=", 6, "11", "4"},
      {"1.5*2=", 2, "3", "0"},
  };
  // Each row gets a fresh Calculator, so memory, errors and pending operations never carry from
  // one row to the next.
  for (const Case& c : cases) {
    Calculator calc;
    calc.set_precision(c.precision);
    calc.open();
    for (const char* p = c.presses; *p; ++p)
      calc.press(key_of(*p));
    // The failure message names the presses and precision so the failing row can be found in the
    // table.
    EXPECT_EQ(calc.main_text(), c.shown) << c.presses << " precision " << c.precision;
    EXPECT_EQ(calc.memory_text(), c.memory) << c.presses;
  }
}

// close() and open() on the same object keep the result: 6*7= still shows 42 afterwards and 42 is
// also the text to send.
TEST(Calculator, KeepsItsValuesBetweenOpenings) {
  Calculator calc;
  for (const char* p = "6*7="; *p; ++p)
    calc.press(key_of(*p));
  calc.close();
  calc.open();
  EXPECT_EQ(calc.main_text(), "42");
  EXPECT_EQ(calc.text_to_send(), "42");
  // Dividing the kept 42 by 0 leaves ERROR on the display.
  for (const char* p = "/0="; *p; ++p)
    calc.press(key_of(*p));
  EXPECT_EQ(calc.text_to_send(), "") << "nothing is sent while an error is shown";
}

// Dialog tests share one Calculator between dialogs, so a second dialog sees what the first left
// behind.
class CalculatorDialogTest : public ::testing::Test {
 protected:
  std::string shown(CalculatorDialog& d) {
    // The main display is found by its object name "1052".
    return d.findChild<QLabel*>("1052")->text().toStdString();
  }
  Calculator calc;
  std::vector<std::string> sent;
  bool accept_send = true;
  // Every text handed over is recorded, refused ones included, and the answer is whatever
  // accept_send holds at that moment.
  std::function<bool(const std::string&)> sender = [this](const std::string& t) {
    sent.push_back(t);
    return accept_send;
  };
};

TEST_F(CalculatorDialogTest, KeysAndButtonsOnTheShownDialog) {
  CalculatorDialog dialog(calc, sender);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // After "50+10" the display shows only the current entry, 10; "%" then replaces it with 10% of
  // 50.
  QTest::keyClicks(&dialog, "50+10");
  EXPECT_EQ(shown(dialog), "10");
  QTest::keyClicks(&dialog, "%");
  EXPECT_EQ(shown(dialog), "5");
  QTest::keyClick(&dialog, Qt::Key_Return);  // Enter is "="
  EXPECT_EQ(shown(dialog), "55");
  // A click on a button leaves "=" the default again.
  QTest::mouseClick(dialog.button(1047), Qt::LeftButton);  // +
  QTest::mouseClick(dialog.button(1040), Qt::LeftButton);  // 3
  QTest::keyClick(&dialog, Qt::Key_Return);
  // 55 from the earlier "=" plus the clicked 3.
  EXPECT_EQ(shown(dialog), "58");
  EXPECT_TRUE(dialog.isVisible());

  // SEND refused by the receiver keeps the dialog open.
  accept_send = false;
  // Button 1048 is SEND; with the sender answering false the dialog stays up.
  QTest::mouseClick(dialog.button(1048), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  accept_send = true;
  QTest::mouseClick(dialog.button(1048), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // Both clicks reached the sender with the same display text, so the refused one was recorded
  // too.
  EXPECT_EQ(sent, (std::vector<std::string>{"58", "58"}));
}

TEST_F(CalculatorDialogTest, ReopeningShowsTheLastResultAndClearEmptiesMemory) {
  {
    // The first dialog lives in its own scope and is destroyed before the second one is built on
    // the same Calculator.
    CalculatorDialog dialog(calc, sender);
    dialog.show();
    QTest::keyClicks(&dialog, "42");
    QTest::mouseClick(dialog.button(1057), Qt::LeftButton);  // MS
    // MS stored 42 in memory; "+1=" then shows 43 without touching memory.
    QTest::keyClicks(&dialog, "+1=");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  }
  CalculatorDialog dialog(calc, sender);
  dialog.show();
  EXPECT_EQ(shown(dialog), "43");
  // The label named "1054" holds the memory text.
  EXPECT_EQ(dialog.findChild<QLabel*>("1054")->text().toStdString(), "42");
  // C empties memory as well as the display, as the table row "4s3mC" also shows.
  QTest::mouseClick(dialog.button(1051), Qt::LeftButton);  // C
  EXPECT_EQ(dialog.findChild<QLabel*>("1054")->text().toStdString(), "0");
  EXPECT_EQ(shown(dialog), "0");
}

}  // namespace
}  // namespace veslink
