// The spreadsheet sink on the session bus: the DDE service "Excel" with the
// topics "System" and "Sheet1" as bus objects (the mapping the thin client
// and the viewer share), feeding one SinkBook. "[APP.MAXIMIZE()]" writes the
// workbook and opens it with the desktop's spreadsheet program.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "tools/vesxls/sink_book.h"

namespace vesxls {

struct SinkOptions {
  std::string dir;           // where workbooks are written
  std::string open_command;  // run with the workbook's path; empty: not opened
  int idle_exit_s = 600;     // the sink ends after this long without a call; 0 never
};

// The workbooks' names: "<dir>/Book<n>.xlsx", the first n not taken.
std::string next_book_path(const std::string& dir);

class SinkState {
 public:
  explicit SinkState(SinkOptions options) : options_(std::move(options)) {}
  SinkBook& book() { return book_; }
  // Writes the book (when it holds anything) and starts a new one; with
  // `show`, opens what was written. Returns the message, empty on success.
  std::string finish_book(bool show);
  const SinkOptions& options() const { return options_; }
  std::function<void()> activity;

 private:
  SinkOptions options_;
  SinkBook book_;
};

class SinkTopic : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vestra.Dde")

 public:
  SinkTopic(SinkState& state, bool sheet, QObject* parent = nullptr)
      : QObject(parent), state_(state), sheet_(sheet) {}

 public slots:
  void Connect();
  void Execute(const QString& command);
  void Poke(const QString& item, const QString& data);
  QString Request(const QString& item);
  void Disconnect();

 private:
  SinkState& state_;
  bool sheet_;
};

// Ends the program when its bus goes away: a sink nobody can reach any more
// has nothing left to do.
class BusWatch : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 public slots:
  void gone();
};

// Claims the service's bus name and exports both topics. False with `error`
// set when the name is taken or the bus is missing.
bool serve(QDBusConnection bus, SinkState& state, QObject* owner, std::string& error);

}  // namespace vesxls
