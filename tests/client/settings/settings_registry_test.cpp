// Reading the settings key at start-up and the writers the dialogs call.
#include "client/settings/settings_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "client/settings/client_texts.h"
#include "tests/support/read_only_dir.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Value;
using vestra::registry::ValueType;
using vestra::test::ScriptedMessages;
using vestra::test::TempDir;

// Each test gets a fresh temporary directory with a registry kept in its "registry" subdirectory,
// so values written by one test never reach another.
class SettingsRegistryTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE inside a helper returns only from the helper. The test goes on after a failed
  // write, with the failure recorded.
  void put(const std::string& name, const std::string& text) {
    ASSERT_TRUE(reg.set_string(Hive::CurrentUser, kSettingsKey, name, text).ok());
  }
  // A missing value records a failure naming the value and returns empty text, so the comparison
  // that follows fails as well.
  std::string get(const std::string& name) {
    std::string text;
    EXPECT_TRUE(reg.get_string(Hive::CurrentUser, kSettingsKey, name, text).ok()) << name;
    return text;
  }
  // True only when the read succeeds. Tests use it to show that a writer left a value out.
  bool has(const std::string& name) {
    std::string text;
    return reg.get_string(Hive::CurrentUser, kSettingsKey, name, text).ok();
  }
  // The directory must be declared before the registry: members are built in declaration order,
  // and the registry's location is built from dir.path().
  TempDir dir;
  Registry reg{Locations::single(dir.path() + "/registry")};
};

// Nothing has been written, so every field checked here is whatever read_settings leaves when the
// key holds no values.
TEST_F(SettingsRegistryTest, MissingKeyMeansAllDefaults) {
  ClientSettings s;
  read_settings(s, reg);
  EXPECT_EQ(s.interface_code, INTERFACE_TELNET);
  EXPECT_EQ(s.baud, 56000);
  EXPECT_EQ(s.slave_type, kSlaveDisabled);
  EXPECT_EQ(s.slave_delay, 10);
  EXPECT_TRUE(s.confirm_close);
  EXPECT_TRUE(s.navigation_control);
  EXPECT_EQ(s.calc_prec, 6);
}

TEST_F(SettingsRegistryTest, ReadsStringValuesAndSkipsTheRest) {
  put("Interface", "com3,19200,7,e,2,,dtrdsr,rtscts");
  put("host_list", "a,b,c,");
  put("def_username", "fred");
  // The reader turns the stored 500 into 120 rather than keeping it.
  put("login_timeout", "500");
  put("slave_type", "printer");
  put("slave_name", "lp");
  std::string macro;
  // That makes 200 codes: "-33" once, then ",-33" 199 times, so 3 + 199 * 4 = 799 bytes.
  for (int i = 0; i < 200; ++i)
    macro += (i ? ",-33" : "-33");  // 799 bytes
  put("macro_csf3", macro);
  // A 50-character name sits among the other values, and the reads checked below still succeed
  // around it.
  put(std::string(50, 'x'), "too long a name");
  // This stores confirm_close as a DWORD of 0 rather than as text, to show that only string values
  // are taken.
  ASSERT_TRUE(reg.set_value(Hive::CurrentUser, kSettingsKey, "confirm_close", ValueType::Dword,
                            vestra::registry::dword_bytes(0))
                  .ok());

  ClientSettings s;
  read_settings(s, reg);
  // "com3" gives interface code 3. The two flow words "dtrdsr" and "rtscts" are combined into one
  // flag set.
  EXPECT_EQ(s.interface_code, 3);
  EXPECT_EQ(s.flow, kFlowDtrDsr | kFlowRtsCts);
  EXPECT_EQ(s.host_list, "a,b,c,");
  EXPECT_EQ(s.def_username, "fred");
  EXPECT_EQ(s.login_timeout, 120);
  EXPECT_EQ(s.slave_type, kSlavePrinter);
  EXPECT_EQ(s.slave_name, "lp");
  EXPECT_TRUE(s.confirm_close);  // a REG_DWORD is not read
  // A full macro reads back whole, however long its text.
  ASSERT_EQ(s.macros.size(), 1u);
  EXPECT_EQ(s.macros[0].codes, std::vector<std::int16_t>(200, -33));
}

TEST_F(SettingsRegistryTest, SecureTelnetChecksTheCertificateFiles) {
  // The file's text is not a real certificate, yet the cases that name it pass. In these cases
  // only whether the file exists decides the outcome.
  const std::string cert = dir.write("client.pem", "pem");
  struct Case {
    std::string interface_value, cert, key;
    std::vector<std::string> messages;
    bool cert_kept, key_kept;
  } cases[] = {
      {"ssltelnet,h",
       dir.file("none.pem"),
       dir.file("none.key"),
       {"SSL Certificate file not found!", "SSL Certificate key file not found!"},
       false,
       false},
      {"ssltelnet,h",
       cert,
       dir.file("none.key"),
       {"SSL Certificate key file not found!"},
       true,
       false},
      {"ssltelnet,h", cert, cert, {}, true, true},
      {"ssltelnet,h", "", "", {}, false, false},
      {"telnet,h", dir.file("none.pem"), "", {}, true, false},  // only checked for SSL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interface_value + " " + c.cert + " " + c.key);
    // The same three values are overwritten for each case, so each read sees only that case's
    // values.
    put("interface", c.interface_value);
    put("sslcert", c.cert);
    put("sslkey", c.key);
    // Made fresh for each case, so texts() lists only the boxes shown by this read.
    ScriptedMessages boxes;
    ClientSettings s;
    read_settings(s, reg);
    EXPECT_EQ(boxes.texts(), c.messages);
    for (const auto& box : boxes.shown()) {
      EXPECT_EQ(box.caption, "VESTRA-Nu Thin Client");
      // Boxes shown while reading the settings at start-up have no owning window.
      EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(s.cert_file, c.cert_kept ? c.cert : "");
    EXPECT_EQ(s.key_file, c.key_kept ? c.key : "");
  }
}

TEST_F(SettingsRegistryTest, EachWriterWritesItsOwnValues) {
  ClientSettings s;
  s.interface_code = 2;
  s.baud = 9600;
  s.cert_file = "/c.pem";
  s.key_file = "";
  s.keep_alive_minutes = 5;
  s.confirm_close = false;
  s.mail_notify = true;
  s.login_timeout = 45;
  s.navigation_control = false;
  s.calc_prec = 3;
  s.fixed_font = {"Courier New", 16, 400, 1, 0x31, 8};
  s.normal_font = {"Arial", 15, 700, 1, 2, 0};
  s.slave_type = kSlaveFile;
  s.slave_name = "/dev/lp0";
  s.slave_delay = 12;
  s.def_username = "fred";

  ASSERT_TRUE(write_comm_settings(s, reg));
  // Only the code and baud are set here. Data bits, parity, stop bits and flow in this text come
  // from a default-constructed ClientSettings.
  EXPECT_EQ(get("interface"), "com2,9600,8,n,1,xonxoff,,");
  EXPECT_EQ(get("sslcert"), "/c.pem");
  EXPECT_EQ(get("sslkey"), "");
  EXPECT_EQ(get("keep_alive_time"), "5");
  // The comm writer leaves the general values alone: confirm_close is written only by
  // write_general_settings.
  EXPECT_FALSE(has("confirm_close"));

  ASSERT_TRUE(write_general_settings(s, reg));
  EXPECT_EQ(get("confirm_close"), "false");
  EXPECT_EQ(get("mail_notify"), "true");
  EXPECT_EQ(get("login_timeout"), "45");
  // navigation_control is stored under the name vestra_vscroll.
  EXPECT_EQ(get("vestra_vscroll"), "false");
  EXPECT_EQ(get("calc_prec"), "3");

  // true selects the fixed font. Only font_fixed is written, and font_norm stays absent until the
  // call with false.
  ASSERT_TRUE(write_font_setting(s, true, reg));
  EXPECT_EQ(get("font_fixed"), "Courier New,16,400,1,49,8");
  EXPECT_FALSE(has("font_norm"));
  ASSERT_TRUE(write_font_setting(s, false, reg));
  EXPECT_EQ(get("font_norm"), "Arial,15,700,1,2,0");

  ASSERT_TRUE(write_slave_settings(s, reg));
  EXPECT_EQ(get("slave_type"), "file");
  EXPECT_EQ(get("slave_name"), "/dev/lp0");
  EXPECT_EQ(get("slave_delay"), "12");

  ASSERT_TRUE(write_def_username(s, reg));
  EXPECT_EQ(get("def_username"), "fred");

  // Key 116 with 3 is stored as macro_csf5. The codes are joined by commas in order, the 0 and the
  // negative code included.
  ASSERT_TRUE(write_macro({116, 3, {97, 98, 99, 0, -3}}, reg));
  EXPECT_EQ(get("macro_csf5"), "97,98,99,0,-3");
  ASSERT_TRUE(delete_macro(116, 3, reg));
  EXPECT_FALSE(has("macro_csf5"));
  // Deleting a macro a second time still returns true.
  EXPECT_TRUE(delete_macro(116, 3, reg));  // nothing stored is not a failure

  // Everything written reads back into the same settings.
  ClientSettings back;
  // A second ClientSettings read from the same key must get back every field written above.
  read_settings(back, reg);
  EXPECT_EQ(back.interface_code, 2);
  EXPECT_EQ(back.baud, 9600);
  EXPECT_EQ(back.keep_alive_minutes, 5);
  EXPECT_FALSE(back.confirm_close);
  EXPECT_TRUE(back.mail_notify);
  EXPECT_EQ(back.login_timeout, 45);
  EXPECT_FALSE(back.navigation_control);
  EXPECT_EQ(back.calc_prec, 3);
  EXPECT_EQ(back.fixed_font, s.fixed_font);
  EXPECT_EQ(back.normal_font, s.normal_font);
  EXPECT_EQ(back.slave_type, kSlaveFile);
  EXPECT_EQ(back.slave_name, "/dev/lp0");
  EXPECT_EQ(back.slave_delay, 12);
  EXPECT_EQ(back.def_username, "fred");
}

TEST_F(SettingsRegistryTest, HostListIsWrittenOnlyWhenItChanges) {
  ClientSettings s;
  s.host_list = "a,b,c,";
  // An entry already in the list is moved to the front, not added twice: "a,b,c," becomes
  // "b,a,c,".
  ASSERT_TRUE(add_to_host_list(s, "b", reg));
  EXPECT_EQ(s.host_list, "b,a,c,");
  EXPECT_EQ(get("host_list"), "b,a,c,");

  // The marker overwrites the stored list, so any later write would replace it.
  put("host_list", "marker");
  // "B" finds the entry "b", which already heads the list. The list does not change, so nothing is
  // written.
  ASSERT_TRUE(add_to_host_list(s, "B", reg));
  EXPECT_EQ(get("host_list"), "marker");  // no write at all
}

TEST_F(SettingsRegistryTest, WritersReportAKeyThatCannotBeWritten) {
  // With the hive read-only, every writer below must fail the same way.
  reg.set_read_only(Hive::CurrentUser, true);
  ClientSettings s;
  struct Case {
    const char* what;
    std::function<bool()> write;
    const char* message;
  } cases[] = {
      {"comm", [&] { return write_comm_settings(s, reg); },
       "Can't create/open settings registry key"},
      {"general", [&] { return write_general_settings(s, reg); },
       "Can't create/open settings registry key"},
      {"font", [&] { return write_font_setting(s, false, reg); }, "Can't create registry sub key"},
      {"macro",
       [&] {
         return write_macro({112, 1, {1}}, reg);
       },
       "Can't create/open settings registry key"},
      {"delete macro", [&] { return delete_macro(112, 1, reg); },
       "Can't create/open settings registry key"},
      {"slave", [&] { return write_slave_settings(s, reg); },
       "Can't create/open settings registry key"},
      {"user", [&] { return write_def_username(s, reg); },
       "Can't create/open settings registry key"},
      {"hosts", [&] { return add_to_host_list(s, "h", reg); },
       "Can't create/open settings registry key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedMessages boxes;
    // Each writer returns false and shows exactly one warning box.
    EXPECT_FALSE(c.write());
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The writer's own message first, then the hive's file and what failed.
    const std::string& text = boxes.shown()[0].text;
    // The font writer alone reports a sub key failure. All the others report the settings key.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.message);
    EXPECT_NE(text.find(reg.database_path(Hive::CurrentUser)), std::string::npos) << text;
    EXPECT_EQ(boxes.shown()[0].caption, "VESTRA");
    EXPECT_EQ(boxes.shown()[0].icon, vestra::messages::Icon::Warning);
  }
  // The new value stays in effect for this run.
  EXPECT_EQ(s.host_list, "h,");
}

// The hive broken before the client starts: the user hears of it at start-up,
// with the file named, and not only after making settings that are lost.
TEST_F(SettingsRegistryTest, StartUpTellsOfAHiveThatCannotKeepSettings) {
  // A hive of its own, closed, so that everything is in its main file.
  const std::string hive_dir = dir.path() + "/broken";
  std::string path;
  {
    // This registry lives in its own block, so it is destroyed before the damage. The comment
    // above says this leaves everything in its main file.
    Registry making{Locations::single(hive_dir)};
    ASSERT_TRUE(making.set_string(Hive::CurrentUser, kSettingsKey, "interface", "telnet,h").ok());
    // 200 values of 400 bytes each make the file large enough that cutting it or overwriting its
    // middle third hits stored data.
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(making
                      .set_string(Hive::CurrentUser, kSettingsKey, "padding" + std::to_string(i),
                                  std::string(400, 'p'))
                      .ok());
    }
    // The path is taken before the registry goes out of scope. Every case damages this one file.
    path = making.database_path(Hive::CurrentUser);
  }
  struct Case {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"garbage", [&] { std::ofstream(path) << std::string(40000, 'x'); }},
      {"cut in half",
       [&] { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); }},
      {"garbage over the middle pages",
       [&] {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         const auto size = std::filesystem::file_size(path);
         f.seekp(static_cast<std::streamoff>(size / 3));
         f << std::string(size / 3, 'Z');
       }},
      {"read-only directory", nullptr},
  };
  const std::string intact = TempDir::read(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The intact copy is restored first, so the cases' damage does not pile up.
    std::ofstream(path, std::ios::binary) << intact;
    std::unique_ptr<vestra::test::ReadOnlyDir> read_only;
    if (c.damage) {
      c.damage();
    } else {
      read_only = std::make_unique<vestra::test::ReadOnlyDir>(hive_dir);
      // When the directory cannot be made read-only, this case is skipped rather than failed.
      if (!read_only->applied()) continue;
    }
    // The snapshot is taken after the damage, so the check below compares against the damaged
    // file.
    const std::string before = TempDir::read(path);
    Registry starting{Locations::single(hive_dir)};
    ScriptedMessages boxes;
    ClientSettings s;
    read_settings(s, starting);
    // Start-up must show exactly one box, and that box must name the file.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& text = boxes.shown()[0].text;
    EXPECT_EQ(text.substr(0, text.find('\n')), "Can't create/open settings registry key");
    EXPECT_NE(text.find(path), std::string::npos) << text;
    // A later dialog's write is refused the same way and changes nothing.
    s.default_host = "otherhost";
    EXPECT_FALSE(write_comm_settings(s, starting));
    // The refused write leaves the file byte for byte as it was.
    EXPECT_EQ(TempDir::read(path), before);
  }
}

}  // namespace
}  // namespace veslink
