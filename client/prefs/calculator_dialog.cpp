// The Calculator dialog: a grid of buttons, the two displays, and keys.
#include "client/prefs/calculator_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace veslink {

namespace {
using Key = Calculator::Key;

// These ids are handled by the dialog itself. Like every button id, they are also the buttons'
// object names.
constexpr int kSend = 1048, kExit = 1049, kEquals = 1050;

// One button: its id, its label with "&" before the access key, and its cell in the grid below the
// two display rows.
struct ButtonDef {
  int id;
  const char* text;
  int row, column;
};

// The buttons by their ids, laid out as a desk calculator.
constexpr ButtonDef kButtons[] = {
    {1055, "MC", 0, 0},    {1060, "&BS", 0, 1},    {1053, "C&E", 0, 2},    {1051, "&C", 0, 3},
    {1044, "&/", 0, 4},    {1056, "M&R", 1, 0},    {1032, "&7", 1, 1},     {1033, "&8", 1, 2},
    {1034, "&9", 1, 3},    {1045, "&*", 1, 4},     {1057, "MS", 2, 0},     {1037, "&4", 2, 1},
    {1036, "&5", 2, 2},    {1035, "&6", 2, 3},     {1046, "&-", 2, 4},     {1058, "&M+", 3, 0},
    {1038, "&1", 3, 1},    {1039, "&2", 3, 2},     {1040, "&3", 3, 3},     {1047, "&+", 3, 4},
    {1059, "&%", 4, 0},    {1041, "&0", 4, 1},     {1043, "&.", 4, 2},     {1042, "+/-", 4, 3},
    {kEquals, "&=", 4, 4}, {kSend, "&SEND", 5, 0}, {kExit, "E&XIT", 5, 3},
};

// What a button id does on the calculator; -1 for SEND and EXIT.
int key_of(int id) {
  // Each calculator button id maps to its Key as an int. Ids that are not calculator keys give -1,
  // so press() only redraws for them.
  switch (id) {
    case 1041:
      return static_cast<int>(Key::Digit0);
    case 1038:
      return static_cast<int>(Key::Digit1);
    case 1039:
      return static_cast<int>(Key::Digit2);
    case 1040:
      return static_cast<int>(Key::Digit3);
    case 1037:
      return static_cast<int>(Key::Digit4);
    case 1036:
      return static_cast<int>(Key::Digit5);
    case 1035:
      return static_cast<int>(Key::Digit6);
    case 1032:
      return static_cast<int>(Key::Digit7);
    case 1033:
      return static_cast<int>(Key::Digit8);
    case 1034:
      return static_cast<int>(Key::Digit9);
    case 1043:
      return static_cast<int>(Key::Point);
    case 1042:
      return static_cast<int>(Key::Sign);
    case 1044:
      return static_cast<int>(Key::Divide);
    case 1045:
      return static_cast<int>(Key::Multiply);
    case 1046:
      return static_cast<int>(Key::Subtract);
    case 1047:
      return static_cast<int>(Key::Add);
    case kEquals:
      return static_cast<int>(Key::Equals);
    case 1051:
      return static_cast<int>(Key::Clear);
    case 1053:
      return static_cast<int>(Key::ClearEntry);
    case 1059:
      return static_cast<int>(Key::Percent);
    case 1055:
      return static_cast<int>(Key::MemoryClear);
    case 1056:
      return static_cast<int>(Key::MemoryRecall);
    case 1057:
      return static_cast<int>(Key::MemoryStore);
    case 1058:
      return static_cast<int>(Key::MemoryAdd);
    case 1060:
      return static_cast<int>(Key::Backspace);
    default:
      return -1;
  }
}

// The button a typed character stands for: its access key, with =, % and *
// as the keyboard gives them.
int button_for_text(QChar c) {
  // Upper-casing makes letter keys work in either case, and a comma also gives the point. Letters
  // follow the access keys: C, E, R, M, B, S and X. 0 means no button, and keyPressEvent treats it
  // as false.
  switch (c.toUpper().unicode()) {
    case '0':
      return 1041;
    case '1':
      return 1038;
    case '2':
      return 1039;
    case '3':
      return 1040;
    case '4':
      return 1037;
    case '5':
      return 1036;
    case '6':
      return 1035;
    case '7':
      return 1032;
    case '8':
      return 1033;
    case '9':
      return 1034;
    case '.':
    case ',':
      return 1043;
    case '/':
      return 1044;
    case '*':
      return 1045;
    case '-':
      return 1046;
    case '+':
      return 1047;
    case '=':
      return kEquals;
    case '%':
      return 1059;
    case 'C':
      return 1051;
    case 'E':
      return 1053;
    case 'R':
      return 1056;
    case 'M':
      return 1058;
    case 'B':
      return 1060;
    case 'S':
      return kSend;
    case 'X':
      return kExit;
    default:
      return 0;
  }
}
}  // namespace

// The calculator is held by reference, so its accumulator, operand and memory outlast the dialog.
CalculatorDialog::CalculatorDialog(Calculator& calculator,
                                   std::function<bool(const std::string&)> send, QWidget* parent)
    : QDialog(parent), calc_(calculator), send_(std::move(send)) {
  setObjectName("201");
  setWindowTitle("Calculator");
  auto* grid = new QGridLayout(this);
  display_ = new QLabel(this);
  display_->setObjectName("1052");
  display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display_->setAutoFillBackground(true);
  display_->setStyleSheet("background: white; border: 1px inset grey; padding: 2px;");
  // Row 0 holds the main display across all five columns. Row 1 holds the memory display, and the
  // buttons start at row 2.
  grid->addWidget(display_, 0, 0, 1, 5);
  grid->addWidget(new QLabel("Memory", this), 1, 0);
  memory_ = new QLabel(this);
  memory_->setObjectName("1054");
  memory_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(memory_, 1, 1, 1, 4);
  for (const ButtonDef& b : kButtons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), this);
    button->setObjectName(QString::number(b.id));
    // A click never makes a button the default or gives it focus, so Enter stays with "=".
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    // SEND and EXIT each span two columns.
    const int span = (b.id == kSend || b.id == kExit) ? 2 : 1;
    grid->addWidget(button, b.row + 2, b.column, 1, span);
    if (b.id == kEquals) equals_ = button;
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { press(id); });
  }
  // kButtons includes "=", so the loop has set equals_ before it is used here.
  equals_->setDefault(true);
  // Resets the calculator's display mode before the displays are first filled.
  calc_.open();
  refresh();
}

QPushButton* CalculatorDialog::button(int id) const {
  // Finds a button by its decimal id. Returns null for an id that has no button.
  return findChild<QPushButton*>(QString::number(id));
}

void CalculatorDialog::press(int id) {
  // Enter always means "=" again after any button.
  equals_->setDefault(true);
  if (id == kSend) {
    const std::string text = calc_.text_to_send();
    // The dialog closes only when there is text to send, a callback exists, and the callback
    // reports success. In every other case it stays open as it was.
    if (text.empty() || !send_ || !send_(text)) return;
    // The operand follows the accumulator before the dialog closes.
    calc_.close();
    accept();
    return;
  }
  if (id == kExit) {
    // EXIT does the same without sending. Escape also ends here, so it closes by accepting rather
    // than rejecting.
    calc_.close();
    accept();
    return;
  }
  const int key = key_of(id);
  // Unknown ids change nothing, but both displays are still redrawn.
  if (key >= 0) calc_.press(static_cast<Key>(key));
  refresh();
}

void CalculatorDialog::refresh() {
  // main_text() runs before memory_text(). An overflow found in the memory therefore reaches the
  // main display only at the next refresh.
  display_->setText(QString::fromStdString(calc_.main_text()));
  memory_->setText(QString::fromStdString(calc_.memory_text()));
}

void CalculatorDialog::keyPressEvent(QKeyEvent* e) {
  // These four keys are matched by key code before any text is looked at.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return press(kEquals);
  if (e->key() == Qt::Key_Backspace) return press(1060);
  if (e->key() == Qt::Key_Escape) return press(kExit);
  if (!e->text().isEmpty()) {
    // Shift with =, 5 and 8 gives +, % and *, as the keyboard marks them.
    if (int id = button_for_text(e->text().at(0))) return press(id);
  }
  // Keys that match no button go on to QDialog.
  QDialog::keyPressEvent(e);
}

void CalculatorDialog::closeEvent(QCloseEvent* e) {
  // Closing the window also makes the operand follow the accumulator, as SEND and EXIT do.
  calc_.close();
  QDialog::closeEvent(e);
}

}  // namespace veslink
