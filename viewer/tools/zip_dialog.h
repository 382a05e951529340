// Dialog 238 "Compress (ZIP)": shows a progress bar while the mail's files
// are packed into their archive, shows a failure's message and closes
// itself: accepted when the archive is complete, rejected otherwise.
#pragma once

#include <QDialog>
#include <QProgressBar>
#include <QTimer>
#include <string>
#include <vector>

namespace repscope::tools {

class ZipDialog : public QDialog {
  Q_OBJECT
 public:
  ZipDialog(std::string archive, std::vector<std::string> files, QWidget* parent);

  QProgressBar* progress() const { return progress_; }
  // The wait before packing starts (ID_TIMER_START, 2000 ms), so the dialog
  // is seen; tests shorten it.
  void set_start_delay(int ms) { start_.setInterval(ms); }
  // What failed, or "".
  const std::string& message() const { return message_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void compress();

  std::string archive_;
  std::vector<std::string> files_;
  QProgressBar* progress_;
  QTimer start_;
  std::string message_;
};

}  // namespace repscope::tools
