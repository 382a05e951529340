// The menu tree: the host's menu windows shown as one explorer-style tree.
// Every push button of a menu window is a node; choosing a node presses that
// button and collapsing one backs the host out of its menu with cancel
// codes, so the host never learns that a tree exists. Core code: the tree's
// items are kept here as plain state (inserted, expanded, bold, image) that
// the Qt view copies, and everything else is asked of MenuTreeHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veslink {

struct ScreenField;
struct ScreenWindow;
class MenuTree;

struct MenuTreeNode {
  MenuTree* tree = nullptr;
  bool branch = true;
  int type = 1;  // the button's A value (or 1): also the closed image
  int open_image = 0;
  bool hidden = false;     // linked but never put into the control
  bool open_mark = false;  // opened although it has no children
  MenuTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<MenuTreeNode>> children;  // creation order
  ScreenField* button = nullptr;                        // none for the root
  std::string text;

  // The control's item while the node is inserted.
  bool inserted = false;
  bool expanded = false;
  bool bold = false;
  bool shows_expander = false;
  int image = 1;

  bool has_children() const { return !children.empty(); }
};

// Kind and pictures by a button's A value (the root counts as 1).
struct NodeKind {
  bool branch;
  int type;
  int closed_image;
  int open_image;
};
NodeKind node_kind(int a);

// A node's text: "&" dropped and the next character kept, trailing spaces
// gone, at most 300 characters.
std::string node_text(std::string_view caption);

class MenuTree {
 public:
  explicit MenuTree(int id) : id_(id) {}
  int id() const { return id_; }
  bool main() const { return id_ == 0; }

  std::string root_label;
  std::unique_ptr<MenuTreeNode> root;
  MenuTreeNode* current = nullptr;
  ScreenWindow* owner = nullptr;  // secondary trees only
  MenuTree* previous = nullptr;   // the input tree when this one was made
  bool hidden = true;

  // Depth-first over every node (the root first).
  template <class F>
  void for_each(F f) {
    if (root) walk(*root, f);
  }

 private:
  template <class F>
  static void walk(MenuTreeNode& n, F& f) {
    f(n);
    for (auto& c : n.children)
      walk(*c, f);
  }
  int id_;
};

// What the trees need from the rest of the client. Defaults are harmless
// so tests override what they watch.
class MenuTreeHost {
 public:
  virtual ~MenuTreeHost() = default;
  virtual bool gui_mode() const { return true; }
  // The running input wait's mode bits (0: none) and whether it has codes
  // waiting already.
  virtual int wait_mode() const { return 0; }
  virtual bool wait_has_codes() const { return false; }
  virtual void queue_code(std::int16_t code, bool repeat) {}
  // Function key 6: the workstation's local utility program.
  virtual void start_local_utility() {}
  // A left button down and up on the button's control.
  virtual void press(ScreenField& button) {}
  // The host window that receives the next input wait.
  virtual ScreenWindow* current_window() const { return nullptr; }
  // Its hot-key mask: function keys answer as hot keys (bit n-1 for Fn).
  virtual std::uint32_t hot_keys() const { return 0; }
  virtual void bell() {}
  virtual void focus_back() {}
  // Outside GUI mode the terminal window takes the focus the tree gets.
  virtual void focus_terminal() {}
  virtual std::int64_t now_ms() const { return 0; }
  virtual std::string product_name() const { return "VESTRA"; }
  virtual void hide_terminal() {}
  virtual void cancel_macro_capture() {}
  // The current node's text names the main window's title.
  virtual void menu_text_changed(const std::string& text) {}
  // The view: a tree was made, its items changed, it is to be shown,
  // hidden or activated.
  virtual void tree_created(MenuTree&) {}
  virtual void tree_changed(MenuTree&) {}
  virtual void tree_shown(MenuTree&) {}
  virtual void tree_hidden(MenuTree&) {}
  virtual void activate_tree(MenuTree&, bool take_focus) {}
  // The browser pane: a pending show is carried out; the main tree went.
  virtual void carry_out_pane_show() {}
  virtual void main_tree_hidden() {}
  virtual void clear_status() {}
};

class MenuTrees {
 public:
  static constexpr std::int64_t kNavigationDeadlineMs = 10000;
  static constexpr int kMostCheckedCancels = 50;

  explicit MenuTrees(MenuTreeHost& host);
  ~MenuTrees();
  MenuTrees(const MenuTrees&) = delete;
  MenuTrees& operator=(const MenuTrees&) = delete;

  MenuTree& main_tree() { return *trees_.front(); }
  MenuTree* input_tree() const { return input_; }
  const std::vector<std::unique_ptr<MenuTree>>& trees() const { return trees_; }
  int visible_count() const { return visible_; }

  // Set by the Hot Key Menu command; the next menu window opens its own tree.
  bool hot_key_menu_mark = false;

  // The tree a window's buttons go to, chosen as its native window is made.
  MenuTree* tree_of(const ScreenWindow& w) const;
  void attach_window(ScreenWindow& w, MenuTree* tree);
  void drop_window(const ScreenWindow& w);
  // A top-level window gets the main tree while no application window is
  // open; a child window its parent's.
  void attach_window_tree(ScreenWindow& w, bool no_application_window);
  // Menu windows (flag 0x1000 without 0x800) right after creation.
  void open_secondary_tree(ScreenWindow& w);

  void set_root_label(std::string_view text);
  // A push button's control was made in a window with a tree.
  void add_button_node(MenuTree& tree, ScreenField& button, std::string_view caption);
  MenuTreeNode* node_of(const ScreenField& button) const;
  void button_destroyed(ScreenField& button);
  void set_current_node(MenuTreeNode* node);
  void tree_input_wait(MenuTree& tree, bool activate);
  void select_node(MenuTreeNode& node);
  void navigate_to(MenuTreeNode& node);
  bool check_navigation();
  void end_navigation(bool keep_selection);
  void show_tree(MenuTree& tree);
  void hide_tree(MenuTree& tree);
  // The last program went: every node goes and the main tree hides.
  void reset();

  MenuTreeNode* pending_target() const { return target_; }
  MenuTreeNode* pending_selection() const { return selection_; }

  // The user in the tree view.
  void clicked_leaf(MenuTreeNode& node);  // left button on a leaf's icon or label
  void enter_pressed(MenuTreeNode* selected);
  void escape_pressed(MenuTree& tree);
  void right_pressed(MenuTreeNode* selected);
  void home_pressed(MenuTree& tree);
  // F1 to F12 in the tree, as a host window would queue them.
  void function_key(MenuTree& tree, std::int16_t code, bool repeat);
  void local_utility_key(MenuTree& tree);
  std::uint32_t hot_keys() const { return host_.hot_keys(); }
  void expand_requested(MenuTreeNode& node);
  // True when the view may collapse the item itself.
  bool collapse_requested(MenuTreeNode& node);
  void close_box(MenuTree& tree);
  // The tree view got the focus, or its frame was activated.
  void tree_focused();
  // True when the frame may stay active: its tree takes the input.
  bool frame_activated(MenuTree& tree);
  // Keys and expand/collapse refused: another tree takes input, or the
  // browser is in front (`restore` brings the applications back).
  bool refuses_user(MenuTree& tree);
  std::function<bool()> browser_in_front;
  std::function<void()> restore_applications;

 private:
  void remove_node(MenuTreeNode& node);
  void set_current(MenuTree& tree, MenuTreeNode* node);
  void insert(MenuTreeNode& node);
  void open_current(MenuTree& tree);
  void changed(MenuTree& tree) { host_.tree_changed(tree); }
  MenuTree& new_tree(ScreenWindow* owner);

  MenuTreeHost& host_;
  std::vector<std::unique_ptr<MenuTree>> trees_;
  MenuTree* input_ = nullptr;
  int visible_ = 0;
  std::unordered_map<const ScreenWindow*, MenuTree*> window_trees_;
  std::unordered_map<const ScreenField*, MenuTreeNode*> button_nodes_;
  MenuTreeNode* target_ = nullptr;
  std::int64_t deadline_ = 0;
  int escapes_ = 0;
  MenuTreeNode* selection_ = nullptr;
  bool root_collapse_guard_ = true;
};

}  // namespace veslink
