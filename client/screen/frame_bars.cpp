// Toolbar, status bar panes and the menu-bar switch of the main window.
#include "client/screen/frame_bars.h"

#include "client/screen/toolbar_icons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace veslink {

namespace {
// One toolbar entry. The id becomes the action's data and object name, picks its icon, and is
// handed to the enabled and run commands. The tip serves as both the action's text and its tool
// tip.
struct Button {
  int id;  // 0: a separator
  const char* tip;
};

// The toolbar's buttons in order, with their tool tips.
constexpr Button kButtons[] = {
    {57635, "Cut"},
    {57634, "Copy"},
    {57637, "Paste"},
    {0, nullptr},
    {32782, "Help"},
    {0, nullptr},
    {32842, "Calculator"},
    {0, nullptr},
    {32808, "Export Columns"},
    {32870, "Data Grid Report"},
    {102, "Print Reports"},
    {0, nullptr},
    {32772, "Hot Key Menu"},
    {32789, "Shortcut Menu"},
    {32849, "Favourites"},
    {0, nullptr},
    {32825, "Go To Start"},
    {32777, "Previous Item"},
    {32776, "Next Item"},
    {32826, "Go To End"},
    {0, nullptr},
    {32778, "Enter"},
    {0, nullptr},
    {32774, "OK/Finish"},
    {32773, "Cancel"},
    {0, nullptr},
    {32862, "Quick Links Administration"},
    {32864, "Quick Links"},
    {0, nullptr},
    {32855, "Back"},
    {32858, "Forward"},
    {32857, "Stop"},
    {32856, "Refresh"},
    {32854, "Home"},
    {32859, "Show Browser Window"},
    {32860, "Show (Restore) Application Windows"},
    {0, nullptr},
    {32866, "New Session"},
};

// The bars are shown only on screens tall enough to spare them.
bool tall_screen() {
  const QScreen* s = QGuiApplication::primaryScreen();
  // With no primary screen the bars are shown. Otherwise a screen 480 pixels tall is tall enough,
  // and one 479 pixels tall is not.
  return !s || s->geometry().height() >= 480;
}
}  // namespace

FrameBars::FrameBars(QMainWindow& main, bool mail_pane, Commands commands)
    : main_(main), commands_(std::move(commands)) {
  // The toolbar is built before the status bar, so the refresh_enabled call inside build_toolbar
  // finds no connection pane yet and only sets the buttons' enabling.
  build_toolbar();
  build_status_bar(mail_pane);
  idle_.setInterval(500);
  // Every 500 ms, and only while the main window is visible, the buttons' enabling and the
  // connection pane's text are asked for again.
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (main_.isVisible()) refresh_enabled();
  });
  idle_.start();
}

void FrameBars::build_toolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Toolbar"), &main_);
  toolbar_->setObjectName("toolbar 129");
  toolbar_->setMovable(false);
  toolbar_->setAllowedAreas(Qt::TopToolBarArea);
  toolbar_->setIconSize(QSize(16, 16));
  for (const Button& b : kButtons) {
    if (b.id == 0) {
      toolbar_->addSeparator();
      continue;
    }
    // The id stored as data is what refresh_enabled reads back to ask whether the button's command
    // may run.
    QAction* a = toolbar_->addAction(toolbar_icon(b.id), QString::fromLatin1(b.tip));
    a->setToolTip(QString::fromLatin1(b.tip));
    a->setData(b.id);
    a->setObjectName(QString::number(b.id));
    connect(a, &QAction::triggered, this, [this, id = b.id] {
      // A click asks for enabling again rather than trusting the last idle refresh. With no
      // enabled function set, the command runs unchecked.
      if (commands_.enabled && !commands_.enabled(id)) return;
      if (commands_.run) commands_.run(id);
    });
  }
  main_.addToolBar(Qt::TopToolBarArea, toolbar_);
  toolbar_->setVisible(tall_screen());
  refresh_enabled();
}

void FrameBars::refresh_enabled() {
  // The connection text is fetched on every refresh, whether or not it changed.
  if (QLabel* l = pane(frame_pane::kConnection); l && commands_.connection_text)
    l->setText(QString::fromLocal8Bit(commands_.connection_text().c_str()));
  if (!toolbar_) return;
  for (QAction* a : toolbar_->actions()) {
    if (a->isSeparator()) continue;
    // Without an enabled function every button ends up disabled.
    a->setEnabled(commands_.enabled && commands_.enabled(a->data().toInt()));
  }
}

void FrameBars::build_status_bar(bool mail_pane) {
  QStatusBar* bar = main_.statusBar();
  bar->setObjectName("status bar");
  // A stretching pane takes the space left over and starts with a single blank. A fixed pane is
  // sunken and at least as wide as its sample text in the label's font plus 6 pixels, so the user
  // pane fits eight W's plus 6.
  auto add = [&](int id, const char* width_text, bool stretch) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("pane %1").arg(id));
    if (stretch) {
      label->setText(QStringLiteral(" "));  // the idle text
      bar->addWidget(label, 1);
    } else {
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(width_text) + 6);
      bar->addPermanentWidget(label);
    }
    // Panes are kept by id for pane(). Their QPointer turns null if the label is destroyed
    // elsewhere.
    panes_[id] = label;
  };
  add(frame_pane::kMessage, "", true);
  add(frame_pane::kUser, "WWWWWWWW", false);
  add(frame_pane::kConnection, "WWWWWWWWWWWW", false);
  add(frame_pane::k103, "WWW", false);
  add(frame_pane::k104, "WWW", false);
  // Without the mail setting there is no kMail pane, and apply's writes to it are skipped.
  if (mail_pane) add(frame_pane::kMail, "MAIL", false);
  bar->setVisible(tall_screen());
}

QStatusBar* FrameBars::status_bar() const {
  return main_.statusBar();
}

QLabel* FrameBars::pane(int id) const {
  auto it = panes_.find(id);
  return it == panes_.end() ? nullptr : it->second.data();
}

void FrameBars::set_menu_bar_shown(bool shown) {
  // Only a real switch goes on, so the window flags are touched only when the state changes.
  if (shown == menu_bar_shown_) return;
  menu_bar_shown_ = shown;
  main_.menuBar()->setVisible(shown);
  // While the main window is hidden, only the menu bar's visibility changes.
  if (!main_.isVisible()) return;
  if (shown) {
    if (main_.windowFlags() & Qt::FramelessWindowHint) {
      // Changing the flags of a visible top-level widget hides it in Qt. The window state is
      // saved, restored and the window shown again.
      const Qt::WindowStates state = main_.windowState();
      main_.setWindowFlag(Qt::FramelessWindowHint, false);
      main_.setWindowState(state);
      main_.show();
    }
  } else if (main_.isMaximized()) {
    // A maximised window without its menu bar loses caption and border: the
    // host's application fills the screen.
    main_.setWindowFlag(Qt::FramelessWindowHint, true);
    // Shown maximised again because changing the frameless flag hid the window.
    main_.showMaximized();
  }
}

void FrameBars::apply(const FrameTexts& t) {
  auto set = [this](int id, const std::string& text) {
    if (QLabel* l = pane(id)) l->setText(QString::fromLocal8Bit(text.c_str()));
  };
  set(frame_pane::k103, t.pane_103);
  set(frame_pane::k104, t.pane_104);
  set(frame_pane::kUser, t.pane_106);
  set(frame_pane::kMail, t.mail_mark ? "MAIL" : "");
  if (QLabel* message = pane(frame_pane::kMessage)) {
    // An empty message becomes a single blank, the same idle text the pane starts with.
    message->setText(t.status_message.empty() ? QStringLiteral(" ")
                                              : QString::fromLocal8Bit(t.status_message.c_str()));
    // The frame style is switched only when the raised flag differs from the last one applied, so
    // an unchanged message is not repainted for it.
    if (t.status_raised != message_raised_) {
      message_raised_ = t.status_raised;
      message->setFrameStyle(t.status_raised ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
      message->repaint();
    }
  }
  if (toolbar_) toolbar_->setVisible(t.toolbar_shown);
  status_bar()->setVisible(t.status_bar_shown);
  set_menu_bar_shown(t.menu_bar_shown);
  // The enabling is refreshed at once instead of waiting for the next timer tick.
  refresh_enabled();
}

}  // namespace veslink
