// The Slave Printing dialog (200): where slave print output goes (a print
// queue, a file or device, or nowhere), its name and the delay before a
// finished job is closed. OK takes the settings over, closes an open job and
// writes the three registry values.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace veslink {

struct ClientSettings;

class SlavePrintDialog : public QDialog {
  Q_OBJECT
 public:
  struct Context {
    ClientSettings& settings;
    std::vector<std::string> queues;       // offered in the name's list
    std::function<void()> close_open_job;  // an open output is closed on OK
    std::function<bool()> write_registry;  // the settings store's writer
  };
  SlavePrintDialog(Context context, QWidget* owner);

  QRadioButton* queue_button() const { return queue_; }
  QRadioButton* file_button() const { return file_; }
  QRadioButton* disabled_button() const { return disabled_; }
  QComboBox* name_box() const { return name_; }
  QLineEdit* delay_edit() const { return delay_; }

  void accept() override;

 private:
  Context c_;
  QRadioButton* queue_;
  QRadioButton* file_;
  QRadioButton* disabled_;
  QComboBox* name_;
  QLineEdit* delay_;
};

}  // namespace veslink
