// DDE transactions as bus calls.
#include "viewer/excel/dbus_dde_link.h"

#include <QDBusMessage>
#include <QDBusPendingReply>

#include "viewer/excel/excel_commands.h"

namespace repscope::excel {

namespace {
// A connect meets a program that is there or not: no reason to wait long.
constexpr int kConnectTimeoutMs = 10000;
}  // namespace

// Returns the 1-based index of the new target. It returns 0 when the bus is down or the service
// gives no plain reply within 10 s. Each success adds a target, so connecting twice yields two
// numbers.
int DBusDdeLink::connect(const std::string& service, const std::string& topic) {
  if (!bus_.isConnected()) return 0;
  Target t{QString::fromStdString(dde_bus_name(service)),
           QString::fromStdString(dde_object_path(topic))};
  QDBusMessage call = QDBusMessage::createMethodCall(t.service, t.path, kDdeInterface, "Connect");
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kConnectTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) return 0;
  targets_.push_back(t);
  return static_cast<int>(targets_.size());
}

bool DBusDdeLink::execute(int conversation, const std::string& command) {
  if (conversation < 1 || conversation > static_cast<int>(targets_.size())) return false;
  // Waits for every pipelined call first. The command therefore runs after the cells sent before
  // it, and an earlier failed poke fails the execute.
  if (!flush()) return false;
  const Target& t = targets_[conversation - 1];
  QDBusMessage call = QDBusMessage::createMethodCall(t.service, t.path, kDdeInterface, "Execute");
  call << QString::fromStdString(command);
  return bus_.call(call, QDBus::Block, kExecuteTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool DBusDdeLink::send(int conversation, const char* method, const QVariantList& args,
                       std::size_t bytes, int timeout_ms) {
  if (conversation < 1 || conversation > static_cast<int>(targets_.size())) return false;
  if (poke_failed_) return false;
  const Target& t = targets_[conversation - 1];
  QDBusMessage call = QDBusMessage::createMethodCall(t.service, t.path, kDdeInterface, method);
  call.setArguments(args);
  pokes_.push_back({bus_.asyncCall(call, timeout_ms), bytes});
  bytes_in_flight_ += bytes;
  // Waits oldest-first until at most kPokeWindow calls are pending and their bytes fit
  // kBytesInFlight. A single call larger than the byte limit still goes out alone.
  while (static_cast<int>(pokes_.size()) > kPokeWindow ||
         (pokes_.size() > 1 && bytes_in_flight_ > kBytesInFlight))
    if (!wait_oldest()) return false;
  return !poke_failed_;
}

bool DBusDdeLink::poke(int conversation, const std::string& item, const std::string& data) {
  return send(conversation, "Poke", {QString::fromStdString(item), QString::fromStdString(data)},
              item.size() + data.size(), kPokeTimeoutMs);
}

bool DBusDdeLink::queue_execute(int conversation, const std::string& command) {
  return send(conversation, "Execute", {QString::fromStdString(command)}, command.size(),
              kExecuteTimeoutMs);
}

bool DBusDdeLink::wait_oldest() {
  QDBusPendingCall oldest = pokes_.front().call;
  // The counters drop before the wait, so they stay right even when the call fails. A failure sets
  // poke_failed_, which nothing here clears, so every later send, execute and flush then fails.
  bytes_in_flight_ -= pokes_.front().bytes;
  pokes_.pop_front();
  oldest.waitForFinished();
  if (oldest.isError()) poke_failed_ = true;
  return !poke_failed_;
}

bool DBusDdeLink::flush() {
  // Every pending call is drained even after a failure; the result comes from poke_failed_ at the
  // end.
  while (!pokes_.empty())
    wait_oldest();
  return !poke_failed_;
}

void DBusDdeLink::disconnect(int conversation) {
  if (conversation < 1 || conversation > static_cast<int>(targets_.size())) return;
  // Pending calls are answered before the conversation ends. The target stays in targets_, so
  // other conversation numbers keep their meaning, and Disconnect's own answer is not awaited.
  flush();
  const Target& t = targets_[conversation - 1];
  bus_.call(QDBusMessage::createMethodCall(t.service, t.path, kDdeInterface, "Disconnect"),
            QDBus::NoBlock);
}

}  // namespace repscope::excel
