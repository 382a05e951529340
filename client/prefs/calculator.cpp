// The calculator's presses and display texts.
#include "client/prefs/calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veslink {

namespace {
constexpr int kMaxDigits = 16;
}

// Only the display mode and the operations are reset. The accumulator, operand, memory and any
// error carry over from the last opening.
void Calculator::open() {
  entry_ = 0;
  pending_ = Op::None;
  repeat_ = Op::None;
}

// Starts a typed number at zero. Clearing repeat_ makes a number typed after "=" stand alone
// instead of feeding the repeated operation.
void Calculator::start_entry() {
  integer_ = fraction_ = 0;
  fraction_count_ = digits_ = 0;
  negative_ = false;
  repeat_ = Op::None;
  entry_ = 1;
}

// fraction_ holds the typed decimals as an integer. Typing 3.25 gives integer_ 3, fraction_ 25 and
// fraction_count_ 3, so 25 × 10^-2 is added. A lone point adds nothing.
double Calculator::entry_value() const {
  double v = static_cast<double>(integer_);
  if (fraction_count_ > 1)
    v += static_cast<double>(fraction_) * std::pow(10.0, -(fraction_count_ - 1));
  return negative_ ? -v : v;
}

std::string Calculator::entry_text() const {
  std::string text = negative_ ? "-" : "";
  text += std::to_string(integer_);
  if (fraction_count_ > 0) {
    text += '.';
    if (fraction_count_ > 1) {
      std::string digits = std::to_string(fraction_);
      const std::size_t wanted = static_cast<std::size_t>(fraction_count_ - 1);
      // Puts back the leading zeros that the integer form drops. For 1.05, fraction_ is 5 with two
      // decimals wanted, so "5" becomes "05".
      if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
      text += digits;
    }
  }
  return text;
}

void Calculator::evaluate() {
  if (entry_ == 1) b_ = entry_value();
  // The result is what the display shows next.
  entry_ = 0;
  if (error_ != Error::None) return;  // an error keeps the accumulator
  // "=" moves the pending operation into repeat_, so pressing "=" again reapplies it with the same
  // operand. 2 + 3 = shows 5, and a second = shows 8.
  switch (pending_ != Op::None ? pending_ : repeat_) {
    case Op::Divide:
      // Dividing by zero sets the error and leaves the accumulator unchanged.
      if (b_ == 0)
        error_ = Error::DivideByZero;
      else
        a_ = a_ / b_;
      break;
    case Op::Multiply:
      a_ = b_ * a_;
      break;
    case Op::Subtract:
      a_ = a_ - b_;
      break;
    case Op::Add:
      a_ = b_ + a_;
      break;
    // With no operation, the operand simply becomes the accumulator. This is how the first typed
    // number is taken in.
    case Op::None:
      a_ = b_;
      break;
  }
}

void Calculator::operation(Op op) {
  // Just after "=", the result is copied into the operand and repeat_ is dropped. evaluate() then
  // keeps the result instead of repeating the last operation once more.
  if (repeat_ != Op::None) {
    b_ = a_;
    repeat_ = Op::None;
  }
  // Finishes the previous operation first, so 2 + 3 + shows 5 before the new addition waits.
  evaluate();
  pending_ = op;
}

// Nothing is stored while an error is shown. Otherwise the pending operation is finished and the
// result becomes the operand with nothing pending. That result then replaces the memory or is
// added to it.
void Calculator::store_memory(bool add) {
  if (error_ != Error::None) return;
  if (repeat_ != Op::None) {
    b_ = a_;
    repeat_ = Op::None;
  }
  evaluate();
  b_ = a_;
  pending_ = Op::None;
  m_ = add ? m_ + a_ : a_;
}

void Calculator::press(Key key) {
  const int k = static_cast<int>(key);
  // Digit0 to Digit9 are the first enumerators, so k is the digit's own value.
  if (k <= static_cast<int>(Key::Digit9)) {
    if (entry_ != 1) start_entry();
    if (digits_ >= kMaxDigits) return;
    ++digits_;
    if (fraction_count_ == 0) {
      integer_ = integer_ * 10 + static_cast<unsigned>(k);
    } else {
      fraction_ = fraction_ * 10 + static_cast<unsigned>(k);
      ++fraction_count_;
    }
    return;
  }
  switch (key) {
    case Key::Point:
      if (entry_ != 1) start_entry();
      if (fraction_count_ == 0) fraction_count_ = 1;
      return;
    case Key::Sign:
      // Negates whichever value the display shows: the typed number, the operand or the
      // accumulator.
      if (entry_ == 1)
        negative_ = !negative_;
      else if (entry_ == -1)
        b_ = -b_;
      else
        a_ = -a_;
      return;
    case Key::Backspace:
      // Works only while typing. It removes a bare point, then the last decimal, then integer
      // digits down to 0.
      if (entry_ != 1) return;
      if (fraction_count_ == 1) {
        fraction_count_ = 0;
      } else if (fraction_count_ > 1) {
        fraction_ /= 10;
        --fraction_count_;
        --digits_;
      } else if (digits_ <= 1) {
        integer_ = 0;
        digits_ = 0;
      } else {
        integer_ /= 10;
        --digits_;
      }
      return;
    case Key::Divide:
      return operation(Op::Divide);
    case Key::Multiply:
      return operation(Op::Multiply);
    case Key::Subtract:
      return operation(Op::Subtract);
    case Key::Add:
      return operation(Op::Add);
    case Key::Equals:
      evaluate();
      // When nothing is pending, the earlier repeat_ stays, so "=" can be pressed again and again.
      if (pending_ != Op::None) {
        repeat_ = pending_;
        pending_ = Op::None;
      }
      return;
    case Key::Percent:
      // Works only with a pending operation. For multiply and divide the percent becomes a
      // fraction; for add and subtract it becomes a share of the accumulator. 200 + 10 % makes the
      // operand 20 and = gives 220. 200 × 10 % makes it 0.1 and = gives 20.
      if (pending_ == Op::None) return;
      if (repeat_ != Op::None) {
        b_ = a_;
        repeat_ = Op::None;
      }
      if (entry_ == 1) b_ = entry_value();
      b_ = (pending_ == Op::Divide || pending_ == Op::Multiply) ? b_ * 0.01 : b_ * 0.01 * a_;
      // Shows the operand and stops evaluate() from replacing it with the typed number.
      entry_ = -1;
      return;
    case Key::Clear:
      a_ = b_ = m_ = 0;
      error_ = Error::None;
      pending_ = repeat_ = Op::None;
      entry_ = 0;
      return;
    case Key::ClearEntry:
      // Clears only the entry and the operand. The accumulator and the pending operation stay, so
      // the calculation goes on with the next number.
      integer_ = fraction_ = 0;
      fraction_count_ = digits_ = 0;
      negative_ = false;
      b_ = 0;
      error_ = Error::None;
      entry_ = 1;
      return;
    case Key::MemoryClear:
      m_ = 0;
      return;
    case Key::MemoryRecall:
      // The memory becomes the operand. It also becomes the accumulator when no operation is
      // waiting for a value.
      b_ = m_;
      if (pending_ == Op::None) a_ = m_;
      repeat_ = Op::None;
      entry_ = -1;
      return;
    case Key::MemoryStore:
      return store_memory(false);
    case Key::MemoryAdd:
      return store_memory(true);
    default:
      return;
  }
}

std::string Calculator::value_text(double v) {
  if (!std::isfinite(v)) {
    error_ = Error::Overflow;
    return "0";
  }
  double whole = std::floor(std::fabs(v));
  double part = std::fabs(v) - whole;
  // A fraction within 1e-8 of one counts as the next whole number.
  if (part >= 0.99999999) {
    whole += 1;
    part = 0;
  }
  // Rounding can reach a full million, e.g. 0.9999996 gives 1000000, which carries into the whole
  // part.
  long long sixths = std::llround(part * 1e6);  // the fraction in millionths
  if (sixths >= 1000000) {
    whole += 1;
    sixths = 0;
  }
  if (whole >= 1e16) {
    error_ = Error::Overflow;
    return "0";
  }
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  std::string text = digits;
  const int integer_digits = static_cast<int>(std::char_traits<char>::length(digits));
  // Decimals are capped by precision_, by six, and by what the 16 digits leave. For example, 12
  // integer digits leave room for 4 decimals.
  const int decimals = std::max(
      0, std::min({6, static_cast<int>(std::min(precision_, 6u)), kMaxDigits - integer_digits}));
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, "%06lld", sixths);
  // -3.1400004 gives sixths 140000. Six kept decimals read "140000", and with the zeros trimmed it
  // shows as "-3.14".
  std::string kept(fraction, static_cast<std::size_t>(decimals));
  while (!kept.empty() && kept.back() == '0')
    kept.pop_back();
  if (!kept.empty()) text += "." + kept;
  // A negative value that rounds to "0" shows without a sign.
  if (v < 0 && text != "0") text.insert(0, "-");
  return text;
}

std::string Calculator::main_text() {
  std::string text;
  // value_text() can set the overflow error during this call, so the checks below see it at once.
  if (error_ == Error::None) text = entry_ == 1 ? entry_text() : value_text(entry_ == -1 ? b_ : a_);
  if (error_ == Error::Overflow) return "OVERFLOW";
  if (error_ == Error::DivideByZero) return "ERROR";
  return text;
}

std::string Calculator::memory_text() {
  // An overflowing memory also sets the shared error, and the main display then shows it.
  return value_text(m_);
}

std::string Calculator::text_to_send() {
  // main_text() runs first because it can discover an overflow. While an error is shown, nothing
  // is sent.
  const std::string text = main_text();
  if (error_ != Error::None) return std::string();
  return text;
}

}  // namespace veslink
