// The menu trees on the screen model: the model's notices become the trees'
// steps, and the trees' questions are answered from the model.
#include "client/navigation/menu_tree_link.h"

#include <chrono>

#include "client/protocol/interpreter.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_layer.h"
#include "client/screen/screen_model.h"

namespace veslink {

namespace wf = window_flag;

// The trees are built from *this, and as the last member they are built after view_ already points
// at no_view_, so any call the trees make reaches a harmless view.
MenuTreeLink::MenuTreeLink(ScreenModel& model) : model_(model), trees_(*this) {
  install();
}

// Clears each of the thirteen services that install() set, so the model never calls a lambda that
// holds a destroyed this.
MenuTreeLink::~MenuTreeLink() {
  ScreenServices& s = model_.services;
  s.set_root_label = nullptr;
  s.reset_menu_tree = nullptr;
  s.open_secondary_tree = nullptr;
  s.window_creating = nullptr;
  s.window_created = nullptr;
  s.window_revealed = nullptr;
  s.window_destroyed = nullptr;
  s.button_created = nullptr;
  s.button_removed = nullptr;
  s.action_wait_started = nullptr;
  s.field_input_started = nullptr;
  s.button_press_sent = nullptr;
  s.button_pressed_look = nullptr;
}

// Hooks the model's notices to the trees; every lambda captures this, which is why the destructor
// must undo them.
void MenuTreeLink::install() {
  ScreenServices& s = model_.services;
  s.set_root_label = [this](std::string_view text) { trees_.set_root_label(text); };
  s.reset_menu_tree = [this] { trees_.reset(); };
  s.open_secondary_tree = [this](ScreenWindow& w) { trees_.open_secondary_tree(w); };
  s.window_creating = [this](ScreenWindow& w) {
    // Only the terminal window, shown, counts as no application window.
    const int open = model_.visible_count() - (model_.ui().terminal_visible() ? 1 : 0);
    trees_.attach_window_tree(w, open == 0);
  };
  s.window_created = [this](ScreenWindow& w) {
    // Menu windows open their own secondary tree right after creation.
    if ((w.flags & wf::kSecondIcon) && !(w.flags & wf::kOldStyle)) trees_.open_secondary_tree(w);
  };
  s.window_revealed = [this](ScreenWindow& w) {
    MenuTree* tree = trees_.tree_of(w);
    // A revealed window without a title takes the current node's text, but only while that node is
    // in the control.
    if (tree && w.title.empty() && tree->current && tree->current->inserted) {
      w.title = tree->current->text;
      model_.ui().set_native_title(w);
    }
    trees_.drop_window(w);
  };
  s.window_destroyed = [this](ScreenWindow& w) {
    trees_.drop_window(w);
    // Destruction also clears the Hot Key Menu mark.
    hot_key_menu_done();
  };
  s.button_created = [this](ScreenField& b) {
    // Read-only buttons never become nodes.
    if (b.flags & field_flag::kReadOnly) return;
    if (MenuTree* tree = trees_.tree_of(*b.window))
      trees_.add_button_node(*tree, b, b.extra.button.caption);
  };
  s.button_removed = [this](ScreenField& b) { trees_.button_destroyed(b); };
  s.action_wait_started = [this](ScreenWindow& w, ScreenField* chosen) {
    MenuTreeNode* node = chosen ? trees_.node_of(*chosen) : nullptr;
    // A wait with no node behind it only checks a pending navigation.
    if (!node) {
      trees_.check_navigation();
      return;
    }
    // Example: the chosen node's parent is P while the root is current, so P becomes current first
    // and the wait shows the menu it belongs to; a hidden window makes the wait activate the tree.
    if (node->parent && node->parent != node->tree->current) trees_.set_current_node(node->parent);
    trees_.tree_input_wait(*node->tree, w.hidden());
  };
  s.field_input_started = [this](ScreenWindow& w) {
    // A field input wait ends any Hot Key Menu request.
    trees_.hot_key_menu_mark = false;
    if (MenuTree* tree = trees_.tree_of(w)) {
      trees_.tree_input_wait(*tree, false);
    } else {
      trees_.check_navigation();
    }
  };
  s.button_press_sent = [this](ScreenField& b) {
    // The pressed button's node becomes current, so the tree follows presses made in the host
    // window as well.
    if (MenuTreeNode* node = trees_.node_of(b)) trees_.set_current_node(node);
  };
  // A host that marks the chosen option pressed itself moves the tree too.
  s.button_pressed_look = s.button_press_sent;
}

void MenuTreeLink::hot_key_menu_done() {
  trees_.hot_key_menu_mark = false;
}

std::string MenuTreeLink::product_name() const {
  return model_.frame.product_name;
}

bool MenuTreeLink::gui_mode() const {
  return model_.interpreter().gui_mode;
}

int MenuTreeLink::wait_mode() const {
  return model_.keys.mode();
}

bool MenuTreeLink::wait_has_codes() const {
  return !model_.keys.empty();
}

void MenuTreeLink::queue_code(std::int16_t code, bool repeat) {
  model_.keys.push(code, repeat);
}

void MenuTreeLink::start_local_utility() {
  // With no local utility service installed, nothing happens.
  if (model_.services.start_local_utility) model_.services.start_local_utility();
}

void MenuTreeLink::press(ScreenField& button) {
  // The same way a click on the button's control goes.
  model_.fields().push_button_pressed(button);
}

ScreenWindow* MenuTreeLink::current_window() const {
  return model_.current_window();
}

std::uint32_t MenuTreeLink::hot_keys() const {
  const ScreenWindow* w = model_.current_window();
  // Without a current window, no function key answers as a hot key.
  return w ? w->hot_keys : 0;
}

void MenuTreeLink::bell() {
  model_.bell();
}

std::int64_t MenuTreeLink::now_ms() const {
  // A test clock wins; otherwise a steady clock is used, so navigation deadlines don't jump when
  // the wall time changes.
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void MenuTreeLink::hide_terminal() {
  if (model_.ui().terminal_visible()) model_.ui().hide_terminal_window();
}

void MenuTreeLink::menu_text_changed(const std::string& text) {
  // The frame is updated and told before the view hears of the new text.
  model_.frame.menu_item = text;
  model_.frame_changed();
  view_->menu_text_changed(text);
}

void MenuTreeLink::tree_shown(MenuTree& t) {
  ScreenWindow& root = model_.root();
  bool grew = false;
  // Example: a root 72 cells wide and 25 high grows to width 80 only, and cell metrics are
  // recomputed because something grew.
  if (root.width.real < 80) root.width = CellValue::of(80), grew = true;
  if (root.height.real < 23) root.height = CellValue::of(23), grew = true;
  if (!(root.flags & wf::kScrollBar)) root.flags |= wf::kScrollBar, grew = true;
  if (grew) model_.ui().recompute_cell_metrics();
  view_->tree_shown(t);
}

void MenuTreeLink::clear_status() {
  // An empty status changes nothing and sends no frame notice.
  if (model_.frame.status_message.empty()) return;
  model_.frame.status_message.clear();
  model_.frame_changed();
}

}  // namespace veslink
