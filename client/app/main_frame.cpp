// The main window and its private messages.
#include "client/app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "platform/events/posted_events.h"

namespace veslink {

CMainFrame::CMainFrame() : work_area_(new WorkAreaWin(this)) {
  setObjectName("CMainFrame");
  setWindowTitle("VESTRA-Nu");
  setCentralWidget(work_area_);
  resize(800, 600);
  // The filter is application-wide so that keys aimed at any child widget reach key_in_main_window
  // first; that method ignores widgets whose top-level window is not this one.
  qApp->installEventFilter(this);
}

void CMainFrame::set_user_message_handler(int number, MessageHandler handler) {
  // A later handler for the same number replaces the earlier one; event() looks the number up when
  // the message arrives.
  handlers_[number] = std::move(handler);
}

QMdiSubWindow* CMainFrame::add_work_window(QWidget* window) {
  QMdiSubWindow* sub = work_area_->addSubWindow(window);
  // The child starts hidden inside the work area; whoever added it decides when to show it.
  sub->hide();
  return sub;
}

void CMainFrame::add_menu(const QString& title, const std::vector<Command>& commands) {
  fill_menu(menuBar()->addMenu(title), commands);
}

void CMainFrame::add_command(const Command& command) {
  commands_[command.id] = command;
}

void CMainFrame::fill_menu(QMenu* menu, const std::vector<Command>& commands) {
  for (const Command& c : commands) {
    // An entry with id 0 and no submenu becomes a separator; one with submenu entries recurses, so
    // its own menu gets its own aboutToShow connection.
    if (c.id == 0 && c.submenu.empty()) {
      menu->addSeparator();
      continue;
    }
    if (!c.submenu.empty()) {
      fill_menu(menu->addMenu(c.text), c.submenu);
      continue;
    }
    // Registering here is what lets run_command, command_enabled and the accelerators find the
    // command; a repeated id overwrites the earlier entry.
    commands_[c.id] = c;
    QAction* action = menu->addAction(c.text);
    action->setData(c.id);
    action->setObjectName(QString::number(c.id));
    action->setCheckable(static_cast<bool>(c.checked));
    actions_[c.id] = action;
    connect(action, &QAction::triggered, this, [this, id = c.id] { run_command(id); });
  }
  // Enabling and check marks are asked each time the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* a : menu->actions()) {
      // Separators and submenu openers carry no command id, so they keep their enabling as it
      // stands.
      if (a->isSeparator() || a->menu()) continue;
      const int id = a->data().toInt();
      a->setEnabled(command_enabled(id));
      auto it = commands_.find(id);
      if (it != commands_.end() && it->second.checked) a->setChecked(it->second.checked());
    }
  });
}

int CMainFrame::accelerator_command(int key, Qt::KeyboardModifiers modifiers) {
  // Keypad and other flags are masked off, and the comparison below is exact, so Ctrl+Alt+C does
  // not match the Alt+C entry.
  const Qt::KeyboardModifiers m =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  struct Accelerator {
    Qt::KeyboardModifiers modifiers;
    int key;
    int command;
  };
  static const Accelerator table[] = {
      {Qt::AltModifier, Qt::Key_C, 32842},          {Qt::AltModifier, Qt::Key_R, 32856},
      {Qt::AltModifier, Qt::Key_S, 32857},          {Qt::AltModifier, Qt::Key_Home, 32854},
      {Qt::AltModifier, Qt::Key_Left, 32855},       {Qt::AltModifier, Qt::Key_Right, 32858},
      {Qt::AltModifier, Qt::Key_Backspace, 57643},  {Qt::ShiftModifier, Qt::Key_Delete, 57635},
      {Qt::ControlModifier, Qt::Key_Insert, 57634}, {Qt::ShiftModifier, Qt::Key_Insert, 57637},
  };
  // The first match wins: Shift+Insert returns 57637, while Insert without modifiers returns 0.
  for (const Accelerator& a : table)
    if (a.key == key && a.modifiers == m) return a.command;
  return 0;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e) {
  // ShortcutOverride is handled too: accepting it keeps Qt's own shortcuts and menu access keys
  // from taking a key this window handles, while commands run only on the KeyPress.
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)
    return key_in_main_window(watched, e);
  return QMainWindow::eventFilter(watched, e);
}

bool CMainFrame::key_in_main_window(QObject* watched, QEvent* e) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys in dialogs and other top-level windows pass through untouched.
  if (!widget || widget->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  const bool press = e->type() == QEvent::KeyPress;
  // The hook sees presses only; when it consumes one, no accelerator or menu key is looked at.
  if (press && key_hook_ && key_hook_(widget, key)) return true;
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);

  // The menu whose access key this is, when the menu bar is shown.
  QAction* menu_action = nullptr;
  const bool letter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                      (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9);
  if (mods == Qt::AltModifier && letter && menuBar()->isVisible()) {
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    // When several visible, enabled menus share an access key, the last one in the bar wins.
    for (QAction* a : menuBar()->actions())
      if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == wanted)
        menu_action = a;
  }

  // An accelerator takes its key, except that a disabled one gives way to a
  // menu with the same access key (Alt+S opens Settings while no browser
  // page can be stopped).
  const int command = accelerator_command(key->key(), mods);
  // For Alt+S (32857): while enabled the command runs; while disabled and a menu has S as its
  // access key, that menu opens; while disabled with no such menu, the key is still consumed and
  // run_command does nothing.
  if (command != 0 && (command_enabled(command) || !menu_action)) {
    key->accept();
    if (press) run_command(command);
    return true;
  }
  // Alt with a letter or digit is consumed even when no menu matches or the menu bar is hidden.
  if (mods == Qt::AltModifier && letter) {
    key->accept();
    if (press && menu_action) menuBar()->setActiveAction(menu_action);
    return true;
  }
  return false;
}

bool CMainFrame::command_enabled(int id) const {
  auto it = commands_.find(id);
  // An unknown id is disabled; a command with no enabled function is always enabled.
  return it != commands_.end() && (!it->second.enabled || it->second.enabled());
}

bool CMainFrame::run_command(int id) {
  // The check is repeated here because accelerators and toolbar buttons reach this without a menu
  // having opened.
  if (!command_enabled(id)) return false;
  const Command& c = commands_.at(id);
  // A command with no run function still counts as run and returns true.
  if (c.run) c.run();
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  // A handler that returns false keeps the window open; with no handler set, the close goes ahead.
  if (close_handler_ && !close_handler_()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

void CMainFrame::first_show() {
  // The saved size is applied only while the window is still hidden; later calls merely raise and
  // activate it.
  if (!isVisible()) {
    const SavedMainSize saved = size_store_.load ? size_store_.load() : SavedMainSize{};
    if (saved.kind == SavedMainSize::Kind::Maximised) {
      showMaximized();
    } else {
      if (saved.kind == SavedMainSize::Kind::Size) {
        // Kept on the screen: a size larger than the screen takes the screen.
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        // With no screen at all, a very large area is used, so only the saved size limits the
        // window.
        const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
        // With an area of 1920x1040 at (0,0), a saved size of 2500x800 and the window at
        // (300,100), the width becomes 1920; the right edge of 2219 moves to 1919, putting the
        // left edge at 0.
        QRect r(pos(),
                QSize(std::min(saved.width, area.width()), std::min(saved.height, area.height())));
        if (r.right() > area.right()) r.moveRight(area.right());
        if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
        if (r.left() < area.left()) r.moveLeft(area.left());
        if (r.top() < area.top()) r.moveTop(area.top());
        setGeometry(r);
      } else if (size_store_.fit) {
        size_store_.fit();
      }
      show();
    }
  }
  raise();
  activateWindow();
}

void CMainFrame::save_size() {
  // Only a shown window's own size is kept: not one made during the login
  // dialog or the close, and not a minimised one.
  if (!isVisible() || isMinimized() || !size_store_.save) return;
  // The outer frame, title bar included, is what is kept; a maximised window still passes its size
  // alongside the flag.
  const QSize outer = frameGeometry().size();
  size_store_.save(isMaximized(), outer.width(), outer.height());
}

void CMainFrame::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  save_size();
}

void CMainFrame::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) save_size();
}

void CMainFrame::hide_main_window() {
  hide();
}

bool CMainFrame::event(QEvent* e) {
  if (e->type() == vestra::events::UserMessageEvent::type()) {
    auto* message = static_cast<vestra::events::UserMessageEvent*>(e);
    // Every user message is consumed, even one whose number has no handler.
    if (auto it = handlers_.find(message->number()); it != handlers_.end() && it->second)
      it->second();
    return true;
  }
  return QMainWindow::event(e);
}

}  // namespace veslink
