// The main menus and the toolbar's commands with their enabling rules.
#include "client/app/frame_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "client/app/about_box.h"
#include "client/app/client_app.h"
#include "client/connection/connection_manager.h"
#include "client/grid/grid_layer.h"
#include "client/navigation/navigation_ui.h"
#include "client/prefs/calculator_dialog.h"
#include "client/prefs/colour_scheme_dialog.h"
#include "client/prefs/fonts.h"
#include "client/prefs/fonts_dialog.h"
#include "client/prefs/general_dialog.h"
#include "client/prefs/keyboard_macros_dialog.h"
#include "client/screen/field_layer.h"
#include "client/screen/help_files.h"
#include "client/screen/key_queue.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/screen_model.h"
#include "client/screen/vestra_mdi_win.h"
#include "client/settings/settings_registry.h"
#include "client/terminal/terminal_win.h"
#include "platform/events/posted_events.h"
#include "platform/messages/message_box.h"
#include "resources/command_ids.h"

namespace veslink {

namespace ids = vestra::ids;

namespace {

using Command = CMainFrame::Command;

// Milliseconds since the Unix epoch from Qt's clock; New Session reads it both for its enabling
// test and for its action.
std::int64_t now_ms() {
  return QDateTime::currentMSecsSinceEpoch();
}

// The maker's pages. A client branded for the other product line (its logo
// beside the program) has one page for both.
struct WebPages {
  const char* support;
  const char* home;
};
// Compares the product name exactly: only "CORVID-Nu" gets one page for both links; any other
// name, the default "VESTRA-Nu" among them, gets separate support and home pages.
WebPages web_pages(const std::string& product) {
  if (product == "CORVID-Nu")
    return {"https://www.corvid-nu.example/", "https://www.corvid-nu.example/"};
  return {"https://support.vestra-nu.example/", "https://www.vestra-nu.example/"};
}

// The browser pane's commands: Home, Back, Forward, Refresh and Stop while
// the pane is shown; the two switches between the pane and the host's
// windows by the pane's own rules.
void add_browser_commands(ClientApp& app, CMainFrame& frame) {
  // Shared enabling test of the five browsing commands; it is false until start-up has built the
  // navigation layer, so they stay disabled before then.
  auto pane_shown = [&app] {
    return app.navigation() && app.navigation()->browser_commands_enabled();
  };
  // Turns a pointer to one of the pane's no-argument member functions into a command; the closure
  // looks the navigation layer up at each call instead of holding it, so it works once start-up
  // has built it and does nothing before.
  auto browse = [&app](void (QtBrowserPane::*step)()) {
    return [&app, step] {
      if (NavigationUi* n = app.navigation()) (n->pane().*step)();
    };
  };
  frame.add_command({ids::ID_BROWSER_BACK, "Back", browse(&QtBrowserPane::back), pane_shown});
  frame.add_command(
      {ids::ID_BROWSER_FORWARD, "Forward", browse(&QtBrowserPane::forward), pane_shown});
  frame.add_command({ids::ID_BROWSER_STOP, "Stop", browse(&QtBrowserPane::stop), pane_shown});
  frame.add_command(
      {ids::ID_BROWSER_REFRESH, "Refresh", browse(&QtBrowserPane::refresh), pane_shown});
  // Home goes through the pane's rules object, not through a pane member like the four commands
  // above.
  frame.add_command({ids::ID_BROWSER_HOME, "Home",
                     [&app] {
                       if (NavigationUi* n = app.navigation()) n->pane().rules().home();
                     },
                     pane_shown});
  // Both switches take their enabling from the navigation layer's own tests, which are false while
  // there is no navigation layer.
  frame.add_command(
      {ids::ID_SHOW_BROWSER, "Show Browser Window (Hide Application Windows)",
       [&app] {
         if (NavigationUi* n = app.navigation()) n->pane().rules().show_browser_window();
       },
       [&app] { return app.navigation() && app.navigation()->show_browser_enabled(); }});
  frame.add_command(
      {ids::ID_SHOW_APPLICATIONS, "Show (Restore) Application Windows",
       [&app] {
         if (NavigationUi* n = app.navigation()) n->pane().rules().show_application_windows();
       },
       [&app] { return app.navigation() && app.navigation()->show_applications_enabled(); }});
}

// Holds what the menu closures share: the application, the frame and the keyboard macros, built
// from the settings' macro list and the registry. add_main_menus makes one per frame and deletes
// it when the frame is destroyed.
class FrameCommands {
 public:
  FrameCommands(ClientApp& app, CMainFrame& frame)
      : app_(app), frame_(frame), macros_(app.settings().macros, app.registry()) {
    // Every key event the frame hands to this hook goes to macro_key, whose result tells the frame
    // whether the key was taken.
    frame.set_key_hook([this](QWidget* target, QKeyEvent* e) { return macro_key(target, e); });
  }

  // False with no session, so every command gated on GUI mode is disabled until start-up has built
  // the session.
  bool gui() const { return app_.session() && app_.session()->interpreter.gui_mode; }
  // The key queue's mode, or 0 with no session; waiting() counts any nonzero mode as a running
  // wait.
  int wait_mode() const { return app_.session() ? app_.session()->screen.keys.mode() : 0; }
  bool waiting() const { return wait_mode() != 0; }
  bool connected() const { return app_.connection() && app_.connection()->connected(); }
  // True while the screen layer does not exist yet, so commands gated on the menu bar are enabled
  // until then and afterwards follow the bars' state.
  bool menu_bar_shown() const {
    QtScreenUi* ui = app_.screen_ui();
    return !ui || ui->bars().menu_bar_shown();
  }

  // Activates the current host window, unless the focus is in it already,
  // and gives the focused control a key-down of `key`: the key then takes
  // its usual way to the host.
  void key(int qt_key, const QString& text = {}) {
    // Expects a session: each command that reaches here is enabled only through gui() or gui_wait,
    // both false without one.
    ScreenModel& model = app_.session()->screen;
    ScreenWindow* w = model.current_window();
    QWidget* focus = frame_.focusWidget();
    // Only a current window with a native widget is activated, and only once the screen layer
    // exists; the focus is read again afterwards because activation moves it.
    if (w && w->has_native() && app_.screen_ui()) {
      QWidget* view = QtScreenUi::frame_of(*w);
      // Activates when nothing has the focus or the focus lies outside that window's frame, so the
      // key lands in the host window rather than, say, a toolbar control.
      if (!focus || !view || !view->isAncestorOf(focus))
        app_.screen_ui()->activate_native(*w, true);
      focus = frame_.focusWidget();
    }
    if (!focus) return;
    // Press and release are sent synchronously to the focused widget without modifiers; `text`
    // carries the character for Enter and Escape.
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &release);
  }

  // A command that acts on a running wait and beeps without one.
  std::function<void()> wait_key(int qt_key, const QString& text = {}) {
    return [this, qt_key, text] {
      // Without a running wait the key is never sent; the closure only beeps.
      if (!waiting()) return QApplication::beep();
      key(qt_key, text);
    };
  }
  std::function<void()> grid_event(std::int16_t code) {
    return [this, code] {
      // Needs one of the two low bits of the wait mode: a mode of 4 alone beeps. The code goes
      // straight into the key queue, not through the focus, and the push result is not checked.
      if (!(wait_mode() & 0x3)) return QApplication::beep();
      app_.session()->screen.keys.push(code);
    };
  }

  // The Data Grid group's commands: the grid layer sends their events and
  // judges the current window.
  std::function<void()> grid_command(int id) {
    return [this, id] {
      // Does nothing while there is no grid layer.
      if (GridLayer* grids = app_.grid_layer()) grids->frame_command(id);
    };
  }
  std::function<bool()> grid_enabled(int id) {
    return [this, id] {
      GridLayer* grids = app_.grid_layer();
      // Needs GUI mode as well as the layer's own judgement of the current window.
      return gui() && grids && grids->frame_command_enabled(id);
    };
  }

  std::function<bool()> always() const {
    return [] { return true; };
  }
  std::function<bool()> never() const {
    return [] { return false; };
  }
  std::function<bool()> in_gui() {
    return [this] { return gui(); };
  }
  std::function<bool()> with_menu_bar(std::function<bool()> also = {}) {
    // An empty `also` leaves only the menu-bar test; with_menu_bar(connected), for example,
    // enables Disconnect only while the bar shows and the connection is up.
    return [this, also] { return menu_bar_shown() && (!also || also()); };
  }

  void toggle_toolbar() {
    // There is no toolbar before the screen layer exists, and the toggle then does nothing.
    QToolBar* bar = app_.screen_ui() ? app_.screen_ui()->bars().toolbar() : nullptr;
    if (!bar) return;
    bar->setVisible(!bar->isVisible());
    // Records the visibility actually reached, so the screen model's frame state matches what is
    // on screen.
    app_.session()->screen.frame.toolbar_shown = bar->isVisible();
  }
  void toggle_status_bar() {
    QStatusBar* bar = frame_.statusBar();
    bar->setVisible(!bar->isVisible());
    app_.session()->screen.frame.status_bar_shown = bar->isVisible();
  }

  // The calculator's result goes into the host's edit field (in GUI mode or
  // unconnected), or is typed to the host with a carriage return.
  bool send_calculation(const std::string& text) {
    // False tells the calculator dialog that the result went nowhere.
    ClientSession* session = app_.session();
    if (!session) return false;
    // Unconnected or in GUI mode the text is written into the focused field of the last input
    // window; it fails when there is no window, no focused field, or the field is not an edit
    // field.
    if (!connected() || gui()) {
      ScreenWindow* w = session->screen.last_input_window();
      ScreenField* f = w ? w->focus : nullptr;
      if (!f || f->type != field_type::kEdit) return false;
      session->screen.fields().set_edit_value(*f, text);
      return true;
    }
    // Otherwise each byte is typed to the host, then a carriage return: "12.5" sends the five
    // bytes '1', '2', '.', '5', '\r'.
    for (char ch : text)
      session->interpreter.send_to_host(static_cast<std::uint8_t>(ch));
    session->interpreter.send_to_host('\r');
    return true;
  }
  void calculator() {
    // Precision is read from the settings each time the dialog opens, so a changed setting takes
    // effect at the next opening.
    app_.calculator().set_precision(static_cast<unsigned>(app_.settings().calc_prec));
    CalculatorDialog dialog(
        app_.calculator(), [this](const std::string& text) { return send_calculation(text); },
        &frame_);
    dialog.exec();
  }

  // The Color dialog on the default set or the data area's.
  void colours(bool data_area) {
    ColourSets& sets = app_.colour_sets();
    ColourSchemeDialog dialog(sets, app_.registry(), data_area, {}, &frame_);
    // Each way out of the dialog ends with exactly one of the two calls, with the same data_area
    // flag the dialog was opened with.
    if (dialog.exec() == QDialog::Accepted)
      sets.dialog_confirmed(data_area);
    else
      sets.dialog_cancelled(data_area);
  }

  // The Fonts dialog: each OK or Apply stores the font, measures the cells
  // again and lays out every open window with them.
  void fonts(bool terminal) {
    ClientSettings& s = app_.settings();
    // The dialog starts from the stored font of the chosen kind: fixed for the terminal, normal
    // otherwise.
    FontsDialog dialog(
        terminal ? s.fixed_font : s.normal_font, terminal,
        [this, terminal](const FontSpec& f) { change_font(terminal, f); }, &frame_);
    dialog.exec();
  }
  void change_font(bool terminal, const FontSpec& font) {
    ClientSettings& s = app_.settings();
    (terminal ? s.fixed_font : s.normal_font) = font;
    // A failure has told the user; the font holds for this run.
    write_font_setting(s, terminal, app_.registry());
    // Cell metrics are computed from both fonts together, whichever of them changed.
    app_.display_style().set_metrics(compute_cell_metrics(s.normal_font, s.fixed_font));
    // Relayout needs both the screen layer and the session; without them only the setting and the
    // metrics change.
    if (QtScreenUi* ui = app_.screen_ui(); ui && app_.session())
      relayout_all(*ui, app_.session()->screen.root());
  }
  // Depth first, each window before its children, starting at the root's children; the root itself
  // is not laid out.
  static void relayout_all(QtScreenUi& ui, ScreenWindow& parent) {
    for (ScreenWindow* w : parent.children) {
      ui.relayout(*w);
      relayout_all(ui, *w);
    }
  }

  void keyboard_macros() {
    // The dialog is modal; the capture state it leaves decides below whether the key queue records
    // codes.
    KeyboardMacrosDialog dialog(macros_, &frame_);
    dialog.exec();
    // The queue's codes are recorded while a capture runs.
    KeyQueue& keys = app_.session()->screen.keys;
    // The recorder is cleared when no capture runs, so a stopped capture records nothing more.
    if (macros_.capturing())
      keys.macro_recorder = [this](std::int16_t code) { macros_.record(code); };
    else
      keys.macro_recorder = nullptr;
  }

  // Keys in the main window: while a capture runs, the characters an edit
  // field takes itself are recorded; in GUI mode a shifted function key with
  // a macro plays it instead of its own meaning.
  bool macro_key(QWidget* target, QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Records only for line edits, keys with text, and neither Ctrl nor Alt; this happens whether
    // or not GUI mode is on.
    if (macros_.capturing() && qobject_cast<QLineEdit*>(target) && !e->text().isEmpty() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
      const QChar c = e->text().at(0);
      // Only the first character, and only codes 32 to 255: 'é' (233) is recorded, a tab (9) is
      // not.
      if (c.unicode() >= 32 && c.unicode() < 256)
        macros_.record(static_cast<std::int16_t>(c.unicode()));
    }
    // Only F1 to F12 in GUI mode reach the macros; any other key returns false and stays with the
    // frame.
    if (!gui() || e->key() < Qt::Key_F1 || e->key() > Qt::Key_F12) return false;
    // Shift gives 1 and Ctrl gives 2, so Shift+Ctrl gives 3; Alt does not count.
    const int modifiers =
        ((mods & Qt::ShiftModifier) ? 1 : 0) | ((mods & Qt::ControlModifier) ? 2 : 0);
    bool consumed = false, bell = false;
    const std::vector<std::int16_t> codes =
        macros_.play(111 + (e->key() - Qt::Key_F1 + 1), modifiers, consumed, bell);
    // The bell can sound even when the key is not consumed.
    if (bell) QApplication::beep();
    if (consumed && !codes.empty()) play(codes);
    // A consumed key is taken even when it yields no codes to play.
    return consumed;
  }
  void play(const std::vector<std::int16_t>& codes) {
    ScreenModel& model = app_.session()->screen;
    std::size_t i = 0;
    // A field that takes typed text itself gets the leading characters
    // typed, and Enter for a following 0.
    if (model.fields().editing()) {
      QWidget* focus = frame_.focusWidget();
      // The focus is read once; with none, nothing is typed and every code goes to the queue.
      for (; i < codes.size() && codes[i] > 0 && focus; ++i) {
        const QString text(QChar(static_cast<char16_t>(codes[i])));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(focus, &press);
      }
      if (i < codes.size() && codes[i] == 0 && focus) {
        ++i;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(focus, &enter);
      }
    }
    // The rest is queued as the keys would be: a recorded 0 is Enter.
    for (; i < codes.size(); ++i) {
      // A recorded 0 is queued as 13; a refused push beeps and drops the remaining codes.
      if (!model.keys.push(codes[i] == 0 ? std::int16_t{13} : codes[i])) {
        QApplication::beep();
        break;
      }
    }
  }

  void open_manuals() {
    ScreenModel& model = app_.session()->screen;
    // The existence test runs on the path in the local 8-bit encoding.
    const auto file = find_help_file("vestra", 0, model.help_directory(), [](const std::string& p) {
      return QFileInfo::exists(QString::fromLocal8Bit(p.c_str()));
    });
    if (!file) {
      vestra::messages::show_notice("VESTRA", kManualsMissing, vestra::messages::Icon::Warning);
      return;
    }
    // A file of this kind is found but nothing opens, and no notice is shown either.
    if (file->kind == HelpFile::Kind::Hlp) return;  // that viewer opens only at a topic
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(file->path.c_str())));
  }
  void open_web(bool support) {
    const WebPages pages = web_pages(app_.state().product_name);
    // The page addresses are ASCII literals, so the Latin-1 conversion is exact.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(support ? pages.support : pages.home)));
  }

  ClientApp& app_;
  CMainFrame& frame_;
  KeyboardMacros macros_;
};

}  // namespace

void add_main_menus(ClientApp& app, CMainFrame& frame, const std::vector<Command>& edit_menu) {
  // Lives as long as the frame: the commands' closures point at it.
  auto* c = new FrameCommands(app, frame);
  // The closures hold c as a plain pointer, so none of them may run once the frame is destroyed.
  QObject::connect(&frame, &QObject::destroyed, [c] { delete c; });
  auto gui = c->in_gui();
  // Program Info needs both GUI mode and a running wait, because it sends F9 through key()
  // directly rather than through wait_key.
  auto gui_wait = [c] { return c->gui() && c->waiting(); };
  auto connected = [c] { return c->connected(); };
  const std::function<bool()> menu_bar = c->with_menu_bar();

  frame.add_menu("&File",
                 {{ids::ID_CONNECT, "&Connect",
                   [&app] {
                     if (TerminalWin* t = app.terminal_window())
                       vestra::events::post_command(t, ids::ID_CONNECT);
                   },
                   [connected] { return !connected(); }},
                  {ids::ID_DISCONNECT, "&Disconnect", [&app] { app.disconnect_command(); },
                   c->with_menu_bar(connected)},
                  {ids::ID_NEW_SESSION, "New Session", [&app] { app.new_session(now_ms()); },
                   [&app] { return app.new_session_enabled(now_ms()); }},
                  {0, {}, {}, {}},
                  {ids::ID_PRINT_REPORTS, "&Print Reports\t(F5)", c->wait_key(Qt::Key_F5), gui},
                  {0, {}, {}, {}},
                  {ids::ID_EXIT, "E&xit", [&frame] { frame.close(); }, c->always()}});
  // The Edit menu's entries come from the caller unchanged.
  frame.add_menu("&Edit", edit_menu);
  frame.add_menu("&View", {{ids::ID_VIEW_TOOLBAR,
                            "&Toolbar",
                            [c] { c->toggle_toolbar(); },
                            c->always(),
                            {},
                            [c] {
                              // The check mark follows the toolbar's visibility and stays off
                              // before the screen layer exists.
                              QToolBar* bar = c->app_.screen_ui()
                                                  ? c->app_.screen_ui()->bars().toolbar()
                                                  : nullptr;
                              return bar && bar->isVisible();
                            }},
                           {ids::ID_VIEW_STATUS_BAR,
                            "&Status Bar",
                            [c] { c->toggle_status_bar(); },
                            c->always(),
                            {},
                            [&frame] { return frame.statusBar()->isVisible(); }},
                           {0, {}, {}, {}},
                           // The screen views of a data grid window come with the grid's views.
                           {ids::ID_VIEWS, "&Views", {}, c->never()}});
  frame.add_menu(
      "&Settings",
      {{0,
        "&Color",
        {},
        {},
        {{ids::ID_COLOR_DEFAULT, "&Default", [c] { c->colours(false); },
          c->with_menu_bar([&app] { return app.colour_sets().data_area_uses_default(); })},
         {ids::ID_COLOR_DATA_AREA, "&Current Data Area (Company)", [c] { c->colours(true); },
          c->with_menu_bar([&app] { return !app.colour_sets().data_area().empty(); })},
         {ids::ID_COLOR_RESTORE, "&Restore Data Area Colors to Default",
          [&app] { app.colour_sets().restore_data_area(); }, c->with_menu_bar([&app] {
            // Restore needs a data area that has its own set rather than the default one.
            const ColourSets& sets = app.colour_sets();
            return !sets.data_area().empty() && !sets.data_area_uses_default();
          })}}},
       {0,
        "&Font",
        {},
        {},
        {{ids::ID_FONT_NORMAL, "&Variable Width (Normal)", [c] { c->fonts(false); }, menu_bar},
         {ids::ID_FONT_FIXED, "&Fixed Width (Terminal)", [c] { c->fonts(true); }, menu_bar}}},
       {ids::ID_KEYBOARD_MACROS, "&Keyboard Macros", [c] { c->keyboard_macros(); },
        c->with_menu_bar(gui)},
       {ids::ID_PRINTING_SETUP, "&Printing", [&app] { app.slave_printing_command(); }, menu_bar},
       {ids::ID_GENERAL, "&General",
        [&app, &frame] {
          // Modal; its result is not examined here.
          GeneralDialog dialog(app.settings(), app.registry(), &frame);
          dialog.exec();
        },
        menu_bar},
       {ids::ID_COMMUNICATIONS, "C&ommunications", [&app] { app.communications_command(); },
        menu_bar}});
  frame.add_menu(
      "&Tools",
      {{ids::ID_HOT_KEY_MENU, "&Hot Key Menu\t(F3)",
        [c, &app, f3 = c->wait_key(Qt::Key_F3)] {
          // The menu window the host opens for F3 gets a tree of its own.
          if (app.navigation()) app.navigation()->trees().hot_key_menu_mark = true;
          // The mark is set before F3 is tried, even when wait_key then only beeps because no wait
          // runs.
          f3();
        },
        gui},
       {ids::ID_SHORTCUT_MENU, "&Shortcut Menu\t(F11)", c->wait_key(Qt::Key_F11), gui},
       {ids::ID_FAVOURITES, "&Favourites Menu\t(F10)", c->wait_key(Qt::Key_F10), gui},
       {0, {}, {}, {}},
       {ids::ID_CALCULATOR, "&Calculator\t(Alt+C)", [c] { c->calculator(); }, c->always()},
       {0, {}, {}, {}},
       // The Data Grid group: requests the host carries out.
       {ids::ID_EXPORT_COLUMNS, "&Export Columns", c->grid_command(ids::ID_EXPORT_COLUMNS),
        c->grid_enabled(ids::ID_EXPORT_COLUMNS)},
       {ids::ID_GRID_REPORT, "Data Grid &Report", c->grid_command(ids::ID_GRID_REPORT),
        c->grid_enabled(ids::ID_GRID_REPORT)},
       {ids::ID_CUSTOM_PROCESS, "&Custom Process", c->grid_command(ids::ID_CUSTOM_PROCESS),
        c->grid_enabled(ids::ID_CUSTOM_PROCESS)},
       {ids::ID_QUICK_LINKS_ADMIN, "Quick Links &Administration",
        c->grid_command(ids::ID_QUICK_LINKS_ADMIN), c->grid_enabled(ids::ID_QUICK_LINKS_ADMIN)},
       {ids::ID_QUICK_LINKS, "&Quick Links", c->grid_command(ids::ID_QUICK_LINKS),
        c->grid_enabled(ids::ID_QUICK_LINKS)}});
  // Send Break and Clear Screen have no action and are never enabled.
  frame.add_menu("H&ost", {{ids::ID_RESEQUENCE, "Rese&quence Server",
                            [&app] { app.resequence_server_command(); }, c->with_menu_bar(gui)},
                           {ids::ID_SEND_INTERRUPT, "Send &Interrupt",
                            [&app] { app.send_interrupt_command(); }, c->with_menu_bar(gui)},
                           {ids::ID_SEND_BREAK, "Send &Break", {}, c->never()},
                           {ids::ID_CLEAR_SCREEN, "C&lear Screen", {}, c->never()}});
  frame.add_menu(
      "&Help",
      {{ids::ID_PROGRAM_INFO, "&Program/Session Information\t(F9)", [c] { c->key(Qt::Key_F9); },
        gui_wait},
       {ids::ID_MANUALS, "Reference &Manuals", [c] { c->open_manuals(); }, c->always()},
       {ids::ID_WEB_SUPPORT, "Web &Support", [c] { c->open_web(true); }, menu_bar},
       {ids::ID_HOME_PAGE, "&Home Page", [c] { c->open_web(false); }, menu_bar},
       {0, {}, {}, {}},
       {ids::ID_ABOUT, "&About Thin Client", [&frame] { show_about_box(&frame); }, c->always()}});

  // The toolbar's own commands.
  frame.add_command({ids::ID_HELP, "Help", c->wait_key(Qt::Key_F1), gui});
  // Go To Start and Go To End push frame events into the key queue, so they depend on the wait
  // mode's low bits, not on the focus.
  frame.add_command(
      {ids::ID_GO_TO_START, "Go To Start", c->grid_event(frame_events::kGoToStart), gui});
  frame.add_command({ids::ID_PREVIOUS_ITEM, "Previous Item", c->wait_key(Qt::Key_Up), gui});
  frame.add_command({ids::ID_NEXT_ITEM, "Next Item", c->wait_key(Qt::Key_Down), gui});
  frame.add_command({ids::ID_GO_TO_END, "Go To End", c->grid_event(frame_events::kGoToEnd), gui});
  // Enter ends the running wait the way the Enter key does.
  frame.add_command(
      {ids::ID_ENTER, "Enter", c->wait_key(Qt::Key_Return, QStringLiteral("\r")), gui});
  frame.add_command({ids::ID_OK_FINISH, "OK/Finish", c->wait_key(Qt::Key_F4), gui});
  frame.add_command(
      {ids::ID_CANCEL, "Cancel", c->wait_key(Qt::Key_Escape, QStringLiteral("\x1b")), gui});
  // The browser commands are added last, after every menu and toolbar command.
  add_browser_commands(app, frame);
}

}  // namespace veslink
