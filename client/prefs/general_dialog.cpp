// The General dialog: check boxes and two digit fields.
#include "client/prefs/general_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "client/prefs/general_settings.h"
#include "client/settings/settings_registry.h"
#include "platform/messages/message_box.h"

namespace veslink {

GeneralDialog::GeneralDialog(ClientSettings& settings, vestra::registry::Registry& reg,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), reg_(reg) {
  setObjectName("203");
  setWindowTitle("General");
  auto* layout = new QVBoxLayout(this);
  auto check = [this, layout](const char* id, const char* text, bool on) {
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(id);
    box->setChecked(on);
    layout->addWidget(box);
    return box;
  };
  auto digits = [this](const char* id, int value) {
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setObjectName(id);
    // The validator lets only digits be typed, and an empty field is allowed.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
  };
  // The check boxes take their state from general_form, while the two fields below are filled
  // directly from the numbers in the settings.
  const GeneralForm form = general_form(settings_);
  confirm_close_ = check("1111", "&Confirm main VESLINK window close if applications active",
                         form.confirm_close);
  mail_notify_ = check("1118", "&Show VESPOST mail notification", form.mail_notify);
  navigation_ = check("1131", "&Use Nu navigation control in data grid", form.navigation_control);
  auto* fields = new QFormLayout;
  login_timeout_ = digits("1110", settings_.login_timeout);
  precision_ = digits("1094", settings_.calc_prec);
  auto* timeout_label = new QLabel("&Login timeout (seconds):", this);
  // Each buddy makes its label's marked letter move the focus to the field.
  timeout_label->setBuddy(login_timeout_);
  auto* precision_label = new QLabel("Calculator &precision:", this);
  precision_label->setBuddy(precision_);
  fields->addRow(timeout_label, login_timeout_);
  fields->addRow(precision_label, precision_);
  layout->addLayout(fields);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &GeneralDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GeneralDialog::reject);
  layout->addWidget(buttons);
}

void GeneralDialog::accept() {
  GeneralForm form;
  form.confirm_close = confirm_close_->isChecked();
  form.mail_notify = mail_notify_->isChecked();
  form.navigation_control = navigation_->isChecked();
  // The fields are passed as typed. An empty login timeout becomes 10 and anything above 120
  // becomes 120, while an empty precision or one above 99 keeps the old precision.
  form.login_timeout = login_timeout_->text().toStdString();
  form.precision = precision_->text().toStdString();
  // mail_changed compares the form with the settings before they are overwritten, so it can only
  // be taken here.
  const bool mail_changed = apply_general_form(form, settings_);
  // The values hold for this run even when they cannot be stored; the
  // writer has told the user, and the dialog stays for another try.
  if (!write_general_settings(settings_, reg_)) return;
  // The notice appears only after a successful write, and only when the mail option was switched.
  if (mail_changed)
    vestra::messages::show_notice("VESTRA", kMailChangeNotice, vestra::messages::Icon::None);
  QDialog::accept();
}

}  // namespace veslink
