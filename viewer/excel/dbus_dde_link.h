// The viewer's side of DDE on the session bus: a DdeLink whose conversations
// are method calls on "org.vestra.Dde" (service to bus name, topic to object
// path, as the thin client maps them). Pokes and queued executes are
// pipelined: each is sent at once and its answer checked later, at most
// kPokeWindow calls and kBytesInFlight bytes of them in flight, so a sheet
// of many blocks costs no round trip per block and the unread messages stay
// few. The bus keeps the order of one sender's calls to one receiver, so
// every command still applies to the cells sent before it; a plain execute
// waits for everything before it and for its own answer.
// Made and used on one thread (the export's worker).
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <deque>
#include <string>
#include <vector>

#include "viewer/excel/excel_export.h"

namespace repscope::excel {

class DBusDdeLink : public DdeLink {
 public:
  static constexpr int kPokeWindow = 512;
  static constexpr std::size_t kBytesInFlight = 4 * 1024 * 1024;
  explicit DBusDdeLink(QDBusConnection bus) : bus_(bus) {}

  int connect(const std::string& service, const std::string& topic) override;
  bool execute(int conversation, const std::string& command) override;
  bool poke(int conversation, const std::string& item, const std::string& data) override;
  bool queue_execute(int conversation, const std::string& command) override;
  bool flush() override;
  void disconnect(int conversation) override;

 private:
  struct Target {
    QString service;
    QString path;
  };
  bool wait_oldest();
  bool send(int conversation, const char* method, const QVariantList& args, std::size_t bytes,
            int timeout_ms);

  QDBusConnection bus_;
  std::vector<Target> targets_;
  struct InFlight {
    QDBusPendingCall call;
    std::size_t bytes;
  };
  std::deque<InFlight> pokes_;
  std::size_t bytes_in_flight_ = 0;
  bool poke_failed_ = false;
};

}  // namespace repscope::excel
