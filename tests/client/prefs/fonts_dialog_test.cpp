// The Fonts dialog: size lists and labels, and the shown dialog chosen by
// clicks and keys, with the warning for a terminal font that is not fixed.
#include "client/prefs/fonts_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "tests/support/scripted_messages.h"

namespace veslink {
namespace {

TEST(FontChoice, SizeListsAndLabels) {
  // A size with a width is labelled width x height, so {16, 8, 0x31} reads "8x16"; with width 0
  // only the height shows.
  EXPECT_EQ(size_label({12, 0, 2}), "12");
  EXPECT_EQ(size_label({16, 8, 0x31}), "8x16");
  FontSpec target{"Courier New", 16, 400, 1, 0x31, 8};
  std::vector<std::string> labels;
  for (const FontSize& s : scalable_sizes(target, 0x31))
    labels.push_back(size_label(s));
  // The nineteen heights 8 to 26 come first, so index 18 is the last plain height and index 19 the
  // first width x height size.
  ASSERT_EQ(labels.size(), 19u + 4u) << "8..26, then 8x16 (the target), 5x16, 6x18, 10x18";
  EXPECT_EQ(labels.front(), "8");
  EXPECT_EQ(labels[18], "26");
  EXPECT_EQ(labels[19], "8x16");
  EXPECT_EQ(labels.back(), "10x18");
  // Fixed sizes: heights outside 6..30 are left out, the target's size added.
  labels.clear();
  // Heights 4 and 40 drop out, and the two entries of height 10 give a single "10" label.
  for (const FontSize& s : fixed_sizes({4, 10, 10, 40}, target, true, 0x31))
    labels.push_back(size_label(s));
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "8x16"}));

  // An empty width gives width 0, and the true flag gives weight 700.
  const FontSpec f = font_from_choices("Arial", "15", "", true, 2);
  EXPECT_EQ(f.height, 15);
  EXPECT_EQ(f.width, 0) << "an empty width lets the font take its own";
  EXPECT_EQ(f.weight, 700);
  // Only a set first flag with a pitch other than 0x31 warns: (true, 2) warns, while (true, 0x31)
  // and (false, 2) do not.
  EXPECT_TRUE(warn_not_fixed(true, 2));
  EXPECT_FALSE(warn_not_fixed(true, 0x31));
  EXPECT_FALSE(warn_not_fixed(false, 2));
}

TEST(FontsDialogShown, ATerminalFontThatIsNotFixedIsWarnedAboutAndTaken) {
  vestra::test::ScriptedMessages boxes;
  std::vector<FontSpec> applied;
  FontsDialog dialog(FontSpec{"Liberation Mono", 16, 400, 1, 0x31, 8}, true,
                     [&](const FontSpec& f) { applied.push_back(f); });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // The size list opens on the target font's own size, 8x16.
  EXPECT_EQ(dialog.sizes()->currentItem()->text(), "8x16");
  QListWidgetItem* sans = dialog.faces()->findItems("Liberation Sans", Qt::MatchExactly).value(0);
  ASSERT_TRUE(sans);
  QTest::mouseClick(dialog.faces()->viewport(), Qt::LeftButton, {},
                    dialog.faces()->visualItemRect(sans).center());
  QListWidgetItem* twelve = dialog.sizes()->findItems("12", Qt::MatchExactly).value(0);
  ASSERT_TRUE(twelve);
  // Scrolling first puts the item's rectangle inside the visible viewport, where the click can
  // reach it.
  dialog.sizes()->scrollToItem(twelve);
  QTest::mouseClick(dialog.sizes()->viewport(), Qt::LeftButton, {},
                    dialog.sizes()->visualItemRect(twelve).center());
  EXPECT_EQ(dialog.findChild<QLineEdit*>("1092")->text(), "12");
  // Return accepts: the warning is shown, yet the font is still applied once, the list's 12 with
  // width 0 and pitch 2, and the dialog closes.
  QTest::keyClick(&dialog, Qt::Key_Return);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].face, "Liberation Sans");
  EXPECT_EQ(applied[0].height, 12);
  EXPECT_EQ(applied[0].width, 0);
  EXPECT_EQ(applied[0].pitch_family, 2);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{std::string(kNotFixedWarning)});
  EXPECT_FALSE(dialog.isVisible());
}

TEST(FontsDialogShown, TheScreenFontOffersVariableWidthFamiliesOnly) {
  // With false, the monospaced Liberation Mono is left off the face list, and the style list
  // "1014" shows Bold for weight 700.
  FontsDialog dialog(FontSpec{"Liberation Sans", 15, 700, 1, 2, 0}, false, {});
  EXPECT_TRUE(dialog.faces()->findItems("Liberation Mono", Qt::MatchExactly).isEmpty());
  EXPECT_FALSE(dialog.faces()->findItems("Liberation Sans", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(dialog.findChild<QListWidget*>("1014")->currentItem()->text(), "Bold");
}

}  // namespace
}  // namespace veslink
