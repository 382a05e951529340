// The menu trees' frames and the browser pane in the work area.
#include "client/navigation/navigation_ui.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "client/protocol/interpreter.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_model.h"
#include "platform/registry/registry.h"

namespace veslink {

namespace {
// Registry key and value under the current user that hold the tree frame's size: store_frame_size
// writes them, and size_main_frame reads the width back.
constexpr const char* kScreenSettings = "Software\\VESTRA\\ScreenSettings";
constexpr const char* kWindowSize = "WindowSize";
// Floor for the default width: a client 150 pixels wide on a 1024 screen gives min(75, 341) = 75,
// raised to 100.
constexpr int kNarrowestTree = 100;
}  // namespace

NavigationUi::NavigationUi(ScreenModel& model, QMdiArea& area, PictureStore& pictures,
                           vestra::registry::Registry& registry)
    : model_(model), area_(area), registry_(registry) {
  // The pane is made before the trees' link, because the main frame's geometry_changed and the
  // trees' browser callbacks call pane_ as soon as they fire.
  pane_ = std::make_unique<QtBrowserPane>(area, pictures);
  QtBrowserPane& p = *pane_;
  p.visible_trees_count = [this] { return trees().visible_count(); };
  p.applications_open = [this] {
    // Counts the visible windows, leaving out the terminal while it is shown. Two visible windows
    // with the terminal among them give 1, so true; the terminal alone gives 0, so false.
    return model_.visible_count() - (model_.ui().terminal_visible() ? 1 : 0) > 0;
  };
  p.in_gui_mode = [this] { return model_.interpreter().gui_mode; };
  p.tree_right_edge = [this] { return tree_right_edge(); };
  p.repaint = [this] { model_.ui().repaint_work_area(); };
  p.hide_applications = [this] { model_.hide_all_windows(); };
  p.show_applications = [this] { model_.show_all_windows(); };
  p.activate_application = [this] { focus_back(); };

  // The trees come after everything they call on exists: the main tree is
  // made at once.
  link_ = std::make_unique<MenuTreeLink>(model);
  link_->set_view(this);
  // tree_created returns at once for a tree that already has a frame, so this makes at most one
  // main frame.
  tree_created(link_->trees().main_tree());
  MenuTrees& t = link_->trees();
  t.browser_in_front = [this] { return pane_->rules().browser_in_front(); };
  t.restore_applications = [this] { pane_->rules().show_application_windows(); };

  ScreenServices& s = model.services;
  s.set_home_or_background = [this](std::string_view v) {
    pane_->rules().set_home_or_background(v);
  };
  s.browser_address = [this] { return pane_->rules().address(); };
  s.show_browser_at = [this](std::string_view address) {
    pane_->navigate(address.empty() ? std::string("about:blank") : std::string(address));
  };
  s.application_windows_open = [this](bool open) {
    BrowserPane& rules = pane_->rules();
    // With no pane or no home address, the pane stays as it is. Otherwise applications opening
    // hide it, and their closing shows it again.
    if (!rules.exists() || rules.home_address().empty()) return;
    if (open) {
      rules.hide();
    } else {
      rules.show(false, true);
    }
  };
  // The viewport's resizes and its showing reach eventFilter, which keeps the main frame's height
  // and its provisional width in step with the work area.
  area_.viewport()->installEventFilter(this);
  connect(&area_, &QMdiArea::subWindowActivated, this, &NavigationUi::frame_activated);
}

// The services' callbacks capture this, so they are cleared before the object goes. The link is
// reset before the frames are deleted.
NavigationUi::~NavigationUi() {
  area_.viewport()->removeEventFilter(this);
  ScreenServices& s = model_.services;
  s.set_home_or_background = nullptr;
  s.browser_address = nullptr;
  s.show_browser_at = nullptr;
  s.application_windows_open = nullptr;
  link_.reset();
  // A frame the MDI area has already destroyed reads as null through its QPointer, and deleting
  // null does nothing.
  for (auto& [tree, frame] : frames_)
    delete frame;
}

TreeFrame* NavigationUi::frame_of(const MenuTree& tree) const {
  auto it = frames_.find(&tree);
  return it == frames_.end() ? nullptr : it->second.data();
}

std::string NavigationUi::product_name() const {
  return product ? product() : model_.frame.product_name;
}

void NavigationUi::cancel_macro_capture() {
  if (cancel_capture) cancel_capture();
}

void NavigationUi::tree_created(MenuTree& t) {
  // One frame per tree: a repeated report of the same tree is ignored.
  if (frames_.count(&t)) return;
  auto* frame =
      new TreeFrame(link_ ? link_->trees() : trees(), t, QString::fromStdString(product_name()));
  area_.addSubWindow(frame);
  // Added hidden; only tree_shown shows it.
  frame->hide();
  frame->user_resized = [this, frame](QSize size) { store_frame_size(*frame, size); };
  frame->geometry_changed = [this, frame] {
    // Only the main frame's moves carry the pane along; secondary frames float freely.
    if (frame != main_frame()) return;
    pane_->place();
    area_.viewport()->update();  // the logo stays centred right of the tree
  };
  if (!t.main()) {
    // A secondary tree takes the main tree frame's size.
    if (TreeFrame* main = main_frame()) frame->place(QRect(QPoint(20, 20), main->size()));
  }
  frames_[&t] = frame;
}

void NavigationUi::tree_changed(MenuTree& t) {
  if (TreeFrame* frame = frame_of(t)) frame->view()->sync();
}

void NavigationUi::tree_shown(MenuTree& t) {
  TreeFrame* frame = frame_of(t);
  if (!frame) return;
  if (t.main()) {
    // The first showing sizes the frame to the main window as it is now,
    // no longer the hidden one of start-up.
    if (!shown_once_) size_main_frame(screen_width_);
    shown_once_ = true;
    fit_main_frame_height();
  }
  frame->view()->sync();
  // showNormal restores a minimized frame before it is shown.
  frame->showNormal();
  frame->show();
  area_.viewport()->update();
  if (work_area_painting) work_area_painting(true);
  if (layout_changed) layout_changed();
  // The first tree to show also brings up a main window that has not been shown yet.
  if (!model_.ui().main_window_shown()) model_.ui().first_show();
  model_.ui().repaint_work_area();
  pane_->rules().show(true, false);
}

void NavigationUi::tree_hidden(MenuTree& t) {
  if (TreeFrame* frame = frame_of(t)) frame->hide();
  area_.viewport()->update();
}

void NavigationUi::main_tree_hidden() {
  pane_->rules().destroy();
  if (work_area_painting) work_area_painting(false);
}

void NavigationUi::activate_tree(MenuTree& t, bool take_focus) {
  TreeFrame* frame = frame_of(t);
  if (!frame) return;
  // A minimized frame is restored first, so activating it shows the tree.
  if (frame->isMinimized()) frame->showNormal();
  area_.setActiveSubWindow(frame);
  if (take_focus) frame->view()->setFocus(Qt::OtherFocusReason);
}

void NavigationUi::carry_out_pane_show() {
  if (pane_->rules().show_pending()) pane_->rules().show(true, true);
}

void NavigationUi::frame_activated(QMdiSubWindow* sub) {
  auto* frame = qobject_cast<TreeFrame*>(sub);
  if (!frame) return;
  // After Qt has finished activating: the focus then goes where the trees say.
  QPointer<TreeFrame> f(frame);
  // Queued, this runs after Qt's own activation. The QPointer drops a frame deleted meanwhile, and
  // the active-window check drops an activation another frame has already replaced.
  QMetaObject::invokeMethod(
      this,
      [this, f] {
        if (f && area_.activeSubWindow() == f) trees().frame_activated(f->view()->tree());
      },
      Qt::QueuedConnection);
}

void NavigationUi::focus_terminal() {
  if (activate_terminal) activate_terminal();
}

void NavigationUi::focus_back() {
  // A visible current application window takes the focus first. Otherwise it goes to the input
  // tree, or to the main tree when there is none or it is hidden, and nowhere when the main tree
  // is hidden too.
  if (ScreenWindow* w = model_.current_window(); w && w->visible) {
    model_.ui().activate_native(*w, true);
    return;
  }
  MenuTrees& t = trees();
  MenuTree* tree = t.input_tree();
  if (!tree || tree->hidden) tree = &t.main_tree();
  if (!tree->hidden) activate_tree(*tree, true);
}

// The tree counts as shown before the main window itself first shows, so
// the main window's first fit already leaves room for it.
int NavigationUi::tree_right_edge() const {
  TreeFrame* frame = main_frame();
  if (!frame || frame->isHidden()) return 0;
  // right() is the last pixel column. A frame at x 0 that is 300 wide has right() 299, so the edge
  // is 302, leaving a two-pixel gap.
  return frame->geometry().right() + 1 + 2;
}

int NavigationUi::tree_width() const {
  TreeFrame* frame = main_frame();
  if (!frame || frame->isHidden()) return 0;
  // No gap here: the same frame gives 300.
  return frame->geometry().right() + 1;
}

void NavigationUi::size_main_frame(int screen_width) {
  screen_width_ = screen_width;
  TreeFrame* frame = main_frame();
  if (!frame) return;
  const QSize client = area_.viewport()->size();
  int width = default_tree_width(client);
  bool saved_width = false;
  std::string text;
  // A saved width above 0 replaces the default. The saved height is not used: the frame takes the
  // work area's height, at least 100.
  if (registry_.get_string(vestra::registry::Hive::CurrentUser, kScreenSettings, kWindowSize, text)
          .ok()) {
    const SavedSize saved = parse_window_size(text);
    if (saved.width > 0) {
      width = saved.width;
      saved_width = true;
    }
  }
  // Provisional only without a saved width and while the viewport is still hidden. eventFilter
  // then works the width out again from the viewport's later sizes.
  provisional_width_ = !saved_width && !area_.viewport()->isVisible();
  frame->place(QRect(0, 0, width, std::max(client.height(), 100)));
  // Placed but kept hidden until tree_shown.
  frame->hide();
}

int NavigationUi::default_tree_width(QSize client) const {
  // With a client 900 wide on a 1280 screen: min(450, 426) = 426, above the floor of 100, so 426.
  return std::max(kNarrowestTree, std::min(client.width() / 2, screen_width_ / 3));
}

void NavigationUi::fit_main_frame_height() {
  TreeFrame* frame = main_frame();
  if (!frame) return;
  const int height = area_.viewport()->height();
  // A viewport not yet laid out (height 0) leaves the frame alone, and a matching height skips a
  // needless place.
  if (height > 0 && frame->height() != height)
    frame->place(QRect(frame->x(), frame->y(), frame->width(), height));
}

void NavigationUi::store_frame_size(TreeFrame& frame, QSize size) {
  // A user's resize ends the provisional width for good.
  provisional_width_ = false;
  registry_.set_string(vestra::registry::Hive::CurrentUser, kScreenSettings, kWindowSize,
                       format_window_size(size.width(), size.height()));
  // A secondary frame's user resize also resizes the main frame, which keeps its position.
  if (&frame != main_frame())
    if (TreeFrame* main = main_frame()) main->place(QRect(main->pos(), size));
}

bool NavigationUi::eventFilter(QObject* watched, QEvent* e) {
  const bool resized = e->type() == QEvent::Resize, shown = e->type() == QEvent::Show;
  if (watched == area_.viewport() && (resized || shown)) {
    // Not isVisible(): the work area is resized to its real size while the
    // main window is first being shown, before it counts as visible, and a
    // tree placed in the hidden start-up window would keep that window's
    // few pixels.
    if (TreeFrame* frame = main_frame(); frame && !frame->isHidden()) {
      if (provisional_width_) {
        const QSize client = area_.viewport()->size();
        // Only the width follows the work area; the frame keeps its position and height.
        frame->place(QRect(frame->pos(), QSize(default_tree_width(client), frame->height())));
        // Shown, the work area has its real size: the width is the tree's.
        if (shown || area_.viewport()->isVisible()) provisional_width_ = false;
      }
      if (resized || shown) fit_main_frame_height();
    }
  }
  // The events still go on to the viewport.
  return QObject::eventFilter(watched, e);
}

// These delegate to the pane's rules.
bool NavigationUi::browser_commands_enabled() const {
  return pane_->rules().browser_commands_enabled();
}

bool NavigationUi::show_browser_enabled() const {
  return pane_->rules().show_browser_enabled();
}

bool NavigationUi::show_applications_enabled() const {
  return pane_->rules().show_applications_enabled();
}

}  // namespace veslink
