// DDE over a private D-Bus bus with real peers: a small DDE-style server
// (Python) that the host's conversations talk to through the reader, and a
// small client (Python) that asks the client's own "veslink_dde" service to
// launch a host application.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>
#include <filesystem>

#include "client/protocol/event_reply.h"
#include "client/services/dde_service.h"
#include "client/services/service_commands.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/peer_process.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink::peers {
namespace {

#define ESC "\x1b"
using test::ProtocolHarness;

struct PrivateBus {
  vestra::test::TempDir dir;
  vestra::test::PeerProcess daemon;
  std::string address = "unix:path=" + dir.file("bus");
  std::optional<QDBusConnection> bus;
  bool start() {
    if (!daemon.start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address},
                      dir.file("dbus.log")))
      return false;
    if (!vestra::test::wait_for([&] { return std::filesystem::exists(dir.file("bus")); }))
      return false;
    static int n = 0;
    bus = QDBusConnection::connectToBus(QString::fromStdString(address),
                                        QString("dde-test-%1").arg(++n));
    return bus->isConnected();
  }
  ~PrivateBus() {
    if (bus) QDBusConnection::disconnectFromBus(bus->name());
    daemon.stop();
  }
};

bool pump_for(const std::function<bool()>& done, int ms = 15000) {
  return vestra::test::wait_for(
      [&] {
        QCoreApplication::processEvents();
        return done();
      },
      ms);
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::string text = vestra::test::TempDir::read(path), line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

TEST(DdePeer, HostConversationsWithAServer) {
  PrivateBus pb;
  ASSERT_TRUE(pb.start());
  vestra::test::PeerProcess server;
  const std::string log = pb.dir.file("server.log");
  ASSERT_TRUE(server.start(
      {"/usr/bin/python3", peer_script("dde_server.py"), pb.address, "orders", "stock", log},
      pb.dir.file("server.out")));
  ASSERT_TRUE(pump_for(
      [&] { return pb.bus->interface()->isServiceRegistered("org.vestra.dde.orders").value(); }));

  vestra::test::TempDir regdir;
  vestra::registry::Registry reg{vestra::registry::Locations::single(regdir.path())};
  LocalServices services(reg);
  DBusDdeTransport transport(*pb.bus);
  services.dde.set_transport(&transport);
  ProtocolHarness h(false);
  service_commands::install(h.in.routes, services);
  auto run = [&](const std::string& bytes) {
    h.feed(bytes);
    auto lines = h.take();
    return lines.empty() ? std::string() : lines.back();
  };
  run(ESC "mpi1P2F\r");

  // Names compare without case and lose trailing blanks.
  EXPECT_EQ(run(ESC "mei;ORDERS  \tStock \r"), "reply \\enr1S\\r");
  EXPECT_EQ(run(ESC "mei;nobody\tstock\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mes\r"), "reply \\enr16394S\\r");
  EXPECT_EQ(run(ESC "mei;orders\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mex1I;[SELECT(\"R1C1\")]   \r"), "reply \\enr1S\\r");
  EXPECT_EQ(run(ESC "mes\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mep1I;qty\t12\r"), "reply \\enr1S\\r");
  EXPECT_EQ(run(ESC "mer1I;qty\r"), "reply \\enr;12\\r");
  EXPECT_EQ(run(ESC "mer1I;tabbed\r"), "reply \\enr;a b\\r");
  EXPECT_EQ(run(ESC "mer1I;big\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mer1I;unknown\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mep1I;" + std::string(80, 'i') + "\tx\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mex7I;x\r"), "reply \\enr0S\\r");
  // Another program may not use the first one's channel.
  run(ESC "mpi2P2F\r");
  EXPECT_EQ(run(ESC "mex1I;stolen\r"), "reply \\enr0S\\r");
  EXPECT_EQ(run(ESC "mei;orders\tstock\r"), "reply \\enr2S\\r");
  // Deleting program 1 closes its conversation; ESC met closes program 2's.
  run(ESC "mpd1P\r" ESC "met2I\r");
  EXPECT_EQ(services.dde.open_count(), 0);
  ASSERT_TRUE(pump_for([&] {
    const auto l = lines_of(log);
    return std::count(l.begin(), l.end(), "disconnect") == 2;
  }));
  EXPECT_EQ(lines_of(log),
            (std::vector<std::string>{"connect", "execute [SELECT(\"R1C1\")]", "poke qty=12",
                                      "request qty", "request tabbed", "request big",
                                      "request unknown", "connect", "disconnect", "disconnect"}));

  // The host closes a channel while an execute on it still waits (the wait
  // keeps host data flowing): the execute ends normally.
  run(ESC "mpi3P2F\r");
  EXPECT_EQ(run(ESC "mei;orders\tstock\r"), "reply \\enr1S\\r");
  QTimer::singleShot(50, [&] { h.feed(ESC "met1I\r"); });
  EXPECT_EQ(run(ESC "mex1I;slow\r"), "reply \\enr1S\\r");
  EXPECT_EQ(services.dde.open_count(), 0);
  run(ESC "mpd3P\r");

  // All 100 channels, then none is left.
  for (int i = 1; i <= kDdeChannels; ++i)
    ASSERT_EQ(run(ESC "mei;orders\tstock\r"), "reply \\enr" + std::to_string(i) + "S\\r");
  EXPECT_EQ(run(ESC "mei;orders\tstock\r"), "reply \\enr0S\\r");
  services.dde.close_all();
  server.stop();
}

TEST(DdePeer, LaunchRequestsFromALocalProgram) {
  PrivateBus pb;
  ASSERT_TRUE(pb.start());
  vestra::test::ScriptedMessages messages;
  ProtocolHarness h;
  h.feed(ESC "mpi1P2F\r");
  h.take();
  bool accepting = false, waiting = false;
  std::vector<std::int16_t> queued;
  DdeLaunchServer launches(h.in, {[&] { return accepting; }, [&] { return waiting; },
                                  [&](std::int16_t c) { queued.push_back(c); }});
  std::string error;
  ASSERT_TRUE(register_dde_service(*pb.bus, kDdeServiceName, error)) << error;
  DBusDdeServer server(launches);
  ASSERT_TRUE(server.export_on(*pb.bus));

  int run_number = 0;
  auto client = [&](std::vector<std::string> calls) {
    const std::string log = pb.dir.file("client" + std::to_string(++run_number) + ".log");
    std::vector<std::string> argv = {
        "/usr/bin/python3", peer_script("dde_client.py"), pb.address, "VESLINK_DDE", "System", log};
    argv.insert(argv.end(), calls.begin(), calls.end());
    vestra::test::PeerProcess p;
    EXPECT_TRUE(p.start(argv, log + ".out"));
    EXPECT_TRUE(pump_for([&] { return std::filesystem::exists(log); }));
    return lines_of(log);
  };

  // Not accepting (no input wait): the conversation is refused.
  EXPECT_EQ(client({"execute launch app"}),
            (std::vector<std::string>{"error org.vestra.Dde.Error.Refused",
                                      "error org.vestra.Dde.Error.Refused"}));
  accepting = true;
  waiting = true;
  EXPECT_EQ(client({"request x", "poke a b", "execute other", "execute launch   orders -n 5",
                    "disconnect"}),
            (std::vector<std::string>{"ok", "error org.vestra.Dde.Error.NotProcessed",
                                      "error org.vestra.Dde.Error.NotProcessed",
                                      "error org.vestra.Dde.Error.NotProcessed", "ok", "ok"}));
  ASSERT_TRUE(pump_for([&] { return !queued.empty(); }));
  EXPECT_EQ(queued, std::vector<std::int16_t>{-24});
  EXPECT_TRUE(h.in.events.launch_pending);
  // The input wait sends it to the host, and the program counts as launched.
  EXPECT_TRUE(send_event(h.in, -24));
  EXPECT_EQ(h.take(), std::vector<std::string>{"reply \\enl;orders -n 5\\r"});
  EXPECT_EQ(h.in.programs.launches_pending(), 1);

  // A second launch while that one is active: the user is asked; Yes asks
  // the host to leave the launched application first.
  messages.answer(vestra::messages::Answer::Yes);
  queued.clear();
  EXPECT_EQ(client({"execute launch second"}), (std::vector<std::string>{"ok", "ok"}));
  ASSERT_TRUE(pump_for([&] { return !queued.empty(); }));
  EXPECT_EQ(queued, std::vector<std::int16_t>{-27});
  EXPECT_FALSE(h.in.events.launch_pending);
  EXPECT_EQ(messages.texts().size(), 1u);
  // No: the request goes on; without a running wait it waits for the next input.
  messages.answer(vestra::messages::Answer::No);
  queued.clear();
  EXPECT_EQ(client({"execute launch third"}), (std::vector<std::string>{"ok", "ok"}));
  ASSERT_TRUE(pump_for([&] { return h.in.events.launch_pending; }));
  EXPECT_EQ(h.in.events.launch_command, "third");
  EXPECT_EQ(queued, std::vector<std::int16_t>{-24});
  waiting = false;
  h.in.events.launch_pending = false;
  queued.clear();
  EXPECT_EQ(client({"execute launch fourth"}), (std::vector<std::string>{"ok", "ok"}));
  ASSERT_TRUE(pump_for([&] { return h.in.events.launch_pending; }));
  EXPECT_TRUE(queued.empty()) << "the next field input sends it";
  server.withdraw();
}

}  // namespace
}  // namespace veslink::peers
