// The archive is written on the dialog's tick; the bar follows the bytes.
#include "viewer/tools/zip_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/messages/message_box.h"
#include "viewer/tools/tool_ids.h"
#include "viewer/tools/zip_writer.h"

namespace repscope::tools {

// Shows a modal dialog with the archive name and a progress bar. Each time it is shown, a
// single-shot timer starts, and when it fires compress() writes the whole archive. write_zip's
// progress callback rescales the bar to the bytes written. The dialog then closes itself: accepted
// on success, or rejected after showing the failure and storing its text in message_.
ZipDialog::ZipDialog(std::string archive, std::vector<std::string> files, QWidget* parent)
    : QDialog(parent), archive_(std::move(archive)), files_(std::move(files)) {
  setObjectName(QString::number(ids::IDD_ZIP));
  setWindowTitle("Compress (ZIP)");
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QString::fromStdString(archive_), this));
  progress_ = new QProgressBar(this);
  column->addWidget(progress_);
  start_.setSingleShot(true);
  start_.setInterval(2000);
  connect(&start_, &QTimer::timeout, this, &ZipDialog::compress);
}

void ZipDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A bar of 0 to 10 set at 1 shows some progress before the first piece has been written.
  progress_->setRange(0, 10);
  progress_->setValue(1);
  start_.start();
}

void ZipDialog::compress() {
  const report::ReportError error =
      write_zip(archive_, files_, [this](std::uint64_t done, std::uint64_t total) {
        // Steps of a thousand bytes, as far as the bar's int range goes.
        const std::uint64_t steps = std::max<std::uint64_t>(1, total / 1000);
        // For 5,000,000,000,000 bytes, steps is 5,000,000,000 and scale is 5001, so the bar's
        // maximum is about 999,800 and stays within int.
        const int scale = steps > 1000000 ? static_cast<int>(steps / 1000000) + 1 : 1;
        progress_->setRange(0, static_cast<int>(steps / scale));
        progress_->setValue(static_cast<int>(done / 1000 / scale));
        // Lets the bar repaint during the long write while keeping clicks and keys from
        // re-entering the dialog.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  if (error.failed()) {
    message_ = error.message();
    vestra::messages::show_notice(ids::kCaption, message_, vestra::messages::Icon::Error, this);
    reject();
    return;
  }
  accept();
}

}  // namespace repscope::tools
