// The General dialog (203): five workstation options, stored when confirmed.
#pragma once

#include <QDialog>

#include "client/settings/client_settings.h"
#include "platform/registry/registry.h"

class QCheckBox;
class QLineEdit;

namespace veslink {

// OK edits the referenced settings in place and writes them to the registry; Cancel leaves them
// untouched.
class GeneralDialog : public QDialog {
  Q_OBJECT
 public:
  GeneralDialog(ClientSettings& settings, vestra::registry::Registry& reg,
                QWidget* parent = nullptr);

  void accept() override;

 private:
  // Both references are held, not copied, and must outlive the dialog.
  ClientSettings& settings_;
  vestra::registry::Registry& reg_;
  QCheckBox* confirm_close_;
  QCheckBox* mail_notify_;
  QCheckBox* navigation_;
  QLineEdit* login_timeout_;
  QLineEdit* precision_;
};

}  // namespace veslink
