// The search window's widgets and keys.
#include "viewer/tools/search_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "viewer/tools/tool_ids.h"

namespace repscope::tools {

// Builds a modeless search dialog with an edit and three buttons, each of which emits
// findRequested with its own direction. F3 and Shift+F3 press the Next and Previous buttons rather
// than emitting the signal directly. Because of that, set_busy disabling the buttons also silences
// the keys, since a disabled Qt button ignores click(). The main window stays usable while the
// dialog is open, because it is not modal.
SearchWindow::SearchWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(ids::IDD_SEARCH));
  setWindowTitle("Search");
  setModal(false);
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel("Find what:", this);
  edit_ = new QLineEdit(this);
  label->setBuddy(edit_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(edit_, 0, 1);
  auto* buttons = new QVBoxLayout;
  first_ = new QPushButton("Find First", this);
  next_ = new QPushButton("Find Next", this);
  previous_ = new QPushButton("Find Previous", this);
  first_->setObjectName(QString::number(ids::IDC_FIND_FIRST));
  next_->setObjectName(QString::number(ids::IDC_FIND_NEXT));
  previous_->setObjectName(QString::number(ids::IDC_FIND_PREVIOUS));
  // Enter in the edit finds the first match, as the first button.
  first_->setDefault(true);
  for (QPushButton* b : {first_, next_, previous_})
    buttons->addWidget(b);
  buttons->addStretch();
  // The button column spans two grid rows beside the edit, and the stretch keeps the buttons at
  // the top.
  grid->addLayout(buttons, 0, 2, 2, 1);
  connect(first_, &QPushButton::clicked, this,
          [this] { emit findRequested(SearchDirection::First); });
  connect(next_, &QPushButton::clicked, this,
          [this] { emit findRequested(SearchDirection::Next); });
  connect(previous_, &QPushButton::clicked, this,
          [this] { emit findRequested(SearchDirection::Previous); });
  auto* again = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(again, &QShortcut::activated, next_, &QPushButton::click);
  auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(back, &QShortcut::activated, previous_, &QPushButton::click);
}

QPushButton* SearchWindow::button(SearchDirection direction) const {
  switch (direction) {
    case SearchDirection::First:
      return first_;
    case SearchDirection::Next:
      return next_;
    case SearchDirection::Previous:
      return previous_;
  }
  // Reached only for a value outside the three enumerators, which then falls back to the Find
  // First button.
  return first_;
}

void SearchWindow::set_busy(bool busy) {
  for (QPushButton* b : {first_, next_, previous_})
    b->setEnabled(!busy);
}

}  // namespace repscope::tools
