// The Keyboard Macros dialog (217): the function keys, the chosen key's
// macro, Capture and Delete. Opening it while a capture runs finishes it.
#pragma once

#include <QDialog>

#include "client/prefs/keyboard_macros.h"

class QListWidget;
class QPlainTextEdit;

namespace veslink {

class KeyboardMacrosDialog : public QDialog {
  Q_OBJECT
 public:
  explicit KeyboardMacrosDialog(KeyboardMacros& macros, QWidget* parent = nullptr);

  QListWidget* keys() const { return list_; }
  QString shown() const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void show_selected();

  KeyboardMacros& macros_;
  QListWidget* list_;
  QPlainTextEdit* text_;
};

}  // namespace veslink
