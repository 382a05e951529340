// The viewer window's commands, widgets and close.
#include "viewer/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "platform/events/posted_events.h"
#include "platform/messages/message_box.h"
#include "viewer/app/goto_dialog.h"
#include "viewer/app/page_box.h"
#include "viewer/app/report_view.h"
#include "viewer/app/viewer_ids.h"
#include "viewer/app/viewer_session.h"
#include "viewer/app/window_placement.h"
#include "viewer/excel/excel_command.h"
#include "viewer/print/print_commands.h"
#include "viewer/print/print_ids.h"
#include "viewer/tools/live_request.h"
#include "viewer/tools/report_tools.h"

namespace repscope::app {

using vestra::messages::Answer;
using vestra::messages::Buttons;
using vestra::messages::Icon;

// The order matters. The menus must exist before the toolbars reuse their actions. The toolbars
// create page_box_, which the status bar reads. tools_ must exist before excel_'s hooks and the
// final update_command_states use it.
CMainFrame::CMainFrame(ViewerSession& session, vestra::registry::Registry& registry)
    : session_(session), registry_(registry) {
  setObjectName(QString::number(ids::IDR_MAINFRAME));
  const ReportAttributes& a = session_.attributes();
  const QString title = QString::fromStdString(a.title.empty() ? a.base_name : a.title);
  setWindowTitle(title + " - " + ids::kDocumentString);
  view_ = new CMfcieView(session_, this);
  setCentralWidget(view_);
  print_ = std::make_unique<print::PrintCommands>(registry_, session_.attributes(),
                                                  session_.report(), this);
  // panes_ are only filled by build_status_bar a few lines below. This hook reads panes_[0] when
  // it is called, not now, so it must not fire before then.
  print_->progress = [this](const QString& text) { panes_[0]->setText(text); };
  print_->changed = [this] { update_command_states(); };
  // build_status_bar calls update_status while tools_ is still null; update_status checks for
  // that.
  build_menus();
  build_toolbars();
  build_status_bar();
  tools::ToolHooks hooks;
  hooks.status = [this](const std::string& text) {
    panes_[0]->setText(QString::fromStdString(text));
    // The label is painted at once, so the text is seen even when the work that follows keeps the
    // event loop busy.
    panes_[0]->repaint();
  };
  hooks.show_search_page = [this](const std::string& html, int page) {
    page_box_->set_page(page);
    view_->navigate(html);
    update_status();
  };
  hooks.search_window_changed = [this](bool open) {
    search_open_ = open;
    update_command_states();
    // Back to the page, not to the page box, whose edit would take the
    // letter keys of the commands.
    if (!open) view_->setFocus();
  };
  hooks.current_page = [this] { return page_box_->page(); };
  hooks.pending_changed = [this] { update_command_states(); };
  hooks.show_live_page = [this](const tools::Delivery& delivery) { show_live_page(delivery); };
  hooks.delivered_elsewhere = [this](int operation,
                                     const std::optional<tools::Delivery>& delivery) {
    // Without a delivery, print_ is told of the operation with an empty file name.
    print_->live_delivered(operation, delivery ? delivery->file : std::string());
  };
  // Settings that cannot be read are asked for again, and their failure
  // shown, when the user starts an export.
  hooks.report_settings = [this](const tools::Delivery& delivery) {
    // excel_ is only created below. This hook dereferences it when settings arrive, so none may
    // arrive before the constructor has finished.
    static_cast<void>(excel_->take_report_settings(delivery.file));
  };
  tools_ = new tools::ReportTools(
      tools::ReportFiles{session_.report(), session_.stylesheet(), session_.key(), a.work_dir,
                         a.base_name, a.title, a.image_location},
      this, std::move(hooks));
  // print_'s live requests go through tools_. It asks tools_ whether an operation is pending,
  // posts page ranges, and asks the view whether the first page is still awaited.
  print_->live.pending = [this] { return tools_->pending(); };
  print_->live.post_pages = [this](int from, int to, int operation, const std::string& progress) {
    return tools_->request(tools::get_pages_request(from, to), operation, progress);
  };
  print_->live.post_failed = [this] { return tools_->post_failed(); };
  print_->live.first_page_awaited = [this] { return view_->awaiting_first_page(); };
  excel_ = std::make_unique<excel::ExcelExportCommand>(
      registry_,
      // A live report's work files carry no process tag.
      excel::ExcelReport{
          session_.report(), session_.stylesheet(), a.work_dir, a.base_name,
          a.live ? std::string() : std::to_string(QCoreApplication::applicationPid()), a.title},
      this);
  excel_->live_request = [this](int from, int to, int operation, const std::string& progress,
                                tools::LiveFinisher finisher) {
    return tools_->request_pages(from, to, operation, progress, std::move(finisher));
  };
  // Busy is any pending value other than kNoOperation.
  excel_->live_busy = [this] { return tools_->pending() != tools::kNoOperation; };
  excel_->status = [this](const std::string& text) {
    panes_[0]->setText(QString::fromStdString(text));
  };
  excel_->changed = [this] { update_command_states(); };
  // Sets the page box range from the pages known at start, before the first command states are
  // worked out.
  widen_range(session_.report().known_pages);
  update_command_states();
}

CMainFrame::~CMainFrame() = default;

// Null for a command never added. build_menus dereferences the result directly, so it may only ask
// for ids already registered.
QAction* CMainFrame::action(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

// The command id is kept in the action's data. The map is keyed by id, so adding the same id twice
// leaves only the later action reachable through action().
QAction* CMainFrame::add_command(int command, const QString& text, const QKeySequence& key,
                                 const QString& label) {
  auto* a = new QAction(text, this);
  a->setData(command);
  if (!key.isEmpty()) a->setShortcut(key);
  if (!label.isEmpty()) a->setIconText(label);
  connect(a, &QAction::triggered, this, [this, command] { run_command(command); });
  actions_[command] = a;
  addAction(a);  // accelerators work without the menu open
  return a;
}

void CMainFrame::build_menus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(
      add_command(ids::ID_FILE_SAVE_AS, "Save &As...", QKeySequence("A"), ids::IDS_SAVE));
  // Print and Previous share the letter P in the key table; the letter moves
  // through the report, and printing keeps the usual Ctrl+P.
  file->addAction(
      add_command(ids::ID_FILE_PRINT, "&Print", QKeySequence("Ctrl+P"), ids::IDS_PRINT));
  file->addAction(add_command(ids::ID_FILE_PRINT_PREVIEW, "Print Pre&view..."));
  file->addAction(add_command(print::ids::ID_FILE_SAVE_AS_PDF, "Save as P&DF..."));
  file->addSeparator();
  file->addAction(add_command(ids::ID_MAIL, "&Mail", QKeySequence("M"), ids::IDS_MAIL));
  file->addAction(add_command(ids::ID_EXCEL, "&Excel", QKeySequence("E"), ids::IDS_EXCEL));
  file->addSeparator();
  file->addAction(add_command(ids::ID_CLOSE, "&Close", QKeySequence(Qt::Key_Escape)));
  // Home is a second Close with no menu entry. It works only because add_command also adds the
  // action to the window.
  add_command(ids::ID_CLOSE_HOME, "Close", QKeySequence(Qt::Key_Home));

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->addAction(add_command(ids::ID_EDIT_COPY, "&Copy", QKeySequence("C"), ids::IDS_COPY));
  edit->addAction(add_command(ids::ID_DELETE, "&Delete", QKeySequence("D"), ids::IDS_DELETE));
  edit->addSeparator();
  edit->addAction(add_command(ids::ID_SEARCH, "&Search...", QKeySequence("Ctrl+F")));
  // F3 and Shift+F3 search on from the report as well as from the search
  // window, as in other viewers.
  add_command(ids::ID_SEARCH_NEXT, "Find Next", QKeySequence(Qt::Key_F3));
  add_command(ids::ID_SEARCH_PREVIOUS, "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3));

  QMenu* go = menuBar()->addMenu("&Go");
  go->addAction(add_command(ids::ID_PREVIOUS, "&Previous", QKeySequence("P"), ids::IDS_PREV));
  go->addAction(add_command(ids::ID_NEXT, "&Next", QKeySequence("N"), ids::IDS_NEXT));
  go->addAction(add_command(ids::ID_START_PAGE, "&Start page", QKeySequence("S"), ids::IDS_FIRST));
  go->addAction(add_command(ids::ID_LAST_PAGE, "&Last page", QKeySequence("L"), ids::IDS_LAST));
  go->addAction(add_command(ids::ID_GOTO, "&Go To...", QKeySequence("G")));
  go->addSeparator();
  go->addAction(
      add_command(ids::ID_REFRESH, "&Refresh", QKeySequence(Qt::Key_F5), ids::IDS_REFRESH));

  QMenu* view = menuBar()->addMenu("&View");
  QMenu* zoom = view->addMenu("&Zoom");
  QAction* width = add_command(ids::ID_PAGE_WIDTH, "Page &Width");
  width->setCheckable(true);
  zoom->addAction(width);
  zoom->addAction(add_command(ids::ID_ZOOM_DEFAULT, "&Default"));
  zoom->addSeparator();
  // Makes 21 checkable actions, 50% to 150% in steps of 5. run_command turns an id back into a
  // percent as 50 + (id - ID_ZOOM_50) * 5, so ID_ZOOM_50 + 3 gives 65%.
  for (int percent = 50; percent <= 150; percent += 5) {
    QAction* a = add_command(ids::zoom_command(percent), QString("%1%").arg(percent));
    a->setCheckable(true);
    zoom->addAction(a);
  }
  QAction* hold = add_command(ids::ID_HOLD_HEADING, "&Hold Heading", QKeySequence("H"));
  hold->setCheckable(true);
  view->addAction(hold);
  // The checks and enabled states are brought up to date each time either menu opens.
  connect(view, &QMenu::aboutToShow, this, &CMainFrame::update_command_states);
  connect(zoom, &QMenu::aboutToShow, this, &CMainFrame::update_command_states);

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(add_command(ids::ID_APP_ABOUT, "&About VESTRA Report Viewer..."));

  // The theme's icon is used where one exists, else the style's standard icon. The navigation and
  // refresh icons always come from the style.
  QStyle* s = style();
  action(ids::ID_EDIT_COPY)
      ->setIcon(QIcon::fromTheme("edit-copy", s->standardIcon(QStyle::SP_FileIcon)));
  action(ids::ID_FILE_PRINT)
      ->setIcon(QIcon::fromTheme("document-print", s->standardIcon(QStyle::SP_ComputerIcon)));
  action(ids::ID_FILE_SAVE_AS)
      ->setIcon(QIcon::fromTheme("document-save", s->standardIcon(QStyle::SP_DialogSaveButton)));
  action(ids::ID_DELETE)
      ->setIcon(QIcon::fromTheme("edit-delete", s->standardIcon(QStyle::SP_TrashIcon)));
  action(ids::ID_START_PAGE)->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
  action(ids::ID_PREVIOUS)->setIcon(s->standardIcon(QStyle::SP_ArrowLeft));
  action(ids::ID_NEXT)->setIcon(s->standardIcon(QStyle::SP_ArrowRight));
  action(ids::ID_LAST_PAGE)->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
  action(ids::ID_REFRESH)->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
  action(ids::ID_MAIL)
      ->setIcon(QIcon::fromTheme("mail-send", s->standardIcon(QStyle::SP_MessageBoxInformation)));
  action(ids::ID_EXCEL)
      ->setIcon(
          QIcon::fromTheme("x-office-spreadsheet", s->standardIcon(QStyle::SP_FileDialogListView)));
}

void CMainFrame::build_toolbars() {
  // Each band is its own toolbar with text under a 22-pixel icon. The name doubles as its object
  // name.
  auto band = [this](const char* name) {
    QToolBar* bar = addToolBar(name);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    return bar;
  };
  QToolBar* edit = band("Band1");
  edit->addAction(action(ids::ID_EDIT_COPY));
  edit->addSeparator();
  edit->addAction(action(ids::ID_FILE_PRINT));
  edit->addAction(action(ids::ID_FILE_SAVE_AS));
  edit->addSeparator();
  edit->addAction(action(ids::ID_DELETE));
  QToolBar* back = band("Band2");
  back->addAction(action(ids::ID_START_PAGE));
  back->addAction(action(ids::ID_PREVIOUS));
  QToolBar* number = band("Band3");
  // page_box_ exists from here on. build_status_bar's update_status and widen_range read it.
  page_box_ = new PageNumberBox(number);
  number->addWidget(page_box_);
  QToolBar* forward = band("Band4");
  forward->addAction(action(ids::ID_NEXT));
  forward->addAction(action(ids::ID_LAST_PAGE));
  QToolBar* more = band("Band5");
  more->addAction(action(ids::ID_REFRESH));
  more->addAction(action(ids::ID_MAIL));
  more->addAction(action(ids::ID_EXCEL));

  connect(page_box_, &PageNumberBox::enterPressed, this, &CMainFrame::on_page_enter);
  connect(page_box_, &PageNumberBox::upDownReleased, this, &CMainFrame::on_updown_released);
}

void CMainFrame::build_status_bar() {
  // Pane 0 stretches and carries messages. Panes 1 to 3 are permanent on the right: the stylesheet
  // kind, the report title, and the page counter.
  for (int i = 0; i < 4; ++i) {
    panes_[i] = new QLabel(this);
    panes_[i]->setObjectName(QString("pane%1").arg(i));
  }
  panes_[1]->setMinimumWidth(40);
  panes_[3]->setMinimumWidth(200);
  panes_[3]->setText("Page Number");
  statusBar()->addWidget(panes_[0], 1);
  statusBar()->addPermanentWidget(panes_[1]);
  statusBar()->addPermanentWidget(panes_[2]);
  statusBar()->addPermanentWidget(panes_[3]);
  panes_[2]->setText(QString::fromStdString(session_.attributes().title));
  update_status();
}

void CMainFrame::show_error(const std::string& text) {
  vestra::messages::show_notice(ids::kCaption, text, Icon::Error, this);
}

// The upper bound only grows, unless it is still 1 or less. Example: an upper bound of 10 with 8
// known pages stays at 10. An upper bound of 1 with 0 known pages becomes 1..1, never 1..0.
void CMainFrame::widen_range(int known_pages) {
  if (known_pages > page_box_->upper() || page_box_->upper() <= 1) {
    page_box_->set_range(1, known_pages < 1 ? 1 : known_pages);
  }
}

// Builds, for example, "Page: 1,234 of 2000+". The box's text keeps its thousands separators, and
// the "+" marks a report that is not finished yet.
void CMainFrame::update_status(const QString& extra) {
  const report::OpenReport& report = session_.report();
  QString text = QString("Page: %1 of %2").arg(page_box_->text()).arg(report.known_pages);
  if (!report.finished) text += "+";
  if (!extra.isEmpty()) text += "  " + extra;
  panes_[3]->setText(text);
  // A live operation's progress text stays until its reply has come.
  if (!tools_ || tools_->pending() == 0) {
    panes_[0]->setText(report.finished ? "Done" : "Spooling report");
  }
  const report::StylesheetKind kind = session_.stylesheet().header().kind;
  // Set once: after the kind is first known, later calls leave pane 1 alone.
  if (!kind_shown_ && kind != report::StylesheetKind::Unknown) {
    panes_[1]->setText(report::kind_name(kind));
    kind_shown_ = true;
  }
}

// Dereferences tools_ and print_ directly, so it may run only once the constructor has created
// them.
void CMainFrame::update_command_states() {
  const report::OpenReport& report = session_.report();
  const report::DerivedStylesheet& s = session_.stylesheet();
  action(ids::ID_EXCEL)->setEnabled(excel_ && excel_->enabled());
  const bool idle = tools_->pending() == 0;
  action(ids::ID_FILE_SAVE_AS)->setEnabled(idle);
  action(ids::ID_MAIL)->setEnabled(idle);
  action(ids::ID_SEARCH)->setEnabled(true);
  // The search page is made with the stylesheet of the moment: zoom, hold
  // heading and printing wait until the search window is closed.
  action(ids::ID_FILE_PRINT)->setEnabled(print_->print_enabled() && !search_open_);
  action(ids::ID_FILE_PRINT_PREVIEW)->setEnabled(print_->preview_enabled() && !search_open_);
  action(print::ids::ID_FILE_SAVE_AS_PDF)->setEnabled(print_->print_enabled() && !search_open_);
  // Zoom, page width and hold heading need a finished report and a closed search window.
  const bool zoom_ok = report.finished && !search_open_;
  for (int percent = 50; percent <= 150; percent += 5) {
    QAction* a = action(ids::zoom_command(percent));
    a->setEnabled(zoom_ok);
    // A held heading unchecks every zoom entry. Page width counts as zoom 200, so no percent entry
    // is checked then.
    a->setChecked(!s.hold_heading() && s.current_zoom() == percent);
  }
  action(ids::ID_PAGE_WIDTH)->setEnabled(zoom_ok);
  action(ids::ID_PAGE_WIDTH)->setChecked(!s.hold_heading() && s.current_zoom() == 200);
  // Default is held back only by the search window.
  action(ids::ID_ZOOM_DEFAULT)->setEnabled(!search_open_);
  action(ids::ID_HOLD_HEADING)->setEnabled(zoom_ok);
  action(ids::ID_HOLD_HEADING)->setChecked(s.hold_heading());
}

// Commands posted as CommandEvents, such as from outside the window, run through the same path as
// the menus.
bool CMainFrame::event(QEvent* e) {
  if (e->type() == vestra::events::CommandEvent::type()) {
    run_command(static_cast<vestra::events::CommandEvent*>(e)->command_id());
    return true;
  }
  return QMainWindow::event(e);
}

void CMainFrame::run_command(int command) {
  QAction* a = action(command);
  // A disabled action's command is dropped, whether it came from an accelerator or from a posted
  // event.
  if (a && !a->isEnabled()) return;
  switch (command) {
    case ids::ID_PREVIOUS:
    case ids::ID_NEXT:
    case ids::ID_START_PAGE:
    case ids::ID_LAST_PAGE:
    case ids::ID_REFRESH: {
      // page_for gives no target when the move is not possible, and then nothing is shown.
      auto target = ViewerSession::page_for(command, page_box_->page(), page_box_->upper());
      if (target) show_page(*target);
      return;
    }
    case ids::ID_GOTO:
      on_goto();
      return;
    case ids::ID_CLOSE:
    case ids::ID_CLOSE_HOME:
      close();
      return;
    case ids::ID_FILE_PRINT:
      print_->print();
      return;
    case ids::ID_FILE_PRINT_PREVIEW:
      print_->preview();
      return;
    case print::ids::ID_FILE_SAVE_AS_PDF:
      print_->save_as_pdf();
      return;
    case ids::ID_EDIT_COPY:
      view_->triggerPageAction(QWebEnginePage::Copy);
      return;
    case ids::ID_DELETE:
      on_delete();
      return;
    case ids::ID_PAGE_WIDTH:
      on_zoom(200);
      return;
    case ids::ID_ZOOM_DEFAULT:
      on_zoom(session_.stylesheet().default_zoom());
      return;
    case ids::ID_HOLD_HEADING:
      on_hold_heading();
      return;
    case ids::ID_APP_ABOUT:
      on_about();
      return;
    case ids::ID_FILE_SAVE_AS:
      tools_->save_as();
      return;
    case ids::ID_SEARCH:
      on_search();
      return;
    case ids::ID_MAIL:
      tools_->mail();
      return;
    case ids::ID_EXCEL:
      excel_->run(page_box_->page());
      return;
    case ids::ID_SEARCH_NEXT:
      // The search window is opened, or kept open, before the search goes on, so a held heading is
      // dropped first.
      on_search();
      tools_->find_again(tools::SearchDirection::Next);
      return;
    case ids::ID_SEARCH_PREVIOUS:
      on_search();
      tools_->find_again(tools::SearchDirection::Previous);
      return;
    default:
      // An id outside the zoom range matches nothing and is ignored.
      if (command >= ids::ID_ZOOM_50 && command <= ids::ID_ZOOM_150) {
        on_zoom(50 + (command - ids::ID_ZOOM_50) * 5);
      }
  }
}

bool CMainFrame::request_live_page(int page, int operation) {
  return tools_->request_page(page, operation);
}

void CMainFrame::show_live_page(const tools::Delivery& delivery) {
  // A page that cannot be shown leaves the box, the range and the view as they were.
  const std::string message = session_.show_received_page(delivery.file);
  if (!message.empty()) {
    show_error(message);  // the previous page stays
    return;
  }
  // A from_page of 0 leaves the number in the box unchanged.
  if (delivery.from_page > 0) page_box_->set_page(delivery.from_page);
  widen_range(session_.report().known_pages);
  view_->navigate(session_.report().names.live_page_html);
  update_status();
}

void CMainFrame::show_page(int page) {
  // Pages of a live report come through the exchange with the thin client;
  // the reply's poll shows them (show_live_page).
  if (session_.report().live) {
    // Nothing is shown here. A failed post is not reported from this call.
    request_live_page(page, tools::kShowPageOperation);
    return;
  }
  panes_[0]->setText(QString("Loading Page %1 ...").arg(page));
  panes_[0]->repaint();
  const std::string message = session_.show_page(page);
  // Clears the loading text, whether or not the page was made.
  panes_[0]->setText(" ");
  if (!message.empty()) {
    show_error(message);
    return;
  }
  page_box_->set_page(page);
  widen_range(session_.report().known_pages);
  view_->navigate(session_.report().names.page_html);
  update_status();
}

void CMainFrame::on_page_enter() {
  const int page = page_box_->page();
  // A page of 0 from the box is treated as no number entered.
  if (page == 0) {
    vestra::messages::show_notice(ids::kCaption, "Please enter page number.", Icon::Warning, this);
    return;
  }
  if (page > page_box_->upper()) {
    vestra::messages::show_notice(ids::kCaption, "Wrong page number.", Icon::Warning, this);
    return;
  }
  show_page(page);
}

void CMainFrame::on_updown_released() {
  const int page = page_box_->page();
  // Unlike Enter, a number out of range after the arrows is ignored without a message.
  if (page < page_box_->lower() || page > page_box_->upper()) return;
  if (session_.report().live) {
    // While an up-down load waits the arrows only move the number.
    request_live_page(page, tools::kShowPageUpDownOperation);
    return;
  }
  show_page(page);
}

void CMainFrame::on_goto() {
  GoToDialog dialog(page_box_->upper(), page_box_->page(), this);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Without a window manager nothing gives the window back its keys once
  // the dialog has gone.
  activateWindow();
  // Only an accepted dialog shows a page.
  if (accepted) show_page(dialog.page());
}

void CMainFrame::reload_current_page() {
  const int page = page_box_->page();
  // A box holding no page number (0) reloads nothing.
  if (page > 0) show_page(page);
}

void CMainFrame::on_zoom(int percent) {
  for (const std::string& message : session_.zoom(percent))
    show_error(message);
  reload_current_page();
  update_command_states();
}

void CMainFrame::on_hold_heading() {
  for (const std::string& message : session_.toggle_hold_heading())
    show_error(message);
  reload_current_page();
  update_command_states();
}

void CMainFrame::on_search() {
  // The search page is made with the zoom form of the stylesheet: a held
  // heading is dropped first.
  if (session_.stylesheet().hold_heading()) {
    // Re-applying the current zoom leaves hold-heading form and keeps the same percent.
    for (const std::string& message : session_.zoom(session_.stylesheet().current_zoom()))
      show_error(message);
    reload_current_page();
  }
  tools_->open_search();
}

void CMainFrame::on_delete() {
  vestra::messages::Request box;
  box.owner = this;
  // The stronger question is asked only when a live report still waits for a reply.
  const bool waiting = session_.report().live && tools_->pending() != 0;
  box.caption = waiting ? ids::kCaption : ids::kConfirmDeleteCaption;
  box.text = waiting ? "Some jobs haven't finished. Do you want to remove the report ?"
                     : "Remove the report ?";
  box.icon = Icon::Question;
  box.buttons = Buttons::YesNo;
  if (vestra::messages::show_message(box) != Answer::Yes) return;
  // A live report's files are not deleted here. deleting_ makes closeEvent skip its question and
  // makes session_.close delete.
  if (!session_.report().live) session_.delete_report_files();
  deleting_ = true;
  close();
}

void CMainFrame::on_about() {
  QDialog about(this);
  about.setObjectName(QString::number(ids::IDD_ABOUTBOX));
  about.setWindowTitle("About VESTRA Report Viewer");
  auto* column = new QVBoxLayout(&about);
  column->addWidget(
      new QLabel(QString("<b>%1</b><br>Version %2<br>Shows host reports page by page.")
                     .arg(ids::kDocumentString, QApplication::applicationVersion()),
                 &about));
  about.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A second close after the clean-up has run is accepted at once, so the clean-up runs only once.
  if (closed_) {
    event->accept();
    return;
  }
  // A live request still waiting for the thin client is given up only when
  // the user says so.
  if (((session_.report().live && tools_->pending() != 0) || excel_->running()) && !deleting_) {
    vestra::messages::Request box;
    box.owner = this;
    box.caption = ids::kCaption;
    box.text = "Some jobs haven't finished. Do you want to exit ?";
    box.icon = Icon::Question;
    box.buttons = Buttons::YesNo;
    if (vestra::messages::show_message(box) != Answer::Yes) {
      event->ignore();
      return;
    }
  }
  closed_ = true;
  // The timers stop before the session closes, so no poll or refresh runs against a closed
  // session.
  tools_->poll_timer().stop();
  tools_->settings_timer().stop();
  session_.close(deleting_);
  // normalGeometry keeps the restored size even when the window closes maximized or minimized.
  const QRect normal = normalGeometry();
  int status = kShowNormal;
  if (isMaximized()) status = kShowMaximized;
  // Checked after maximized, so a window that is both is saved as minimized.
  if (isMinimized()) status = kShowMinimized;
  save_placement(registry_, Rect{normal.x(), normal.y(), normal.width(), normal.height()}, status);
  view_->refresh_timer().stop();
  view_->server_timer().stop();
  event->accept();
}

}  // namespace repscope::app
