// CMainFrame: the client's main window. It holds the work area (an MDI area)
// in which the terminal window and the host windows live, and receives the
// private messages posted to the main window (WM_USER + n).
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <vector>

#include "client/app/main_window_size.h"
#include "client/app/work_area_win.h"

class QMdiSubWindow;
class QMenu;
class QKeyEvent;

namespace veslink {

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  CMainFrame();

  using MessageHandler = std::function<void()>;
  void set_user_message_handler(int number, MessageHandler handler);

  WorkAreaWin* work_area() const { return work_area_; }

  // A main-menu command: its text, its handler and when it is enabled (the
  // enabling is checked whenever the menu opens and before the command runs).
  // An id of 0 is a separator; a command with `submenu` entries opens them.
  // `checked`, when given, makes the item a check mark that follows it.
  struct Command {
    int id;
    QString text;
    std::function<void()> run;
    std::function<bool()> enabled;
    std::vector<Command> submenu = {};
    std::function<bool()> checked = {};
  };
  void add_menu(const QString& title, const std::vector<Command>& commands);
  // A command given only by the toolbar or an accelerator.
  void add_command(const Command& command);
  // Runs a command as the menu would: nothing when it is disabled.
  bool run_command(int id);
  bool command_enabled(int id) const;
  // Sees every key pressed in the main window first (keyboard macros);
  // true consumes the key.
  void set_key_hook(std::function<bool(QWidget*, QKeyEvent*)> hook) { key_hook_ = std::move(hook); }
  // The command a key gives (the accelerator table), 0 for none.
  static int accelerator_command(int key, Qt::KeyboardModifiers modifiers);

  // The close box and Exit end here (WM_CLOSE).
  void set_close_handler(std::function<bool()> handler) { close_handler_ = std::move(handler); }
  // Puts a window into the work area as a hidden MDI child.
  QMdiSubWindow* add_work_window(QWidget* window);

  // Where the main window's size is kept between runs: `load` at each first
  // showing, `save` (maximised, outer width, height) at each resize while
  // shown. `fit` sizes the window to the host's screen when none is saved.
  struct SizeStore {
    std::function<SavedMainSize()> load;
    std::function<void(bool, int, int)> save;
    std::function<void()> fit;
  };
  void set_size_store(SizeStore store) { size_store_ = std::move(store); }

  // Shows the main window when the first login dialog ends: at its saved
  // size, maximised, or fitted to the host's screen.
  void first_show();
  // Hides the main window while the login dialog runs.
  void hide_main_window();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  WorkAreaWin* work_area_;
  std::map<int, MessageHandler> handlers_;
  std::map<int, Command> commands_;
  std::map<int, QAction*> actions_;
  std::function<bool()> close_handler_;
  SizeStore size_store_;
  std::function<bool(QWidget*, QKeyEvent*)> key_hook_;
  void save_size();

  void fill_menu(QMenu* menu, const std::vector<Command>& commands);
  // Alt with a letter: the menu with that access key opens, and a letter no
  // menu has does nothing, so it never types into the host's application.
  bool key_in_main_window(QObject* watched, QEvent* e);
};

}  // namespace veslink
