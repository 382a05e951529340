// GridProgressWin: the small window the host opens while it sorts or
// filters: "Sorting...", "Filtering..." or "Processing..." as its title, a
// progress bar that steps every 400 ms and starts again at the end, and
// Cancel, which abandons the sort and interrupts the host.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

class QProgressBar;
class QPushButton;

namespace veslink {

class GridProgressWin : public QDialog {
  Q_OBJECT
 public:
  GridProgressWin(int kind, QWidget* parent);
  static QString title_of(int kind);
  std::function<void()> cancelled;
  QProgressBar* bar() const { return bar_; }
  QPushButton* cancel_button() const { return cancel_; }
  // One step of the timer (tests step it themselves).
  void step();

 protected:
  void reject() override;

 private:
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer timer_;
};

}  // namespace veslink
