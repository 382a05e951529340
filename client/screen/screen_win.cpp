// Painting, keys, clicks and focus of a host window.
#include "client/screen/screen_win.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include "client/prefs/display_style.h"
#include "client/protocol/interpreter.h"
#include "client/screen/cell_colour.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_layer.h"
#include "client/screen/qt_keys.h"
#include "client/screen/screen_model.h"
#include "client/terminal/terminal_colours.h"

namespace veslink {

namespace {
// Builds an opaque QColor from the red, green and blue parts of the packed colour reference. No
// alpha is set.
QColor qcolour(ColourRef c) {
  return QColor(red_of(c), green_of(c), blue_of(c));
}
}  // namespace

// The widget keeps references to the model and the style, so both must outlive it. The host window
// is held as a raw pointer, and detach clears it.
ScreenWin::ScreenWin(ScreenModel& model, ScreenWindow& window, const DisplayStyle& style,
                     QWidget* parent)
    : QWidget(parent), model_(model), style_(style), window_(&window) {
  setObjectName(QStringLiteral("ScreenWin %1").arg(window.number));
  // StrongFocus lets Tab and clicks both give this widget the focus. focusInEvent then decides
  // whether it may keep it.
  setFocusPolicy(Qt::StrongFocus);
  // The opaque flag is allowed because paintEvent first fills the whole update rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  // Each toggle takes half the platform's flash time, so one on-and-off cycle equals that time.
  // For example, 1000 ms gives a 500 ms interval. When the platform reports zero or less, 530 ms
  // is used instead.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  blink_.setInterval(flash > 0 ? flash / 2 : 530);
  // Each tick flips the phase and repaints only the caret's cell. When the caret is in another
  // window, caret_rect is empty, so nothing is repainted.
  connect(&blink_, &QTimer::timeout, this, [this] {
    blink_on_ = !blink_on_;
    update(caret_rect());
  });
}

// After this call, every handler that tests window_ returns early. Stopping the timer ends the
// caret repaints.
void ScreenWin::detach() {
  window_ = nullptr;
  blink_.stop();
}

// Hiding deletes the bar rather than hiding it, so scroll_bar() returns null until a later call
// with shown creates a new one.
void ScreenWin::set_scroll_bar(bool shown, int width) {
  if (!shown) {
    delete scroll_bar_;
    scroll_bar_ = nullptr;
    return;
  }
  if (!scroll_bar_) {
    scroll_bar_ = new QScrollBar(Qt::Vertical, this);
    scroll_bar_->setObjectName("window scroll bar");
    // The range and value are never changed again. The bar only reports actions, and its thumb
    // stays in the middle.
    scroll_bar_->setRange(1, 100);
    scroll_bar_->setValue(50);
    scroll_bar_->setFocusPolicy(Qt::NoFocus);
    // Only actionTriggered is connected. A thumb drag reaches scroll_action's default case and
    // sends nothing.
    connect(scroll_bar_, &QScrollBar::actionTriggered, this, [this](int a) { scroll_action(a); });
  }
  scroll_bar_->setGeometry(this->width() - width, 0, width, height());
  scroll_bar_->show();
}

// Keeps the scroll bar pinned to the right edge at its current width.
void ScreenWin::resizeEvent(QResizeEvent*) {
  if (scroll_bar_) {
    const int w = scroll_bar_->width();
    scroll_bar_->setGeometry(width() - w, 0, w, height());
  }
}

void ScreenWin::scroll_action(int action) {
  // The host scrolls for itself with flag 0x100; otherwise the bar acts as
  // the cursor keys.
  if (!window_) return;
  const bool host = window_->flags & window_flag::kHostScrolling;
  int selector = 0;
  std::int16_t code = 0;
  // Each of the four step actions gets a selector for the host-scrolling path and a key code for
  // the cursor-key path.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      selector = 1;
      code = -7;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      selector = 2;
      code = -8;
      break;
    case QAbstractSlider::SliderPageStepSub:
      selector = 3;
      code = -2;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      selector = 4;
      code = -4;
      break;
    default:
      return;
  }
  // With host scrolling, the selector goes into the interpreter's event values with no target. The
  // pushed code is then -29 for every action, so the direction travels only in the selector.
  if (host) {
    EventValues& v = model_.interpreter().events;
    v.target = 0;
    v.selector = selector;
    code = -29;
  }
  push(code);
}

// Multiplies the caret's cell by the cell size. For example, column 3 and row 2 with 8×16 cells
// give (24, 32, 8, 16). The result is empty when the widget is detached or the caret is in another
// window.
QRect ScreenWin::caret_rect() const {
  const Caret& c = model_.caret;
  if (!window_ || c.window != window_) return {};
  const CellPixels cells = model_.ui().cell_pixels();
  return QRect(c.column * cells.cell_width, c.row * cells.cell_height, cells.cell_width,
               cells.cell_height);
}

// Restarting the timer with the phase on shows the caret at once after each move. The full
// update() also erases the caret from its old cell.
void ScreenWin::caret_changed() {
  if (window_ && model_.caret.window == window_) {
    blink_on_ = true;
    blink_.start();
  } else {
    blink_.stop();
  }
  update();
}

void ScreenWin::update_all() {
  // paintEvent and a Hide event both clear this flag, so it never outlives the repaint it stands
  // for.
  if (whole_pending_) return;
  update();
  // A hidden widget drops the request; it is painted whole when shown.
  whole_pending_ = isVisible() && updatesEnabled();
}

// Paints in this order: the background, then the field layer, then the caret. The caret comes last
// so that it inverts whatever was drawn beneath it.
void ScreenWin::paintEvent(QPaintEvent* e) {
  whole_pending_ = false;
  QPainter p(this);
  // A window's own background cell code takes precedence over the style's normal background.
  const bool own = window_ && has_own_colour(window_->background);
  const ColourRef background =
      own ? colour_of_cell_code(window_->background) : style_.colours().normal.background;
  p.fillRect(e->rect(), qcolour(background));
  // Group frames, background pictures and prompts without a control.
  if (window_)
    if (auto* fields = dynamic_cast<QtFieldUi*>(&model_.fields().ui()))
      fields->paint_window(p, *window_, e->rect());
  // XOR with white flips each colour channel. For example, white becomes black, and (0, 0, 128)
  // becomes (255, 255, 127).
  if (window_ && model_.caret.window == window_ && blink_on_) {
    // A block caret inverts the cell it stands on.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(caret_rect(), Qt::white);
  }
}

// All input from this window reaches the model's key queue through here. By default, neither
// auto-repeat nor shift is marked.
void ScreenWin::push(std::int16_t code, bool auto_repeat, bool shift) {
  model_.keys.push(code, auto_repeat, shift);
}

bool ScreenWin::event(QEvent* e) {
  // Clearing the flag on hide means an update_all call after the widget is shown again still
  // repaints.
  if (e->type() == QEvent::Hide) whole_pending_ = false;
  // Tab and Shift+Tab are keys for the host, not focus moves.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      handle_key(k);
      return true;
    }
  }
  return QWidget::event(e);
}

void ScreenWin::keyPressEvent(QKeyEvent* e) {
  handle_key(e);
}

// translate_key uses the hot keys of the current window, which may not be this one, or 0 when
// there is no current window. Only the Character kind falls through to the text path.
void ScreenWin::handle_key(QKeyEvent* e) {
  if (!window_) return;
  const KeyPress press = key_press_of(*e);
  const ScreenWindow* current = model_.current_window();
  const KeyAction a = translate_key(press, current ? current->hot_keys : 0);
  switch (a.kind) {
    case KeyAction::Kind::Code:
      push(a.code, press.auto_repeat);
      return;
    case KeyAction::Kind::LocalUtility:
      // Without a registered callback, the key is dropped.
      if (model_.services.start_local_utility) model_.services.start_local_utility();
      return;
    case KeyAction::Kind::Macro:
    case KeyAction::Kind::None:
      return;
    case KeyAction::Kind::Character:
      break;
  }
  // Backtab is Shift+Tab. It goes to the queue as code 9 with shift forced on, not as its text.
  if (e->key() == Qt::Key_Backtab) {
    push(9, press.auto_repeat, true);
    return;
  }
  // Each UTF-16 unit of the text is pushed on its own. Units above 0x7FFF would turn negative as
  // int16, so they are skipped.
  for (QChar c : e->text()) {
    const char16_t u = c.unicode();
    if (u > 0x7FFF) continue;  // beyond what an event code can carry
    push(static_cast<std::int16_t>(u), press.auto_repeat, press.shift);
  }
}

namespace {
constexpr int kCancel = 32783;
constexpr int kOkFinish = 32784;
constexpr int kBack = 32788;
constexpr int kClose = 61216;
}  // namespace

// Cancel, Back and OK/Finish are enabled only while the queue waits and this window is the current
// one. Close is enabled whenever a host window is attached.
bool ScreenWin::command_enabled(int id) const {
  if (!window_) return false;
  switch (id) {
    case kCancel:
    case kBack:
    case kOkFinish:
      return model_.keys.waiting() && model_.current_window() == window_;
    case kClose:
      return true;
    default:
      return false;
  }
}

bool ScreenWin::run_command(int id) {
  // Because of this check, a command that may not run pushes nothing and reports false. This also
  // guarantees window_ is non-null for Close.
  if (!command_enabled(id)) return false;
  switch (id) {
    case kCancel:
    case kBack:
      push(27);
      return true;
    case kOkFinish:
      push(-3);
      return true;
    case kClose:
      model_.close_requested(*window_);
      return true;
    default:
      return false;
  }
}

// Requires window_ to be non-null, and every caller checks it first. Example: a window at column
// 10 with 8-pixel cells and x = 37 gives 10 + 4 = 14. A zero cell size adds nothing.
void ScreenWin::set_click(QPoint pos) {
  const CellPixels cells = model_.ui().cell_pixels();
  EventValues& v = model_.interpreter().events;
  v.target = 0;
  v.click_column = window_->column.byte + (cells.cell_width > 0 ? pos.x() / cells.cell_width : 0);
  v.click_row = window_->row.byte + (cells.cell_height > 0 ? pos.y() / cells.cell_height : 0);
}

bool ScreenWin::middle_enter(QMouseEvent* e) {
  // The middle button alone, without keys, is Enter during any wait.
  if (e->button() != Qt::MiddleButton || (e->buttons() & ~Qt::MiddleButton) ||
      e->modifiers() != Qt::NoModifier)
    return false;
  // The press counts as handled even outside a wait, so callers stop here. Enter (13) is pushed
  // only while the queue waits.
  if (model_.keys.waiting()) push(13);
  return true;
}

void ScreenWin::contextMenuEvent(QContextMenuEvent* e) {
  if (!window_) return;
  // Passing no field asks the field layer for the window's own menu.
  if (auto* fields = dynamic_cast<QtFieldUi*>(&model_.fields().ui()))
    fields->window_menu(*window_, nullptr, e->globalPos());
}

void ScreenWin::mousePressEvent(QMouseEvent* e) {
  if (!window_) return;
  if (middle_enter(e)) return;
  if (e->button() != Qt::LeftButton) return;
  // Right after Copy Field the click copies the prompt under the pointer.
  if (auto* fields = dynamic_cast<QtFieldUi*>(&model_.fields().ui()))
    if (fields->copy_field_at(*window_, e->position().toPoint())) return;
  const int mode = model_.keys.mode();
  // Clicks on the window are reported only when the wait accepts them and no control is taking
  // input.
  if ((mode & wait_mode::kWindowClicks) && !(mode & wait_mode::kControlInput)) {
    set_click(e->position().toPoint());
    push(-20);
  }
}

void ScreenWin::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!window_) return;
  if (middle_enter(e)) return;
  if (e->button() != Qt::LeftButton) return;
  const CellPixels cells = model_.ui().cell_pixels();
  if (cells.cell_width <= 0 || cells.cell_height <= 0) return;
  const QPoint pos = e->position().toPoint();
  // The fractional cell is compared with the fields' real positions. For example, x = 37 with
  // 8-pixel cells gives 4.625. The first prompt field in the window's list that contains the point
  // wins.
  const double column = static_cast<double>(pos.x()) / cells.cell_width;
  const double row = static_cast<double>(pos.y()) / cells.cell_height;
  for (const auto& f : window_->fields) {
    if (f->type != field_type::kPrompt) continue;
    if (column >= f->column.real && column < f->column.real + f->width.real && row >= f->row.real &&
        row < f->row.real + f->height.real) {
      set_click(pos);
      push(-23);
      return;
    }
  }
}

void ScreenWin::mouseMoveEvent(QMouseEvent* e) {
  // Dragging over the background with the left button takes the pressed
  // look off the window's focused button.
  if (window_ && (e->buttons() & Qt::LeftButton)) model_.fields().background_dragged(*window_);
}

void ScreenWin::wheelEvent(QWheelEvent* e) {
  if (!window_) return;
  const int mode = model_.keys.mode();
  if (!(mode & wait_mode::kButtons) || (mode & wait_mode::kFieldRunning)) return;
  // One wheel notch is 120 units, and any remainder carries over. For example, 90 then 90 makes
  // 180, which gives one step with 60 kept. The clamp applies after the remainder is taken, so
  // notches beyond four in one event are lost.
  wheel_rest_ += e->angleDelta().y();
  int steps = wheel_rest_ / 120;
  wheel_rest_ -= steps * 120;
  steps = std::max(-4, std::min(4, steps));
  for (int i = 0; i < std::abs(steps); ++i)
    push(steps > 0 ? -10 : -9);
}

void ScreenWin::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (!window_) return;
  // Outside GUI mode, the window rings the bell and hands the focus back through focus_terminal,
  // when that is set.
  if (!model_.interpreter().gui_mode) {
    model_.bell();
    if (focus_terminal) focus_terminal();
    return;
  }
  // During a wait the focus belongs to the current window. It goes back once
  // the work area has finished activating this window's frame.
  ScreenWindow* current = model_.current_window();
  if (model_.keys.waiting() && current && current != window_ && current->visible) {
    // The queued call runs after the current focus change completes. It tests the wait and the
    // current window again, because either may have changed in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this] {
          ScreenWindow* now = model_.current_window();
          if (window_ && model_.keys.waiting() && now && now != window_ && now->visible)
            model_.ui().activate_native(*now, true);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace veslink
