// NavigationUi: the menu trees and the browser pane in the main window's
// work area. It owns the trees' tie to the screen model, makes a TreeFrame
// for each tree (the main one at the left, hidden until a menu takes
// input), keeps the browser pane right of the main tree, hands the host's
// frame services (root label, home page or picture, remembered addresses)
// to them, and gives the focus back where the trees say.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "client/navigation/browser_pane.h"
#include "client/navigation/menu_tree_link.h"
#include "client/navigation/menu_tree_view.h"

class QMdiArea;

namespace vestra::registry {
class Registry;
}

namespace veslink {

class ScreenModel;

class NavigationUi : public QObject, public MenuTreeHost {
  Q_OBJECT
 public:
  NavigationUi(ScreenModel& model, QMdiArea& area, PictureStore& pictures,
               vestra::registry::Registry& registry);
  ~NavigationUi() override;

  MenuTrees& trees() { return link_->trees(); }
  QtBrowserPane& pane() { return *pane_; }
  TreeFrame* frame_of(const MenuTree& tree) const;
  TreeFrame* main_frame() const { return frame_of(link_->trees().main_tree()); }

  // Start-up: the main tree frame takes the work area's height and half its
  // width (at most a third of the screen, at least 100 pixels, or the width
  // kept in the registry), and stays hidden.
  void size_main_frame(int screen_width);
  // The x where the work area right of the shown main tree begins.
  int tree_right_edge() const;
  // The shown main tree frame's width, 0 while it is hidden.
  int tree_width() const;

  // What the main window adds: its layout redone (a tree appeared), the
  // product name, the keyboard macro capture cancelled.
  std::function<void()> layout_changed;
  std::function<std::string()> product;
  std::function<void()> cancel_capture;
  // The empty work area paints its logo while a menu tree is shown; off
  // when the main tree hides.
  std::function<void(bool)> work_area_painting;
  // Activates the terminal window and gives it the focus (outside GUI mode
  // the tree passes its focus on).
  std::function<void()> activate_terminal;

  // The browser commands' enabling and actions (Home, Back, Forward,
  // Refresh, Stop, Show Browser Window, Show Application Windows).
  bool browser_commands_enabled() const;
  bool show_browser_enabled() const;
  bool show_applications_enabled() const;

  // MenuTreeHost: the view's part.
  void focus_back() override;
  void focus_terminal() override;
  std::string product_name() const override;
  void cancel_macro_capture() override;
  void tree_created(MenuTree& t) override;
  void tree_changed(MenuTree& t) override;
  void tree_shown(MenuTree& t) override;
  void tree_hidden(MenuTree& t) override;
  void activate_tree(MenuTree& t, bool take_focus) override;
  void carry_out_pane_show() override;
  void main_tree_hidden() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fit_main_frame_height();
  void frame_activated(QMdiSubWindow* sub);
  void store_frame_size(TreeFrame& frame, QSize size);
  int default_tree_width(QSize client) const;

  ScreenModel& model_;
  QMdiArea& area_;
  vestra::registry::Registry& registry_;
  std::map<const MenuTree*, QPointer<TreeFrame>> frames_;
  int screen_width_ = 1024;
  bool shown_once_ = false;
  // The main tree's width was worked out from a work area not yet laid out
  // (the main window not yet shown) and without a width the user chose: it
  // follows the work area's size until the main window has shown.
  bool provisional_width_ = false;
  std::unique_ptr<QtBrowserPane> pane_;
  std::unique_ptr<MenuTreeLink> link_;
};

}  // namespace veslink
