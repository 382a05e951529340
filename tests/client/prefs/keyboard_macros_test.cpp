// Keyboard macros: recording rules, how codes are shown, storage, playback
// rules, and the dialog on the screen finishing a capture.
#include "client/prefs/keyboard_macros.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "client/prefs/keyboard_macros_dialog.h"
#include "client/settings/client_texts.h"
#include "client/settings/settings_registry.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

using vestra::registry::Hive;

// Members are initialised in declaration order, so dir exists before reg takes its path, and list
// and reg exist before macros is built over them.
class MacrosTest : public ::testing::Test {
 protected:
  // Reads back what is kept in storage for one macro name, so the tests check the saved form and
  // not just the in-memory list.
  std::string stored(const char* name) {
    std::string text;
    reg.get_string(Hive::CurrentUser, kSettingsKey, name, text);
    return text;
  }
  vestra::test::TempDir dir;
  vestra::registry::Registry reg{vestra::registry::Locations::single(dir.path() + "/reg")};
  // The tests read its texts() to see the message shown when a capture finishes or is cancelled.
  vestra::test::ScriptedMessages boxes;
  std::vector<KeyMacro> list;
  KeyboardMacros macros{list, reg};
};

TEST_F(MacrosTest, ShownCodes) {
  // Printable codes are quoted, 0 shows as ENTER, 8 as BS, -15 as HELP and -42 as FAV, while codes
  // with no name, such as -3 or 200, stay plain numbers.
  EXPECT_EQ(KeyboardMacros::codes_text({97, 98, 99, 0, -3}), "'a' 'b' 'c' ENTER -3");
  EXPECT_EQ(KeyboardMacros::codes_text({8, -15, -42, 200}), "BS HELP FAV 200");
  EXPECT_EQ(KeyboardMacros::entries().size(), 36u);
  EXPECT_EQ(KeyboardMacros::entries()[13].label, "CTRL-F2");
  EXPECT_EQ(KeyboardMacros::entries()[13].key, 113);
}

TEST_F(MacrosTest, ARecordingIsStoredAndPlayedByItsKeyOnly) {
  // Entry 16 is stored under macro_cf5 and plays from key 116 with modifier 2, as the checks below
  // show.
  macros.start_capture(16);  // CTRL-F5
  for (std::int16_t c : {97, 98, 99, 0, -3})
    macros.record(c);
  macros.finish_capture();
  bool consumed = false, bell = false;
  EXPECT_EQ(stored("macro_cf5"), "97,98,99,0,-3");
  EXPECT_EQ(macros.play(116, 2, consumed, bell), (std::vector<std::int16_t>{97, 98, 99, 0, -3}));
  EXPECT_TRUE(consumed);
  EXPECT_FALSE(bell);
  macros.play(116, 0, consumed, bell);
  EXPECT_FALSE(consumed) << "F5 alone keeps its meaning";
  macros.play(116, 1, consumed, bell);
  EXPECT_FALSE(consumed) << "Shift+F5 has no macro";
  // Starting another capture makes the CTRL-F5 key ring instead of playing, though the key is
  // still consumed.
  macros.start_capture(0);
  EXPECT_TRUE(macros.play(116, 2, consumed, bell).empty());
  EXPECT_TRUE(consumed && bell) << "while capturing the key only rings";
  // Ends the capture of entry 0 without storing it, so read_settings below finds only the CTRL-F5
  // macro.
  macros.drop_capture();

  // The next start reads it back.
  ClientSettings next;
  // A fresh ClientSettings filled from the same registry stands for the next start of the client.
  read_settings(next, reg);
  ASSERT_EQ(next.macros.size(), 1u);
  EXPECT_EQ(next.macros[0].codes, (std::vector<std::int16_t>{97, 98, 99, 0, -3}));
}

TEST_F(MacrosTest, ClicksCancelTwoHundredCodesAtMostAndAnEmptyCaptureDeletes) {
  macros.start_capture(0);
  for (int i = 0; i < 250; ++i)
    macros.record(static_cast<std::int16_t>('x'));
  macros.finish_capture();
  EXPECT_EQ(list.at(0).codes.size(), 200u);

  macros.start_capture(0);
  macros.record('y');
  // A negative code that comes from a mouse click ends the capture at once and keeps nothing from
  // it.
  macros.record(-26);  // a button pressed by mouse
  EXPECT_FALSE(macros.capturing());
  EXPECT_EQ(boxes.texts().back(), "Keyboard Macro Capture Cancelled!");
  EXPECT_EQ(list.at(0).codes.size(), 200u) << "the previous macro stays";

  macros.start_capture(0);
  // Finishing with no codes empties entry 0 and stores an empty text.
  macros.finish_capture();
  EXPECT_TRUE(list.at(0).codes.empty());
  EXPECT_EQ(stored("macro_sf1"), "");
  bool consumed = false, bell = false;
  // Key 112 with modifier 1 plays entry 0, the macro just deleted.
  EXPECT_TRUE(macros.play(112, 1, consumed, bell).empty());
  EXPECT_TRUE(consumed) << "a deleted macro still takes its key until the next start";
}

TEST_F(MacrosTest, TheDialogStartsAndFinishesACapture) {
  {
    // The dialog lives in its own scope, so it is gone before the codes are recorded. The button
    // named 1097 starts a capture for the selected row and hides the dialog.
    KeyboardMacrosDialog dialog(macros);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.keys()->setCurrentRow(2);
    QTest::mouseClick(dialog.findChild<QPushButton*>("1097"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(macros.capture_entry(), 2);
  }
  macros.record('o');
  macros.record('k');
  macros.record(0);
  // Opening the dialog while a capture runs finishes that capture: it saves the codes, shows the
  // message, and selects the captured row.
  KeyboardMacrosDialog dialog(macros);
  dialog.show();
  EXPECT_FALSE(macros.capturing());
  EXPECT_EQ(dialog.keys()->currentRow(), 2);
  EXPECT_EQ(dialog.shown(), "'o' 'k' ENTER");
  EXPECT_EQ(stored("macro_sf3"), "111,107,0");
  EXPECT_EQ(boxes.texts().back(), "Keyboard macro capture finished.");
  // The button named 1096 clears the selected macro, both on screen and in storage.
  QTest::mouseClick(dialog.findChild<QPushButton*>("1096"), Qt::LeftButton);
  EXPECT_EQ(dialog.shown(), "");
  EXPECT_EQ(stored("macro_sf3"), "");
}

}  // namespace
}  // namespace veslink
