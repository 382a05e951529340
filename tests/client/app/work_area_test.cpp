// The empty work area: where the logo and the host's picture go (as a table
// of sizes), and the main window shown offscreen painting them, or white
// while a window covers the area or the menu tree is not shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include "client/app/main_frame.h"
#include "client/app/work_area_layout.h"
#include "client/navigation/qt_picture.h"

namespace veslink {
namespace {

// From the first rows: a 100 by 50 logo alone in 400 by 300 goes at ((400-100)/2, (300-50)/2) =
// (150, 125); with a 100-pixel tree the room is the 300 to its right, so left is 100 + (300-100)/2
// = 200. A 200 by 100 picture moves the logo up to 50 and goes at top 150, left (400-200)/2 = 100.
// A picture that does not fit is dropped and the logo stays centred; a logo wider than its room
// drops both. A logo one pixel wider than the area is still placed, at left -1, and a logo taller
// than the area goes at top 0.
TEST(WorkAreaLayout, LogoAndPictureRectangles) {
  using Rect = std::optional<AreaRect>;
  using Size = std::optional<AreaSize>;
  struct Case {
    const char* what;
    int width, height, tree, logo_width;
    Size picture;
    Rect logo_at, picture_at;
  };
  // The area 400 x 300 or as given; the logo 50 pixels high.
  const Case cases[] = {
      {"logo alone, centred", 400, 300, 0, 100, std::nullopt, AreaRect{150, 125, 100, 50},
       std::nullopt},
      {"right of the tree", 400, 300, 100, 100, std::nullopt, AreaRect{200, 125, 100, 50},
       std::nullopt},
      {"picture below the logo", 400, 300, 0, 100, AreaSize{200, 100}, AreaRect{150, 50, 100, 50},
       AreaRect{100, 150, 200, 100}},
      {"picture taller than the room below: logo alone, centred", 400, 300, 0, 100,
       AreaSize{200, 260}, AreaRect{150, 125, 100, 50}, std::nullopt},
      {"picture wider than the room: logo alone", 400, 300, 100, 100, AreaSize{320, 20},
       AreaRect{200, 125, 100, 50}, std::nullopt},
      {"logo wider than the room right of the tree: nothing", 400, 300, 320, 100, AreaSize{20, 20},
       std::nullopt, std::nullopt},
      {"one pixel short still fits (division toward zero)", 400, 300, 0, 401, std::nullopt,
       AreaRect{-1, 125, 401, 50}, std::nullopt},
      {"logo taller than the area: at the top", 400, 30, 0, 100, std::nullopt,
       AreaRect{150, 0, 100, 50}, std::nullopt},
  };
  for (const Case& c : cases) {
    const WorkAreaPlan plan =
        plan_work_area({c.width, c.height}, c.tree, {c.logo_width, 50}, c.picture);
    EXPECT_EQ(plan.logo, c.logo_at) << c.what;
    EXPECT_EQ(plan.picture, c.picture_at) << c.what;
  }
}

// A solid image, so a single pixel tells which source was painted there.
QImage filled(int w, int h, Qt::GlobalColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The logo source counts its calls, and covered stands in for whether any window is shown over the
// area.
class WorkAreaPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkAreaWin::Sources s;
    s.windows_shown = [this] { return covered; };
    s.logo = [this] {
      ++logo_asked;
      return filled(100, 50, Qt::red);
    };
    frame.work_area()->set_sources(std::move(s));
    frame.resize(500, 400);
    frame.show();
    // Grabs show painted content only once the frame is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  QImage grab() {
    // Lets pending paints run before the grab.
    QApplication::processEvents();
    return frame.work_area()->viewport()->grab().toImage();
  }
  CMainFrame frame;
  bool covered = false;
  int logo_asked = 0;
};

TEST_F(WorkAreaPainting, LogoAndPictureOnlyWhilePaintingAndUncovered) {
  QImage image = grab();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white))
      << "white while the menu tree is not shown";
  // Nothing is fetched while painting is off.
  EXPECT_EQ(logo_asked, 0);

  frame.work_area()->set_painting(true);
  image = grab();
  const QSize area = frame.work_area()->viewport()->size();
  const QPoint middle(area.width() / 2, area.height() / 2);
  EXPECT_EQ(image.pixelColor(middle), QColor(Qt::red)) << "the logo, centred";
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));

  // A picture from the host goes below the logo, which moves up.
  auto picture = std::make_shared<QtPicture>(filled(200, 60, Qt::blue));
  frame.work_area()->set_background(picture);
  image = grab();
  // The expected rectangles come from plan_work_area itself, with no tree and the viewport's real
  // size, so the check is that painting follows the plan.
  const WorkAreaPlan plan =
      plan_work_area({area.width(), area.height()}, 0, {100, 50}, AreaSize{200, 60});
  ASSERT_TRUE(plan.logo && plan.picture);
  // +50,+25 and +100,+30 are the centres of the 100 by 50 logo and the 200 by 60 picture.
  EXPECT_EQ(image.pixelColor(plan.logo->left + 50, plan.logo->top + 25), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(plan.picture->left + 100, plan.picture->top + 30), QColor(Qt::blue));

  // A shown window hides both; the logo was fixed once.
  covered = true;
  // Changing covered does not itself repaint, so an update is asked for.
  frame.work_area()->viewport()->update();
  image = grab();
  EXPECT_EQ(image.pixelColor(plan.logo->left + 50, plan.logo->top + 25), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(plan.picture->left + 100, plan.picture->top + 30), QColor(Qt::white));
  // The logo was painted in two grabs but asked for once, so after the first request it is reused.
  EXPECT_EQ(logo_asked, 1);
}

}  // namespace
}  // namespace veslink
