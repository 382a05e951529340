// The terminal window's events: posted commands and messages, painting the
// changed cells, keys, mouse reports, selection, paste, close, showing and
// hiding in the work area.
#include "client/terminal/terminal_win.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "client/terminal/cell_style.h"
#include "client/terminal/char_screen.h"
#include "client/terminal/function_keys.h"
#include "client/terminal/terminal_charset.h"
#include "client/terminal/terminal_keys.h"
#include "platform/events/posted_events.h"

namespace veslink {

namespace {

// More changed rows than this are updated as one rectangle.
constexpr int kRowsUpdatedApart = 3;

// Cursor, editing and function keys: the keys the dialect sends as key codes.
bool terminal_key(int qt_key, TerminalKey& key, int& number) {
  // Reset first so every key but a function key reports 0. F1 to F16 give 1 to 16 (F5 gives 5),
  // because Qt numbers its function keys one after another.
  number = 0;
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F16) {
    key = TerminalKey::Function;
    number = qt_key - Qt::Key_F1 + 1;
    return true;
  }
  switch (qt_key) {
    case Qt::Key_PageUp:
      key = TerminalKey::PageUp;
      return true;
    case Qt::Key_PageDown:
      key = TerminalKey::PageDown;
      return true;
    case Qt::Key_End:
      key = TerminalKey::End;
      return true;
    case Qt::Key_Home:
      key = TerminalKey::Home;
      return true;
    case Qt::Key_Left:
      key = TerminalKey::Left;
      return true;
    case Qt::Key_Up:
      key = TerminalKey::Up;
      return true;
    case Qt::Key_Right:
      key = TerminalKey::Right;
      return true;
    case Qt::Key_Down:
      key = TerminalKey::Down;
      return true;
    case Qt::Key_Print:
      key = TerminalKey::Print;
      return true;
    case Qt::Key_Insert:
      key = TerminalKey::Insert;
      return true;
    case Qt::Key_Delete:
      key = TerminalKey::Delete;
      return true;
    // Any key not listed is not a terminal key; the caller then tries control characters and
    // finally the key's text.
    default:
      return false;
  }
}

// The character a key gives as a typed character, the way the platform's
// keyboard produces control characters: -1 when the key is left to its text.
int typed_control(int qt_key, bool ctrl) {
  switch (qt_key) {
    case Qt::Key_Backspace:
      // These keys give the same characters with or without Ctrl, apart from the Ctrl variants
      // here: Backspace is BS, or DEL with Ctrl; Return and Enter are CR, or LF with Ctrl.
      return ctrl ? 0x7F : 0x08;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and still gives a tab. The shift state goes separately to
    // char_bytes.
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ctrl ? 0x0A : 0x0D;
    case Qt::Key_Escape:
      return 0x1B;
    default:
      break;
  }
  // Without Ctrl, every other key is left to its text.
  if (!ctrl) return -1;
  // Ctrl with a letter gives 1 to 26: Ctrl+A is 0x01 and Ctrl+Z is 0x1A. This relies on Qt's
  // letter keys being consecutive.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key - Qt::Key_A + 1;
  switch (qt_key) {
    case Qt::Key_At:
      return 0x00;
    case Qt::Key_BracketLeft:
      return 0x1B;
    case Qt::Key_Backslash:
      return 0x1C;
    case Qt::Key_BracketRight:
      return 0x1D;
    case Qt::Key_AsciiCircum:
      return 0x1E;
    case Qt::Key_Underscore:
      return 0x1F;
    default:
      return -1;
  }
}

TerminalMouse::Button mouse_button_of(Qt::MouseButton b, bool& known) {
  // known is cleared only in the default case. Callers drop the event when it is false, so the
  // Left returned there then means nothing.
  known = true;
  switch (b) {
    case Qt::LeftButton:
      return TerminalMouse::Button::Left;
    case Qt::RightButton:
      return TerminalMouse::Button::Right;
    case Qt::MiddleButton:
      return TerminalMouse::Button::Middle;
    default:
      known = false;
      return TerminalMouse::Button::Left;
  }
}

}  // namespace

TerminalWin::TerminalWin(const QString& title, CharScreen& screen, const FunctionKeys& keys,
                         QWidget* parent)
    : QWidget(parent), screen_(screen), keys_(keys) {
  // The window starts hidden, and show_terminal shows it. The typewriter hint and fixed pitch hold
  // only until set_terminal_font replaces the font.
  setObjectName("TerminalWin");
  setWindowTitle(title);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  font_.setStyleHint(QFont::TypeWriter);
  font_.setFixedPitch(true);
  hide();
}

void TerminalWin::set_command_handler(int command_id, CommandHandler handler) {
  // Setting the same id again replaces the earlier handler. event() calls it when a CommandEvent
  // with that id arrives.
  handlers_[command_id] = std::move(handler);
}

void TerminalWin::set_user_message_handler(int number, CommandHandler handler) {
  // Keyed by the user message's number. A later call for the same number replaces the earlier
  // handler.
  user_handlers_[number] = std::move(handler);
}

void TerminalWin::set_hooks(Hooks hooks) {
  hooks_ = std::move(hooks);
}

std::int64_t TerminalWin::now() const {
  // The hook lets tests supply the time. Without it, the result is milliseconds since the first
  // hookless call, from one clock shared by every window.
  if (hooks_.now_ms) return hooks_.now_ms();
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

void TerminalWin::beep() {
  if (hooks_.beep) {
    hooks_.beep();
  } else {
    QApplication::beep();
  }
}

void TerminalWin::send(std::string_view bytes) {
  // Each byte goes to the hook in turn, cast to unsigned so bytes from 0x80 up are not negative.
  // With no hook, every byte is dropped.
  if (!hooks_.send_byte) return;
  for (char b : bytes)
    hooks_.send_byte(static_cast<unsigned char>(b));
}

void TerminalWin::set_enhanced_mode(bool on) {
  enhanced_mode_ = on;
  // Only turning the mode off cancels the mouse tracker; turning it on leaves it as it is.
  if (!on) mouse_.cancel();
}

void TerminalWin::set_terminal_font(const QFont& font, int char_width, int line_height) {
  font_ = font;
  // Zero or negative sizes fall back to 8 by 16 pixels. A visible frame is shown again so it takes
  // the new size, and update() repaints the whole window.
  cells_.char_width = char_width > 0 ? char_width : 8;
  cells_.line_height = line_height > 0 ? line_height : 16;
  updateGeometry();
  if (frame() && frame()->isVisible()) show_terminal();
  update();
}

QSize TerminalWin::sizeHint() const {
  const CharPage& page = screen_.current();
  // The page in pixels. For example, 80 columns of 8 pixels and 24 rows of 17 (16 + 1) give 640 by
  // 408.
  return {cells_.char_width * page.columns(), cells_.row_height() * page.rows()};
}

// Painting ---------------------------------------------------------------------------

CaretShape TerminalWin::caret_shape() const {
  // The caret is hidden in GUI mode, while the cursor or the caret is switched off, and throughout
  // selection mode.
  if (gui_mode() || !cursor_visible_ || !caret_enabled_ || selection_mode_)
    return CaretShape::Hidden;
  const CharPage& page = screen_.current();
  const int row = page.cursor_row(), column = page.cursor_column();
  // A caret on a button, or just after one, would draw over its frame.
  if (is_button_cell(page.cell(row, column))) return CaretShape::Hidden;
  if (column > 0 && is_button_cell(page.cell(row, column - 1))) return CaretShape::Hidden;
  // A block when focused, an underline otherwise; the painter draws both inverted.
  return hasFocus() ? CaretShape::Block : CaretShape::Underline;
}

void TerminalWin::update_cells(int row, int first, int last) {
  // For example, row 2, columns 5 to 7 with 8 by 17 cells covers x 40 to 63 and y 34 to 50, before
  // the one-pixel growth.
  const QRect cells = cells_.cell_rect(row, first, last - first + 1);
  // A field outline at a cell's top or left edge is painted with the cell
  // above or before it: those pixels change with this cell.
  update(cells.adjusted(-1, -1, 0, 0));
}

void TerminalWin::update_caret() {
  const CharPage& page = screen_.current();
  const CellPos now{page.cursor_row(), page.cursor_column()};
  // Nothing changes while the cursor stays on the cell last painted. Otherwise both the old caret
  // cell and the new one are repainted.
  if (now == caret_cell_) return;
  // The old cell is skipped when its row is negative or it lies beyond the page, as after the page
  // shrank.
  if (caret_cell_.row >= 0 && caret_cell_.row < page.rows() && caret_cell_.column < page.columns())
    update(cells_.cell_rect(caret_cell_.row, caret_cell_.column));
  update(cells_.cell_rect(now.row, now.column));
  caret_cell_ = now;
}

void TerminalWin::refresh() {
  CharPage& page = screen_.current();
  const CharPage::Changes changes = page.take_changes();
  // rows counts the changed rows, top and bottom bound them, and first and last are the widest
  // column span over them. A row whose first change is negative is unchanged.
  int rows = 0, top = -1, bottom = -1, first = page.columns(), last = -1;
  for (int r = 0; r < page.rows(); ++r) {
    if (changes.first[r] < 0) continue;
    ++rows;
    if (top < 0) top = r;
    bottom = r;
    first = std::min(first, changes.first[r]);
    last = std::max(last, changes.last[r]);
  }
  // A whole-page change repaints the whole widget, whatever the row count.
  if (changes.whole) {
    update();
  } else if (rows > kRowsUpdatedApart) {
    // Scrolled text changes every row: one rectangle around them all costs
    // the paint system far less than a rectangle per row, and paints little
    // more.
    update(cells_.cell_rect(top, first, last - first + 1)
               .united(cells_.cell_rect(bottom, first, last - first + 1))
               .adjusted(-1, -1, 0, 0));
  } else {
    // Three or fewer changed rows each get their own rectangle, so unchanged rows between them are
    // not repainted.
    for (int r = 0; r < page.rows(); ++r)
      if (changes.first[r] >= 0) update_cells(r, changes.first[r], changes.last[r]);
  }
  // The caret comes last, so a moved cursor repaints its old and new cells even when no cell
  // changed.
  update_caret();
}

void TerminalWin::repaint_all() {
  // The page is marked to repaint everything, and refresh then takes that as its changes, the same
  // path that host output goes through.
  screen_.current().repaint_all();
  refresh();
}

void TerminalWin::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  PagePaint paint;
  paint.page = &screen_.current();
  paint.font = font_;
  paint.cells = cells_;
  paint.colours = colours_;
  // A selection is shown only while it is being dragged in selection mode. The pressed button run
  // is passed by its row and first column.
  if (selection_mode_ && selection_dragging_) paint.selection = selection_;
  paint.pressed_row = pressed_row_;
  paint.pressed_column = pressed_first_;
  paint.caret = caret_shape();
  paint.area = size();
  paint_page(p, paint, e->region());
  // Remembers the cell the caret was painted on, so update_caret repaints that cell when the
  // cursor moves.
  caret_cell_ = {paint.page->cursor_row(), paint.page->cursor_column()};
}

// Commands and messages --------------------------------------------------------------

bool TerminalWin::event(QEvent* e) {
  // Posted commands and user messages are consumed here even when no handler, or an empty one, is
  // set. They never reach QWidget::event.
  if (e->type() == vestra::events::CommandEvent::type()) {
    auto* command = static_cast<vestra::events::CommandEvent*>(e);
    if (auto it = handlers_.find(command->command_id()); it != handlers_.end() && it->second)
      it->second();
    return true;
  }
  if (e->type() == vestra::events::UserMessageEvent::type()) {
    auto* message = static_cast<vestra::events::UserMessageEvent*>(e);
    if (auto it = user_handlers_.find(message->number()); it != user_handlers_.end() && it->second)
      it->second();
    return true;
  }
  return QWidget::event(e);
}

// Returning false keeps the focus here and lets Tab reach keyPressEvent.
bool TerminalWin::focusNextPrevChild(bool) {
  // Tab and Shift+Tab are keys for the host, not focus moves.
  return false;
}

// Keyboard ---------------------------------------------------------------------------

void TerminalWin::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (mods & Qt::AltModifier) {
    // Alt combinations belong to the menus.
    QWidget::keyPressEvent(e);
    return;
  }
  const int qt_key = e->key();
  // Modifier and lock keys alone send nothing; their state comes with the next key.
  if (qt_key == Qt::Key_Shift || qt_key == Qt::Key_Control || qt_key == Qt::Key_Meta ||
      qt_key == Qt::Key_CapsLock || qt_key == Qt::Key_NumLock || qt_key == Qt::Key_ScrollLock)
    return;
  // In selection mode every other key beeps and sends nothing.
  if (selection_mode_) {
    beep();
    return;
  }
  // While disconnected, keys are dropped without a beep.
  if (!connected()) return;
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;

  TerminalKey key;
  int number = 0;
  // The order matters: terminal keys first, then control characters, then the key's text. So
  // Ctrl+A sends 0x01 instead of its text, and function keys never reach the text path.
  if (terminal_key(qt_key, key, number)) {
    send(key_bytes(keys_, key, number, shift, ctrl));
    return;
  }
  if (const int control = typed_control(qt_key, ctrl); control >= 0) {
    send(char_bytes(keys_, static_cast<std::uint8_t>(control), shift));
    return;
  }
  const QString text = e->text();
  if (text.isEmpty()) return;
  // Each character that maps to a byte is sent on its own. Characters that unicode_to_byte rejects
  // with a negative value are skipped.
  for (QChar ch : text) {
    const int b = unicode_to_byte(ch.unicode());
    if (b < 0) continue;
    send(char_bytes(keys_, static_cast<std::uint8_t>(b), shift));
  }
}

// Mouse ------------------------------------------------------------------------------

CellPos TerminalWin::pointer_cell(QPoint pos) const {
  const CharPage& page = screen_.current();
  // Clamped to the page, so points past the edges map to edge cells. For example, x = 650 with
  // 8-pixel cells gives column 81, clamped to 79 on 80 columns.
  const int column = std::clamp(pos.x() / cells_.char_width, 0, page.columns() - 1);
  const int row = std::clamp(pos.y() / cells_.row_height(), 0, page.rows() - 1);
  return {row, column};
}

CellPos TerminalWin::cell_at(QPoint pos) const {
  CellPos cell = pointer_cell(pos);
  // The host counts a click on a button one column further left when the
  // cell to the left is part of a button.
  if (cell.column > 0 && is_button_cell(screen_.current().cell(cell.row, cell.column - 1)))
    --cell.column;
  return cell;
}

void TerminalWin::press_button_run(CellPos cell) {
  int first = 0, last = 0;
  // Only a press inside a button run marks it. The run's extent is stored so that release repaints
  // exactly those cells.
  if (!button_run_at(screen_.current(), cell.row, cell.column, first, last)) return;
  pressed_row_ = cell.row;
  pressed_first_ = first;
  pressed_last_ = last;
  update_cells(cell.row, first, last);
}

void TerminalWin::release_button_run() {
  if (pressed_row_ < 0) return;
  // Repainted before the fields are cleared, since update_cells needs the stored run. A row of -1
  // means no run is pressed.
  update_cells(pressed_row_, pressed_first_, pressed_last_);
  pressed_row_ = pressed_first_ = pressed_last_ = -1;
}

void TerminalWin::mouse_button(QMouseEvent* e, bool double_click) {
  bool known = false;
  const TerminalMouse::Button button = mouse_button_of(e->button(), known);
  // Buttons other than left, right and middle are ignored.
  if (!known) return;
  if (selection_mode_) {
    if (button == TerminalMouse::Button::Left) {
      // The selection anchor uses the raw pointer cell, not the shifted cell_at. A non-left press
      // does nothing here; its release ends selection mode.
      selection_anchor_ = pointer_cell(e->position().toPoint());
      selection_ = CellRect::spanning(selection_anchor_, selection_anchor_);
      selection_dragging_ = true;
      update();
    }
    return;
  }
  if (!connected()) return;
  // Clean means no modifier is held and no other button is already down.
  const bool clean = e->modifiers() == Qt::NoModifier && e->buttons() == e->button();
  const CellPos cell = cell_at(e->position().toPoint());
  const std::string bytes = double_click
                                ? mouse_.double_click(button, cell, clean, enhanced_mode_, now())
                                : mouse_.press(button, cell, clean, enhanced_mode_, now());
  // A left press that the tracker now counts as dragging also marks the button run under the raw
  // pointer cell. The report bytes were built before the run was marked and are sent after.
  if (button == TerminalMouse::Button::Left && mouse_.dragging())
    press_button_run(pointer_cell(e->position().toPoint()));
  send(bytes);
}

void TerminalWin::mousePressEvent(QMouseEvent* e) {
  mouse_button(e, false);
}

void TerminalWin::mouseDoubleClickEvent(QMouseEvent* e) {
  mouse_button(e, true);
}

void TerminalWin::mouseMoveEvent(QMouseEvent* e) {
  if (selection_mode_) {
    // A drag reshapes the rectangle from the anchor and repaints only when one of its edges moved.
    if (!selection_dragging_) return;
    const CellRect next =
        CellRect::spanning(selection_anchor_, pointer_cell(e->position().toPoint()));
    if (next.top != selection_.top || next.left != selection_.left ||
        next.bottom != selection_.bottom || next.right != selection_.right) {
      selection_ = next;
      update();
    }
    return;
  }
  // Outside selection mode, moves are reported only while the left button is held and the tracker
  // is dragging.
  if (!(e->buttons() & Qt::LeftButton) || !mouse_.dragging()) return;
  send(mouse_.move(cell_at(e->position().toPoint()), enhanced_mode_));
}

void TerminalWin::mouseReleaseEvent(QMouseEvent* e) {
  bool known = false;
  const TerminalMouse::Button button = mouse_button_of(e->button(), known);
  if (!known) return;
  if (selection_mode_) {
    // A left release ends a drag and copies. Any other button's release leaves selection mode
    // without copying.
    if (button == TerminalMouse::Button::Left) {
      if (selection_dragging_) end_selection(true);
    } else {
      end_selection(false);
    }
    return;
  }
  // The button run and the tracker are released even while disconnected; only the sending is
  // skipped.
  if (button == TerminalMouse::Button::Left) release_button_run();
  const std::string bytes =
      mouse_.release(button, cell_at(e->position().toPoint()), enhanced_mode_);
  if (connected()) send(bytes);
}

void TerminalWin::focusInEvent(QFocusEvent* e) {
  mouse_.focus_gained(now());
  QWidget::focusInEvent(e);
  // The caret cell is repainted because its shape switches to the block when the window is
  // focused.
  update(cells_.cell_rect(screen_.current().cursor_row(), screen_.current().cursor_column()));
}

void TerminalWin::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // Losing focus drops any mouse gesture and pressed button, and the caret cell is repainted as an
  // underline.
  mouse_.cancel();
  release_button_run();
  update(cells_.cell_rect(screen_.current().cursor_row(), screen_.current().cursor_column()));
}

// Selection and paste ----------------------------------------------------------------

void TerminalWin::start_selection() {
  // Entering twice does nothing. The mouse tracker and any pressed button are dropped first, so
  // the mouse then drives only the selection, and the hook is told true.
  if (selection_mode_) return;
  selection_mode_ = true;
  selection_dragging_ = false;
  mouse_.cancel();
  release_button_run();
  update();
  if (hooks_.selection_mode) hooks_.selection_mode(true);
}

void TerminalWin::end_selection(bool copy) {
  // Only a copying end reads the selected cells to the clipboard. Either way selection mode ends,
  // the selection is emptied and the hook is told false.
  if (copy) {
    const std::u32string text = selection_text(screen_.current(), selection_);
    // A clipboard that cannot take the text leaves the copy undone.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
      clipboard->setText(QString::fromStdU32String(text));
  }
  selection_mode_ = false;
  selection_dragging_ = false;
  selection_ = CellRect{};
  update();
  if (hooks_.selection_mode) hooks_.selection_mode(false);
}

void TerminalWin::paste() {
  // Nothing is sent while disconnected, without a clipboard, or when its text is empty. The text
  // goes to paste_bytes as UTF-16 code units.
  if (!connected()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const QString text = clipboard->text();
  if (text.isEmpty()) return;
  send(paste_bytes(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size()))));
}

// Closing ----------------------------------------------------------------------------

void TerminalWin::closeEvent(QCloseEvent* e) {
  // The window lives as long as the client; closing it is a request.
  e->ignore();
  request_close();
}

void TerminalWin::request_close() {
  // close_action picks one of four outcomes from GUI mode, the connection and enhanced mode.
  // Refuse only beeps.
  switch (close_action(gui_mode(), connected(), enhanced_mode_)) {
    case CloseAction::Refuse:
      beep();
      return;
    case CloseAction::CloseMain:
      if (hooks_.close_main) hooks_.close_main();
      return;
    case CloseAction::SendHome:
      send(keys_.key_string(kHomeKeyCode));
      return;
    case CloseAction::SendExit:
      send(kShellExit);
      return;
  }
}

// Showing, hiding, caret -------------------------------------------------------------

QMdiSubWindow* TerminalWin::frame() const {
  // Null when the parent is not an MDI subwindow, or when there is no parent. Callers then size,
  // show and hide the widget itself.
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TerminalWin::show_terminal() {
  QMdiSubWindow* sub = frame();
  show();
  // Without a frame, the widget itself takes the size hint and the focus.
  if (!sub) {
    resize(sizeHint());
    setFocus();
    return;
  }
  QMdiArea* area = sub->mdiArea();
  // A maximized or minimized frame is restored first, so its size can be set.
  if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
  const QSize wanted = sub->sizeHint();
  if (area) {
    QWidget* main = area->window();
    // Activating the layout first makes the viewport report its current size.
    if (QLayout* layout = main->layout()) layout->activate();
    QSize room = area->viewport()->size();
    // The main window grows until the terminal window fits, within the
    // screen's free area; the work area grows with it.
    const QSize missing(std::max(0, wanted.width() - room.width()),
                        std::max(0, wanted.height() - room.height()));
    // For example, with wanted 660 by 440 and room 600 by 400, the shortfall is 60 by 40. The main
    // window grows by that, bounded by the screen, and room grows only by what the window actually
    // gained.
    if (missing.width() > 0 || missing.height() > 0) {
      QSize grown = main->size() + missing;
      if (const QScreen* screen = main->screen())
        grown = grown.boundedTo(screen->availableGeometry().size());
      room += grown - main->size();
      main->resize(grown);
    }
    sub->resize(wanted);
    // Centred in the work area, but clamped to the top-left corner when it does not fit. Room 800
    // by 600 with wanted 660 by 440 gives (70, 80).
    sub->move(std::max(0, (room.width() - wanted.width()) / 2),
              std::max(0, (room.height() - wanted.height()) / 2));
  } else {
    sub->resize(wanted);
  }
  sub->show();
  if (area) area->setActiveSubWindow(sub);
  setFocus();
  repaint_all();
}

void TerminalWin::hide_terminal() {
  // Selection mode ends without copying before the window is hidden.
  if (selection_mode_) end_selection(false);
  if (QMdiSubWindow* sub = frame()) {
    sub->hide();
  } else {
    hide();
  }
}

void TerminalWin::columns_changed() {
  updateGeometry();
  // A visible frame is shown again to fit the new size hint, and a frameless visible widget is
  // resized. The page is repainted in either case.
  if (QMdiSubWindow* sub = frame(); sub && sub->isVisible()) {
    show_terminal();
  } else if (!frame() && isVisible()) {
    resize(sizeHint());
  }
  repaint_all();
}

void TerminalWin::set_cursor_visible(bool on) {
  cursor_visible_ = on;
  // Only the cursor cell is repainted, since this flag affects only the caret.
  update(cells_.cell_rect(screen_.current().cursor_row(), screen_.current().cursor_column()));
}

void TerminalWin::set_caret_enabled(bool on) {
  caret_enabled_ = on;
  // As with the cursor flag, only the caret cell needs repainting.
  update(cells_.cell_rect(screen_.current().cursor_row(), screen_.current().cursor_column()));
}

}  // namespace veslink
