// The export's worker thread and the window's one-second watch over it
// (ID_TIMER_EXCEL): the conversation runs off the window's thread so the
// window stays responsive; each tick shows the rows sent so far, and a
// worker stuck connecting for 50 ticks is told to give up.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "viewer/excel/excel_export.h"

namespace repscope::excel {

inline constexpr int ID_TIMER_EXCEL = 6691;
inline constexpr int kExcelTickMs = 1000;
inline constexpr int kConnectingTicksMax = 50;

class ExcelWorker : public QObject {
  Q_OBJECT
 public:
  explicit ExcelWorker(QObject* parent = nullptr);
  ~ExcelWorker() override;

  // Starts the export; false (and nothing started) while one runs.
  bool start(const ExportJob& job);
  bool running() const { return running_; }
  const ExportProgress& progress() const { return progress_; }
  QTimer& timer() { return timer_; }

  // Status bar text while it runs, and the outcome (empty on success).
  std::function<void(const std::string&)> status;
  std::function<void(const std::string&)> finished;
  // How waits and program starts are done; tests make the waits short.
  int retry_ms = 2000;
  int settle_ms = 5000;

 private:
  void tick();

  QTimer timer_;
  std::thread thread_;
  ExportProgress progress_;
  std::string message_;
  std::atomic<bool> done_{false};
  bool running_ = false;
  int connecting_ticks_ = 0;
};

// "Exporting to Excel ... %d rows".
std::string export_status(long rows);

}  // namespace repscope::excel
