// The Communications dialog: what it shows, what it refuses, and what it
// writes to the registry and the INI file.
#include "client/connection/comm_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>

#include "client/connection/connection_manager.h"
#include "client/settings/client_texts.h"
#include "client/settings/settings_registry.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

using vestra::registry::Hive;

// Settings start on interface 2, shown as COM2, at 9600 baud. open() hands the dialog those
// settings, the connection manager, the INI path, whether an INI was read, a writer that stores
// the settings in the fixture's registry, and a callback that counts posted connects.
class CommDialogTest : public ::testing::Test {
 protected:
  CommDialogTest() {
    settings.interface_code = 2;
    settings.baud = 9600;
    settings.default_host = "unixhost";
  }
  // With ini_read false, apply writes no INI file, as SerialSettingsAreTakenFromTheControls
  // checks.
  std::unique_ptr<CommDialog> open(bool ini_read = true) {
    return std::make_unique<CommDialog>(
        CommDialog::Context{settings, connection, dir.file("site.INI"), ini_read,
                            [this] { return write_comm_settings(settings, reg); },
                            [this] { ++connects_posted; }},
        nullptr);
  }
  std::string stored(const char* name) {
    std::string text;
    reg.get_string(Hive::CurrentUser, kSettingsKey, name, text);
    return text;
  }
  // findText gives -1 for a text not in the list, and setCurrentIndex(-1) clears the choice, so a
  // label not in the list leaves nothing chosen instead of failing here.
  static void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
  }

  vestra::test::TempDir dir;
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir.path() + "/reg")};
  ClientSettings settings;
  ConnectionManager connection{settings, reg, ConnectionUi{}};
  int connects_posted = 0;
};

TEST_F(CommDialogTest, ShowsTheSettingsAndEnablesWhatTheInterfaceUses) {
  auto d = open();
  EXPECT_EQ(d->interface_box()->currentText(), "COM2");
  EXPECT_EQ(d->baud_box()->currentText(), "9600");
  EXPECT_TRUE(d->xon_box()->isChecked());
  struct Case {
    const char* interface_text;
    bool serial, host, secure;
  } cases[] = {{"COM2", true, false, false},
               {"TCP/IP", false, true, false},
               {"Secure TCP/IP", false, true, true}};
  // Each interface enables only what it uses: baud for a COM port, the host for either TCP/IP, and
  // certificate and keep-alive only for Secure TCP/IP.
  for (const Case& c : cases) {
    choose(d->interface_box(), c.interface_text);
    EXPECT_EQ(d->baud_box()->isEnabled(), c.serial) << c.interface_text;
    EXPECT_EQ(d->host_edit()->isEnabled(), c.host) << c.interface_text;
    EXPECT_EQ(d->cert_edit()->isEnabled(), c.secure) << c.interface_text;
    EXPECT_EQ(d->keep_alive_edit()->isEnabled(), c.secure) << c.interface_text;
  }
}

TEST_F(CommDialogTest, OkWritesTheRegistryAndRewritesTheIniFile) {
  // The old INI holds a host to replace and a def_password that the rewrite must drop.
  dir.write("site.INI", "host=old\ndef_password=secret\n");
  // write returns the file's full path; the edit gets only the name, and apply must store the full
  // path it finds beside the INI.
  const std::string cert = dir.write("client.pem", "pem");
  auto d = open(true);
  choose(d->interface_box(), "Secure TCP/IP");
  d->host_edit()->setText("127.0.0.1:992");
  d->cert_edit()->setText("client.pem");  // found beside the INI file
  d->keep_alive_edit()->setText("15");
  // Captures any message box apply shows; a successful apply shows none.
  vestra::test::ScriptedMessages boxes;
  ASSERT_TRUE(d->apply());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(settings.interface_code, INTERFACE_SSL_TELNET);
  EXPECT_EQ(settings.secure_suffix, "(Secure connection)");
  EXPECT_EQ(settings.default_host, "127.0.0.1:992");
  EXPECT_EQ(settings.cert_file, cert);
  EXPECT_EQ(settings.keep_alive_minutes, 15);
  // The registry value joins the protocol name and the host with a comma.
  EXPECT_EQ(stored("interface"), "ssltelnet,127.0.0.1:992");
  EXPECT_EQ(stored("sslcert"), cert);
  EXPECT_EQ(stored("keep_alive_time"), "15");
  const std::string ini = vestra::test::TempDir::read(dir.file("site.INI"));
  // The rewritten INI names the protocol, carries the new host and no longer has def_password.
  EXPECT_NE(ini.find("l=ssltelnet\n"), std::string::npos);
  EXPECT_NE(ini.find("host=127.0.0.1:992\n"), std::string::npos);
  EXPECT_EQ(ini.find("def_password"), std::string::npos);
  EXPECT_EQ(connects_posted, 1);  // not connected: a new Connect starts
}

TEST_F(CommDialogTest, SerialSettingsAreTakenFromTheControls) {
  auto d = open(false);
  choose(d->interface_box(), "COM3");
  // The list label 19.2k is stored as the number 19200.
  choose(d->baud_box(), "19.2k");
  d->xon_box()->setChecked(false);
  ASSERT_TRUE(d->apply());
  EXPECT_EQ(settings.interface_code, 3);
  EXPECT_EQ(settings.baud, 19200);
  EXPECT_EQ(settings.flow, 0);
  // The serial value is the port name and baud followed by further comma-separated fields.
  EXPECT_EQ(stored("interface"), "com3,19200,8,n,1,,,");
  EXPECT_FALSE(std::filesystem::exists(dir.file("site.INI")));  // none was read
}

// Each refusal shows exactly one message, makes apply return false, and leaves the settings and
// the registry as they were; a name ending in .invalid never resolves, so the host lookup fails.
TEST_F(CommDialogTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
  struct Case {
    const char* interface_text;
    const char* host;
    const char* cert;
    const char* key;
    const char* message;
  } cases[] = {
      {"Secure TCP/IP", "127.0.0.1", "missing.pem", "", "Certificate file not found!"},
      {"Secure TCP/IP", "127.0.0.1", "", "missing.key", "Certificate key file not found!"},
      {"TCP/IP", "no-such-host.invalid", "", "", "Host name not known!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new dialog per case; since a refusal changes nothing, every case starts from the same
    // settings.
    auto d = open();
    choose(d->interface_box(), c.interface_text);
    d->host_edit()->setText(c.host);
    d->cert_edit()->setText(c.cert);
    d->key_edit()->setText(c.key);
    vestra::test::ScriptedMessages boxes;
    EXPECT_FALSE(d->apply());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
    // Still interface 2 from the fixture, and no interface value written.
    EXPECT_EQ(settings.interface_code, 2);
    EXPECT_EQ(stored("interface"), "");
  }
}

}  // namespace
}  // namespace veslink
