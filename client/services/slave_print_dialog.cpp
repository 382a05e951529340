// The Slave Printing dialog.
#include "client/services/slave_print_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/settings/client_settings.h"
#include "client/settings/client_texts.h"
#include "platform/messages/message_box.h"

namespace veslink {

// The radio button matching slave_type is checked. Any type other than printer or file checks
// "disabled".
SlavePrintDialog::SlavePrintDialog(Context context, QWidget* owner)
    : QDialog(owner), c_(std::move(context)) {
  setWindowTitle("Slave Printing");
  setObjectName("200");
  const ClientSettings& s = c_.settings;
  auto* text = new QLabel(
      "The host application can print on this workstation. Choose where its print output "
      "goes: a print queue, a file or device (\"prn\" is the default printer), or nowhere. "
      "A print job is closed when no more print data has arrived for the delay.",
      this);
  text->setWordWrap(true);
  queue_ = new QRadioButton("Output is to a print queue", this);
  queue_->setObjectName("1098");
  file_ = new QRadioButton("Output is to a file/device", this);
  file_->setObjectName("1099");
  disabled_ = new QRadioButton("Output is disabled", this);
  disabled_->setObjectName("1100");
  (s.slave_type == kSlavePrinter ? queue_
   : s.slave_type == kSlaveFile  ? file_
                                 : disabled_)
      ->setChecked(true);

  name_ = new QComboBox(this);
  name_->setObjectName("1061");
  name_->setEditable(true);
  // NoInsert keeps a typed name out of the list, which holds only the queues passed in.
  name_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& q : c_.queues)
    name_->addItem(QString::fromLocal8Bit(q.c_str()));
  // kSlaveNameMax limits how much the user can type in the name.
  name_->lineEdit()->setMaxLength(static_cast<int>(kSlaveNameMax));
  // File output without a name shows "prn", the name SlavePrintJob::output_name uses for that
  // case.
  const std::string shown_name =
      s.slave_type == kSlaveFile && s.slave_name.empty() ? "prn" : s.slave_name;
  name_->setEditText(QString::fromLocal8Bit(shown_name.c_str()));
  delay_ = new QLineEdit(QString::number(s.slave_delay), this);
  delay_->setObjectName("1101");
  // The delay runs from 0 to 86400 seconds. An empty field becomes 0 on OK, since toInt gives 0
  // for it.
  delay_->setValidator(new QIntValidator(0, 86400, delay_));

  auto* form = new QFormLayout();
  auto* name_label = new QLabel("&Name of print queue or file:", this);
  name_label->setBuddy(name_);
  auto* delay_label = new QLabel("&Delay in seconds before slave print assumed finished:", this);
  delay_label->setBuddy(delay_);
  form->addRow(name_label, name_);
  form->addRow(delay_label, delay_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &SlavePrintDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SlavePrintDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(queue_);
  layout->addWidget(file_);
  layout->addWidget(disabled_);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Only a queue output needs a name; file and disabled outputs may have an empty one. On the
// warning the dialog stays open with the focus on the name.
void SlavePrintDialog::accept() {
  const std::string name = name_->currentText().trimmed().toLocal8Bit().toStdString();
  if (queue_->isChecked() && name.empty()) {
    vestra::messages::show_notice(kClientCaption, "You must specify a print queue name",
                                  vestra::messages::Icon::Warning);
    name_->setFocus();
    return;
  }
  // The open job ends first, so its errors name the output it went to.
  if (c_.close_open_job) c_.close_open_job();
  ClientSettings& s = c_.settings;
  s.slave_type = queue_->isChecked()  ? kSlavePrinter
                 : file_->isChecked() ? kSlaveFile
                                      : kSlaveDisabled;
  s.slave_name = name;
  // The settings take effect at once in the shared ClientSettings, before the registry write.
  s.slave_delay = delay_->text().toInt();
  // A failed write has told the user; the settings still hold for this run.
  if (c_.write_registry) c_.write_registry();
  // Closes the dialog as accepted only after the settings are stored.
  QDialog::accept();
}

}  // namespace veslink
