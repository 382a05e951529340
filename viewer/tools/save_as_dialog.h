// The "Save as" file dialog: web page, XML or text, "html" by default. The
// chosen filter's extension is the one added to a name typed without one.
#pragma once

#include <QFileDialog>
#include <QString>

namespace repscope::tools {

class SaveAsDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit SaveAsDialog(QWidget* parent);
  // The chosen path; a name with another extension gets ".html".
  QString target() const;
};

}  // namespace repscope::tools
