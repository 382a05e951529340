// The worker thread and its watch.
#include "viewer/excel/excel_worker.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include "viewer/excel/dbus_dde_link.h"

namespace repscope::excel {

std::string export_status(long rows) {
  return "Exporting to Excel ... " + std::to_string(rows) + " rows";
}

ExcelWorker::ExcelWorker(QObject* parent) : QObject(parent) {
  timer_.setObjectName(QString::number(ID_TIMER_EXCEL));
  timer_.setInterval(kExcelTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

ExcelWorker::~ExcelWorker() {
  if (thread_.joinable()) {
    progress_.cancel = true;
    thread_.join();
  }
}

bool ExcelWorker::start(const ExportJob& job) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  done_ = false;
  connecting_ticks_ = 0;
  progress_.cancel = false;
  progress_.rows = 0;
  message_.clear();
  const int retry = retry_ms, settle = settle_ms;
  thread_ = std::thread([this, job, retry, settle] {
    // A connection of this thread's own: the window's thread keeps the
    // shared one, and nothing here waits on the window's event loop.
    const QString name = QString("repscope-excel-%1").arg(reinterpret_cast<quintptr>(this));
    {
      // The address as the environment gives it now: the bus library keeps
      // the first session address it saw for the life of the process.
      const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
      QDBusConnection bus = address.isEmpty()
                                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
      DBusDdeLink link(bus);
      ExportWaits waits;
      waits.retry_ms = retry;
      waits.settle_ms = settle;
      waits.sleep = [this](int ms) {
        for (int waited = 0; waited < ms && !progress_.cancel; waited += 50)
          QThread::msleep(50);
      };
      waits.start = [](const std::string& command) {
        QStringList words = QProcess::splitCommand(QString::fromStdString(command));
        if (words.isEmpty()) return false;
        const QString program = words.takeFirst();
        return QProcess::startDetached(program, words);
      };
      message_ = run_excel_export(link, job, waits, progress_);
    }
    QDBusConnection::disconnectFromBus(name);
    done_ = true;
  });
  timer_.start();
  if (status) status(export_status(0));
  return true;
}

void ExcelWorker::tick() {
  if (done_) {
    timer_.stop();
    if (thread_.joinable()) thread_.join();
    running_ = false;
    if (status) status(" ");
    if (finished) finished(message_);
    return;
  }
  if (progress_.state == ExportProgress::Connecting && ++connecting_ticks_ >= kConnectingTicksMax)
    progress_.cancel = true;
  if (status) status(export_status(progress_.rows));
}

}  // namespace repscope::excel
