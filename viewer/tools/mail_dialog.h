// Dialog 237 "Mail": the report as HTML or as XML and XSL, or as a bundle
// for a receiver who has the viewer, optionally compressed.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

#include "viewer/tools/mail_files.h"

namespace repscope::tools {

class MailDialog : public QDialog {
  Q_OBJECT
 public:
  MailDialog(MailType type, bool compressed, QWidget* parent);

  MailType type() const;
  bool compressed() const { return zip_->isChecked(); }

  QRadioButton* html() const { return html_; }
  QRadioButton* xml() const { return xml_; }
  QCheckBox* zip() const { return zip_; }
  QCheckBox* bundle() const { return bundle_; }

 private:
  QRadioButton* html_;
  QRadioButton* xml_;
  QCheckBox* zip_;
  QCheckBox* bundle_;
};

}  // namespace repscope::tools
