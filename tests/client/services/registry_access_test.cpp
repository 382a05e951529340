// ESC mrv, msv and mdv through the reader on a private registry: the host's
// paths, every root it may name, expandable strings, limits, and deletion of
// a value or else a leaf subkey.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/services/registry_access.h"
#include "client/services/service_commands.h"
#include "tests/client/protocol/protocol_harness.h"
#include "tests/support/temp_dir.h"

namespace veslink::test {
namespace {

#define ESC "\x1b"
namespace reg = vestra::registry;

// Each test gets its own registry in a temporary directory, with the service commands routed into
// the harness's reader.
struct RegistryFixture : ::testing::Test {
  vestra::test::TempDir dir;
  reg::Registry registry{reg::Locations::single(dir.path())};
  LocalServices services{registry};
  ProtocolHarness h{false};
  RegistryFixture() {
    service_commands::install(h.in.routes, services);
    h.feed(ESC "mpi1P4F\r");  // a level-4 program: text results may go as Base64
    // The replies to the level announcement are discarded, so each test sees only its own replies.
    h.take();
  }
  // Only the last output line is returned, or an empty string when the command produced no output.
  std::string reply(const std::string& command) {
    h.feed(command);
    const auto lines = h.take();
    return lines.empty() ? std::string() : lines.back();
  }
};

TEST_F(RegistryFixture, WriteThenReadBackTheEdgeCase) {
  // msv answers 1 on success and 0 on refusal, in the same reply form.
  EXPECT_EQ(reply(ESC "msv;/HKEY_CURRENT_USER/Software/Test/Name\tabc\r"), "reply \\enr1S\\r");
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/Test/Name\r"), "reply \\enr;abc\\r");
  std::string stored;
  // The slash-separated host path is stored as a backslash-separated key under the hive, with the
  // last element as the value name.
  ASSERT_TRUE(registry.get_string(reg::Hive::CurrentUser, "Software\\Test", "Name", stored).ok());
  EXPECT_EQ(stored, "abc");
}

TEST(RegistryPaths, RootsSeparatorsAndLimits) {
  struct Case {
    std::string path;
    bool ok;
    reg::Hive hive;
    std::string key, value;
  };
  // 256 characters in one key element are refused, while 255 are accepted by the last row.
  const std::string long_name(256, 'k');
  // Root names match regardless of case, and slashes and backslashes may be mixed and doubled.
  // HKEY_CURRENT_CONFIG and HKEY_USERS are rewritten into LocalMachine under fixed key prefixes. A
  // root alone names no value and is rejected.
  const std::vector<Case> cases = {
      {"/HKEY_CURRENT_USER/Software/A/V", true, reg::Hive::CurrentUser, "Software\\A", "V"},
      {"\\\\hkey_local_machine\\\\Software//A\\V", true, reg::Hive::LocalMachine, "Software\\A",
       "V"},
      {"HKEY_CLASSES_ROOT/.kvr/Content", true, reg::Hive::ClassesRoot, ".kvr", "Content"},
      {"/HKEY_CURRENT_CONFIG/Display/Mode", true, reg::Hive::LocalMachine,
       "System\\CurrentControlSet\\Hardware Profiles\\Current\\Display", "Mode"},
      {"/HKEY_USERS/.DEFAULT/Env/X", true, reg::Hive::LocalMachine, "Users\\.DEFAULT\\Env", "X"},
      {"/HKEY_CURRENT_USER/V", true, reg::Hive::CurrentUser, "", "V"},
      {"/HKEY_CURRENT_USER", false, {}, "", ""},
      {"/HKEY_NOWHERE/A/V", false, {}, "", ""},
      {"", false, {}, "", ""},
      {"/HKEY_CURRENT_USER/" + long_name + "/V", false, {}, "", ""},
      {"/HKEY_CURRENT_USER/" + std::string(255, 'k') + "/V", true, reg::Hive::CurrentUser,
       std::string(255, 'k'), "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto p = parse_host_registry_path(c.path);
    ASSERT_EQ(p.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p->hive, c.hive);
    EXPECT_EQ(p->key, c.key);
    EXPECT_EQ(p->value_name, c.value);
  }
}

TEST_F(RegistryFixture, ReadsStringsExpandsReferencesAndGivesEmptyForTheRest) {
  setenv("VESTRA_TEST_HOME", "/home/fred", 1);
  unsetenv("VESTRA_TEST_UNSET");
  ASSERT_TRUE(registry
                  .set_value(reg::Hive::CurrentUser, "Software\\T", "Exp", reg::ValueType::ExpandSz,
                             "%VESTRA_TEST_HOME%\\docs 50% %VESTRA_TEST_UNSET% %")
                  .ok());
  ASSERT_TRUE(registry
                  .set_value(reg::Hive::CurrentUser, "Software\\T", "Plain", reg::ValueType::Sz,
                             "%VESTRA_TEST_HOME%\tx")
                  .ok());
  ASSERT_TRUE(registry
                  .set_value(reg::Hive::CurrentUser, "Software\\T", "Num", reg::ValueType::Dword,
                             reg::dword_bytes(7))
                  .ok());
  ASSERT_TRUE(registry
                  .set_value(reg::Hive::CurrentUser, "Software\\T", "Long", reg::ValueType::Sz,
                             std::string(2000, 'y'))
                  .ok());
  ASSERT_TRUE(
      registry
          .set_value(reg::Hive::CurrentUser, "Software\\T", "Bell", reg::ValueType::Sz, "a\x07z")
          .ok());
  // Only the ExpandSz value expands references. A reference to an unset variable, the "50%" and
  // the lone % are kept as they are.
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Exp\r"),
            "reply \\enr;/home/fred\\\\docs 50% %VESTRA_TEST_UNSET% %\\r");
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Plain\r"),
            "reply \\enr;%VESTRA_TEST_HOME%\\tx\\r");
  // A non-string value, a missing value, an unknown root and a command with no path all answer
  // with empty text, not with an error.
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Num\r"), "reply \\enr;\\r");
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Missing\r"), "reply \\enr;\\r");
  EXPECT_EQ(reply(ESC "mrv;/HKEY_NOWHERE/Software/T/Plain\r"), "reply \\enr;\\r");
  EXPECT_EQ(reply(ESC "mrv\r"), "reply \\enr;\\r");
  // Longer text is cut to kRegistryTextMax characters.
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Long\r"),
            "reply \\enr;" + std::string(kRegistryTextMax, 'y') + "\\r");
  // At level 4 a control byte sends the text as Base64.
  EXPECT_EQ(reply(ESC "mrv;/HKEY_CURRENT_USER/Software/T/Bell\r"), "reply \\enr:YQd6\\r");
}

TEST_F(RegistryFixture, WritesWithoutTabAndRefusedWrites) {
  EXPECT_EQ(reply(ESC "msv;/HKCU_IS_NOT_A_ROOT/A/V\tx\r"), "reply \\enr0S\\r");
  // With no tab in the command, the whole text is the path and the value is written as an empty
  // string.
  EXPECT_EQ(reply(ESC "msv;/HKEY_CURRENT_USER/Software/W/Empty\r"), "reply \\enr1S\\r");
  // stored starts non-empty so the check proves that get_string overwrote it.
  std::string stored = "not empty";
  ASSERT_TRUE(registry.get_string(reg::Hive::CurrentUser, "Software\\W", "Empty", stored).ok());
  EXPECT_EQ(stored, "");
  // A value may hold further tabs; only the first one ends the path.
  EXPECT_EQ(reply(ESC "msv;/HKEY_CURRENT_USER/Software/W/T\ta\tb\r"), "reply \\enr1S\\r");
  ASSERT_TRUE(registry.get_string(reg::Hive::CurrentUser, "Software\\W", "T", stored).ok());
  EXPECT_EQ(stored, "a\tb");
  // A hive that cannot be written answers 0.
  registry.set_read_only(reg::Hive::LocalMachine, true);
  EXPECT_EQ(reply(ESC "msv;/HKEY_LOCAL_MACHINE/Software/W/V\tx\r"), "reply \\enr0S\\r");
}

TEST_F(RegistryFixture, DeletesTheValueElseALeafSubkey) {
  ASSERT_TRUE(registry.set_string(reg::Hive::CurrentUser, "Software\\D", "Item", "v").ok());
  ASSERT_TRUE(registry.set_string(reg::Hive::CurrentUser, "Software\\D\\Item", "x", "v").ok());
  ASSERT_TRUE(
      registry.set_string(reg::Hive::CurrentUser, "Software\\D\\Tree\\Leaf", "x", "v").ok());
  // The value goes first; the subkey of the same name stays.
  EXPECT_EQ(reply(ESC "mdv;/HKEY_CURRENT_USER/Software/D/Item\r"), "reply \\enr1S\\r");
  EXPECT_TRUE(registry.key_exists(reg::Hive::CurrentUser, "Software\\D\\Item").ok());
  // No value of that name left: the subkey goes.
  EXPECT_EQ(reply(ESC "mdv;/HKEY_CURRENT_USER/Software/D/Item\r"), "reply \\enr1S\\r");
  EXPECT_TRUE(registry.key_exists(reg::Hive::CurrentUser, "Software\\D\\Item").not_found());
  // A subkey with subkeys of its own is not deleted.
  EXPECT_EQ(reply(ESC "mdv;/HKEY_CURRENT_USER/Software/D/Tree\r"), "reply \\enr0S\\r");
  EXPECT_TRUE(registry.key_exists(reg::Hive::CurrentUser, "Software\\D\\Tree\\Leaf").ok());
  EXPECT_EQ(reply(ESC "mdv;/HKEY_CURRENT_USER/Software/D/Nothing\r"), "reply \\enr0S\\r");
}

}  // namespace
}  // namespace veslink::test
