// The mail dialog's choices.
#include "viewer/tools/mail_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "viewer/tools/tool_ids.h"

namespace repscope::tools {

MailDialog::MailDialog(MailType type, bool compressed, QWidget* parent) : QDialog(parent) {
  // The dialog's object name is its numeric id.
  setObjectName(QString::number(ids::IDD_MAIL));
  setWindowTitle("Mail");
  // The layout and the widgets take the dialog as their parent, which owns them and deletes them
  // with it.
  auto* column = new QVBoxLayout(this);
  html_ = new QRadioButton("HTML ", this);
  xml_ = new QRadioButton("XML and XSL", this);
  zip_ = new QCheckBox("Compressed (ZIP)", this);
  bundle_ = new QCheckBox("Vestra Format (KVR)", this);
  column->addWidget(html_);
  column->addWidget(xml_);
  column->addWidget(zip_);
  column->addWidget(bundle_);
  column->addWidget(new QLabel("Receiver Has Vestra", this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A bundle carries both files: the two forms do not apply to it.
  connect(bundle_, &QCheckBox::toggled, this, [this](bool on) {
    html_->setEnabled(!on);
    xml_->setEnabled(!on);
  });
  (type == MailType::XmlAndXsl ? xml_ : html_)->setChecked(true);
  // This is set after the connect so that a checked bundle emits toggled and the two forms start
  // disabled; unchecking a box that was never checked emits nothing.
  bundle_->setChecked(type == MailType::Bundle);
  zip_->setChecked(compressed);
}

MailType MailDialog::type() const {
  // A checked bundle wins over whichever form is selected.
  if (bundle_->isChecked()) return MailType::Bundle;
  return xml_->isChecked() ? MailType::XmlAndXsl : MailType::Html;
}

}  // namespace repscope::tools
