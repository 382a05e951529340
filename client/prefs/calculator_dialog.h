// The Calculator dialog (201): the buttons and keys of the desk calculator
// around the run's one `Calculator`. SEND hands the shown value to the
// caller, which puts it into the host's edit field or types it to the host.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "client/prefs/calculator.h"

class QLabel;
class QPushButton;

namespace veslink {

class CalculatorDialog : public QDialog {
  Q_OBJECT
 public:
  // `send`: delivers the text; false leaves the dialog open.
  CalculatorDialog(Calculator& calculator, std::function<bool(const std::string&)> send,
                   QWidget* parent = nullptr);

  QPushButton* button(int id) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void press(int id);
  void refresh();

  Calculator& calc_;
  std::function<bool(const std::string&)> send_;
  QLabel* display_;
  QLabel* memory_;
  QPushButton* equals_ = nullptr;
};

}  // namespace veslink
