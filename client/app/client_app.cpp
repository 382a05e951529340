// Client start-up in its two phases, in the order the rest of the client
// relies on (settings before any window, the terminal window before Connect),
// and the application's connection commands.
#include "client/app/client_app.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <cstdlib>

#include "client/app/bar_state.h"
#include "client/app/frame_commands.h"
#include "client/app/frame_status.h"
#include "client/app/ini_lookup.h"
#include "client/app/main_frame.h"
#include "client/app/main_window_size.h"
#include "client/app/product_logo.h"
#include "client/app/startup_rules.h"
#include "client/app/work_area_link.h"
#include "client/connection/comm_dialog.h"
#include "client/connection/connection_dialogs.h"
#include "client/connection/connection_manager.h"
#include "client/connection/login_dialog.h"
#include "client/grid/grid_layer.h"
#include "client/grid/qt_grid_ui.h"
#include "client/grid/screen_views.h"
#include "client/grid/view_menu.h"
#include "client/navigation/navigation_commands.h"
#include "client/navigation/navigation_ui.h"
#include "client/navigation/qt_picture.h"
#include "client/prefs/fonts.h"
#include "client/protocol/host_commands.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_controls.h"
#include "client/screen/field_layer.h"
#include "client/screen/key_wait.h"
#include "client/screen/qt_screen_ui.h"
#include "client/screen/root_window.h"
#include "client/screen/screen_commands.h"
#include "client/screen/screen_model.h"
#include "client/screen/vestra_mdi_win.h"
#include "client/services/dde_service.h"
#include "client/services/local_services.h"
#include "client/services/qt_job_timer.h"
#include "client/services/qt_program_waits.h"
#include "client/services/service_commands.h"
#include "client/services/slave_print_dialog.h"
#include "client/services/slave_print_job.h"
#include "client/settings/client_texts.h"
#include "client/settings/settings_registry.h"
#include "client/terminal/status_text.h"
#include "client/terminal/terminal_win.h"
#include "platform/events/posted_events.h"
#include "platform/messages/message_box.h"
#include "resources/command_ids.h"

namespace veslink {

namespace ids = vestra::ids;

namespace {
// The Edit menu's commands (the framework's standard ids).
// The event a close request becomes for the host application (as F8).
constexpr std::int16_t kCloseRequestCode = -27;
constexpr std::int16_t kKeepAliveCode = -41;
constexpr std::int16_t kLeaveApplicationCode = -27;  // F8
constexpr int kEditUndo = 57643;
constexpr int kEditCut = 57635;
constexpr int kEditCopy = 57634;
constexpr int kCopyField = 32853;
constexpr int kEditPaste = 57637;
}  // namespace

ClientApp::ClientApp(vestra::registry::Registry& reg, std::vector<std::string> words)
    : reg_(reg),
      words_(std::move(words)),
      picture_decoder_(std::make_unique<QtPictureDecoder>()),
      image_cache_(std::make_unique<vestra::urlcache::UrlCache>(
          vestra::urlcache::UrlCache::default_directory())),
      pictures_(std::make_unique<PictureStore>(*picture_decoder_, *image_cache_)),
      update_hooks_(default_update_hooks()) {
  if (words_.empty()) words_.push_back(std::string());
}

ClientApp::~ClientApp() {
  stop_dde();
  style_.remove_listener(style_listener_);
  release_screen_ui();
  unwire_interpreter();
  connection_.reset();
  delete root_window_.data();
  main_frame_.reset();  // owns the terminal window through the work area
}

TerminalWin* ClientApp::terminal_window() const {
  return terminal_.data();
}

void ClientApp::set_new_session_launcher(NewSessionCommand::Launcher launcher) {
  new_session_ = NewSessionCommand(std::move(launcher));
}

bool ClientApp::init_instance() {
  // The framework's profile data (the toolbar state) is kept by the main frame
  // under HKEY_CURRENT_USER\Software\VESTRA in our own registry.
  QCoreApplication::setApplicationName("veslink");

  const QScreen* screen = QGuiApplication::primaryScreen();
  set_default_fonts(settings_, screen ? screen->geometry().width() : 1024);
  read_settings(settings_, reg_);
  style_.set_metrics(compute_cell_metrics(settings_.normal_font, settings_.fixed_font));
  colour_sets_.start();

  main_frame_ = std::make_unique<CMainFrame>();
  main_frame_->set_user_message_handler(ids::WM_USER_CLIENT_INIT,
                                        [this] { on_client_init_message(); });
  main_frame_->set_close_handler([this] { return main_close_requested(); });
  main_frame_->set_size_store(
      {[this] { return read_main_window_size(reg_); },
       [this](bool maximised, int w, int h) { write_main_window_size(reg_, maximised, w, h); },
       [this] {
         if (screen_ui_) screen_ui_->fit_main_window();
       }});
  build_menus();
  // The main window stays hidden until the first login dialog ends.
  vestra::events::post_user_message(main_frame_.get(), ids::WM_USER_CLIENT_INIT);
  return true;
}

void ClientApp::on_client_init_message() {
  client_init();
}

void ClientApp::exit_process(int code) {
  state_.exiting = true;
  emit exitRequested(code);
  if (exit_handler_) {
    exit_handler_(code);
  } else {
    QCoreApplication::exit(code);
  }
}

void ClientApp::fail_start(const char* text) {
  vestra::messages::show_notice(kClientCaption, text, vestra::messages::Icon::Warning);
  exit_process(1);
}

void ClientApp::client_init() {
  state_.program_path = words_[0];
  state_.program_directory = program_directory(state_.program_path);

  state_.update_outcome = check_for_update(state_.program_path, reg_, update_hooks_);

  if (!state_.program_directory.empty()) {
    const char* path = std::getenv("PATH");
    const std::string extended = extended_path(path ? path : "", state_.program_directory);
    ::setenv("PATH", extended.c_str(), 1);
  }
  state_.utility_base_directory = "../";

  try {
    session_ = std::make_unique<ClientSession>();
  } catch (const std::bad_alloc&) {
    vestra::messages::show_notice(kClientCaption, "Could not allocate memory for initial window",
                                  vestra::messages::Icon::Warning);
    return exit_process(1);
  }
  if (!init_interpreter(session_->interpreter, reg_)) return exit_process(1);

  const StartChoice choice = classify_command_line(words_);
  if (choice.mode == StartMode::AutoLogin) {
    state_.autologin = load_stored_login(settings_, reg_);
    state_.close_when_disconnected = state_.autologin;
  } else {
    const IniLookup ini =
        read_ini_file(settings_, choice.ini_name, choice.mode == StartMode::ExplicitIni);
    state_.ini_path = ini.ini_path;
    state_.ini_read = ini.ini_read;
  }

  state_.connection_title = connection_title(settings_);
  if (is_tcp_interface(settings_.interface_code) && !settings_.current_host.empty())
    add_to_host_list(settings_, settings_.current_host, reg_);

  state_.serial_events = std::make_unique<SerialEvents>();

  root_window_ = new RootDisplayWindow();
  if (!root_window_) return fail_start("ERROR: Could not initialise display interface!");
  root_window_->hide();

  terminal_ = new TerminalWin(QString::fromLatin1(ids::IDS_TERMINAL_MODE), session_->char_screen,
                              session_->keys);
  if (!terminal_) return fail_start("ERROR: Could not create terminal window!");
  terminal_frame_ = main_frame_->add_work_window(terminal_);
  terminal_->set_colours(style_.colours());
  apply_terminal_font();
  // A new font or colour set reaches the terminal window at once.
  style_listener_ = style_.add_listener([this] {
    if (!terminal_) return;
    apply_terminal_font();
    terminal_->repaint_all();
  });
  terminal_->set_command_handler(ids::ID_CONNECT, [this] { connect_command(); });
  TerminalWin::Hooks hooks;
  hooks.send_byte = [this](unsigned char b) { return session_->interpreter.send_to_host(b); };
  hooks.connected = [this] { return connection_ && connection_->connected(); };
  hooks.gui_mode = [this] { return host_screen_active(); };
  hooks.close_main = [this] {
    QMetaObject::invokeMethod(main_frame_.get(), &QWidget::close, Qt::QueuedConnection);
  };
  hooks.selection_mode = [this](bool on) {
    if (!on) main_frame_->setWindowTitle(QString::fromLocal8Bit(state_.connection_title.c_str()));
  };
  terminal_->set_hooks(std::move(hooks));
  create_screen_ui();

  if (!create_connection()) return;
  wire_interpreter();

  start_dde();

  vestra::events::post_command(terminal_, ids::ID_CONNECT);
  emit startupFinished();
}

bool ClientApp::create_connection() {
  ConnectionUi ui;
  // While host data keeps coming, the windows repaint once per frame.
  frame_pacer_ = std::make_unique<FramePacer>();
  ui.host_data_in = [this](const std::uint8_t* data, std::size_t n) {
    frame_pacer_->data_arrived();
    session_->interpreter.feed(data, n);
  };
  // The keep-alive notice goes to the host as a key of the running wait, so
  // the host application hears from an idle screen over TLS.
  ui.keep_alive_due = [this] {
    KeyQueue& keys = session_->screen.keys;
    if (host_screen_active() && keys.waiting()) keys.push(kKeepAliveCode);
  };
  // A report held up by a launched application: the user may be asked to
  // leave the application (F8 goes to the host as a key of the running wait).
  ui.timer_tick = [this] {
    if (!services_ || !services_->report_bridge) return;
    KeyQueue& keys = session_->screen.keys;
    if (services_->report_bridge->timer_tick(host_screen_active() && keys.waiting()))
      keys.push(kLeaveApplicationCode);
  };
  ui.write_status = [this](std::string_view text) {
    write_status_text(session_->char_screen.current(), text);
  };
  ui.clear_status = [this] { session_->char_screen.current().clear_page(); };
  ui.show_closed = [this] { write_closed_notice(session_->char_screen.current()); };
  ui.refresh_terminal = [this] {
    if (terminal_ && !host_screen_active()) terminal_->refresh();
  };
  ui.post_connect = [this] {
    if (terminal_) vestra::events::post_command(terminal_, ids::ID_CONNECT);
  };
  ui.post_main_close = [this] {
    QMetaObject::invokeMethod(main_frame_.get(), &QWidget::close, Qt::QueuedConnection);
  };
  ui.session_closed = [this] {
    session_->interpreter.session_closed();
    if (terminal_) terminal_->set_enhanced_mode(false);
  };
  ui.show_caret = [this](bool on) {
    if (terminal_) terminal_->set_caret_enabled(on);
  };
  ui.exit_process = [this](int code) { exit_process(code); };
  ui.ask_passphrase = [this] { return ask_certificate_passphrase(main_frame_.get()); };
  ui.run_modem_dialer = [this] {
    ModemDialer dialer(
        main_frame_.get(), settings_.phone_number, settings_.modem_init,
        [this](std::string_view text) { return connection_->host_send_text(text); },
        [this] { return connection_->serial().carrier(); });
    QObject::connect(&connection_->serial(), &SerialTransport::dataArrived, &dialer,
                     [&dialer] { dialer.line_event(false); });
    connection_->state().dialling = true;
    dialer.exec();
    connection_->state().dialling = false;
    return dialer.answered();
  };
  ui.owner = main_frame_.get();
  try {
    connection_ = std::make_unique<ConnectionManager>(settings_, reg_, std::move(ui));
  } catch (const std::bad_alloc&) {
    // Without its buffers the client cannot talk to any host.
    vestra::messages::show_notice(kClientCaption, "Out of memory!",
                                  vestra::messages::Icon::Warning);
    exit_process(1);
    return false;
  }
  connection_->state().close_when_disconnected = state_.close_when_disconnected;
  connection_->state().connection_title = state_.connection_title;
  // Typed bytes go the interpreter's way to the host, so the session trace
  // sees them.
  terminal_->set_byte_sender(
      [this](unsigned char b) { return session_->interpreter.send_to_host(b); });
  return true;
}

bool ClientApp::host_screen_active() const {
  return session_ && session_->interpreter.gui_mode;
}

void ClientApp::apply_terminal_font() {
  const CellMetrics& m = style_.metrics();
  terminal_->set_terminal_font(make_font(settings_.fixed_font), m.terminal_char_width,
                               m.terminal_line_height);
}

void ClientApp::show_terminal_mode() {
  if (terminal_) terminal_->show_terminal();
}

void ClientApp::connect_command() {
  ConnectionState& cs = connection_->state();
  if (cs.connect_pending) return;
  cs.connect_pending = true;
  ++state_.connect_commands;

  if (is_tcp_interface(settings_.interface_code) && settings_.current_host.empty() &&
      settings_.default_host.empty() && settings_.host_list.empty()) {
    CommDialog comm({settings_, *connection_, state_.ini_path, state_.ini_read,
                     [this] { return write_comm_settings(settings_, reg_); }, nullptr},
                    main_frame_.get());
    if (comm.exec() != QDialog::Accepted) {
      cs.connect_pending = false;
      QMetaObject::invokeMethod(main_frame_.get(), &QWidget::close, Qt::QueuedConnection);
      return;
    }
  }

  main_frame_->hide_main_window();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int usable_width = screen ? screen->availableGeometry().width() : 1024;
  LoginDialog::Context context{settings_,
                               login_,
                               *connection_,
                               state_.program_directory,
                               [this] { main_frame_->first_show(); },
                               [this] {
                                 QMetaObject::invokeMethod(main_frame_.get(), &QWidget::close,
                                                           Qt::QueuedConnection);
                               },
                               [](const std::string&) {},
                               [this] { return write_def_username(settings_, reg_); },
                               [this](LoginDialogue* d) { session_->login.set_dialogue(d); }};
  int result;
  {
    LoginDialog dialog(std::move(context), LoginDialog::form_for(usable_width, state_.autologin),
                       main_frame_.get());
    state_.product_name = dialog.product_name();
    result = dialog.exec();
  }
  state_.autologin = false;  // the stored login serves one login only
  state_.last_login_result = result;
  cs.connect_pending = false;
  if (connection_->connected() && cs.connected == -1) cs.connected = 1;
  state_.connection_title =
      cs.connection_title.empty() ? state_.connection_title : cs.connection_title;
  // GUI mode may have begun while the dialog ran: its title wins.
  if (host_screen_active() && screen_ui_)
    screen_ui_->rebuild_title();
  else
    main_frame_->setWindowTitle(QString::fromLocal8Bit(state_.connection_title.c_str()));
  if (result != login_ids::kExit) {
    if (!host_screen_active()) show_terminal_mode();
    main_frame_->first_show();
  } else if (!state_.exiting) {
    // Exit during a connection attempt leaves the client open, unconnected.
    main_frame_->first_show();
  }
}

bool ClientApp::main_close_requested() {
  if (!state_.exiting && connection_ && connection_->connected()) {
    connection_->state().close_when_disconnected = true;
    if (state_.first_close) {
      state_.first_close = false;
      // The host is first backed out of its menus, as far as the top one.
      if (navigation_) {
        MenuTrees& trees = navigation_->trees();
        if (MenuTreeNode* root = trees.main_tree().root.get()) trees.navigate_to(*root);
      }
      if (host_screen_active()) {
        // A running input wait takes the close as F8's code: the host
        // application ends itself and then closes the connection.
        KeyQueue& keys = session_->screen.keys;
        if (keys.mode() & wait_mode::kWindowClicks) {
          keys.push(kCloseRequestCode);
          return false;
        }
      } else {
        // At a shell prompt this logs out; the host then closes the connection
        // and the client ends.
        terminal_close_requested();
        return false;
      }
    }
    const bool ask =
        settings_.confirm_close && (host_screen_active() || terminal_->enhanced_mode());
    if (ask) {
      vestra::messages::Request r;
      r.owner = main_frame_.get();
      r.caption = kClientCaption;
      r.text = "You should log out before you exit the Thin Client!\nReally Exit?";
      r.icon = vestra::messages::Icon::Question;
      r.buttons = vestra::messages::Buttons::YesNo;
      r.preselected = vestra::messages::Answer::No;
      if (vestra::messages::show_message(r) != vestra::messages::Answer::Yes) return false;
    }
  }
  main_frame_->hide_main_window();
  if (!state_.exiting && connection_ && connection_->connected()) connection_->close_connection();
  save_bar_state();
  if (!state_.exiting) exit_process(0);
  return true;
}

void ClientApp::save_bar_state() {
  // The bars' own shown state: the main window itself is hidden by now.
  if (!screen_ui_) return;
  FrameBars& bars = screen_ui_->bars();
  write_bar_state(reg_, bars.toolbar() && !bars.toolbar()->isHidden(),
                  !bars.status_bar()->isHidden());
}

void ClientApp::terminal_close_requested() {
  // WM_CLOSE to the terminal window: it refuses in GUI mode, logs a shell
  // out, asks an enhanced-mode program to end, or closes an idle client.
  if (terminal_) terminal_->request_close();
}

void ClientApp::build_menus() {
  // Outside GUI mode Copy and Paste are the terminal window's; in GUI mode
  // the Edit commands act on the edit being input, and Copy Field arms the
  // next click on a field, while the current host window can be seen.
  auto window_up = [this] {
    if (!host_screen_active()) return false;
    ScreenWindow* w = session_->screen.current_window();
    return w && w->has_native() && !w->hidden();
  };
  auto copy_enabled = [this, window_up] { return !host_screen_active() || window_up(); };
  using Edit = QtFieldUi::EditCommand;
  // `command` on the edit being input in GUI mode, else the terminal's own.
  auto edit = [this](Edit command, void (TerminalWin::*in_terminal)()) {
    return [this, command, in_terminal] {
      if (host_screen_active()) {
        if (field_ui_) field_ui_->edit_command(command);
      } else if (terminal_ && in_terminal) {
        (terminal_->*in_terminal)();
      }
    };
  };
  add_main_menus(
      *this, *main_frame_,
      {{kEditUndo, "&Undo\tCtrl+Z", edit(Edit::Undo, nullptr),
        [this] { return host_screen_active() && field_ui_ && field_ui_->edit_input_running(); }},
       {0, {}, {}, {}},
       {kEditCut, "Cu&t\tCtrl+X", edit(Edit::Cut, nullptr), window_up},
       {kEditCopy, "&Copy\tCtrl+C", edit(Edit::Copy, &TerminalWin::start_selection), copy_enabled},
       {kCopyField, "Copy &Field",
        [this] {
          if (field_ui_ && host_screen_active()) field_ui_->arm_copy_field();
        },
        window_up},
       {kEditPaste, "&Paste\tCtrl+V", edit(Edit::Paste, &TerminalWin::paste), copy_enabled}});
}

void ClientApp::disconnect_command() {
  if (!connection_ || !connection_->connected()) return;
  if (settings_.confirm_close && (terminal_->enhanced_mode() || host_screen_active())) {
    vestra::messages::Request r;
    r.caption = kClientCaption;
    r.text = "You should log out before you disconnect!\nReally disconnect?";
    r.icon = vestra::messages::Icon::Question;
    r.buttons = vestra::messages::Buttons::YesNo;
    r.preselected = vestra::messages::Answer::No;
    if (vestra::messages::show_message(r) != vestra::messages::Answer::Yes) return;
  }
  connection_->close_connection();
}

void ClientApp::communications_command() {
  CommDialog comm({settings_, *connection_, state_.ini_path, state_.ini_read,
                   [this] { return write_comm_settings(settings_, reg_); },
                   [this] {
                     if (terminal_) vestra::events::post_command(terminal_, ids::ID_CONNECT);
                   }},
                  main_frame_.get());
  comm.exec();
}

void ClientApp::start_dde() {
  Interpreter& in = session_->interpreter;
  ScreenModel& model = session_->screen;
  QDBusConnection bus = QDBusConnection::sessionBus();
  dde_transport_ = std::make_unique<DBusDdeTransport>(bus);
  services_->dde.set_transport(dde_transport_.get());
  LaunchHooks hooks;
  hooks.accepting = [this, &in, &model] {
    return connection_ && connection_->connected() && in.gui_mode && in.programs.level() >= 2 &&
           model.keys.waiting();
  };
  hooks.wait_running = [&model] { return model.keys.waiting(); };
  hooks.queue_code = [&model](std::int16_t code) { model.keys.push(code); };
  dde_launches_ = std::make_unique<DdeLaunchServer>(in, std::move(hooks));
  if (!register_dde_service(bus, kDdeServiceName, state_.dde_error)) {
    std::fprintf(stderr, "veslink: DDE service not available: %s\n", state_.dde_error.c_str());
    return;
  }
  dde_server_ = std::make_unique<DBusDdeServer>(*dde_launches_);
  if (!dde_server_->export_on(bus)) {
    state_.dde_error = "the topic's object cannot be exported";
    std::fprintf(stderr, "veslink: DDE service not available: %s\n", state_.dde_error.c_str());
  }
}

void ClientApp::stop_dde() {
  // The conversations close first, then the service goes from the bus.
  if (services_) services_->dde.close_all();
  if (dde_server_) {
    dde_server_->withdraw();
    QDBusConnection::sessionBus().interface()->unregisterService(
        QString::fromStdString(dde_bus_name(kDdeServiceName)));
  }
  dde_server_.reset();
  dde_launches_.reset();
  if (services_) services_->dde.set_transport(nullptr);
  dde_transport_.reset();
}

void ClientApp::slave_printing_command() {
  SlavePrintDialog dialog({settings_, spooler_->queues(),
                           [this] {
                             if (print_job_ && (print_job_->open() || print_job_->close_pending()))
                               print_job_->close_now();
                           },
                           [this] { return write_slave_settings(settings_, reg_); }},
                          main_frame_.get());
  dialog.exec();
}

void ClientApp::resequence_server_command() {
  if (session_) resequence_server(session_->interpreter);
}

void ClientApp::send_interrupt_command() {
  if (session_) send_interrupt(session_->interpreter);
}

namespace {
// The input requests are WM_USER + 0 to WM_USER + 4, one per kind.
constexpr int kLastInputRequestMessage = static_cast<int>(InputRequest::Kind::ButtonChoice);
}  // namespace

void ClientApp::create_screen_ui() {
  QtScreenHooks h;
  h.first_show = [this] { main_frame_->first_show(); };
  h.terminal_visible = [this] { return terminal_frame_ && terminal_frame_->isVisible(); };
  h.hide_terminal = [this] {
    if (terminal_) terminal_->hide_terminal();
  };
  h.focus_terminal = [this] {
    if (terminal_) terminal_->setFocus();
  };
  h.recompute_cell_metrics = [this] {
    style_.set_metrics(compute_cell_metrics(settings_.normal_font, settings_.fixed_font));
  };
  h.program_directory = [this] { return state_.program_directory; };
  h.host = [this] { return settings_.current_host; };
  h.starts_maximised = [this] {
    return read_main_window_size(reg_).kind == SavedMainSize::Kind::Maximised;
  };
  h.commands = {
      [this](int id) { return main_frame_->command_enabled(id); },
      [this](int id) { main_frame_->run_command(id); },
      [this] { return connection_pane_text(settings_.interface_code, settings_.current_host); }};
  h.mail_pane = settings_.mail_notify;
  h.data_area_changed = [this](const std::string& name) { colour_sets_.set_data_area(name); };
  h.tree_width = [this] { return navigation_ ? navigation_->tree_width() : 0; };
  ScreenModel& model = session_->screen;
  screen_ui_ = std::make_unique<QtScreenUi>(model, *main_frame_, *main_frame_->work_area(), reg_,
                                            style_, std::move(h));
  model.set_registry(&reg_);
  model.set_ui(screen_ui_.get());
  // The bars as the user left them at the last exit.
  const SavedBars bars = read_bar_state(reg_);
  if (bars.toolbar) model.frame.toolbar_shown = *bars.toolbar;
  if (bars.status_bar) model.frame.status_bar_shown = *bars.status_bar;
  screen_ui_->bars().apply(model.frame);

  // The fields' controls, and the input waits: each request is a private
  // message posted to the terminal window, and runs as a nested event loop
  // that ends when the user's key, click or choice reaches the key queue.
  QtFieldHooks fh;
  fh.screen_font = [this] { return make_font(settings_.normal_font); };
  fh.terminal_font = [this] { return make_font(settings_.fixed_font); };
  fh.main_window = [this] { return static_cast<QWidget*>(main_frame_.get()); };
  fh.navigation_bar = [this] { return settings_.navigation_control; };
  // Named pictures (file items) come through the picture store, where the
  // host's pushed images wait; inline data is decoded where it is shown.
  fh.pictures = [this](const ContentsItem& item) {
    if (item.kind != ItemKind::File) return LoadedPicture{load_picture(item), nullptr};
    PictureStore::Lease lease = pictures_->load(item.value);
    QImage image = image_of(lease.get());
    return LoadedPicture{std::move(image), std::move(lease)};
  };
  field_ui_ = std::make_unique<QtFieldUi>(model.fields(), style_, std::move(fh));
  FieldLayer& fields = model.fields();
  fields.set_ui(field_ui_.get());

  // The data grids: their layer on the model, their windows on Qt.
  grid_layer_ = std::make_unique<GridLayer>(model);
  grid_layer_->set_registry(&reg_);
  QtGridHooks gh;
  gh.screen_font = [this] { return make_font(settings_.normal_font); };
  gh.navigation_bar = [this] { return settings_.navigation_control; };
  gh.take_copy_mode = [this] { return field_ui_ && field_ui_->take_copy_field(); };
  gh.main_window = [this] { return static_cast<QWidget*>(main_frame_.get()); };
  gh.send_interrupt = [this] { send_interrupt_command(); };
  gh.protocol_level = [this] { return session_->interpreter.programs.level(); };
  grid_ui_ = std::make_unique<QtGridUi>(*grid_layer_, style_, std::move(gh));
  grid_layer_->set_ui(grid_ui_.get());
  // Named views of the windows with a grid.
  views_ = std::make_unique<ScreenViews>(*grid_layer_);
  views_->ask_name = [this](const std::string& current) -> std::optional<std::string> {
    SaveScreenViewDlg dialog(current, main_frame_.get());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.name();
  };
  views_->title_changed = [this](ScreenWindow& w) {
    QWidget* view = QtScreenUi::view_of(w);
    for (QWidget* p = view; p; p = p->parentWidget())
      if (auto* frame = qobject_cast<QMdiSubWindow*>(p)) {
        frame->setWindowTitle(QString::fromLocal8Bit(views_->title_of(w).c_str()));
        break;
      }
  };
  views_->store_frame_size = [this](ScreenWindow& w, const std::string& key) {
    QWidget* view = QtScreenUi::view_of(w);
    for (QWidget* p = view; p; p = p->parentWidget())
      if (auto* frame = qobject_cast<QMdiSubWindow*>(p)) {
        const std::string size =
            std::to_string(frame->width()) + "/" + std::to_string(frame->height());
        (void)reg_.set_string(vestra::registry::Hive::CurrentUser, key, "WindowSize", size);
        break;
      }
  };
  views_->apply_frame_size = [](ScreenWindow& w, SavedSize size) {
    if (VestraMDIWin* frame = QtScreenUi::frame_of(w))
      frame->take_view_size(QSize(size.width, size.height));
  };
  add_view_menus(main_frame_->menuBar(), model, *grid_layer_, *views_,
                 [this] { return host_screen_active(); },
                 {[this] { return navigation_ && navigation_->browser_commands_enabled(); },
                  [this](int id) { main_frame_->run_command(id); }});
  model.services.progress_window = [this](int kind) {
    if (grid_ui_) grid_ui_->progress(kind);
  };
  fields.wait_for_events = [&model] { return wait_for_key_event(model.keys); };
  // The menu trees and the browser pane; the main tree's frame is sized
  // and stays hidden until a menu takes input.
  navigation_ = std::make_unique<NavigationUi>(model, *main_frame_->work_area(), *pictures_, reg_);
  navigation_->layout_changed = [this] {
    if (screen_ui_) screen_ui_->fit_main_window();
  };
  navigation_->activate_terminal = [this] {
    if (!terminal_ || !terminal_frame_) return;
    main_frame_->work_area()->setActiveSubWindow(terminal_frame_);
    terminal_->setFocus(Qt::OtherFocusReason);
    terminal_->update();
  };
  const QScreen* screen = QGuiApplication::primaryScreen();
  navigation_->size_main_frame(screen ? screen->geometry().width() : 1024);
  // The empty work area: the logo beside the program (else the built-in
  // one) and the host's picture while a menu tree is shown, hidden by any
  // shown window and by the host's page.
  WorkAreaWin::Sources area;
  area.windows_shown = [this] {
    return (terminal_frame_ && terminal_frame_->isVisible()) ||
           (session_ && session_->screen.visible_count() > 0);
  };
  area.logo = [this] {
    if (!state_.program_directory.empty())
      logo_picture_ = pictures_->load(state_.program_directory + "/logo.bmp");
    const QImage picture = image_of(logo_picture_.get());
    return picture.isNull() ? product_logo() : picture;
  };
  tie_work_area(*main_frame_->work_area(), *navigation_, std::move(area));
  // Without a terminal window the layer runs each request at once.
  if (terminal_) {
    fields.post_request = [this](int message) {
      if (terminal_) vestra::events::post_user_message(terminal_, message);
    };
    for (int message = 0; message <= kLastInputRequestMessage; ++message)
      terminal_->set_user_message_handler(message, [&fields] { fields.run_requests(); });
  }
}

void ClientApp::release_screen_ui() {
  if (!screen_ui_) return;
  // The host windows go while their widgets still can.
  ScreenModel& model = session_->screen;
  session_->interpreter.programs.clear();
  model.destroy_caret();
  FieldLayer& fields = model.fields();
  fields.cancel_requests();
  fields.post_request = nullptr;
  fields.wait_for_events = nullptr;
  fields.set_ui(nullptr);
  // The grids went with the programs; their routes go with their layer.
  fields.grid = {};
  navigation_.reset();
  model.services.send_grid_view = nullptr;
  model.services.progress_window = nullptr;
  grid_ui_.reset();
  views_.reset();
  grid_layer_.reset();
  field_ui_.reset();
  model.set_ui(nullptr);
  model.set_registry(nullptr);
  screen_ui_.reset();
}

void ClientApp::wire_interpreter() {
  Interpreter& in = session_->interpreter;
  ScreenModel& model = session_->screen;
  InterpreterUi& ui = in.ui;
  ui.login = &session_->login;
  ui.send_byte = [this](std::uint8_t b) { return connection_ && connection_->host_send_byte(b); };
  ui.bell = [] { QApplication::beep(); };
  ui.refresh = [this] {
    if (terminal_ && !host_screen_active()) terminal_->refresh();
  };
  ui.columns_changed = [this](int) {
    if (terminal_) terminal_->columns_changed();
  };
  ui.cursor_visible = [this](bool on) {
    if (terminal_) terminal_->set_cursor_visible(on);
  };
  ui.enhanced_mode = [this](bool on) {
    if (terminal_) terminal_->set_enhanced_mode(on);
  };
  ui.gui_mode_entered = [this] {
    if (screen_ui_) screen_ui_->rebuild_title();
    // The terminal window gives way when host windows share the work area.
    if (terminal_ && main_frame_->work_area()->subWindowList().size() > 1)
      terminal_->hide_terminal();
  };
  ui.gui_mode_left = [this, &model] {
    model.gui_mode_left();
    show_terminal_mode();
    if (screen_ui_) screen_ui_->rebuild_title();
  };
  ui.empty_key_queue = [&model] { model.keys.clear(); };
  // Input waits arm the keep-alive (telnet over TLS with an interval set).
  model.keys.wait_changed = [this](bool waiting) {
    if (!connection_) return;
    if (waiting)
      connection_->arm_keep_alive();
    else
      connection_->disarm_keep_alive();
  };
  // Input requests are private messages posted to the terminal window; a
  // wait that runs ends with the abandoned code.
  ui.cancel_input_requests = [this, &model] {
    model.fields().cancel_requests();
    if (terminal_)
      QCoreApplication::removePostedEvents(terminal_, vestra::events::UserMessageEvent::type());
  };
  ui.tcp_transport = [this] { return is_tcp_interface(settings_.interface_code); };
  ui.local_address = [this] {
    const int fd = connection_ ? connection_->socket_fd() : -1;
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) != 0 ||
        own.sin_family != AF_INET)
      return std::string();
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &own.sin_addr, text, sizeof text);
    return std::string(text);
  };
  ui.mail_notify = [this] { return settings_.mail_notify; };
  ui.fatal = [this] {
    if (connection_ && connection_->connected()) connection_->close_connection();
    exit_process(1);
  };
  ui.later = [](std::function<void()> call) {
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
  };
  screen_commands::install(in.routes, model);
  services_ = std::make_unique<LocalServices>(reg_);
  services_->utility_base_directory = state_.utility_base_directory;
  if (!state_.program_directory.empty()) {
    std::string dir = state_.program_directory;
    while (dir.size() > 1 && dir.back() == '/')
      dir.pop_back();
    const std::size_t slash = dir.rfind('/');
    if (slash != std::string::npos) services_->installation_directory = dir.substr(0, slash + 1);
  }
  program_waits_ = std::make_unique<QtProgramWaits>([this] {
    if (!main_frame_) return;
    main_frame_->raise();
    main_frame_->activateWindow();
  });
  services_->waits = program_waits_.get();
  // A host print of a report without a printer goes to the slave print
  // queue when slave printing goes to a queue.
  services_->slave_print_queue = [this] {
    return settings_.slave_type == kSlavePrinter ? settings_.slave_name : std::string();
  };
  model.services.start_local_utility = [this] {
    start_local_utility(services_->utility_base_directory,
                        static_cast<unsigned long long>(main_frame_->winId()), *program_waits_);
  };
  if (grid_layer_) grid_layer_->install();
  service_commands::install(in.routes, *services_);
  navigation_commands::install(in.routes, *pictures_);
  job_timer_ = std::make_unique<QtJobTimer>();
  print_job_ = std::make_unique<SlavePrintJob>(settings_, spooler_.get(), job_timer_.get());
  in.printing.set_sink(print_job_.get());
}

void ClientApp::unwire_interpreter() {
  // The session goes after the windows and the connection: until then
  // nothing of it may call back here.
  if (!session_) return;
  Interpreter& in = session_->interpreter;
  in.ui = InterpreterUi{};
  session_->screen.keys.wait_changed = nullptr;
  in.printing.set_sink(nullptr);
  print_job_.reset();
}

bool ClientApp::new_session_enabled(std::int64_t now) const {
  return new_session_.enabled(connection_ && connection_->connected(), settings_.interface_code,
                              now);
}

void ClientApp::new_session(std::int64_t now) {
  if (!new_session_enabled(now)) return;
  new_session_.run(login_, settings_.current_host, settings_.interface_code, reg_, now, &settings_);
}

}  // namespace veslink
