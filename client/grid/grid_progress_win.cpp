// The progress window of a host's sort or filter.
#include "client/grid/grid_progress_win.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veslink {

QString GridProgressWin::title_of(int kind) {
  switch (kind) {
    case 1:
      return QStringLiteral("Sorting...");
    case 3:
      return QStringLiteral("Filtering...");
    default:
      return QStringLiteral("Processing...");
  }
}

// Title hint with customised flags gives a title bar without close buttons. Escape still reaches
// reject() through QDialog, so it acts like Cancel.
GridProgressWin::GridProgressWin(int kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName("grid progress");
  setWindowTitle(title_of(kind));
  setCursor(Qt::WaitCursor);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(pal);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  bar_ = new QProgressBar(this);
  // Stepping once per 400 ms tick over 1..20, one sweep takes 8 seconds, then starts again at 1.
  bar_->setRange(1, 20);
  bar_->setValue(1);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // The dialog shows the wait cursor, but the button keeps the arrow so it reads as clickable.
  cancel_->setCursor(Qt::ArrowCursor);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &GridProgressWin::reject);
  connect(&timer_, &QTimer::timeout, this, &GridProgressWin::step);
  timer_.start(400);
  const int w = fontMetrics().averageCharWidth();
  // With an average character width of 8 this gives 2 * (2 + 120) + 40 = 284 pixels.
  setFixedWidth(2 * (2 + 15 * w) + 40);
  if (parent) {
    // Sized first so rect() holds the final height when centring over the parent.
    adjustSize();
    move(parent->geometry().center() - rect().center());
  }
}

void GridProgressWin::step() {
  bar_->setValue(bar_->value() >= 20 ? 1 : bar_->value() + 1);
}

// The timer stops first; cancelled runs after the dialog has closed, and only when it is set.
void GridProgressWin::reject() {
  timer_.stop();
  QDialog::reject();
  if (cancelled) cancelled();
}

}  // namespace veslink
