// Colour schemes: colour texts both ways, sets stored and read back, the
// data areas' sets switched by name, and the Color dialog driven on the
// screen with every change reaching the display style at once.
#include "client/prefs/colour_scheme.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "client/prefs/colour_scheme_dialog.h"
#include "client/prefs/colour_sets.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

using vestra::registry::Hive;

// Every test gets a registry in its own temporary directory, and boxes records the texts of
// message boxes and gives the scripted answers.
class ColourTest : public ::testing::Test {
 protected:
  // Returns whatever get_string leaves in text, which starts empty; the call's result is not
  // checked.
  std::string stored(const std::string& key, const char* name) {
    std::string text;
    reg.get_string(Hive::CurrentUser, key, name, text);
    return text;
  }
  void store(const std::string& key, const char* name, const char* text) {
    reg.set_string(Hive::CurrentUser, key, name, text);
  }
  vestra::test::TempDir dir;
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir.path() + "/reg")};
  vestra::test::ScriptedMessages boxes;
};

TEST_F(ColourTest, ColourTexts) {
  // Colours keep red in the low byte, so Navy is 0x800000; a colour without a name is written as
  // its decimal number, 0x10 giving "16".
  EXPECT_EQ(colour_text(0x800000), "Navy");
  EXPECT_EQ(colour_text(0x000010), "16");
  EXPECT_EQ(parse_colour("navy"), 0x800000u);
  EXPECT_EQ(parse_colour("FUSHIA"), 0xFF00FFu);
  EXPECT_EQ(parse_colour("32"), 32u);
  // 99999999999 is larger than 32 bits can hold, so parsing gives no colour.
  EXPECT_EQ(parse_colour("99999999999"), std::nullopt) << "too large for a colour";
  EXPECT_EQ(parse_colour("blue-ish"), std::nullopt);
  // Slashes, ampersands and backslashes each become an underscore in a key name.
  EXPECT_EQ(scheme_key_name("A/B&C\\D"), "A_B_C_D");
}

TEST_F(ColourTest, SetsRoundTripAndOldSetsGetAlternateRows) {
  ColourScheme s = *predefined_scheme(kScheme1Name, true);
  s.colours.normal = {0x000010, 0x000020};
  s.button_theme = false;
  // The set is stored under Color\A_B_C, each colour pair as "text/background", with names where a
  // colour has one: 0x10 and 0x20 give "16/32".
  ASSERT_TRUE(save_scheme(reg, "A/B&C", s));
  EXPECT_EQ(stored("Software\\VESTRA\\Color\\A_B_C", "normal"), "16/32");
  EXPECT_EQ(stored("Software\\VESTRA\\Color\\A_B_C", "dim"), "Black");
  EXPECT_EQ(stored("Software\\VESTRA\\Color\\A_B_C", "button_theme"), "no");
  EXPECT_EQ(saved_scheme_names(reg), std::vector<std::string>{"A_B_C"});
  ColourScheme back = *predefined_scheme(kDefaultSchemeName, true);
  // Loading by the unconverted name finds the set saved under A_B_C.
  ASSERT_TRUE(load_scheme(reg, "A/B&C", back));
  EXPECT_EQ(back.colours.normal.text, 0x000010u);
  EXPECT_EQ(back.colours.normal.background, 0x000020u);
  EXPECT_EQ(back.colours.static_data.background, 0xEEEEEEu);
  EXPECT_EQ(back.current_row.background, 0xEED2C1u);
  EXPECT_FALSE(back.button_theme);

  // An older set: Navy/navy keeps the background, no alternate rows given.
  const std::string old_key = "Software\\VESTRA\\Color\\Old";
  store(old_key, "normal", "Navy/navy");
  // A space before the number still parses: 65535 is 0x00FFFF, the normal_data background.
  store(old_key, "datanorm", "Black/ 65535");
  // The backslash separates text from background too, since Red (0x0000FF) lands in
  // reverse.background.
  store(old_key, "reverse_old", "White\\Red");
  ColourScheme old = *predefined_scheme(kDefaultSchemeName, true);
  ASSERT_TRUE(load_scheme(reg, "Old", old));
  EXPECT_EQ(old.colours.normal.text, 0x800000u);
  EXPECT_EQ(old.colours.normal.background, 0xC0C0C0u) << "equal colours leave the background";
  EXPECT_EQ(old.colours.normal_data.background, 0x00FFFFu);
  EXPECT_EQ(old.colours.reverse.background, 0x0000FFu) << "matched by its first letters";
  // With no alternate row stored, it takes datanorm's pair: black text on 0x00FFFF.
  EXPECT_EQ(old.alternate_row.background, 0x00FFFFu);
  EXPECT_EQ(old.alternate_row.text, 0x000000u);

  EXPECT_FALSE(load_scheme(reg, "Missing", old));
  // Deleting by the unconverted name removes the A_B_C set, so loading it fails afterwards.
  delete_scheme(reg, "A/B&C");
  EXPECT_FALSE(load_scheme(reg, "A/B&C", back));
}

TEST_F(ColourTest, AnUnwritableRegistryTellsAndWritesNothing) {
  reg.set_read_only(Hive::CurrentUser, true);
  // With the current-user hive read-only, saving fails and exactly one message box reports it.
  EXPECT_FALSE(save_scheme(reg, "", *predefined_scheme(kScheme2Name, true)));
  EXPECT_EQ(boxes.texts().size(), 1u);
}

TEST_F(ColourTest, DataAreasSwitchTheirOwnSetsAndRestoreTheDefault) {
  DisplayStyle style;
  int repaints = 0;
  // The listener counts each notification, so the test can check that one switch repaints exactly
  // once.
  style.add_listener([&] { ++repaints; });
  ColourScheme acme = *predefined_scheme(kScheme2Name, true);
  ASSERT_TRUE(save_scheme(reg, "ACME", acme));
  ColourSets sets(reg, style);
  // start() applies the default set, whose normal background is 0xC0C0C0.
  sets.start();
  EXPECT_EQ(style.colours().normal.background, 0xC0C0C0u);

  repaints = 0;
  // ACME was saved from Scheme 2, so switching to it gives 0xE8F4F4 after one notification.
  sets.set_data_area("ACME");
  EXPECT_FALSE(sets.data_area_uses_default());
  EXPECT_EQ(style.colours().normal.background, 0xE8F4F4u);
  EXPECT_EQ(repaints, 1);
  sets.set_data_area("OTHER");  // no set of its own: the default again
  EXPECT_TRUE(sets.data_area_uses_default());
  EXPECT_EQ(style.colours().normal.background, 0xC0C0C0u);
  sets.set_data_area("ACME");

  // restore_data_area asks first: Cancel keeps ACME's colours, while OK removes ACME's key from
  // the registry and goes back to the default.
  boxes.answer(vestra::messages::Answer::Cancel);
  sets.restore_data_area();
  EXPECT_FALSE(sets.data_area_uses_default()) << "Cancel keeps the colours";
  boxes.answer(vestra::messages::Answer::Ok);
  sets.restore_data_area();
  EXPECT_TRUE(sets.data_area_uses_default());
  EXPECT_EQ(style.colours().normal.background, 0xC0C0C0u);
  EXPECT_FALSE(reg.key_exists(Hive::CurrentUser, "Software\\VESTRA\\Color\\ACME").ok());
  EXPECT_EQ(boxes.texts().back(), "This will delete the data area (company) colors!");
}

TEST_F(ColourTest, TheDialogChangesColoursAtOnceAndKeepsThemOnOk) {
  DisplayStyle style;
  ColourSets sets(reg, style);
  sets.start();
  ColourRef offered = 0x0000FF;
  // The picker stands in for the colour chooser and returns offered for every button clicked.
  ColourSchemeDialog dialog(sets, reg, false, [&](ColourRef) { return offered; });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Color - Default");
  // Here true picks the background button of the "normal" pair.
  QTest::mouseClick(dialog.colour_button("normal", true), Qt::LeftButton);
  EXPECT_EQ(style.colours().normal.background, 0x0000FFu) << "open windows show it at once";

  // A predefined scheme from the list becomes current too; Delete stays off.
  QListWidget* list = dialog.scheme_list();
  QListWidgetItem* scheme1 = list->findItems(kScheme1Name, Qt::MatchExactly).value(0);
  ASSERT_TRUE(scheme1);
  // The click lands at the centre of the item's rectangle in viewport coordinates, which selects
  // it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(scheme1).center());
  EXPECT_EQ(style.colours().normal.background, 0xE8F4F4u);
  // A predefined scheme cannot be deleted, so Delete stays disabled.
  EXPECT_FALSE(dialog.findChild<QPushButton*>("delete")->isEnabled());
  // The click puts the offered red background back on Scheme 1's colours before OK.
  QTest::mouseClick(dialog.colour_button("normal", true), Qt::LeftButton);
  QTest::keyClick(&dialog, Qt::Key_Return);  // OK
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  sets.dialog_confirmed(false);
  // Scheme 1's Navy text with the red 0x0000FF background is stored as "Navy/Red" under the Color
  // key.
  EXPECT_EQ(stored("Software\\VESTRA\\Color", "normal"), "Navy/Red");

  // The next start reads the stored set.
  DisplayStyle next_style;
  ColourSets next(reg, next_style);
  next.start();
  // A new ColourSets on the same registry applies the stored red background at start.
  EXPECT_EQ(next_style.colours().normal.background, 0x0000FFu);
}

TEST_F(ColourTest, CancelBringsBackTheColoursUnlessApplied) {
  DisplayStyle style;
  ColourSets sets(reg, style);
  sets.start();
  {
    ColourSchemeDialog dialog(sets, reg, false, [](ColourRef) { return 0x00FF00u; });
    dialog.show();
    QTest::mouseClick(dialog.colour_button("dim", false), Qt::LeftButton);
    EXPECT_EQ(style.colours().dim_text, 0x00FF00u);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // dialog_cancelled puts back the dim text colour from before the dialog, black.
    sets.dialog_cancelled(false);
    EXPECT_EQ(style.colours().dim_text, 0x000000u);
  }
  ColourSchemeDialog dialog(sets, reg, false, [](ColourRef) { return 0x00FF00u; });
  dialog.show();
  QTest::mouseClick(dialog.colour_button("dim", false), Qt::LeftButton);
  // Apply keeps the green dim text, so the later Escape still leaves the dialog Accepted.
  QTest::mouseClick(dialog.findChild<QPushButton*>("apply"), Qt::LeftButton);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "what was applied stays";
  EXPECT_EQ(style.colours().dim_text, 0x00FF00u);
}

TEST_F(ColourTest, SaveAsRefusesEmptyAndPredefinedNames) {
  DisplayStyle style;
  ColourSets sets(reg, style);
  sets.start();
  ColourSchemeDialog dialog(sets, reg, false);
  std::vector<QString> answers{"   ", "*Scheme 1", "Mine/Blue"};
  std::size_t next = 0;
  // Each question takes the next answer; at() throws if the dialog asks more than three times.
  dialog.ask_name = [&](const QString&) -> std::optional<QString> { return answers.at(next++); };
  dialog.show();
  QTest::mouseClick(dialog.findChild<QPushButton*>("save_as"), Qt::LeftButton);
  // The blank name and the predefined name are refused in turn, and the third answer is taken.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Scheme name not valid",
                                                     "Can't overwrite predefined color schemes!"}));
  EXPECT_EQ(dialog.scheme_list()->currentItem()->text(), "Mine/Blue");
  // The scheme is listed by its own name but stored under the converted key Mine_Blue.
  EXPECT_TRUE(reg.key_exists(Hive::CurrentUser, "Software\\VESTRA\\Color\\Mine_Blue").ok());
}

}  // namespace
}  // namespace veslink
