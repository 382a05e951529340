// DDE on the D-Bus session bus (see dde_names.h for the mapping): the
// client's own service "veslink_dde" with its "system" topic, and the
// transport of the host's client conversations.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QSet>
#include <string>

#include "client/services/dde_conversations.h"
#include "client/services/dde_launch.h"
#include "platform/dde/dde_names.h"

namespace veslink {

using vestra::dde::dde_bus_name;
using vestra::dde::dde_object_path;
using vestra::dde::kDdeInterface;
using vestra::dde::kDdeNotProcessed;
using vestra::dde::kDdeRefused;

// Registers the service's bus name. Several clients may run at once (New
// Session): later ones queue behind the first, as DDE lets any server of a
// name answer. False, with the reason in `error`, when there is no session
// bus or the name cannot be had; the client runs on without the service.
bool register_dde_service(QDBusConnection bus, const std::string& service, std::string& error);

// The "system" topic of "veslink_dde" as an object on the bus. Requests
// and pokes are refused; executes are taken only from callers that
// connected while the client accepted conversations.
class DBusDdeServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vestra.Dde")
 public:
  explicit DBusDdeServer(DdeLaunchServer& launches) : launches_(launches) {}
  // Exports the object at the topic's path; false when that fails.
  bool export_on(QDBusConnection bus);
  void withdraw();

 public slots:
  void Connect();
  void Execute(const QString& command);
  void Poke(const QString& item, const QString& data);
  QString Request(const QString& item);
  void Disconnect();

 private:
  DdeLaunchServer& launches_;
  QSet<QString> callers_;  // unique bus names of connected callers
  std::optional<QDBusConnection> bus_;
};

// The host's conversations as method calls on other programs' objects. The
// calls wait with the user interface running.
class DBusDdeTransport : public DdeTransport {
 public:
  explicit DBusDdeTransport(QDBusConnection bus) : bus_(std::move(bus)) {}
  int connect(const std::string& service, const std::string& topic,
              std::unique_ptr<Conversation>& out) override;
  int execute(Conversation& c, const std::string& command) override;
  int poke(Conversation& c, const std::string& item, const std::string& data,
           int timeout_ms) override;
  int request(Conversation& c, const std::string& item, int timeout_ms, std::string& data) override;
  void disconnect(Conversation& c) override;

 private:
  QDBusConnection bus_;
};

}  // namespace veslink
