// The menu tree on the screen: VestraTreeWidget copies a MenuTree's items
// (text, bold current node, expanded state, picture) into a QTreeWidget and
// turns the user's keys, clicks, expands and collapses into the trees'
// actions; TreeFrame is its MDI child frame at the left of the work area,
// whose close box never closes it and whose size is kept in the registry.
#pragma once

#include <QMdiSubWindow>
#include <QTreeWidget>
#include <functional>

namespace veslink {

class MenuTree;
class MenuTrees;
struct MenuTreeNode;

class VestraTreeWidget : public QTreeWidget {
  Q_OBJECT
 public:
  VestraTreeWidget(MenuTrees& trees, MenuTree& tree, QWidget* parent = nullptr);

  MenuTree& tree() const { return tree_; }
  // Builds the items again from the model (menus are a few dozen nodes);
  // while the view handles an event of its own, once that has ended, since
  // Qt still holds the items it is working on.
  void sync();
  // The node of an item; null when the item is none or stale.
  MenuTreeNode* node_of(QTreeWidgetItem* item) const;
  QTreeWidgetItem* item_of(const MenuTreeNode* node) const;

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void expanded(QTreeWidgetItem* item);
  void collapsed(QTreeWidgetItem* item);
  MenuTreeNode* selected_node() const;
  void rebuild();
  template <class F>
  bool handling(F f);

  MenuTrees& trees_;
  MenuTree& tree_;
  std::vector<std::pair<const MenuTreeNode*, QTreeWidgetItem*>> items_;
  bool syncing_ = false;
  int handling_ = 0;  // events of its own being handled
  bool sync_pending_ = false;
};

class TreeFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  TreeFrame(MenuTrees& trees, MenuTree& tree, const QString& title, QWidget* parent = nullptr);
  VestraTreeWidget* view() const { return view_; }
  // A user's resize of a shown tree: its outer width and height.
  std::function<void(QSize)> user_resized;
  // Moved or resized at all (the browser pane follows).
  std::function<void()> geometry_changed;
  // Placing it for the layout is not the user's resize.
  void place(const QRect& rect);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  MenuTrees& trees_;
  MenuTree& tree_;
  VestraTreeWidget* view_;
  bool placing_ = false;
  // The left button went down on the frame itself (its border or title),
  // not on the tree inside it: only then is a resize the user's drag.
  bool frame_pressed_ = false;
};

// The picture of an image number (0 to 83): folders open and closed,
// documents; drawn once and shared.
QIcon menu_tree_icon(int image);

}  // namespace veslink
