// Host windows offscreen: frames sized and placed as the host asked, full
// screen and frameless windows, hidden windows, the close box, activation
// held on the current window, keys, clicks, the middle button, the wheel,
// the caret and background as painted, saved sizes, the frame's bars, and a
// grabbed image of a small layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "client/prefs/display_style.h"
#include "client/protocol/interpreter.h"
#include "client/screen/key_wait.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "client/terminal/terminal_colours.h"
#include "tests/support/temp_dir.h"

namespace veslink {
namespace {

// Each host command below starts with this escape byte, and a carriage return ends it.
#define ESC "\x1b"
using vestra::registry::Hive;

// Each test gets a main window with an MDI work area, a QtScreenUi over the screen model, and an
// interpreter whose outgoing bytes and bells are captured. The tests drive the client only through
// host byte streams, Qt events and a few model calls, then check the widgets, the queued key codes
// and the bytes sent back.
class HostWindows : public ::testing::Test {
 protected:
  HostWindows() {
    // Fixed cells, so every pixel figure below is the same on any machine.
    CellMetrics m;
    m.screen_char_width = 7;
    // This differs from the screen character width, so a column counted in terminal widths would
    // show up as a different pixel figure.
    m.terminal_char_width = 8;
    m.screen_line_height = 16;
    // The row pitch behind the pixel figures below: for example, three rows make 60 pixels, and
    // the line height is not used for them.
    m.cell_height = 20;
    style_.set_metrics(m);

    // setCentralWidget makes main_ the owner of the area, so the fixture never deletes it.
    area_ = new QMdiArea;
    main_.setCentralWidget(area_);
    main_.menuBar()->addMenu("&File");
    main_.resize(1100, 800);
    QtScreenHooks h;
    h.first_show = [this] { main_.show(); };
    h.host = [] { return std::string("unixbox"); };
    // Only command 32866 reports as enabled; the bars test expects its toolbar action enabled and
    // 32782's disabled because of this.
    h.commands.enabled = [](int id) { return id == 32866; };
    // Records each command the toolbar runs, so a test can compare the list.
    h.commands.run = [this](int id) { commands_run_.push_back(id); };
    h.mail_pane = true;
    // The style metrics are set before the UI is built over the model, the main window, the area,
    // the registry and the style.
    ui_ = std::make_unique<QtScreenUi>(model_, main_, *area_, reg_, style_, std::move(h));
    model_.set_ui(ui_.get());
    // The registry is where the model reads and writes saved window sizes.
    model_.set_registry(&reg_);
    // The buffer is allocated before the first feed, so host commands that carry text have
    // somewhere to collect it.
    in_.message_buffer.allocate();
    // Every byte the client would send to the host is appended to sent_. Returning true reports
    // the send as done.
    in_.ui.send_byte = [this](std::uint8_t b) {
      sent_ += static_cast<char>(b);
      return true;
    };
    in_.ui.bell = [this] { ++bells_; };
    // Routes the screen commands to model_; without the routes, the commands fed below would reach
    // no window.
    screen_commands::install(in_.routes, model_);
    main_.show();
    // Waiting for exposure makes sizes, positions and grabbed images come from a shown window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main_));
  }
  // The model is detached first, so it holds no pointer to the UI freed on the next line. The UI
  // also goes before main_ and the area it was built over.
  ~HostWindows() override {
    in_.programs.clear();
    model_.set_ui(nullptr);
    ui_.reset();
  }

  void feed(std::string_view bytes) {
    // processEvents lets queued Qt work finish, so checks see the widgets as the commands left
    // them.
    in_.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    QApplication::processEvents();
  }
  // Returns the bytes sent since the last call and clears them, so each check sees only its own
  // reply.
  std::string take_sent() { return std::exchange(sent_, {}); }
  ScreenWindow* window(std::uint32_t n) { return model_.find_window(n); }
  // Dereferences window(n), so that window must exist. For a frameless window the frame is null,
  // which is why that test calls frame_of itself.
  VestraMDIWin* frame(std::uint32_t n) { return QtScreenUi::frame_of(*window(n)); }
  ScreenWin* view(std::uint32_t n) { return QtScreenUi::view_of(*window(n)); }
  std::vector<std::int16_t> queued() {
    std::vector<std::int16_t> out;
    // Drains the key queue until take comes back empty, so a later call sees only newer codes.
    while (auto c = model_.keys.take())
      out.push_back(*c);
    return out;
  }
  // Placement is measured in the viewport, not in the whole main window.
  QSize work() const { return area_->viewport()->size(); }

  DisplayStyle style_;
  vestra::test::TempDir dir_;
  // Declared after dir_, so the temporary directory already exists when the registry is given its
  // path.
  vestra::registry::Registry reg_{vestra::registry::Locations::single(dir_.path())};
  CharScreen screen_;
  FunctionKeys keys_;
  Interpreter in_{screen_, keys_};
  // The model keeps the interpreter given here, so in_ must be declared before it.
  ScreenModel model_{in_};
  QMainWindow main_;
  QMdiArea* area_;
  std::unique_ptr<QtScreenUi> ui_;
  std::string sent_;
  int bells_ = 0;
  std::vector<int> commands_run_;
};

TEST_F(HostWindows, FramesAreSizedFromCellsWithScrollBarAndFrameAllowances) {
  const FrameMetrics f = ui_->frame_metrics();
  // Window 10 is 10.5 columns of 7 pixels (73.5, rounded to 74) and 3 rows of 20 (60). Window 11
  // adds the scroll bar with 64F.
  feed(ESC "mpi1P2F\r" ESC "mcw10I10.5W3H;Sized\r" ESC "mcw11I10W3H64F\r");
  EXPECT_EQ(window(10)->pixels.width, 74);  // 10.5 cells of 7 pixels
  EXPECT_EQ(frame(10)->size(),
            QSize(74 + 4 * f.frame_width, 60 + 4 * f.frame_height + f.caption_height));
  // The host's size is also the least size, so the user cannot shrink a frame below it.
  EXPECT_EQ(frame(10)->minimumSize(), frame(10)->size());
  EXPECT_EQ(frame(10)->windowTitle(), "Sized");
  EXPECT_EQ(frame(11)->width(), 70 + f.scroll_bar_width + 4 * f.frame_width);
  ASSERT_TRUE(view(11)->scroll_bar());
  EXPECT_TRUE(view(11)->scroll_bar()->isVisible());
  // The scroll bar sits against the view's right edge, inside the allowance added to the frame.
  EXPECT_EQ(view(11)->scroll_bar()->geometry().right(), view(11)->width() - 1);
  EXPECT_TRUE(frame(10)->isVisible());
  EXPECT_EQ(area_->subWindowList().size(), 2);
}

TEST_F(HostWindows, EachPlacementCodeInTheWorkArea) {
  feed(ESC "mpi1P2F\r");
  for (int d = 0; d <= 9; ++d)
    feed(ESC "mcw" + std::to_string(10 + d) + "I20W4H6X3Y" + std::to_string(d) + "D\r");
  // These are last pixel indexes, like the right and bottom of 1000 and 700 for a width of 1001
  // and a height of 701 in the geometry tests.
  const int r = work().width() - 1, b = work().height() - 1;
  const QSize size = frame(10)->size();
  const int w = size.width(), h = size.height();
  struct Expect {
    int left, top;
  };
  // Code 0 centres the frame in the part of the work area right of and below the cell position: 6
  // columns of 7 give 42, and 3 rows of 20 give 60. Codes 1 to 9 read left to right, then top to
  // bottom. With r 1000 and w 200, code 2 gives a left of 400.
  const Expect expect[10] = {
      {42 + (r - 42 - w) / 2, 60 + (b - 60 - h) / 2},
      {0, 0},
      {(r - w) / 2, 0},
      {r - w, 0},
      {0, (b - h) / 2},
      {(r - w) / 2, (b - h) / 2},
      {r - w, (b - h) / 2},
      {0, b - h},
      {(r - w) / 2, b - h},
      {r - w, b - h},
  };
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(frame(10 + d)->pos(), QPoint(expect[d].left, expect[d].top)) << "D" << d;
    // Placement moves a frame and never resizes it.
    EXPECT_EQ(frame(10 + d)->size(), size) << "D" << d;
  }
}

TEST_F(HostWindows, FullScreenAndFramelessWindows) {
  // With this flag the frame is maximised without a frame hint, and the main window is maximised
  // along with it.
  feed(ESC "mpi1P2F\r" ESC "mcw10I2097152F\r");
  EXPECT_TRUE(frame(10)->isMaximized());
  EXPECT_TRUE(frame(10)->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(main_.isMaximized()) << "a full-screen window maximises the main window";
  // Deleting that window lets the main window leave its maximised state.
  feed(ESC "mdw10I\r");
  EXPECT_FALSE(main_.isMaximized());

  // With 2F the view gets no frame. Although 3X 1Y are given, code 1D places it at the viewport's
  // top-left corner: 10 columns of 7 and 2 rows of 20 give 70 by 40.
  feed(ESC "mcw11I10W2H2F3X1Y1D\r");
  EXPECT_EQ(QtScreenUi::frame_of(*window(11)), nullptr);
  ScreenWin* v = view(11);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->parentWidget(), area_->viewport());
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->geometry(), QRect(0, 0, 70, 40)) << "no frame allowances without a frame";
  EXPECT_TRUE(area_->subWindowList().isEmpty());
}

TEST_F(HostWindows, HiddenWindowsHaveFramesThatStayHidden) {
  // The frame is made at once but stays hidden while this flag is set.
  feed(ESC "mpi1P2F\r" ESC "mcw10I1073741824F;Later\r");
  ASSERT_TRUE(frame(10));
  EXPECT_FALSE(frame(10)->isVisible());
  // An update with this flag and 1T shows the frame; the same flag without 1T hides it again.
  feed(ESC "muw10I1T1073741824F\r");
  EXPECT_TRUE(frame(10)->isVisible());
  feed(ESC "muw10I1073741824F\r");
  EXPECT_FALSE(frame(10)->isVisible());
}

TEST_F(HostWindows, TheCloseBoxAsksTheHostForTheCurrentWindowOnly) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I\r" ESC "mcw11I\r" ESC "mcw12I1073741824F\r");
  model_.set_current_window(window(10));
  take_sent();
  // Window 11 is not the current window: the close box only rings the bell and sends nothing.
  frame(11)->close();
  EXPECT_EQ(bells_, 1);
  frame(10)->close();
  // Closing the current window asks the host, and the frame stays until the host answers.
  EXPECT_EQ(take_sent(), "\x1bnk1S10P\r");
  EXPECT_TRUE(frame(10)->isVisible()) << "the host decides";
  // QPointer becomes null once the frame is really deleted, which is what the last check waits
  // for.
  QPointer<VestraMDIWin> hidden = frame(12);
  hidden->close();
  EXPECT_EQ(take_sent(), "");
  // A hidden window's close box removes the window from the model without asking the host.
  EXPECT_FALSE(window(12));
  // The frame is deleted later, so posted deferred deletions have to run before the pointer reads
  // null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(hidden);
}

TEST_F(HostWindows, OnlyTheCurrentWindowMayBeActive) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I1D\r" ESC "mcw11I9D\r");
  model_.set_current_window(window(10));
  area_->setActiveSubWindow(frame(10));
  QApplication::processEvents();
  // Activating a frame that is not current is refused, and the current frame stays active.
  area_->setActiveSubWindow(frame(11));
  QApplication::processEvents();
  EXPECT_EQ(area_->activeSubWindow(), frame(10));
  model_.set_current_window(window(11));
  area_->setActiveSubWindow(frame(11));
  QApplication::processEvents();
  EXPECT_EQ(area_->activeSubWindow(), frame(11));
}

TEST_F(HostWindows, TheFocusStaysWithTheCurrentWindowDuringAWait) {
  int terminal_focus = 0;
  feed(ESC "mpi1P2F\r" ESC "mcw10I1D\r" ESC "mcw11I9D\r");
  // Only view 10 gets this hook, so the count shows that view's own calls.
  view(10)->focus_terminal = [&terminal_focus] { ++terminal_focus; };
  main_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
  view(10)->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  model_.set_current_window(window(10));
  model_.keys.begin_wait(wait_mode::kWindowAction);
  // While a window action wait is under way, focus moved to another view is taken back to the
  // current one.
  view(11)->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), view(10));
  model_.keys.end_wait();
  // Outside GUI mode a host window gives the focus back to the terminal.
  in_.gui_mode = false;
  const int bells = bells_;
  // Outside GUI mode, focusing view 10 passes the focus to the terminal through the hook and rings
  // the bell.
  view(11)->setFocus(Qt::MouseFocusReason);
  view(10)->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(terminal_focus, 1);
  EXPECT_GT(bells_, bells);
}

TEST_F(HostWindows, KeysBecomeEventCodes) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I\r");
  ScreenWin* v = view(10);
  model_.set_current_window(window(10));
  // Bit 2 marks F3, counting F1 as bit 0. F3 then queues 0x8003 instead of its usual code, while
  // Shift+F3 is not a hot key.
  window(10)->hot_keys = 1u << 2;  // F3
  model_.keys.begin_wait(wait_mode::kFieldInput);
  QTest::keyClick(v, Qt::Key_F5);
  QTest::keyClick(v, Qt::Key_F3);
  QTest::keyClick(v, Qt::Key_F3, Qt::ShiftModifier);
  QTest::keyClick(v, Qt::Key_Tab);
  QTest::keyClick(v, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(v, Qt::Key_Escape);
  QTest::keyClick(v, Qt::Key_Return);
  QTest::keyClick(v, Qt::Key_PageDown);
  // In key order: F5 -11, F3 0x8003, Shift+F3 -6, Tab 9, Backtab -25, Escape -1, Return 13 and
  // Page Down -4.
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{-11, static_cast<std::int16_t>(0x8003), -6, 9, -25,
                                                 -1, 13, -4}));
  // A fresh field input (F5 ended the last one, the keys after it were typed
  // ahead): no typing in it, so these are refused.
  model_.keys.begin_wait(wait_mode::kFieldInput);
  QTest::keyClick(v, Qt::Key_A);
  QTest::keyClick(v, Qt::Key_Delete);
  // One bell each for the refused A and Delete.
  EXPECT_EQ(bells_, 2);
  EXPECT_TRUE(queued().empty());
  model_.keys.begin_wait(wait_mode::kWindowAction);
  QTest::keyClick(v, Qt::Key_Insert);
  QTest::keyClick(v, Qt::Key_Delete);
  QTest::keyClick(v, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(v, Qt::Key_A);
  // In a window action wait, Insert, Delete and Shift+Delete become 3, 4 and 5, and letters come
  // through as typed.
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{3, 4, 5, 'a'}));
  // A held-down F5 asks once.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
  // The last argument marks the press as auto-repeated, and a repeated F5 queues nothing.
  QApplication::sendEvent(v, &repeat);
  EXPECT_TRUE(queued().empty());
  model_.keys.end_wait();
  // With no wait at all, typing is still queued, to be read by a later wait.
  QTest::keyClicks(v, "ok");
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{'o', 'k'})) << "typed ahead";
}

TEST_F(HostWindows, AnInputWaitRunsTheEventLoopUntilACodeOrTheCancel) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I\r");
  ScreenWin* v = view(10);
  model_.set_current_window(window(10));
  model_.keys.begin_wait(wait_mode::kWindowAction);
  // The timer clicks only after pop_key has started its event loop, which shows that the loop
  // handles input. F8 gives -27.
  QTimer::singleShot(5, v, [v] { QTest::keyClick(v, Qt::Key_F8); });
  EXPECT_EQ(pop_key(model_.keys), -27);
  // Host data arriving during the wait is read, and a command that cancels
  // input requests ends the wait.
  QTimer::singleShot(5, v, [this] { feed(ESC "mtw10I;Seen\r"); });
  QTimer::singleShot(10, v, [this] { model_.keys.abandon(); });
  // abandon ends the wait with -28 instead of a key code.
  EXPECT_EQ(pop_key(model_.keys), -28);
  EXPECT_EQ(window(10)->tag, "Seen");
  model_.keys.end_wait();
}

TEST_F(HostWindows, TheWindowsOwnCommands) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I\r" ESC "mcw11I\r");
  ScreenWin* v = view(10);
  // With no input wait the command is refused.
  EXPECT_FALSE(v->run_command(32783)) << "no input wait";
  model_.set_current_window(window(10));
  model_.keys.begin_wait(wait_mode::kFieldInput);
  EXPECT_FALSE(view(11)->run_command(32784)) << "not the current window";
  EXPECT_TRUE(v->run_command(32783));
  EXPECT_TRUE(v->run_command(32788));
  EXPECT_TRUE(v->run_command(32784));
  // 32783 and 32788 both queue -1, and 32784 queues -3.
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{-1, -1, -3}));
  take_sent();
  EXPECT_TRUE(v->run_command(61216));
  // Sends the same bytes as the current window's close box.
  EXPECT_EQ(take_sent(), "\x1bnk1S10P\r");
  model_.keys.end_wait();
}

TEST_F(HostWindows, ClicksTheMiddleButtonAndTheWheel) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I20W5H4X2Y\r");
  ScreenWin* v = view(10);
  model_.keys.begin_wait(wait_mode::kWindowAction);
  // Pixel (23, 45) is column 23/7 = 3 and row 45/20 = 2. Adding the window's position 4X 2Y gives
  // the reported column 7 and row 4.
  QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(3 * 7 + 2, 2 * 20 + 5));
  EXPECT_EQ(queued(), std::vector<std::int16_t>{-20});
  EXPECT_EQ(in_.events.click_column, 4 + 3);
  EXPECT_EQ(in_.events.click_row, 2 + 2);
  EXPECT_EQ(in_.events.target, 0u);
  QTest::mouseClick(v, Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_EQ(model_.keys.pop(nullptr), 0) << "the middle button is Enter";

  // An angle delta of 360 is three notches of 120, and each notch queues -10; the -120 below
  // queues one -9.
  QWheelEvent up(QPointF(5, 5), v->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 360),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &up);
  QWheelEvent down(QPointF(5, 5), v->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &down);
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{-10, -10, -10, -9}));

  // A field input keeps window clicks and the wheel to itself.
  model_.keys.begin_wait(wait_mode::kFieldInput);
  QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::sendEvent(v, &down);
  EXPECT_TRUE(queued().empty());
  model_.keys.end_wait();
  QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(v, Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_TRUE(queued().empty()) << "no wait, nothing to report";
}

TEST_F(HostWindows, TheWindowScrollBarSendsCursorKeysOrHostScrolling) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I64F\r" ESC "mcw11I320F\r");
  // Window 10 (64F) turns the scroll bar's actions into cursor codes: a single step down gives -8
  // and a page up gives -2.
  view(10)->scroll_bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  view(10)->scroll_bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(queued(), (std::vector<std::int16_t>{-8, -2}));
  // Window 11 (320F) reports a page down as host scrolling: -29, with the selector set to 4.
  view(11)->scroll_bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(queued(), std::vector<std::int16_t>{-29});
  EXPECT_EQ(in_.events.selector, 4);
}

// Reads one pixel of a grabbed image.
QColor at(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST_F(HostWindows, BackgroundAndCaretAsPainted) {
  // Window 11 is given a background code, and the check expects it painted pure blue.
  feed(ESC "mpi1P2F\r" ESC "mcw10I20W5H\r" ESC "mcw11I20W5H32799B\r");
  const ColourRef normal = style_.colours().normal.background;
  QImage plain = view(10)->grab().toImage();
  EXPECT_EQ(at(plain, 30, 30), QColor(red_of(normal), green_of(normal), blue_of(normal)));
  EXPECT_EQ(at(view(11)->grab().toImage(), 30, 30), QColor(0, 0, 255));

  // Creates the caret and moves it to column 3, row 2.
  feed(ESC "mcc10P\r" ESC "mmc10P3X2Y\r");
  QImage caret = view(10)->grab().toImage();
  const QColor inverted(255 - red_of(normal), 255 - green_of(normal), 255 - blue_of(normal));
  // Pixel (24, 50) lies inside column 3 (x 21 to 27) and row 2 (y 40 to 59). The caret paints it
  // in inverted colours, while column 2 next to it keeps its plain colour.
  EXPECT_EQ(at(caret, 3 * 7 + 3, 2 * 20 + 10), inverted);
  EXPECT_EQ(at(caret, 2 * 7 + 3, 2 * 20 + 10), at(plain, 2 * 7 + 3, 2 * 20 + 10));
  // Deleting the caret puts back the plain background under it.
  feed(ESC "mdc10P\r");
  EXPECT_EQ(at(view(10)->grab().toImage(), 3 * 7 + 3, 2 * 20 + 10),
            at(plain, 3 * 7 + 3, 2 * 20 + 10));
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, e);
  }
};

TEST_F(HostWindows, AChangedColourSetRepaintsTheOpenWindowsInIt) {
  feed(ESC "mpi1P2F\r" ESC "mcw10I20W5H\r" ESC "maw10I\r");
  QApplication::processEvents();
  PaintCounter counter;
  view(10)->installEventFilter(&counter);

  TerminalColours green = style_.colours();
  green.normal.background = 0x00FF00;
  // No host command follows, so any repaint counted must come from the colour change itself.
  style_.set_colours(green);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0) << "the change alone must repaint the window";
  EXPECT_EQ(at(view(10)->grab().toImage(), 30, 30), QColor(0, 255, 0));
  view(10)->removeEventFilter(&counter);
}

TEST_F(HostWindows, SavedSizesEnlargeAndUserSizesAreRemembered) {
  const FrameMetrics f = ui_->frame_metrics();
  const QSize computed(70 + 4 * f.frame_width, 100 + 4 * f.frame_height + f.caption_height);
  // The saved width is 30 larger and the saved height 10 smaller than the computed size.
  reg_.set_string(
      Hive::CurrentUser, window_settings_key("AR/INV"), "WindowSize",
      std::to_string(computed.width() + 30) + "/" + std::to_string(computed.height() - 10));
  // The tag AR/INV names the registry key read for the saved size.
  feed(ESC "mpi1P2F\r" ESC "mcw10I10W5H1A131072F\r" ESC "mtw10I;AR/INV\r" ESC "maw10I\r");
  // As in compute_window_geometry, only the larger dimension is taken: the width becomes computed
  // + 30, and the height stays computed.
  EXPECT_EQ(frame(10)->size(), QSize(computed.width() + 30, computed.height()));
  // The least size stays the computed one, not the saved one.
  EXPECT_EQ(frame(10)->minimumSize(), computed);

  // A user resize is written back straight away as width/height.
  frame(10)->resize(computed.width() + 50, computed.height() + 40);
  std::string text;
  ASSERT_TRUE(
      reg_.get_string(Hive::CurrentUser, window_settings_key("AR/INV"), "WindowSize", text).ok());
  EXPECT_EQ(text,
            std::to_string(computed.width() + 50) + "/" + std::to_string(computed.height() + 40));
  // Going back to exactly the computed size deletes the saved value, so the key reads as not
  // found.
  frame(10)->resize(computed);
  EXPECT_TRUE(reg_.get_string(Hive::CurrentUser, window_settings_key("AR/INV"), "WindowSize", text)
                  .not_found());

  // Without a grid or flag 0x20000 nothing is remembered.
  feed(ESC "mcw11I10W5H1A\r" ESC "mtw11I;Plain\r" ESC "maw11I\r");
  frame(11)->resize(frame(11)->size() + QSize(20, 20));
  EXPECT_FALSE(read_window_size(reg_, "Plain"));
}

TEST_F(HostWindows, FrameTextsReachTheBarsAndTheTitle) {
  FrameBars& bars = ui_->bars();
  feed(ESC "mpi1P2F\r" ESC "mcw10I\r");
  model_.set_last_input_window(window(10));
  feed(ESC "mns2F1H;ACME\r" ESC "mns4F;AB\r" ESC "mns5F;CD\r" ESC "mns8F;jdoe\r" ESC
           "mns7F1H;Posting...\r" ESC "mnm2F\r");
  // With 1H, " (Beta Release)" follows the text in the title.
  EXPECT_EQ(main_.windowTitle(), "ACME (Beta Release)");
  EXPECT_EQ(bars.pane(104)->text(), "AB");
  EXPECT_EQ(bars.pane(103)->text(), "CD");
  EXPECT_EQ(bars.pane(106)->text(), "jdoe");
  // The 7F status text goes to pane 0, and 1H shows it raised.
  EXPECT_EQ(bars.pane(0)->text(), "Posting...");
  EXPECT_EQ(bars.pane(0)->frameShadow(), QFrame::Raised);
  // 2F shows MAIL in pane 221, and 1F clears it.
  EXPECT_EQ(bars.pane(221)->text(), "MAIL");
  feed(ESC "mnm1F\r");
  EXPECT_EQ(bars.pane(221)->text(), "");

  // Without 1H, codes 10, 11 and 13 hide the menu bar, the toolbar and the status bar; with 1H
  // they show them again.
  feed(ESC "mns10F\r" ESC "mns11F\r" ESC "mns13F\r");
  EXPECT_FALSE(main_.menuBar()->isVisible());
  EXPECT_FALSE(bars.toolbar()->isVisible());
  EXPECT_FALSE(main_.statusBar()->isVisible());
  feed(ESC "mns10F1H\r" ESC "mns11F1H\r" ESC "mns13F1H\r");
  EXPECT_TRUE(main_.menuBar()->isVisible());
  EXPECT_TRUE(bars.toolbar()->isVisible());
  EXPECT_TRUE(main_.statusBar()->isVisible());

  // Code 12 sets the title exactly as given, with nothing added.
  feed(ESC "mns12F;Acme Business\r");
  EXPECT_EQ(main_.windowTitle(), "Acme Business");

  // The toolbar's buttons follow their commands.
  bars.refresh_enabled();
  QAction* new_session = bars.toolbar()->findChild<QAction*>("32866");
  QAction* help = bars.toolbar()->findChild<QAction*>("32782");
  ASSERT_TRUE(new_session && help);
  EXPECT_TRUE(new_session->isEnabled());
  EXPECT_FALSE(help->isEnabled());
  // Triggering runs the command through the fixture's run hook.
  new_session->trigger();
  EXPECT_EQ(commands_run_, std::vector<int>{32866});
}

TEST_F(HostWindows, MetricQueriesAnswerThePixels) {
  feed(ESC "mpi1P2F\r");
  take_sent();
  feed(ESC "mgv4F1M\r" ESC "mgv4F2M\r" ESC "mgv4F6M\r");
  // Replies take the form ESC nr <value> S CR: the screen character width 7, the cell height 20
  // and the last pixel row of the area.
  EXPECT_EQ(take_sent(),
            "\x1bnr7S\r\x1bnr20S\r\x1bnr" + std::to_string(area_->height() - 1) + "S\r");
  // The hook answers green when the dialog starts from red and cancels otherwise.
  ui_->colour_dialog = [](ColourRef initial) -> std::optional<ColourRef> {
    return initial == colour_ref(255, 0, 0) ? std::optional<ColourRef>(colour_ref(0, 255, 0))
                                            : std::nullopt;
  };
  feed(ESC "mgv3F64512C\r" ESC "mgv3F\r");
  // The first query replies with the cell code for green (31 in the green bits). The second starts
  // from another colour, so the dialog cancels and the reply is 0.
  EXPECT_EQ(take_sent(), "\x1bnr" + std::to_string(0x8000 | 31 << 5) + "S\r\x1bnr0S\r");
}

// A small host layout grabbed as an image: each window's colour where its
// frame was placed, the work area around them.
TEST_F(HostWindows, GrabbedLayoutShowsTheFramesWhereTheyWerePlaced) {
  feed(ESC "mpi1P2F\r");
  feed(ESC "mcw10I12W3H64512B1D;Red\r");    // top left
  feed(ESC "mcw11I12W3H33760B5D;Green\r");  // centre
  feed(ESC "mcw12I12W3H32799B9D;Blue\r");   // bottom right
  QApplication::processEvents();
  const QImage image = area_->viewport()->grab().toImage();
  auto centre_of = [this](std::uint32_t n) {
    // The view's centre is mapped through its frame into viewport coordinates, which are the
    // coordinates of the grabbed image.
    const QRect inner = view(n)->geometry();  // inside the frame
    return frame(n)->mapTo(area_->viewport(), inner.center());
  };
  EXPECT_EQ(at(image, centre_of(10).x(), centre_of(10).y()), QColor(255, 0, 0));
  EXPECT_EQ(at(image, centre_of(11).x(), centre_of(11).y()), QColor(0, 255, 0));
  EXPECT_EQ(at(image, centre_of(12).x(), centre_of(12).y()), QColor(0, 0, 255));
  EXPECT_LT(centre_of(10).x(), centre_of(11).x());
  EXPECT_LT(centre_of(11).x(), centre_of(12).x());
  EXPECT_LT(centre_of(10).y(), centre_of(11).y());
  EXPECT_LT(centre_of(11).y(), centre_of(12).y());
  EXPECT_EQ(frame(10)->pos(), QPoint(0, 0));
  // Code 9 puts the left edge at r - w, so the right edge is r - w + w - 1 = r - 1, which is the
  // viewport width - 2.
  EXPECT_EQ(frame(12)->geometry().right(), work().width() - 2);
  EXPECT_EQ(frame(12)->geometry().bottom(), work().height() - 2);
  // Between the frames the work area shows through.
  const QColor between = at(image, (frame(10)->geometry().right() + frame(11)->x()) / 2,
                            (frame(10)->geometry().bottom() + frame(11)->y()) / 2);
  EXPECT_NE(between, QColor(255, 0, 0));
  EXPECT_NE(between, QColor(0, 255, 0));
  // Setting VESTRA_SCREENSHOT saves the grabbed image to that path, so it can be looked at.
  if (const char* out = std::getenv("VESTRA_SCREENSHOT")) image.save(QString::fromLocal8Bit(out));
}

}  // namespace
}  // namespace veslink
