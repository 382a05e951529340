// The desk calculator's arithmetic: an accumulator, an operand and a memory
// that live for the whole run, the number being typed digit by digit (at
// most 16), the pending and repeated operation, and the two display texts.
// The dialog only turns buttons and keys into presses.
#pragma once

#include <cstdint>
#include <string>

namespace veslink {

class Calculator {
 public:
  enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,
    Sign,
    Divide,
    Multiply,
    Subtract,
    Add,
    Equals,
    Clear,
    ClearEntry,
    Percent,
    MemoryClear,
    MemoryRecall,
    MemoryStore,
    MemoryAdd,
    Backspace,
  };
  enum class Error { None, DivideByZero, Overflow };

  // `precision`: how many decimals a computed value shows at most.
  void set_precision(unsigned precision) { precision_ = precision; }

  // The dialog opens: the shown value is the accumulator, nothing pending.
  void open();
  void press(Key key);
  // SEND: the main display's text to send, empty while an error is shown
  // (nothing is sent then).
  std::string text_to_send();
  // The value was sent, or the dialog is left: the operand follows the
  // accumulator.
  void close() { b_ = a_; }

  std::string main_text();
  std::string memory_text();
  Error error() const { return error_; }

 private:
  enum class Op { None, Divide, Multiply, Subtract, Add };
  void start_entry();
  double entry_value() const;
  std::string entry_text() const;
  void evaluate();
  void operation(Op op);
  void store_memory(bool add);
  // A computed value as the display shows it; sets the overflow error for
  // more than 16 integer digits.
  std::string value_text(double v);

  double a_ = 0, b_ = 0, m_ = 0;
  int entry_ = 0;  // 1 typing, 0 accumulator shown, -1 operand shown
  Op pending_ = Op::None, repeat_ = Op::None;
  Error error_ = Error::None;
  std::uint64_t integer_ = 0, fraction_ = 0;
  int fraction_count_ = 0;  // 0 no point, 1 point alone, n + 1 with n digits
  int digits_ = 0;
  bool negative_ = false;
  unsigned precision_ = 6;
};

}  // namespace veslink
