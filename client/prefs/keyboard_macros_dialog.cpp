// The Keyboard Macros dialog.
#include "client/prefs/keyboard_macros_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veslink {

// The list is filled in the order of KeyboardMacros::entries(), so a list row is the same number
// as an index into entries(); show_selected() and the Capture and Delete handlers all depend on
// that.
KeyboardMacrosDialog::KeyboardMacrosDialog(KeyboardMacros& macros, QWidget* parent)
    : QDialog(parent), macros_(macros) {
  setObjectName("217");
  setWindowTitle("Keyboard Macros");
  list_ = new QListWidget(this);
  list_->setObjectName("1030");
  for (const KeyboardMacros::Entry& e : KeyboardMacros::entries())
    list_->addItem(QString::fromStdString(e.label));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("1031");
  text_->setReadOnly(true);
  auto* capture = new QPushButton("&Capture keyboard macro for highlighted function key", this);
  capture->setObjectName("1097");
  auto* remove = new QPushButton("&Delete keyboard macro for highlighted function key", this);
  remove->setObjectName("1096");
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  auto* key_label = new QLabel("Function Key:", this);
  layout->addWidget(key_label);
  layout->addWidget(list_);
  layout->addWidget(new QLabel("Keyboard Macro:", this));
  layout->addWidget(text_);
  layout->addWidget(capture);
  layout->addWidget(remove);
  layout->addWidget(ok);

  // The capture's entry is read before finish_capture(), which ends the capture (capture_entry()
  // gives -1 without one). The list then opens on the key just recorded, and on row 0 when no
  // capture ran.
  const int selected = macros_.capturing() ? macros_.capture_entry() : 0;
  macros_.finish_capture();
  list_->setCurrentRow(selected);
  // This is called after finish_capture(), so the text shows the codes that were just stored, or
  // nothing when the capture deleted the macro. The signals are connected only afterwards, so
  // setting the first row does not refresh the text a second time.
  show_selected();
  connect(list_, &QListWidget::currentRowChanged, this, [this] { show_selected(); });
  // Capture only arms the recording and closes the dialog; the keys are recorded outside it, and
  // the next time the dialog opens, its constructor finishes the capture.
  connect(capture, &QPushButton::clicked, this, [this] {
    macros_.start_capture(list_->currentRow());
    accept();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    macros_.remove(list_->currentRow());
    show_selected();
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString KeyboardMacrosDialog::shown() const {
  return text_->toPlainText();
}

void KeyboardMacrosDialog::show_selected() {
  const int row = list_->currentRow();
  // A row of -1 means no row is current; the text is emptied rather than indexing entries().
  if (row < 0) return text_->clear();
  const KeyboardMacros::Entry& e = KeyboardMacros::entries().at(static_cast<std::size_t>(row));
  const KeyMacro* m = macros_.find(e.key, e.modifiers);
  text_->setPlainText(m ? QString::fromStdString(KeyboardMacros::codes_text(m->codes)) : QString());
}

void KeyboardMacrosDialog::closeEvent(QCloseEvent* e) {
  // The close box ends any running capture without storing the codes or showing a message, then
  // lets QDialog handle the close as usual.
  macros_.drop_capture();
  QDialog::closeEvent(e);
}

}  // namespace veslink
