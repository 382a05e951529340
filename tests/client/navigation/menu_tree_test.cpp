// The menu tree on the screen model: host streams that open menu windows
// build the nodes and the visible path; choosing a node sends exactly the
// reply a press of its button sends; collapsing and choosing across menus
// back the host out with cancels; labels, hidden and read-only buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/navigation/menu_tree_link.h"
#include "tests/client/screen/field_harness.h"

namespace veslink {
namespace {

#define ESC "\x1b"

// A hidden menu window (0x40000000 | 0x1000) with push buttons: number,
// caption and A value each.
struct Button {
  int number;
  std::string caption;
  int a;
};
std::string menu_window(int number, const std::string& title, const std::vector<Button>& buttons,
                        int field_flags = 0) {
  std::string s = ESC "mcw" + std::to_string(number) + "I40W12H1073745920F;" + title + "\r";
  int row = 1;
  for (const Button& b : buttons) {
    s += ESC "mcf" + std::to_string(number) + "P" + std::to_string(b.number) + "I3T" +
         std::to_string(b.a) + "A" + std::to_string(field_flags) + "F2X" + std::to_string(row) +
         "Y16W;" + b.caption + "\r";
    row += 2;
  }
  return s;
}

const std::vector<Button> kTop = {{31, "&Orders", 1}, {32, "&Customers", 1}, {33, "E&xit", 8}};
const std::vector<Button> kOrders = {{41, "&New order", 8}, {42, "Order &list", 8}};

// The whole client's model with a menu tree on it and no application window
// open (the harness's own window 10 is deleted).
class MenuTreeTest : public ::testing::Test {
 protected:
  MenuTreeTest() {
    h.feed(ESC "mdw10I\r");
    link.clock = [this] { return now; };
    h.replies();
  }
  ~MenuTreeTest() override { h.in.programs.clear(); }

  MenuTrees& trees() { return link.trees(); }
  MenuTree& tree() { return trees().main_tree(); }
  // The node at a path of texts below the root.
  MenuTreeNode* node(const std::vector<std::string>& path) {
    MenuTreeNode* n = tree().root.get();
    for (const std::string& text : path) {
      if (!n) return nullptr;
      MenuTreeNode* next = nullptr;
      for (auto& c : n->children)
        if (c->text == text) next = c.get();
      n = next;
    }
    return n;
  }
  // The user chooses the node at a path.
  void choose(const std::vector<std::string>& path) {
    MenuTreeNode* n = node(path);
    ASSERT_TRUE(n) << "no node " << path.back();
    trees().select_node(*n);
  }
  // The inserted items, one line each: depth, text, bold (*), expanded (+).
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    std::function<void(MenuTreeNode&, int)> walk = [&](MenuTreeNode& n, int depth) {
      if (!n.inserted) return;
      out.push_back(std::string(depth * 2, ' ') + n.text + (n.bold ? "*" : "") +
                    (n.expanded ? "+" : ""));
      for (auto& c : n.children)
        walk(*c, depth + 1);
    };
    if (tree().root) walk(*tree().root, 0);
    return out;
  }
  // The top menu open, waiting; `during` runs while its wait has no code.
  void top_menu_wait(std::function<void()> during) {
    h.then(std::move(during));
    h.feed(ESC "mib20P\r");
  }

  test::FieldHarness h{3};
  MenuTreeLink link{h.model};
  std::int64_t now = 1000;
};

TEST_F(MenuTreeTest, MenuWindowsBuildThePathAndChoosingPressesTheHostsButton) {
  h.feed(menu_window(20, "Demo Orders", kTop));
  std::vector<std::string> at_top;
  top_menu_wait([&] {
    at_top = shown();
    choose({"Orders"});
  });
  EXPECT_EQ(at_top,
            (std::vector<std::string>{"Demo Orders*+", "  Orders", "  Customers", "  Exit"}))
      << "the window's title names the root; its buttons are the root's children";
  EXPECT_FALSE(tree().hidden) << "the first menu wait shows the tree";
  EXPECT_FALSE(h.window(20)->visible) << "the menu window itself stays hidden";
  const std::string chosen = h.replies();

  // The same menu, the button pressed as a click on it presses it.
  test::FieldHarness clicked{3};
  clicked.feed(ESC "mdw10I\r");
  clicked.feed(menu_window(20, "Demo Orders", kTop));
  clicked.replies();
  clicked.press(31);
  clicked.feed(ESC "mib20P\r");
  EXPECT_EQ(chosen, clicked.replies()) << "byte for byte the reply of a click";
  EXPECT_EQ(chosen, "\\enb31I2X1Y\\r");
  clicked.in.programs.clear();

  // The host opens the orders menu: its buttons go below the chosen node.
  h.feed(menu_window(21, "Orders", kOrders));
  std::vector<std::string> in_orders;
  h.then([&] {
    in_orders = shown();
    choose({"Orders", "Order list"});
  });
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(in_orders, (std::vector<std::string>{"Demo Orders+", "  Orders*+", "    New order",
                                                 "    Order list", "  Customers", "  Exit"}));
  EXPECT_EQ(h.replies(), "\\enb42I2X3Y\\r");
  EXPECT_EQ(h.model.frame.menu_item, "Order list") << "the current node names the title";
}

// The host marks an option pressed (ESC muf, 0x800) as its own choice: the
// tree follows as it does for the user's press; taking the mark away does not.
TEST_F(MenuTreeTest, AButtonTheHostMarksPressedBecomesTheCurrentNode) {
  h.feed(menu_window(20, "Demo Orders", kTop));
  top_menu_wait([] {});
  h.replies();  // the wait's own end
  h.feed(ESC "muf20P32I2048F\r");
  EXPECT_EQ(tree().current, node({"Customers"}));
  EXPECT_EQ(shown(),
            (std::vector<std::string>{"Demo Orders+", "  Orders", "  Customers*", "  Exit"}));
  EXPECT_EQ(h.model.frame.menu_item, "Customers");
  h.feed(ESC "muf20P33I2048F1T\r");
  EXPECT_EQ(tree().current, node({"Customers"}));
  EXPECT_EQ(h.replies(), "") << "the host hears nothing of it";
}

TEST_F(MenuTreeTest, CollapsingAndChoosingAcrossMenusBackTheHostOut) {
  h.feed(menu_window(20, "Demo Orders", kTop));
  top_menu_wait([&] { choose({"Orders"}); });
  h.feed(menu_window(21, "Orders", kOrders));
  // Collapsing the open menu's node: one cancel ends the menu's wait.
  h.then([&] {
    ASSERT_TRUE(node({"Orders"}));
    EXPECT_FALSE(trees().collapse_requested(*node({"Orders"})));
  });
  h.replies();
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(h.replies(), "\\x1e") << "a cancel, as Esc in the menu window";
  ASSERT_TRUE(trees().pending_target());
  h.feed(ESC "mdw21I\r");
  EXPECT_FALSE(trees().pending_target()) << "the node's last child went: the target is reached";
  EXPECT_EQ(node({"Orders"})->children.size(), 0u);

  // Choosing a node of the top menu from inside the orders menu: the
  // host backs out first, then the button is pressed.
  top_menu_wait([&] { choose({"Orders"}); });
  h.replies();
  h.feed(menu_window(21, "Orders", kOrders));
  h.then([&] { choose({"Customers"}); });
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(h.replies(), "\\x1e");
  EXPECT_EQ(trees().pending_selection(), node({"Customers"}));
  h.feed(ESC "mdw21I\r");
  h.then([] { ADD_FAILURE() << "the pending choice should have ended the wait"; });
  h.feed(ESC "mib20P\r");
  EXPECT_EQ(h.replies(), "\\enb32I2X3Y\\r") << "Customers pressed once the top menu waits again";
}

TEST_F(MenuTreeTest,
       TheRootRefusesTheFirstCollapseAndAHostThatIgnoresCancelsIsLeftAfterTenSeconds) {
  h.feed(menu_window(20, "Demo Orders", kTop));
  top_menu_wait([&] { choose({"Orders"}); });
  h.feed(menu_window(21, "Orders", kOrders));
  h.then([&] { trees().collapse_requested(*tree().root); });
  h.then([&] { trees().collapse_requested(*tree().root); });
  h.replies();
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(h.replies(), "\\x1e")
      << "the first collapse of the root did nothing, the second backs out";
  EXPECT_EQ(trees().pending_target(), tree().root.get());

  // The host keeps its menu and waits again: another cancel each time,
  // until ten seconds have passed.
  h.feed(ESC "mib21P\r");
  EXPECT_EQ(h.replies(), "\\x1e");
  now += MenuTrees::kNavigationDeadlineMs;
  h.press(41);
  h.feed(ESC "mib21P\r");
  EXPECT_FALSE(trees().pending_target());
  EXPECT_EQ(h.replies(), "\\enb41I2X1Y\\r")
      << "no cancel after the deadline: the user's press goes";
}

TEST_F(MenuTreeTest, HiddenAndReadOnlyButtonsAndRootLabels) {
  // Empty captions give hidden nodes; read-only buttons give none.
  h.feed(menu_window(20, "Top", {{31, "", 1}, {32, "", 1}}));
  h.feed(menu_window(22, "", {{51, "Locked", 8}}, 0x1000000));
  EXPECT_EQ(tree().root->children.size(), 2u);
  for (auto& c : tree().root->children)
    EXPECT_TRUE(c->hidden);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Top*"})) << "no visible children";

  struct Case {
    std::string given;
    std::string label;
  };
  const std::vector<Case> cases = {
      {"zktmenu", "VESTRA-Nu"},
      {"ZKTMENU", "VESTRA-Nu"},
      {"ZktMenu", "ZktMenu"},
      {std::string(70, 'm'), std::string(59, 'm')},
  };
  for (const Case& c : cases) {
    trees().set_root_label(c.given);
    EXPECT_EQ(tree().root->text, c.label) << c.given;
  }
  // The last child of the root going resets the label.
  h.feed(ESC "mdw22I\r" ESC "mdw20I\r");
  EXPECT_EQ(tree().root->text, "VESTRA");
}

TEST_F(MenuTreeTest, AMenuOpenedBesideAnOpenMenuGetsATreeOfItsOwn) {
  h.feed(menu_window(20, "Demo Orders", kTop));
  // Not opened from a node: the current node (the root) has its children.
  h.feed(menu_window(22, "Quick menu", {{51, "&Stock", 8}}));
  ASSERT_EQ(trees().trees().size(), 2u);
  MenuTree& quick = *trees().trees()[1];
  EXPECT_EQ(trees().input_tree(), &quick);
  EXPECT_FALSE(quick.hidden);
  EXPECT_EQ(quick.root_label, "Quick menu");
  ASSERT_TRUE(quick.root);
  ASSERT_EQ(quick.root->children.size(), 1u);
  EXPECT_EQ(quick.root->children[0]->text, "Stock");
  EXPECT_EQ(tree().root->children.size(), 3u) << "the main tree keeps its own";
  // Its window going takes its nodes, not the tree.
  h.feed(ESC "mdw22I\r");
  EXPECT_TRUE(quick.root == nullptr || quick.root->children.empty());
}

TEST(MenuTreeNodes, KindsAndTexts) {
  struct Case {
    int a;
    bool branch;
    int type;
    int open_image;
  };
  for (const Case& c : std::vector<Case>{{1, true, 1, 0},
                                         {16, true, 16, 20},
                                         {70, true, 70, 80},
                                         {8, false, 8, 8},
                                         {0, true, 1, 0},
                                         {90, true, 1, 0}}) {
    const NodeKind k = node_kind(c.a);
    EXPECT_EQ(k.branch, c.branch) << c.a;
    EXPECT_EQ(k.type, c.type) << c.a;
    EXPECT_EQ(k.open_image, c.open_image) << c.a;
  }
  EXPECT_EQ(node_text("&Save && close  "), "Save & close");
  EXPECT_EQ(node_text(std::string(400, 'x')).size(), 299u) << "at most 299 characters read";
}

}  // namespace
}  // namespace veslink
