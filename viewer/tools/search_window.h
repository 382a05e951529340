// The modeless Search window (dialog 223): "Find what:" and the Find First,
// Find Next and Find Previous buttons, with the keys a desktop viewer's
// search has (F3 next, Shift+F3 previous, Esc closes).
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "viewer/tools/live_request.h"

namespace repscope::tools {

class SearchWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SearchWindow(QWidget* parent);

  QLineEdit* edit() const { return edit_; }
  QPushButton* button(SearchDirection direction) const;
  std::string text() const { return edit_->text().toStdString(); }
  // Buttons off while a live search waits for its page.
  void set_busy(bool busy);

 signals:
  void findRequested(repscope::tools::SearchDirection direction);

 private:
  QLineEdit* edit_;
  QPushButton* first_;
  QPushButton* next_;
  QPushButton* previous_;
};

}  // namespace repscope::tools
