// Telnet inside TLS against stunnel in front of the telnet daemon, with
// certificates made by the openssl command for each test: the server's
// certificate (self-signed, or from an issuer the client does not know), the
// session lines on the terminal screen, servers that require a client
// certificate, an encrypted client key, a certificate file that is not PEM,
// and the keep-alive notice of an idle input wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "client/app/main_frame.h"
#include "client/connection/connection_manager.h"
#include "client/screen/key_queue.h"
#include "client/screen/screen_model.h"
#include "tests/integration/connection/client_run.h"
#include "tests/integration/connection/peer_harness.h"
#include "tests/support/shell_output.h"

namespace veslink::peers {
namespace {

using Strings = std::vector<std::string>;

// The test's certificates, made on first use in its temporary directory.
class Certificates {
 public:
  explicit Certificates(const vestra::test::TempDir& dir) : dir_(dir) {}

  // A self-signed certificate with its key: "<name>.crt", "<name>.key".
  void self_signed(const std::string& name, const std::string& subject) {
    run("req -x509 -newkey rsa:2048 -nodes -days 2 -subj " + subject + " -keyout " + key(name) +
        " -out " + crt(name));
  }
  // A certificate for `name` issued by the certificate authority `ca`.
  void issued(const std::string& name, const std::string& subject, const std::string& ca) {
    run("req -newkey rsa:2048 -nodes -days 2 -subj " + subject +
        " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " + key(name) + " -CA " +
        crt(ca) + " -CAkey " + key(ca) + " -out " + crt(name));
  }
  // A certificate for `name` issued by `ca` for the names in `alt_names`,
  // valid for `days` from now; a negative count makes one that has expired.
  void issued_for(const std::string& name, const std::string& subject, const std::string& ca,
                  const std::string& alt_names, int days) {
    const std::string extensions = dir_.write(name + ".ext", "subjectAltName=" + alt_names + "\n");
    run("req -new -newkey rsa:2048 -nodes -subj " + subject + " -keyout " + key(name) + " -out " +
        dir_.file(name + ".csr"));
    run("x509 -req -in " + dir_.file(name + ".csr") + " -CA " + crt(ca) + " -CAkey " + key(ca) +
        " -days " + std::to_string(days) + " -extfile " + extensions + " -out " + crt(name));
  }
  // The SHA-256 fingerprint of "<name>.crt" as the openssl command prints it.
  std::string fingerprint(const std::string& name) const {
    const std::string out = vestra::test::shell_output(
        "/usr/bin/openssl x509 -noout -sha256 "
        "-fingerprint -in " +
        crt(name));
    const std::size_t eq = out.find('=');
    if (eq == std::string::npos) return std::string();
    std::string text = out.substr(eq + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    return text;
  }
  // A certificate for `name` issued by `ca` for the names in `alt_names`,
  // valid only from two years on: the authority signs it with a start date
  // of its choosing, which only the `ca` command sets.
  void issued_later(const std::string& name, const std::string& subject, const std::string& ca,
                    const std::string& alt_names) {
    const std::string extensions = dir_.write(name + ".ext", "subjectAltName=" + alt_names + "\n");
    run("req -new -newkey rsa:2048 -nodes -subj " + subject + " -keyout " + key(name) + " -out " +
        dir_.file(name + ".csr"));
    dir_.write("ca-index.txt", "");
    dir_.write("ca-serial", "1000\n");
    const std::string conf = dir_.write(
        "ca.cnf", "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = " + dir_.file("ca-index.txt") +
                      "\nnew_certs_dir = " + dir_.path() + "\nserial = " + dir_.file("ca-serial") +
                      "\ndefault_md = sha256\npolicy = any\nunique_subject = no\n"
                      "[any]\ncommonName = supplied\n");
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    auto stamp = [&](int years_on) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d0101000000Z", (utc.tm_year + years_on) % 100);
      return std::string(text);
    };
    run("ca -batch -notext -config " + conf + " -cert " + crt(ca) + " -keyfile " + key(ca) +
        " -in " + dir_.file(name + ".csr") + " -startdate " + stamp(2) + " -enddate " + stamp(3) +
        " -extfile " + extensions + " -out " + crt(name));
  }
  // The key of `name` encrypted with a pass phrase, as "<name>-locked.key".
  void lock_key(const std::string& name, const std::string& phrase) {
    run("pkey -in " + key(name) + " -aes256 -passout pass:" + phrase + " -out " +
        dir_.file(name + "-locked.key"));
  }
  std::string crt(const std::string& name) const { return dir_.file(name + ".crt"); }
  std::string key(const std::string& name) const { return dir_.file(name + ".key"); }
  bool ok() const { return ok_; }

 private:
  void run(const std::string& args) {
    const std::string command =
        "/usr/bin/openssl " + args + " >>" + dir_.file("openssl.log") + " 2>&1";
    ok_ = std::system(command.c_str()) == 0 && ok_;
  }
  const vestra::test::TempDir& dir_;
  bool ok_ = true;
};

class TlsPeerTest : public ::testing::Test {
 protected:
  // telnetd with `scenario`, and stunnel in front of it with this server
  // certificate; `client_ca` set: a client certificate from that authority
  // is required, and refused at the handshake (TLS 1.2).
  void serve(const std::string& scenario, const std::string& server_cert,
             const std::string& client_ca = "") {
    ASSERT_TRUE(certs.ok()) << vestra::test::TempDir::read(dir.file("openssl.log"));
    telnet_port = daemon.start(scenario);
    ASSERT_NE(telnet_port, 0);
    port = vestra::test::start_listening_peer(
        stunnel,
        [&](int tls_port) {
          std::string conf = "foreground = yes\npid = " + dir.file("stunnel.pid") +
                             "\n[telnets]\naccept = 127.0.0.1:" + std::to_string(tls_port) +
                             "\nconnect = 127.0.0.1:" + std::to_string(telnet_port) +
                             "\ncert = " + certs.crt(server_cert) +
                             "\nkey = " + certs.key(server_cert) + "\n";
          if (!client_ca.empty())
            conf += "verify = 2\nCAfile = " + certs.crt(client_ca) + "\nsslVersionMax = TLSv1.2\n";
          return std::vector<std::string>{"/usr/bin/stunnel4", dir.write("stunnel.conf", conf)};
        },
        dir.file("stunnel.log"));
    ASSERT_NE(port, 0) << vestra::test::TempDir::read(dir.file("stunnel.log"));
    host = "127.0.0.1:" + std::to_string(port);
  }

  vestra::test::TempDir dir;
  Certificates certs{dir};
  TelnetDaemon daemon{dir};
  vestra::test::PeerProcess stunnel;
  int telnet_port = 0;
  int port = 0;
  std::string host;
};

// The session as the connection manager writes it on the terminal screen.
class TlsScreenTest : public TlsPeerTest {
 protected:
  void connect() {
    client = std::make_unique<DirectClient>(dir, INTERFACE_SSL_TELNET, host);
    ASSERT_EQ(client->connection->open_connection(), ConnectionManager::OpenResult::Opened)
        << (client->screens.empty() ? "" : client->screens.back());
    EXPECT_EQ(client->connection->state().last_error, 0);
    // The daemon starts the host program only once the client answered its
    // negotiation: the login prompt proves bytes flow both ways inside TLS.
    EXPECT_TRUE(pump_until([&] {
      return client->host_data.find("scripted login: ") != std::string::npos;
    })) << client->host_data;
  }
  // The "[SSL cipher=...]" line from the last screen, wrapped rows joined.
  std::string cipher_line() {
    const std::string& text = client->screens.back();
    const std::size_t start = text.find("[SSL cipher=");
    if (start == std::string::npos) return std::string();
    const std::size_t end = text.find(']', start);
    return end == std::string::npos ? std::string() : text.substr(start, end + 1 - start);
  }
  std::unique_ptr<DirectClient> client;
};

TEST_F(TlsScreenTest, SelfSignedServerIsAcceptedWithoutAnyMessage) {
  vestra::test::ScriptedMessages boxes;
  certs.self_signed("self", "/CN=localhost");
  serve("normal", "self");
  connect();
  EXPECT_FALSE(client->seen("SSL: unknown issuer")) << client->screens.back();
  EXPECT_FALSE(client->seen("error"));
  EXPECT_TRUE(client->seen("[SSL subject=/CN=localhost]"));
  EXPECT_TRUE(client->seen("[SSL issuer=/CN=localhost]"));
  EXPECT_TRUE(boxes.shown().empty());

  // The offered ciphers, whole names joined by ':', cut to fit 1,024 bytes
  // with its line end.
  const std::string line = cipher_line();
  ASSERT_FALSE(line.empty()) << client->screens.back();
  EXPECT_LE(line.size() + 2, 1023u);
  const std::string names = line.substr(12, line.size() - 13);
  EXPECT_FALSE(names.empty());
  EXPECT_NE(names.back(), ':');
  EXPECT_NE(names.find("TLS_AES_256_GCM_SHA384"), std::string::npos) << names;
}

TEST_F(TlsScreenTest, UnknownIssuerIsShownAndTheConnectionGoesOn) {
  certs.self_signed("ca", "/CN=Vestra-Test-CA");
  certs.issued("server", "/CN=localhost", "ca");
  serve("normal", "server");
  connect();
  EXPECT_TRUE(client->seen("SSL: unknown issuer: /CN=Vestra-Test-CA")) << client->screens.back();
  EXPECT_TRUE(client->seen("[SSL subject=/CN=localhost]"));
  EXPECT_TRUE(client->seen("[SSL issuer=/CN=Vestra-Test-CA]"));
}

// Whole logins through the client and its login dialog.
class TlsLoginTest : public TlsPeerTest {
 protected:
  void SetUp() override {
    certs.self_signed("ca", "/CN=Vestra-Test-CA");
    certs.issued("server", "/CN=localhost", "ca");
    certs.issued("client", "/CN=fred", "ca");
  }
  // Logs in through the dialog; the result of the first login attempt.
  void log_in(const std::string& cert, const std::string& key, bool secure = true) {
    client.setting("interface", std::string(secure ? "ssltelnet," : "telnet,") + host);
    if (!cert.empty()) client.setting("sslcert", cert);
    if (!key.empty()) client.setting("sslkey", key);
    client.start({[&](LoginDialog& d) {
      fill_login(d, "fred", "Secret1");
      d.press_login();
      // A failed attempt leaves the dialog open for another try.
      if (!client.connected()) d.press_exit();
    }});
    ASSERT_TRUE(pump_until([&] { return client.last_login_result() != 0; }, 20000));
  }
  void expect_logged_in() {
    EXPECT_EQ(client.last_login_result(), login_ids::kUnixLogin);
    EXPECT_EQ(record_values(daemon.record(), "user"), Strings{"fred"});
    EXPECT_TRUE(client.boxes.shown().empty()) << client.boxes.shown()[0].text;
  }
  void expect_failure(int last_error, const std::string& reason) {
    EXPECT_EQ(client.app->connection()->state().last_error, last_error);
    EXPECT_EQ(client.boxes.texts(), Strings{"Connection Failed!\n\n" + reason});
    EXPECT_EQ(client.last_login_result(), login_ids::kExit);
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(daemon.record().empty());  // the host program never started
  }

  ClientRun client{dir};
};

TEST_F(TlsLoginTest, ServerRequiringAClientCertificateRefusesAMissingOne) {
  serve("normal", "server", "ca");
  log_in("", "");
  expect_failure(4, "SSL connection failed.");
  EXPECT_TRUE(client.screen_shows("SSL connection error!"));
}

TEST_F(TlsLoginTest, ClientCertificateOfAnUnknownAuthorityIsNotValid) {
  certs.self_signed("rogue-ca", "/CN=Rogue-CA");
  certs.issued("rogue", "/CN=fred", "rogue-ca");
  serve("normal", "server", "ca");
  log_in(certs.crt("rogue"), certs.key("rogue"));
  expect_failure(5, "Certificate is not valid.");
  EXPECT_TRUE(client.screen_shows("Certificate is not valid."));
}

TEST_F(TlsLoginTest, GoodClientCertificateLogsIn) {
  serve("normal", "server", "ca");
  log_in(certs.crt("client"), certs.key("client"));
  expect_logged_in();
}

TEST_F(TlsLoginTest, KeyInTheCertificateFileLogsIn) {
  // Without a key file the key is read from the certificate file.
  serve("normal", "server", "ca");
  const std::string both =
      dir.write("both.pem", vestra::test::TempDir::read(certs.crt("client")) +
                                vestra::test::TempDir::read(certs.key("client")));
  log_in(both, "");
  expect_logged_in();
}

TEST_F(TlsLoginTest, EncryptedKeyAsksForThePassPhrase) {
  certs.lock_key("client", "open-sesame");
  serve("normal", "server", "ca");
  client.dialog_answers = {std::string("open-sesame")};
  log_in(certs.crt("client"), dir.file("client-locked.key"));
  expect_logged_in();
  EXPECT_EQ(client.dialogs_asked, Strings{"193"});
}

class PassPhraseRefusedTest : public TlsLoginTest,
                              public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(PassPhraseRefusedTest, StopsTheAttemptAfterAskingOnce) {
  // The library tries several key formats; the user is asked once all the
  // same, and Cancel or a wrong phrase ends the attempt with error 3.
  certs.lock_key("client", "open-sesame");
  serve("normal", "server", "ca");
  client.dialog_answers = {GetParam(), std::string("open-sesame")};
  log_in(certs.crt("client"), dir.file("client-locked.key"));
  EXPECT_EQ(client.dialogs_asked, Strings{"193"});
  expect_failure(3, "SSL could not be initialized.\nPossibly problem with certificate.");
  EXPECT_TRUE(client.screen_shows("SSL initialization failed!"));
}

INSTANTIATE_TEST_SUITE_P(Tls, PassPhraseRefusedTest,
                         ::testing::Values(std::nullopt, std::string("wrong")),
                         [](const ::testing::TestParamInfo<std::optional<std::string>>& info) {
                           return std::string(info.param ? "WrongPhrase" : "Cancel");
                         });

class NotPemTest : public TlsLoginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotPemTest, CertificateThatIsNotPemStopsTheConnection) {
  // The certificate is loaded for plain telnet as well, so a bad one stops
  // both kinds of connection before any host data.
  const bool secure = GetParam();
  serve("normal", "server");
  if (!secure) host = "127.0.0.1:" + std::to_string(telnet_port);
  const std::string bad = dir.write("bad.crt", "this is not a certificate\n");
  log_in(bad, "", secure);
  expect_failure(3, "SSL could not be initialized.\nPossibly problem with certificate.");
  EXPECT_TRUE(client.screen_shows("Error loading " + bad + ": "));
  EXPECT_TRUE(client.screen_shows("SSL initialization failed!"));
}

INSTANTIATE_TEST_SUITE_P(Tls, NotPemTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SecureTelnet" : "PlainTelnet");
                         });

// The strict check of the host's certificate. Each refusal names what is
// wrong, the certificate's subject and its SHA-256 fingerprint (as the
// openssl command computes it), and the host program never starts; a good
// certificate logs in. The login is typed on the shown dialog.
struct StrictCase {
  const char* name;
  // The host certificate: "self" (self-signed), "later" (issued by the
  // test's authority for `alt_names`, valid only from two years on), or
  // issued by the test's authority for `alt_names`, valid for `days`.
  const char* server;
  const char* alt_names;
  int days;
  // The client's settings: sslverify, the authority file ("ca": the test's),
  // the pin ("server": the host certificate's, "other": another one's).
  bool verify;
  const char* ca_file;
  const char* pin;
  const char* dialled;  // the host name the user gives
  // Empty: logs in; else the refusal's reason line.
  const char* refused;
  // The check's settings come from the INI file beside the program instead
  // of the registry.
  bool in_ini = false;
  // The computer's own store of authorities trusts the test's authority, as
  // it trusts a public one (OpenSSL's SSL_CERT_FILE names the store).
  bool ca_in_system_store = false;
};

class StrictCheckTest : public TlsLoginTest, public ::testing::WithParamInterface<StrictCase> {
 protected:
  // Logs in by typing on the login dialog as it is shown: Return presses
  // its default button, Login.
  void log_in_by_keys() {
    client.start({[&](LoginDialog& d) {
      fill_login(d, "fred", "Secret1");
      ASSERT_TRUE(d.isVisible());
      QTest::keyClick(d.windowHandle(), Qt::Key_Return);
      if (!client.connected()) d.press_exit();
    }});
    ASSERT_TRUE(pump_until([&] { return client.last_login_result() != 0; }, 20000));
  }
};

TEST_P(StrictCheckTest, RefusesABadCertificateInWordsAndTakesAGoodOne) {
  const StrictCase& c = GetParam();
  const std::string server = std::string(c.server) == "self" ? "self" : "host";
  if (server == "self")
    certs.self_signed("self", "/CN=localhost");
  else if (std::string(c.server) == "later")
    certs.issued_later("host", "/CN=localhost", "ca", c.alt_names);
  else
    certs.issued_for("host", "/CN=localhost", "ca", c.alt_names, c.days);
  serve("normal", server);
  struct SystemStore {
    explicit SystemStore(const std::string* file) : set(file != nullptr) {
      if (set) ::setenv("SSL_CERT_FILE", file->c_str(), 1);
    }
    ~SystemStore() {
      if (set) ::unsetenv("SSL_CERT_FILE");
    }
    bool set;
  };
  const std::string authority = certs.crt("ca");
  const SystemStore store(c.ca_in_system_store ? &authority : nullptr);
  const std::string fingerprint = certs.fingerprint(server);
  ASSERT_EQ(fingerprint.size(), 95u) << fingerprint;
  const std::string other = certs.fingerprint("ca");

  host = std::string(c.dialled) + ":" + std::to_string(port);
  client.setting("interface", "ssltelnet," + host);
  std::string ini;
  auto set = [&](const char* registry_name, const char* ini_name, const std::string& value) {
    if (c.in_ini)
      ini += std::string(ini_name) + "=" + value + "\n";
    else
      client.setting(registry_name, value);
  };
  if (c.verify) set("sslverify", "verifycert", c.in_ini ? "yes" : "true");
  if (std::string(c.ca_file) == "ca") set("sslcafile", "cafile", certs.crt("ca"));
  if (std::string(c.pin) == "server") set("sslpin", "certpin", fingerprint);
  if (std::string(c.pin) == "other") set("sslpin", "certpin", other);
  if (c.in_ini) dir.write("veslink.INI", ini);
  log_in_by_keys();

  if (std::string(c.refused).empty()) {
    expect_logged_in();
    return;
  }
  std::string reason = std::string("The host's certificate was refused: ") + c.refused +
                       "\nSubject: /CN=localhost\nSHA-256 fingerprint: " + fingerprint;
  if (std::string(c.pin) == "other") reason += "\nPinned fingerprint: " + other;
  expect_failure(6, reason);
  EXPECT_TRUE(client.screen_shows("SSL connection error!"));
  EXPECT_TRUE(client.screen_shows(std::string("The host's certificate was refused: ") +
                                  std::string(c.refused).substr(0, 20)));
}

INSTANTIATE_TEST_SUITE_P(
    Tls, StrictCheckTest,
    ::testing::Values(
        // Refusals.
        StrictCase{"UnknownIssuerOnTheSystemStore", "ca", "DNS:localhost,IP:127.0.0.1", 2, true, "",
                   "", "127.0.0.1", "it was not issued by an authority this computer trusts."},
        StrictCase{"SelfSignedOnTheSystemStore", "self", "", 0, true, "", "", "127.0.0.1",
                   "it was not issued by an authority this computer trusts."},
        StrictCase{"ExpiredFromTheIniFile", "ca", "DNS:localhost,IP:127.0.0.1", -1, true, "ca", "",
                   "127.0.0.1", "it has expired.", true},
        StrictCase{"NotYetValid", "later", "DNS:localhost,IP:127.0.0.1", 0, true, "ca", "",
                   "127.0.0.1", "it is not valid yet."},
        StrictCase{"WrongAddress", "ca", "DNS:other.example", 2, true, "ca", "", "127.0.0.1",
                   "it was not issued for 127.0.0.1."},
        StrictCase{"WrongName", "ca", "DNS:other.example,IP:127.0.0.1", 2, false, "ca", "",
                   "localhost", "it was not issued for localhost."},
        StrictCase{"PinMismatch", "self", "", 0, false, "", "other", "127.0.0.1",
                   "it is not the certificate whose fingerprint was pinned."},
        // Good certificates.
        StrictCase{"AuthorityFileAndRightAddress", "ca", "DNS:localhost,IP:127.0.0.1", 2, true,
                   "ca", "", "127.0.0.1", ""},
        StrictCase{"AuthorityFileAndRightName", "ca", "DNS:localhost", 2, true, "ca", "",
                   "localhost", ""},
        StrictCase{"SystemStoreTrustsTheAuthority", "ca", "DNS:localhost,IP:127.0.0.1", 2, true, "",
                   "", "127.0.0.1", "", false, true},
        StrictCase{"RightPinOfASelfSignedHostFromTheIniFile", "self", "", 0, true, "", "server",
                   "127.0.0.1", "", true},
        StrictCase{"DefaultTakesASelfSignedHost", "self", "", 0, false, "", "", "127.0.0.1", ""}),
    [](const ::testing::TestParamInfo<StrictCase>& info) { return std::string(info.param.name); });

// A strict setting that cannot be used refuses every secure connection and
// names the setting; the host program never starts.
struct UnusableSetting {
  const char* name;
  const char* value;  // "MISSING": a CA file that does not exist
  const char* reason_start;
};

class UnusableStrictSettingTest : public TlsLoginTest,
                                  public ::testing::WithParamInterface<UnusableSetting> {};

TEST_P(UnusableStrictSettingTest, RefusesAndNamesIt) {
  const UnusableSetting& c = GetParam();
  certs.self_signed("self", "/CN=localhost");
  serve("normal", "self");
  const std::string missing = dir.file("no-such-ca.pem");
  const bool is_missing = std::string(c.value) == "MISSING";
  client.setting(c.name, is_missing ? missing : c.value);
  log_in("", "");
  const std::string reason =
      std::string(c.reason_start) +
      (is_missing ? missing + " cannot be read: No such file or directory." : "");
  EXPECT_EQ(client.app->connection()->state().last_error, 6);
  ASSERT_EQ(client.boxes.texts().size(), 1u);
  EXPECT_EQ(client.boxes.texts()[0].rfind("Connection Failed!\n\n" + reason, 0), 0u)
      << client.boxes.texts()[0];
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(daemon.record().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tls, UnusableStrictSettingTest,
    ::testing::Values(UnusableSetting{"sslpin", "12:34:not-hex",
                                      "The pinned certificate fingerprint \"12:34:not-hex\" is "
                                      "not a SHA-256 fingerprint (64 hexadecimal digits)."},
                      UnusableSetting{"sslcafile", "MISSING", "The certificate authority file "}),
    [](const ::testing::TestParamInfo<UnusableSetting>& info) {
      return std::string(info.param.name);
    });

// A host that breaks the handshake off, or never finishes it: the attempt
// ends with the reason in the failure notice and on the screen, at once or
// after the handshake's time limit (shortened here), never a hang.
struct BrokenHandshake {
  const char* name;
  std::vector<std::string> script;  // the raw peer's, after the client's hello
  const char* reason;
};

class BrokenHandshakeTest : public TlsLoginTest,
                            public ::testing::WithParamInterface<BrokenHandshake> {};

TEST_P(BrokenHandshakeTest, EndsTheAttemptWithTheReason) {
  const BrokenHandshake& c = GetParam();
  RawPeer peer(dir);
  std::vector<std::string> script{"expect 16"};  // a TLS record: the client's hello
  script.insert(script.end(), c.script.begin(), c.script.end());
  const int peer_port = peer.start(script);
  ASSERT_NE(peer_port, 0);
  client.setting("interface", "ssltelnet,127.0.0.1:" + std::to_string(peer_port));
  client.start({[&](LoginDialog& d) {
    client.app->connection()->set_handshake_timeout(std::chrono::milliseconds(1500));
    fill_login(d, "fred", "Secret1");
    d.press_login();
    if (!client.connected()) d.press_exit();
  }});
  ASSERT_TRUE(pump_until([&] { return client.last_login_result() != 0; }, 20000));
  EXPECT_EQ(client.app->connection()->state().last_error, 4);
  EXPECT_EQ(client.boxes.texts(),
            Strings{std::string("Connection Failed!\n\nSSL connection failed.\n") + c.reason});
  EXPECT_EQ(client.last_login_result(), login_ids::kExit);
  EXPECT_FALSE(client.connected());
  EXPECT_TRUE(client.screen_shows("SSL connection error!"));
  peer.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Tls, BrokenHandshakeTest,
    ::testing::Values(
        BrokenHandshake{"ClosedAfterTheHello",
                        {"close"},
                        "The host closed the connection during the secure handshake."},
        BrokenHandshake{"ClosedInsideTheServerHello",
                        {"send 160303007a0200", "close"},
                        "The host closed the connection during the secure handshake."},
        BrokenHandshake{"NeverAnswers",
                        {"pause 30"},
                        "The host did not complete the secure handshake within 2 seconds."}),
    [](const ::testing::TestParamInfo<BrokenHandshake>& info) {
      return std::string(info.param.name);
    });

// The keep-alive: a host application waits for a key in its window; after
// the interval (one minute of the poll timer's one-second ticks, given here
// at once) the client sends the keep-alive notice into that wait over TLS,
// and over plain telnet sends nothing. A key typed on the main window right
// after the ticks shows what reached the host before it: over TLS it waits
// for the host's next wait, which the notice's reply brought.
class KeepAliveTest : public TlsLoginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeepAliveTest, IntervalOfAnInputWaitSendsTheNoticeOnlyOverTls) {
  const bool secure = GetParam();
  serve("idle-window", "server");
  if (!secure) host = "127.0.0.1:" + std::to_string(telnet_port);
  client.setting("keep_alive_time", "1");
  auto received = [&] {
    std::string bytes;
    for (const std::string& piece : record_values(daemon.record(), "nudge"))
      bytes += piece;
    return bytes;
  };
  const std::string identification = hex("\x1bnv10F6.5V1S\r");
  const std::string keep_alive = hex("\x1bnk2S\r");
  const std::string expected = identification + (secure ? keep_alive : "") + hex("x");

  // The user's part runs inside the input wait's event loop.
  bool acted = false;
  bool armed = false;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (acted || !client.app || !client.app->session() || !client.session().screen.keys.waiting() ||
        received() != identification)
      return;
    acted = true;
    armed = client.app->connection()->keep_alive_armed();
    for (int tick = 0; tick < 60; ++tick)
      client.app->connection()->poll_tick();
    CMainFrame& frame = *client.app->main_frame();
    ASSERT_TRUE(frame.isVisible());
    QTest::keyClick(frame.windowHandle(), Qt::Key_X);
  });
  user.start();

  log_in("", "", secure);
  ASSERT_EQ(client.last_login_result(), login_ids::kUnixLogin);  // the application started
  EXPECT_TRUE(pump_until([&] { return received().size() >= expected.size(); }, 20000))
      << received();
  EXPECT_TRUE(acted);
  EXPECT_EQ(armed, secure);
  EXPECT_EQ(received(), expected);
  // GUI mode held all along: nothing came back as text.
  EXPECT_TRUE(client.session().interpreter.gui_mode);
}

INSTANTIATE_TEST_SUITE_P(Tls, KeepAliveTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SecureTelnet" : "PlainTelnet");
                         });

}  // namespace
}  // namespace veslink::peers
