// The General dialog on the screen: what it shows, what OK stores (the
// time-out held to 10..120, a precision past 99 ignored), the mail restart
// notice only on a change, and a registry that cannot be written.
#include "client/prefs/general_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "client/settings/client_texts.h"
#include "client/settings/settings_registry.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

using vestra::registry::Hive;

class GeneralDialogTest : public ::testing::Test {
 protected:
  std::string stored(const char* name) {
    std::string text;
    reg.get_string(Hive::CurrentUser, kSettingsKey, name, text);
    return text;
  }
  // Types into the shown dialog as a user: the fields by their labels'
  // access keys, then Enter for OK.
  void fill_and_confirm(GeneralDialog& d, const char* timeout, const char* precision) {
    QTest::keyClick(&d, Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), timeout);
    QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), precision);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  vestra::test::TempDir dir;
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir.path() + "/reg")};
  vestra::test::ScriptedMessages boxes;
  ClientSettings settings;
};

TEST_F(GeneralDialogTest, OkStoresTheFiveValuesWithTheirLimits) {
  settings.login_timeout = 0;
  settings.calc_prec = 6;
  settings.mail_notify = false;
  GeneralDialog d(settings, reg);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  EXPECT_EQ(d.findChild<QLineEdit*>("1110")->text(), "0");
  EXPECT_EQ(d.findChild<QLineEdit*>("1094")->text(), "6");
  // The access keys click the boxes (a click shows its press first).
  QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier);  // mail notification on
  QTest::keyClick(&d, Qt::Key_C, Qt::AltModifier);  // confirm close off
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return d.findChild<QCheckBox*>("1118")->isChecked() &&
           !d.findChild<QCheckBox*>("1111")->isChecked();
  }));
  fill_and_confirm(d, "500", "150");
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(settings.login_timeout, 120);
  EXPECT_EQ(settings.calc_prec, 6) << "150 keeps the previous precision";
  EXPECT_EQ(stored("login_timeout"), "120");
  EXPECT_EQ(stored("calc_prec"), "6");
  EXPECT_EQ(stored("mail_notify"), "true");
  EXPECT_EQ(stored("confirm_close"), "false");
  EXPECT_EQ(stored("vestra_vscroll"), "true");
  EXPECT_EQ(boxes.texts(),
            std::vector<std::string>{"Exit VESLINK for mail notifcation change to take effect"});

  // Again without a change of the mail setting: no notice; 0 and 3 are taken
  // as 10 and 3.
  boxes.clear();
  GeneralDialog again(settings, reg);
  again.show();
  again.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  fill_and_confirm(again, "0", "0");
  EXPECT_EQ(settings.login_timeout, 10);
  EXPECT_EQ(settings.calc_prec, 0);
  EXPECT_TRUE(boxes.texts().empty());

  // The stored values come back at the next start.
  ClientSettings next;
  read_settings(next, reg);
  EXPECT_EQ(next.login_timeout, 10);
  EXPECT_EQ(next.calc_prec, 0);
  EXPECT_TRUE(next.mail_notify);
  EXPECT_FALSE(next.confirm_close);
}

TEST_F(GeneralDialogTest, AnUnwritableRegistryKeepsTheDialogOpen) {
  reg.set_read_only(Hive::CurrentUser, true);
  GeneralDialog d(settings, reg);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  fill_and_confirm(d, "30", "2");
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(settings.login_timeout, 30) << "the values hold for this run";
  // The message leads with its own words, then names the hive's file and why.
  ASSERT_EQ(boxes.texts().size(), 1u);
  const std::string text = boxes.texts().front();
  EXPECT_EQ(text.substr(0, text.find('\n')), "Can't create/open settings registry key");
  EXPECT_NE(text.find("HKEY_CURRENT_USER.db"), std::string::npos) << text;
  EXPECT_NE(text.find("read-only"), std::string::npos) << text;
}

}  // namespace
}  // namespace veslink
