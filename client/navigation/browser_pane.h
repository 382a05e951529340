// QtBrowserPane: the browser pane on Qt. A QWebEngineView lies in the work
// area right of the menu tree and beneath every host window; its focus
// timer gives the focus back to the application while a page loads, and a
// click into it puts the browser in front. What it does when is the
// BrowserPane's rules; this class only carries them out.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "client/navigation/browser_rules.h"
#include "client/navigation/picture_store.h"

class QMdiArea;

namespace veslink {

class QtBrowserPane : public QObject, public BrowserPaneHost {
  Q_OBJECT
 public:
  QtBrowserPane(QMdiArea& area, PictureStore& pictures);
  ~QtBrowserPane() override;

  BrowserPane& rules() { return rules_; }
  QWebEngineView* view() const { return view_; }
  const QImage& background() const { return background_image_; }
  // The host's page is the pane's: the work area paints no logo then.
  bool page_shown() const { return rules_.exists() && !rules_.home_address().empty(); }

  // What the rest of the window answers and does.
  std::function<int()> visible_trees_count;
  std::function<bool()> applications_open;
  std::function<bool()> in_gui_mode;
  std::function<int()> tree_right_edge;  // the work area's x right of the tree
  std::function<void()> repaint;
  std::function<void()> hide_applications;
  std::function<void()> show_applications;
  std::function<void()> activate_application;  // the current window, else the tree
  // The host gave another background picture (none: cleared).
  std::function<void(const PictureStore::Lease&)> background_changed;

  // Puts the pane right of the menu tree, over the work area's height.
  void place();
  // Back, Forward, Refresh and Stop.
  void back();
  void forward();
  void refresh();
  void stop();

  // BrowserPaneHost.
  bool create_view() override;
  void destroy_view() override;
  void show_view() override;
  void hide_view() override;
  void lower_view() override;
  void focus_view() override;
  void navigate(const std::string& address) override;
  void refresh_if_expired() override;
  std::string location() const override;
  void start_focus_timer(int ticks) override;
  void stop_focus_timer() override;
  int visible_trees() const override;
  bool application_windows_open() const override;
  bool gui_mode() const override;
  void set_background_picture(const std::string& path) override;
  void repaint_work_area() override;
  void hide_all_windows() override;
  void show_all_windows() override;
  void activate_current() override;
  void deactivate_frames() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void focus_tick();

  QMdiArea& area_;
  PictureStore& pictures_;
  BrowserPane rules_;
  QPointer<QWebEngineView> view_;
  QTimer focus_timer_;
  int focus_count_ = 0;
  PictureStore::Lease background_;
  QImage background_image_;
};

// A host's address as the web view takes it: a URL with a scheme, or a
// local path made absolute.
QUrl browser_url(const std::string& address);

}  // namespace veslink
