// ClientApp: the thin client's start-up and its application commands. The
// instance initialisation reads the settings and creates the hidden main
// window, then posts it WM_USER+1; that message runs client_init, which reads
// the command line and the INI file, creates the hidden terminal window and
// the connection, and posts the Connect command to the terminal window.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/client_session.h"
#include "client/app/frame_pacer.h"
#include "client/app/new_session.h"
#include "client/app/update_check.h"
#include "client/connection/serial_events.h"
#include "client/connection/stored_login.h"
#include "client/prefs/calculator.h"
#include "client/prefs/colour_sets.h"
#include "client/prefs/display_style.h"
#include "client/settings/client_settings.h"
#include "platform/registry/registry.h"
#include "platform/spooler/print_spooler.h"
#include "platform/urlcache/url_cache.h"

class QMdiSubWindow;

namespace veslink {

class CMainFrame;
class ConnectionManager;
class RootDisplayWindow;
class QtScreenUi;
class QtFieldUi;
class GridLayer;
class QtGridUi;
class ScreenViews;
class TerminalWin;
class SlavePrintJob;
struct LocalServices;
class QtProgramWaits;
class QtJobTimer;
class DBusDdeTransport;
class DdeLaunchServer;
class DBusDdeServer;
class QtPictureDecoder;
class Picture;
class PictureStore;
class NavigationUi;

// What start-up keeps for the life of the process.
struct StartupState {
  std::string program_path;
  std::string program_directory;
  std::string ini_path;
  bool ini_read = false;
  bool autologin = false;  // complete stored details: log in without a dialog
  bool close_when_disconnected = false;
  std::string connection_title;
  std::string utility_base_directory;
  std::unique_ptr<SerialEvents> serial_events;
  int connect_commands = 0;   // Connect commands carried out, for support and tests
  int last_login_result = 0;  // how the last login dialog ended (Exit, Unix Login)
  UpdateOutcome update_outcome = UpdateOutcome::NoCheck;
  std::string dde_error;  // why the DDE service is not available, if it is not
  std::string product_name = "VESTRA-Nu";
  bool first_close = true;
  bool exiting = false;
};

class ClientApp : public QObject {
  Q_OBJECT
 public:
  // `words`: the command line, the first word being the program path.
  ClientApp(vestra::registry::Registry& reg, std::vector<std::string> words);
  ~ClientApp() override;

  // The instance initialisation; false when the process must end.
  bool init_instance();

  void set_update_hooks(UpdateHooks hooks) { update_hooks_ = std::move(hooks); }
  void set_new_session_launcher(NewSessionCommand::Launcher launcher);
  // How the process ends (tests record it instead).
  void set_exit_handler(std::function<void(int)> handler) { exit_handler_ = std::move(handler); }

  // The New Session command (32866).
  bool new_session_enabled(std::int64_t now_ms) const;
  void new_session(std::int64_t now_ms);

  // The connection commands of the main menu.
  void disconnect_command();
  void communications_command();
  void resequence_server_command();
  void send_interrupt_command();
  // The Slave Printing dialog (32844).
  void slave_printing_command();
  // The DDE service on the session bus and the host's conversations.
  void start_dde();
  void stop_dde();

  ClientSettings& settings() { return settings_; }
  StartupState& state() { return state_; }
  LoginDetails& login() { return login_; }
  CMainFrame* main_frame() const { return main_frame_.get(); }
  // The grids' windows and the named views (tests drive their menus).
  QtGridUi* grid_ui() const { return grid_ui_.get(); }
  ScreenViews* views() const { return views_.get(); }
  GridLayer* grid_layer() const { return grid_layer_.get(); }
  TerminalWin* terminal_window() const;
  ConnectionManager* connection() const { return connection_.get(); }
  // The host's session: none until start-up has built it.
  ClientSession* session() const { return session_.get(); }
  const DisplayStyle& style() const { return style_; }
  DisplayStyle& display_style() { return style_; }
  // The calculator keeps its values for the whole run.
  Calculator& calculator() { return calculator_; }
  // The default and the data area's colour sets.
  ColourSets& colour_sets() { return colour_sets_; }
  // The host windows' layer: none before start-up has built it.
  QtScreenUi* screen_ui() const { return screen_ui_.get(); }
  // The menu trees and the browser pane: none before start-up has built them.
  NavigationUi* navigation() const { return navigation_.get(); }
  vestra::registry::Registry& registry() { return reg_; }

 signals:
  // client_init has run to its end (the Connect command is queued).
  void startupFinished();
  // The process must end with this code.
  void exitRequested(int code);

 private:
  void on_client_init_message();
  void client_init();
  void connect_command();
  bool create_connection();
  // The interpreter's window calls, replies, routes and print job.
  void wire_interpreter();
  void unwire_interpreter();
  void build_menus();
  // The host windows' layer on the main window, and its release while Qt
  // still runs.
  void create_screen_ui();
  void release_screen_ui();
  bool main_close_requested();
  void terminal_close_requested();
  // The toolbar and status bar state, kept for the next run.
  void save_bar_state();
  void show_terminal_mode();
  void exit_process(int code);
  void fail_start(const char* text);
  bool host_screen_active() const;
  void apply_terminal_font();

  vestra::registry::Registry& reg_;
  std::vector<std::string> words_;
  ClientSettings settings_;
  StartupState state_;
  LoginDetails login_;
  // Before every window: the windows paint with the style and show the
  // session, so both go after them.
  DisplayStyle style_;
  // Before the windows too: their controls hold leases of its pictures.
  std::unique_ptr<QtPictureDecoder> picture_decoder_;
  std::unique_ptr<vestra::urlcache::UrlCache> image_cache_;
  std::unique_ptr<PictureStore> pictures_;
  // "logo.bmp" beside the program, held while the work area shows it.
  std::shared_ptr<const Picture> logo_picture_;
  Calculator calculator_;
  ColourSets colour_sets_{reg_, style_};
  std::unique_ptr<ClientSession> session_;
  int style_listener_ = 0;
  UpdateHooks update_hooks_;
  NewSessionCommand new_session_;
  std::unique_ptr<CMainFrame> main_frame_;
  QPointer<RootDisplayWindow> root_window_;
  QPointer<TerminalWin> terminal_;
  QPointer<QMdiSubWindow> terminal_frame_;
  std::unique_ptr<QtScreenUi> screen_ui_;
  std::unique_ptr<QtFieldUi> field_ui_;  // after screen_ui_: goes first
  std::unique_ptr<GridLayer> grid_layer_;
  std::unique_ptr<ScreenViews> views_;
  std::unique_ptr<QtGridUi> grid_ui_;  // after the layer: goes first
  std::unique_ptr<NavigationUi> navigation_;
  std::unique_ptr<ConnectionManager> connection_;
  std::unique_ptr<FramePacer> frame_pacer_;
  std::unique_ptr<vestra::spooler::PrintSpooler> spooler_ =
      std::make_unique<vestra::spooler::CupsSpooler>();
  std::unique_ptr<QtJobTimer> job_timer_;
  std::unique_ptr<SlavePrintJob> print_job_;
  std::unique_ptr<QtProgramWaits> program_waits_;
  std::unique_ptr<LocalServices> services_;
  std::unique_ptr<DBusDdeTransport> dde_transport_;
  std::unique_ptr<DdeLaunchServer> dde_launches_;
  std::unique_ptr<DBusDdeServer> dde_server_;
  std::function<void(int)> exit_handler_;
};

}  // namespace veslink
