// The DDE server object and the client transport on the session bus.
#include "client/services/dde_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <climits>

namespace veslink {

namespace {
// Execute transactions have no practical time limit: a day.
constexpr int kExecuteTimeoutMs = 24 * 60 * 60 * 1000;

// The bus name and object path that all of a conversation's calls go to, fixed at connect.
struct BusConversation : DdeTransport::Conversation {
  QString service;
  QString path;
};

// Text goes onto the bus converted from the local 8-bit encoding, and request replies are
// converted back the same way.
QString qs(const std::string& s) {
  return QString::fromLocal8Bit(s.c_str());
}

// Maps a reply to a DDE code. No reply or a timeout gives the caller's timeout code, an unknown or
// vanished peer gives kServerDied, and any other error gives kNotProcessed.
int error_of(const QDBusMessage& reply, int timeout_code) {
  if (reply.type() != QDBusMessage::ErrorMessage) return dde_error::kNone;
  const QString name = reply.errorName();
  if (name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout")
    return timeout_code;
  if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
      name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
      name == "org.freedesktop.DBus.Error.Disconnected")
    return dde_error::kServerDied;
  return dde_error::kNotProcessed;
}
}  // namespace

bool register_dde_service(QDBusConnection bus, const std::string& service, std::string& error) {
  if (!bus.isConnected()) {
    error = "no D-Bus session bus: " + bus.lastError().message().toStdString();
    return false;
  }
  QDBusConnectionInterface* iface = bus.interface();
  // QueueService waits in line for the name when another connection holds it, and AllowReplacement
  // lets a later registrant take the name over.
  auto reply = iface->registerService(QString::fromStdString(dde_bus_name(service)),
                                      QDBusConnectionInterface::QueueService,
                                      QDBusConnectionInterface::AllowReplacement);
  if (!reply.isValid()) {
    error = reply.error().message().toStdString();
    return false;
  }
  return true;
}

bool DBusDdeServer::export_on(QDBusConnection bus) {
  bus_ = bus;
  // The object's slots are exported on the system topic's path, with the bus kept so withdraw can
  // unregister it.
  return bus.registerObject(QString::fromStdString(dde_object_path(kDdeSystemTopic)), this,
                            QDBusConnection::ExportAllSlots);
}

void DBusDdeServer::withdraw() {
  // Called before any export, this only clears the callers.
  if (bus_) bus_->unregisterObject(QString::fromStdString(dde_object_path(kDdeSystemTopic)));
  bus_.reset();
  callers_.clear();
}

void DBusDdeServer::Connect() {
  // A Connect is refused unless the launch server accepts conversations now. An accepted caller is
  // remembered by its bus name, so several callers may hold conversations at once.
  if (!launches_.accepts(kDdeServiceName, kDdeSystemTopic)) {
    sendErrorReply(kDdeRefused, "veslink does not accept conversations now");
    return;
  }
  callers_.insert(message().service());
}

void DBusDdeServer::Execute(const QString& command) {
  // Execute requires an earlier Connect from the same bus name.
  if (!callers_.contains(message().service())) {
    sendErrorReply(kDdeRefused, "no conversation: call Connect first");
    return;
  }
  if (!launches_.execute(command.toLocal8Bit().toStdString())) {
    sendErrorReply(kDdeNotProcessed, "only \"launch <command line>\" is processed");
    return;
  }
  // The caller has its answer before the user may be asked anything.
  QTimer::singleShot(0, this, [this] { launches_.act(); });
}

void DBusDdeServer::Poke(const QString&, const QString&) {
  sendErrorReply(kDdeNotProcessed, "pokes are not processed");
}

QString DBusDdeServer::Request(const QString&) {
  sendErrorReply(kDdeNotProcessed, "requests are not processed");
  return {};
}

void DBusDdeServer::Disconnect() {
  // Disconnecting an unknown caller changes nothing.
  callers_.remove(message().service());
}

int DBusDdeTransport::connect(const std::string& service, const std::string& topic,
                              std::unique_ptr<Conversation>& out) {
  if (!bus_.isConnected()) return dde_error::kNoConversation;
  auto c = std::make_unique<BusConversation>();
  c->service = QString::fromStdString(dde_bus_name(service));
  c->path = QString::fromStdString(dde_object_path(topic));
  QDBusMessage call = QDBusMessage::createMethodCall(c->service, c->path, kDdeInterface, "Connect");
  // The call blocks while GUI events keep being processed, for up to kDdeTransactionMs, and any
  // error reply means no conversation.
  const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, kDdeTransactionMs);
  if (reply.type() == QDBusMessage::ErrorMessage) return dde_error::kNoConversation;
  out = std::move(c);
  return dde_error::kNone;
}

int DBusDdeTransport::execute(Conversation& conv, const std::string& command) {
  auto& c = static_cast<BusConversation&>(conv);
  QDBusMessage call = QDBusMessage::createMethodCall(c.service, c.path, kDdeInterface, "Execute");
  call << qs(command);
  // Execute waits up to a day, and a timeout maps to kExecAckTimeout.
  return error_of(bus_.call(call, QDBus::BlockWithGui, kExecuteTimeoutMs),
                  dde_error::kExecAckTimeout);
}

int DBusDdeTransport::poke(Conversation& conv, const std::string& item, const std::string& data,
                           int timeout_ms) {
  auto& c = static_cast<BusConversation&>(conv);
  QDBusMessage call = QDBusMessage::createMethodCall(c.service, c.path, kDdeInterface, "Poke");
  call << qs(item) << qs(data);
  return error_of(bus_.call(call, QDBus::BlockWithGui, timeout_ms), dde_error::kPokeAckTimeout);
}

int DBusDdeTransport::request(Conversation& conv, const std::string& item, int timeout_ms,
                              std::string& data) {
  auto& c = static_cast<BusConversation&>(conv);
  QDBusMessage call = QDBusMessage::createMethodCall(c.service, c.path, kDdeInterface, "Request");
  call << qs(item);
  const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, timeout_ms);
  const int error = error_of(reply, dde_error::kDataAckTimeout);
  if (error != dde_error::kNone) return error;
  // A successful reply without arguments counts as not processed; otherwise the first argument is
  // taken as the text.
  if (reply.arguments().isEmpty()) return dde_error::kNotProcessed;
  data = reply.arguments().front().toString().toLocal8Bit().toStdString();
  return dde_error::kNone;
}

void DBusDdeTransport::disconnect(Conversation& conv) {
  auto& c = static_cast<BusConversation&>(conv);
  // Disconnect is sent without waiting for an answer, so a server that has gone cannot hold up a
  // close.
  bus_.call(QDBusMessage::createMethodCall(c.service, c.path, kDdeInterface, "Disconnect"),
            QDBus::NoBlock);
}

}  // namespace veslink
