// The menu tree's nodes, navigation and the user's actions on it.
#include "client/navigation/menu_tree.h"

#include <algorithm>

#include "client/protocol/event_reply.h"
#include "client/screen/field_flags.h"
#include "client/screen/key_queue.h"
#include "client/screen/screen_types.h"

namespace veslink {

namespace {
// Root labels keep at most 59 characters, and captions are read to 299 characters before their
// ampersands are dropped.
constexpr std::size_t kRootLabelMax = 59;
constexpr std::size_t kCaptionRead = 299;
constexpr std::size_t kTextMax = 300;
constexpr std::int16_t kF8 = -27;
// A button with this flag bit gets a hidden node unless its window has kSecondIcon.
constexpr std::uint32_t kButtonMinimumWidth = 0x8000;
}  // namespace

// 0 and every value above 83 are answered as 1. The values 1, 2, 3, 11, 12 and 18 are branches
// with a last member of 0; 15 to 17 and 64 to 73 are branches whose last member is the value plus
// 4 or plus 10 (15 gives 19, 64 gives 74); any other value is a non-branch with every other member
// equal to it.
NodeKind node_kind(int a) {
  if (a == 0 || a > 83) return {true, 1, 1, 0};
  switch (a) {
    case 1:
    case 2:
    case 3:
    case 11:
    case 12:
    case 18:
      return {true, a, a, 0};
    case 15:
    case 16:
    case 17:
      return {true, a, a, a + 4};
    default:
      break;
  }
  if (a >= 64 && a <= 73) return {true, a, a, a + 10};
  return {false, a, a, a};
}

// An ampersand is dropped and the character after it is kept, so "Save &As" gives "Save As" and
// "&&" gives "&". A trailing ampersand is dropped, and trailing spaces are trimmed.
std::string node_text(std::string_view caption) {
  if (caption.size() > kCaptionRead) caption = caption.substr(0, kCaptionRead);
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (++i >= caption.size()) break;
    }
    out += caption[i];
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  if (out.size() > kTextMax) out.resize(kTextMax);
  return out;
}

MenuTrees::MenuTrees(MenuTreeHost& host) : host_(host) {
  // The first tree, index 0, is made at once with no owning window and becomes the input tree.
  new_tree(nullptr);
}

MenuTrees::~MenuTrees() {
  // The buttons may outlive the trees at exit; nothing may point back.
  button_nodes_.clear();
}

MenuTree& MenuTrees::new_tree(ScreenWindow* owner) {
  // Trees are held through unique_ptr, so references to them stay valid as the vector grows. Each
  // new tree becomes the input tree and keeps the one before it in previous.
  trees_.push_back(std::make_unique<MenuTree>(static_cast<int>(trees_.size())));
  MenuTree& t = *trees_.back();
  t.root_label = host_.product_name();
  t.owner = owner;
  t.previous = input_;
  input_ = &t;
  host_.tree_created(t);
  return t;
}

// Windows --------------------------------------------------------------------

MenuTree* MenuTrees::tree_of(const ScreenWindow& w) const {
  auto it = window_trees_.find(&w);
  return it == window_trees_.end() ? nullptr : it->second;
}

void MenuTrees::attach_window(ScreenWindow& w, MenuTree* tree) {
  if (tree) {
    window_trees_[&w] = tree;
  } else {
    window_trees_.erase(&w);
  }
}

void MenuTrees::drop_window(const ScreenWindow& w) {
  window_trees_.erase(&w);
}

void MenuTrees::attach_window_tree(ScreenWindow& w, bool no_application_window) {
  // A child of a program window shares its parent's tree. Any other window joins the main tree
  // only when no_application_window is set, and otherwise gets none.
  MenuTree* tree = nullptr;
  if (w.parent && w.parent->program) {
    tree = tree_of(*w.parent);
  } else if (no_application_window) {
    tree = &main_tree();
  }
  attach_window(w, tree);
  end_navigation(false);
}

void MenuTrees::open_secondary_tree(ScreenWindow& w) {
  MenuTree* tree = tree_of(w);
  // A window whose current node has no children keeps its tree and at most takes its title as the
  // root label; a current node with children makes the window leave that tree for a new one.
  if (tree) {
    MenuTreeNode* cur = tree->current;
    if (!cur || !cur->has_children()) {
      const bool empty_root = !cur || (cur == tree->root.get() && !cur->has_children());
      if (empty_root && !w.title.empty() && tree->main()) set_root_label(w.title);
      if (empty_root && !w.title.empty() && !tree->main()) {
        tree->root_label = w.title.substr(0, kRootLabelMax);
        changed(*tree);
      }
      return;
    }
    drop_window(w);
  } else if (!hot_key_menu_mark && !(w.flags & 0x8000)) {
    return;
  }
  hot_key_menu_mark = false;
  MenuTree& t = new_tree(&w);
  attach_window(w, &t);
  if (!w.title.empty()) t.root_label = w.title.substr(0, kRootLabelMax);
  show_tree(t);
}

// Labels and nodes -----------------------------------------------------------

void MenuTrees::set_root_label(std::string_view text) {
  MenuTree& t = main_tree();
  // Either spelling of this name puts back the product name instead.
  if (text == "zktmenu" || text == "ZKTMENU") {
    t.root_label = host_.product_name();
  } else {
    t.root_label = std::string(text.substr(0, kRootLabelMax));
  }
  if (t.root && t.root->inserted) {
    t.root->text = t.root_label;
    changed(t);
  }
}

MenuTreeNode* MenuTrees::node_of(const ScreenField& button) const {
  auto it = button_nodes_.find(&button);
  return it == button_nodes_.end() ? nullptr : it->second;
}

void MenuTrees::insert(MenuTreeNode& n) {
  if (n.inserted) return;
  // Ancestors are inserted first, so a node never shows under a missing parent. A parent that
  // showed no expander becomes a branch and shows one.
  if (n.parent && !n.parent->inserted) insert(*n.parent);
  n.inserted = true;
  n.shows_expander = n.branch;
  n.image = n.type;
  n.expanded = false;
  if (n.parent && !n.parent->shows_expander) {
    n.parent->branch = true;
    n.parent->shows_expander = true;
  }
}

void MenuTrees::add_button_node(MenuTree& t, ScreenField& b, std::string_view caption) {
  // The root is made on demand from kind 1 and becomes the current node, so the first button lands
  // under it.
  if (!t.root) {
    t.root = std::make_unique<MenuTreeNode>();
    MenuTreeNode& r = *t.root;
    r.tree = &t;
    const NodeKind k = node_kind(1);
    r.branch = k.branch;
    r.type = k.type;
    r.open_image = k.open_image;
    r.text = t.root_label;
    insert(r);
    set_current(t, &r);
  }
  end_navigation(false);
  auto node = std::make_unique<MenuTreeNode>();
  MenuTreeNode& n = *node;
  n.tree = &t;
  const NodeKind k = node_kind(b.a);
  n.branch = k.branch;
  n.type = k.type;
  n.open_image = k.open_image;
  n.button = &b;
  n.text = node_text(caption);
  MenuTreeNode* parent = t.current;
  n.parent = parent;
  if (parent) {
    parent->children.push_back(std::move(node));
  } else {
    // Without a current node the button has no place; it stays unlinked
    // and is dropped with the root.
    t.root->children.push_back(std::move(node));
    n.parent = t.root.get();
  }
  button_nodes_[&b] = &n;
  host_.hide_terminal();
  const std::uint32_t wf = b.window ? b.window->flags : 0;
  // A node is hidden when its caption is empty, its window is old-style, or it is a minimum-width
  // button in a window without kSecondIcon. A button with no window counts as having flags 0.
  n.hidden = caption.empty() || (wf & window_flag::kOldStyle) ||
             (!(wf & window_flag::kSecondIcon) && (b.flags & kButtonMinimumWidth));
  if (!n.hidden && n.parent && !n.parent->inserted) insert(*n.parent);
  changed(t);
}

void MenuTrees::button_destroyed(ScreenField& b) {
  MenuTreeNode* n = node_of(b);
  if (!n) return;
  remove_node(*n);
}

void MenuTrees::remove_node(MenuTreeNode& n) {
  MenuTree& t = *n.tree;
  if (n.button) {
    button_nodes_.erase(n.button);
    n.button = nullptr;
  }
  if (t.current == &n) set_current(t, n.parent);
  // Children are removed from the back, and each recursive call takes its own entry out of this
  // vector until the vector is empty.
  while (!n.children.empty())
    remove_node(*n.children.back());
  if (&n == selection_) selection_ = nullptr;
  const bool was_target = &n == target_;
  MenuTreeNode* parent = n.parent;
  // owned keeps the node alive to the end of the function, so n and parent stay usable after the
  // node leaves its parent's list.
  std::unique_ptr<MenuTreeNode> owned;
  if (parent) {
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&n](const auto& p) { return p.get() == &n; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else {
    owned = std::move(t.root);
    t.current = nullptr;
  }
  if (was_target) end_navigation(true);
  // A parent left empty collapses, a hidden parent leaves the shown tree again, and the main
  // tree's root goes back to the fixed label.
  if (parent && parent->children.empty()) {
    parent->expanded = false;
    if (parent == target_) end_navigation(true);
    if (parent->hidden) parent->inserted = false;
    if (parent == t.root.get() && t.main()) {
      t.root_label = "VESTRA";
      parent->text = t.root_label;
    }
  }
  changed(t);
}

void MenuTrees::set_current_node(MenuTreeNode* n) {
  if (n) set_current(*n->tree, n);
}

void MenuTrees::set_current(MenuTree& t, MenuTreeNode* n) {
  if (t.current == n) return;
  // The old node loses bold, and an opened leaf is closed again. The new node is bolded and its
  // text reported only when it is inserted.
  if (MenuTreeNode* o = t.current) {
    if (o == target_) end_navigation(true);
    o->bold = false;
    if (!o->has_children() && o->open_mark) {
      o->expanded = false;
      o->image = o->type;
      o->open_mark = false;
    }
  }
  t.current = n;
  if (n && n->inserted) {
    n->bold = true;
    host_.menu_text_changed(n->text);
  }
  changed(t);
}

// Input waits and navigation -------------------------------------------------

void MenuTrees::open_current(MenuTree& t) {
  MenuTreeNode* n = t.current;
  if (!n) return;
  // A node with children inserts its visible, named children and expands only if one of them got
  // in. For a leaf, repeated calls toggle between opened and closed.
  if (n->has_children()) {
    for (auto& c : n->children)
      if (!c->hidden && !c->text.empty()) insert(*c);
    const bool any = std::any_of(n->children.begin(), n->children.end(),
                                 [](const auto& c) { return c->inserted; });
    if (!n->inserted && any) insert(*n);
    n->expanded = any;
    if (n->branch) n->image = n->open_image;
    n->open_mark = true;
  } else if (!n->open_mark) {
    n->expanded = true;
    if (n->branch) n->image = n->open_image;
    n->open_mark = true;
  } else {
    n->expanded = false;
    n->image = n->type;
    n->open_mark = false;
  }
  changed(t);
}

void MenuTrees::tree_input_wait(MenuTree& t, bool activate) {
  host_.hide_terminal();
  if (!activate) {
    host_.focus_back();
  } else {
    // Shown first: a hidden frame cannot become the active one.
    if (t.hidden) show_tree(t);
    host_.activate_tree(t, true);
    input_ = &t;
    host_.clear_status();
    host_.carry_out_pane_show();
  }
  host_.cancel_macro_capture();
  // While navigating, each wait either ends the navigation (deadline passed, codes already queued,
  // or no wait mode) or queues one more cancel to climb a level.
  if (target_) {
    if (host_.now_ms() >= deadline_) {
      end_navigation(true);
    } else if (host_.wait_mode() != 0 && !host_.wait_has_codes()) {
      host_.queue_code(event_code::kCancel, false);
    } else {
      end_navigation(true);
    }
    return;
  }
  // A selection held back during navigation is carried out at the first button wait after the
  // navigation ends.
  if (selection_ && (host_.wait_mode() & wait_mode::kButtons)) {
    MenuTreeNode* s = selection_;
    selection_ = nullptr;
    select_node(*s);
    return;
  }
  if (host_.wait_mode() != 0) open_current(t);
}

void MenuTrees::select_node(MenuTreeNode& n) {
  if (!host_.gui_mode()) {
    selection_ = nullptr;
    end_navigation(false);
    host_.focus_back();
    host_.bell();
    return;
  }
  MenuTree& t = *n.tree;
  // During a navigation only the first selection is kept, and the target moves to the ancestor of
  // the current node that is a sibling of the selected node.
  if (target_) {
    if (!selection_) {
      selection_ = &n;
      for (MenuTreeNode* p = t.current; p; p = p->parent) {
        if (p->parent == n.parent) {
          if (p != target_) target_ = p;
          break;
        }
      }
    }
    return;
  }
  if (!n.button) return;
  selection_ = nullptr;
  // Take the current path root > A > A1, and B a child of root. A1's parent is A, and A's parent
  // is root, so s is A. The tree navigates back to A, and B is pressed once that ends, or is held
  // in selection_.
  MenuTreeNode* s = nullptr;
  MenuTreeNode* cur = t.current;
  if (cur && cur->parent == n.parent && !cur->has_children() && !cur->open_mark) {
    s = cur;
  } else {
    for (MenuTreeNode* p = cur; p; p = p->parent) {
      if (p->parent == n.parent) {
        s = p;
        break;
      }
    }
  }
  if (s) {
    navigate_to(*s);
    if (target_) {
      if (&n != target_) selection_ = &n;
      return;
    }
  } else if (n.parent == cur && host_.current_window() != n.button->window) {
    host_.bell();
    host_.focus_back();
    return;
  }
  host_.press(*n.button);
}

void MenuTrees::navigate_to(MenuTreeNode& n) {
  if (target_) return;
  target_ = &n;
  deadline_ = host_.now_ms() + kNavigationDeadlineMs;
  escapes_ = 0;
  tree_input_wait(*n.tree, true);
}

bool MenuTrees::check_navigation() {
  // Each call queues another cancel while the deadline and kMostCheckedCancels allow. After that
  // the navigation ends and its held selection is dropped.
  if (target_ && host_.now_ms() < deadline_ && escapes_ < kMostCheckedCancels) {
    ++escapes_;
    host_.queue_code(event_code::kCancel, false);
    return true;
  }
  if (target_) end_navigation(false);
  return false;
}

void MenuTrees::end_navigation(bool keep_selection) {
  if (!keep_selection) selection_ = nullptr;
  MenuTreeNode* old = target_;
  if (!old) return;
  target_ = nullptr;
  deadline_ = 0;
  escapes_ = 0;
  if (old->has_children() && old != old->tree->current && old->inserted) {
    old->expanded = true;
    changed(*old->tree);
  }
  host_.focus_back();
}

// Showing --------------------------------------------------------------------

void MenuTrees::show_tree(MenuTree& t) {
  // visible_ changes only on a real show or hide, so it stays equal to the number of shown trees.
  if (!t.hidden) return;
  host_.hide_terminal();
  t.hidden = false;
  ++visible_;
  host_.tree_shown(t);
}

void MenuTrees::hide_tree(MenuTree& t) {
  if (t.hidden) return;
  t.hidden = true;
  --visible_;
  host_.tree_hidden(t);
  if (t.main()) host_.main_tree_hidden();
}

void MenuTrees::reset() {
  // The nodes of every tree go, the button and window maps are emptied and the main tree is
  // hidden; the trees themselves stay.
  end_navigation(false);
  for (auto& t : trees_) {
    if (t->root) remove_node(*t->root);
    t->current = nullptr;
  }
  button_nodes_.clear();
  window_trees_.clear();
  hide_tree(main_tree());
}

// The user --------------------------------------------------------------------

bool MenuTrees::refuses_user(MenuTree& t) {
  // The user is refused while another tree waits for input, or while the browser is in front,
  // which also restores the application windows.
  if (input_ && input_ != &t) {
    host_.bell();
    host_.focus_back();
    return true;
  }
  if (browser_in_front && browser_in_front()) {
    host_.bell();
    if (restore_applications) restore_applications();
    return true;
  }
  return false;
}

void MenuTrees::clicked_leaf(MenuTreeNode& n) {
  if (refuses_user(*n.tree)) return;
  // A click selects only a node that is neither a branch, a parent nor an opened leaf.
  if (!n.branch && !n.has_children() && !n.open_mark) select_node(n);
}

void MenuTrees::enter_pressed(MenuTreeNode* n) {
  if (!n || refuses_user(*n->tree)) return;
  if (!n->has_children() && !n->open_mark) select_node(*n);
}

void MenuTrees::escape_pressed(MenuTree& t) {
  if (refuses_user(t)) return;
  host_.queue_code(event_code::kCancel, true);
}

void MenuTrees::right_pressed(MenuTreeNode* n) {
  if (!n || refuses_user(*n->tree)) return;
  if (!n->branch && !n->has_children() && !n->open_mark) select_node(*n);
}

void MenuTrees::home_pressed(MenuTree& t) {
  escape_pressed(t);
}

void MenuTrees::function_key(MenuTree& t, std::int16_t code, bool repeat) {
  if (refuses_user(t)) return;
  host_.queue_code(code, repeat);
}

void MenuTrees::tree_focused() {
  if (!host_.gui_mode()) host_.focus_terminal();
}

bool MenuTrees::frame_activated(MenuTree& t) {
  // A frame may become active only when no tree waits for input or it is the one waiting;
  // otherwise the focus goes back.
  if (!input_ || input_ == &t) return true;
  host_.focus_back();
  return false;
}

void MenuTrees::local_utility_key(MenuTree& t) {
  if (refuses_user(t)) return;
  host_.start_local_utility();
}

void MenuTrees::expand_requested(MenuTreeNode& n) {
  if (refuses_user(*n.tree)) return;
  if (!host_.gui_mode()) {
    host_.bell();
    return;
  }
  if (!n.has_children() && !n.open_mark) select_node(n);
}

bool MenuTrees::collapse_requested(MenuTreeNode& n) {
  if (refuses_user(*n.tree)) return false;
  if (!host_.gui_mode()) {
    host_.bell();
    return false;
  }
  // The guard works once: the next collapse request clears it, and that request is refused if it
  // is for a root node.
  if (root_collapse_guard_) {
    root_collapse_guard_ = false;
    if (!n.parent) return false;
  }
  // Collapsing a node with children or an opened leaf navigates back to it instead and refuses the
  // collapse; only an unopened leaf is allowed to collapse.
  if (n.has_children() || n.open_mark) {
    navigate_to(n);
    return false;
  }
  return true;
}

void MenuTrees::close_box(MenuTree& t) {
  if (input_ != &t) {
    host_.bell();
    return;
  }
  if (!host_.gui_mode()) {
    host_.bell();
    return;
  }
  // Closing the main tree queues kF8 while a wait is active; closing any other tree navigates back
  // to its root.
  if (t.main()) {
    if (host_.wait_mode() != 0) host_.queue_code(kF8, false);
  } else if (t.root) {
    navigate_to(*t.root);
  }
}

}  // namespace veslink
