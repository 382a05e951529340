// The browser pane's web view, focus timer and background picture.
#include "client/navigation/browser_pane.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "client/navigation/qt_picture.h"

namespace veslink {

namespace {
// With 500 ms ticks, start_focus_timer(6) keeps handing the focus back for about three seconds.
constexpr int kFocusTickMs = 500;
}

QUrl browser_url(const std::string& address) {
  const QString text = QString::fromStdString(address);
  // A drive letter's colon is the second character; a scheme's comes later.
  const qsizetype colon = text.indexOf(':');
  if (colon > 1) return QUrl(text);
  QString path = text;
  path.replace('\\', '/');
  // Backslashes become slashes, and a relative path is resolved against the process's current
  // directory.
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

QtBrowserPane::QtBrowserPane(QMdiArea& area, PictureStore& pictures)
    : area_(area), pictures_(pictures), rules_(*this) {
  focus_timer_.setInterval(kFocusTickMs);
  connect(&focus_timer_, &QTimer::timeout, this, &QtBrowserPane::focus_tick);
  area_.viewport()->installEventFilter(this);
}

QtBrowserPane::~QtBrowserPane() {
  // view_ is a QPointer, so a view already deleted along with the viewport leaves it null, and the
  // delete then does nothing.
  if (area_.viewport()) area_.viewport()->removeEventFilter(this);
  delete view_;
}

bool QtBrowserPane::create_view() {
  // The view is a child of the viewport, created hidden and lowered beneath the work area's
  // subwindows; its own event filter catches the render widget that the engine adds later.
  auto* view = new QWebEngineView(area_.viewport());
  view->setObjectName("browser pane");
  view->hide();
  view->installEventFilter(this);
  view_ = view;
  place();
  view->lower();
  return true;
}

void QtBrowserPane::destroy_view() {
  delete view_;
  view_ = nullptr;
}

void QtBrowserPane::place() {
  if (!view_) return;
  QWidget* port = area_.viewport();
  const int left = tree_right_edge ? tree_right_edge() : 0;
  // For a viewport 800 wide with the tree edge at 200, the pane spans x 200 to 800. An edge past
  // the right side gives a width of 0, never a negative one.
  view_->setGeometry(left, 0, std::max(0, port->width() - left), port->height());
  if (view_->isVisible()) view_->update();
}

void QtBrowserPane::show_view() {
  if (!view_) return;
  place();
  view_->show();
  // The view is lowered again after show() so that host windows stay in front of it.
  view_->lower();
}

void QtBrowserPane::hide_view() {
  if (view_) view_->hide();
}

void QtBrowserPane::lower_view() {
  if (view_) view_->lower();
}

void QtBrowserPane::focus_view() {
  if (view_) view_->setFocus(Qt::OtherFocusReason);
}

void QtBrowserPane::navigate(const std::string& address) {
  if (view_) view_->setUrl(browser_url(address));
}

void QtBrowserPane::refresh_if_expired() {
  // The web engine keeps its own cache rules: a reload that validates.
  if (view_ && !view_->url().isEmpty()) view_->reload();
}

std::string QtBrowserPane::location() const {
  if (!view_) return {};
  const QUrl url = view_->url();
  if (url.isEmpty()) return {};
  // Local files come back as paths rather than file URLs, so BrowserPane can compare them with a
  // home address given as a path.
  return (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
}

void QtBrowserPane::back() {
  if (view_) view_->back();
}

void QtBrowserPane::forward() {
  if (view_) view_->forward();
}

void QtBrowserPane::refresh() {
  if (view_) view_->reload();
}

void QtBrowserPane::stop() {
  if (view_) view_->stop();
}

void QtBrowserPane::start_focus_timer(int ticks) {
  focus_count_ = ticks;
  focus_timer_.start();
}

void QtBrowserPane::stop_focus_timer() {
  focus_count_ = 0;
  focus_timer_.stop();
}

void QtBrowserPane::focus_tick() {
  // The web view takes the focus while it loads; the user's application
  // (or the menu tree) gets it back.
  if (gui_mode() && view_ && activate_application) activate_application();
  // The count is decremented before the test, so 6 ticks activate the application six times, and a
  // count of 0 or less stops after the first tick.
  if (--focus_count_ <= 0) stop_focus_timer();
}

int QtBrowserPane::visible_trees() const {
  return visible_trees_count ? visible_trees_count() : 0;
}

bool QtBrowserPane::application_windows_open() const {
  return applications_open && applications_open();
}

bool QtBrowserPane::gui_mode() const {
  // With no in_gui_mode callback, the pane counts as being in GUI mode.
  return !in_gui_mode || in_gui_mode();
}

void QtBrowserPane::set_background_picture(const std::string& path) {
  // The previous lease and image are dropped first, so an empty path leaves no background;
  // background_changed is still told, with an empty lease.
  background_.reset();
  background_image_ = QImage();
  if (!path.empty()) {
    background_ = pictures_.load(path);
    background_image_ = image_of(background_.get());
  }
  if (background_changed) background_changed(background_);
}

void QtBrowserPane::repaint_work_area() {
  if (repaint) repaint();
}

void QtBrowserPane::hide_all_windows() {
  if (hide_applications) hide_applications();
}

void QtBrowserPane::show_all_windows() {
  if (show_applications) show_applications();
}

void QtBrowserPane::activate_current() {
  if (activate_application) activate_application();
}

void QtBrowserPane::deactivate_frames() {
  area_.setActiveSubWindow(nullptr);
}

bool QtBrowserPane::eventFilter(QObject* watched, QEvent* e) {
  if (watched == area_.viewport() && e->type() == QEvent::Resize) {
    place();
  } else if (view_ && e->type() == QEvent::ChildAdded && watched == view_) {
    // The engine's render widget arrives later; clicks land on it.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
      child->installEventFilter(this);
  } else if (view_ && e->type() == QEvent::MouseButtonPress &&
             (watched == view_ || view_->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
    rules_.clicked();
  }
  // The base filter returns false, so every watched event still reaches its target.
  return QObject::eventFilter(watched, e);
}

}  // namespace veslink
