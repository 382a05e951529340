// The menu tree's widget and frame.
#include "client/navigation/menu_tree_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include "client/navigation/menu_tree.h"
#include "client/screen/key_translation.h"
#include "client/screen/qt_keys.h"

namespace veslink {

QIcon menu_tree_icon(int image) {
  QStyle* style = QApplication::style();
  // Open folders: 0, 19 to 21, 74 to 83; closed folders and branches:
  // 1 to 3, 11 to 18, 64 to 73; the rest are documents.
  if (image == 0 || (image >= 19 && image <= 21) || (image >= 74 && image <= 83))
    return style->standardIcon(QStyle::SP_DirOpenIcon);
  if ((image >= 1 && image <= 3) || (image >= 11 && image <= 18) || (image >= 64 && image <= 73))
    return style->standardIcon(QStyle::SP_DirClosedIcon);
  if (image == 9) return style->standardIcon(QStyle::SP_MessageBoxQuestion);
  if (image == 10) return QIcon();
  return style->standardIcon(QStyle::SP_FileIcon);
}

VestraTreeWidget::VestraTreeWidget(MenuTrees& trees, MenuTree& tree, QWidget* parent)
    : QTreeWidget(parent), trees_(trees), tree_(tree) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setIconSize(QSize(16, 16));
  setObjectName(tree.main() ? "menu tree" : "secondary menu tree");
  connect(this, &QTreeWidget::itemExpanded, this, &VestraTreeWidget::expanded);
  connect(this, &QTreeWidget::itemCollapsed, this, &VestraTreeWidget::collapsed);
}

MenuTreeNode* VestraTreeWidget::node_of(QTreeWidgetItem* item) const {
  for (const auto& [node, it] : items_)
    if (it == item) return const_cast<MenuTreeNode*>(node);
  return nullptr;
}

QTreeWidgetItem* VestraTreeWidget::item_of(const MenuTreeNode* node) const {
  for (const auto& [n, it] : items_)
    if (n == node) return it;
  return nullptr;
}

MenuTreeNode* VestraTreeWidget::selected_node() const {
  return node_of(currentItem());
}

template <class F>
bool VestraTreeWidget::handling(F f) {
  ++handling_;
  const bool result = f();
  if (--handling_ == 0 && sync_pending_) {
    sync_pending_ = false;
    rebuild();
  }
  return result;
}

bool VestraTreeWidget::event(QEvent* e) {
  return handling([&] { return QTreeWidget::event(e); });
}

bool VestraTreeWidget::viewportEvent(QEvent* e) {
  return handling([&] { return QTreeWidget::viewportEvent(e); });
}

void VestraTreeWidget::sync() {
  if (handling_) {
    sync_pending_ = true;
    return;
  }
  rebuild();
}

void VestraTreeWidget::rebuild() {
  // The node that was selected, if it still lives, stays selected.
  const MenuTreeNode* selected = selected_node();
  bool selected_alive = false;
  syncing_ = true;
  const QSignalBlocker blocker(this);
  clear();
  items_.clear();
  QTreeWidgetItem* to_select = nullptr;
  std::function<void(MenuTreeNode&, QTreeWidgetItem*)> add = [&](MenuTreeNode& n,
                                                                 QTreeWidgetItem* parent) {
    if (!n.inserted) return;
    if (parent && n.text.empty()) return;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(n.text));
    QFont font = item->font(0);
    font.setBold(n.bold);
    item->setFont(0, font);
    item->setIcon(0, menu_tree_icon(n.image));
    item->setChildIndicatorPolicy(n.shows_expander ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicator);
    items_.emplace_back(&n, item);
    if (&n == selected) {
      selected_alive = true;
      to_select = item;
    }
    for (auto& c : n.children)
      add(*c, item);
  };
  if (tree_.root) add(*tree_.root, nullptr);
  for (const auto& [n, item] : items_)
    item->setExpanded(n->expanded && item->childCount() > 0);
  if (!selected_alive && tree_.current) to_select = item_of(tree_.current);
  if (to_select) setCurrentItem(to_select);
  syncing_ = false;
}

void VestraTreeWidget::expanded(QTreeWidgetItem* item) {
  if (syncing_) return;
  if (MenuTreeNode* n = node_of(item)) trees_.expand_requested(*n);
  sync();  // back to the model's state: an expand is only a request
}

void VestraTreeWidget::collapsed(QTreeWidgetItem* item) {
  if (syncing_) return;
  MenuTreeNode* n = node_of(item);
  if (n && trees_.collapse_requested(*n)) n->expanded = false;
  sync();
}

void VestraTreeWidget::keyPressEvent(QKeyEvent* e) {
  const bool alt = e->modifiers() & Qt::AltModifier;
  if (alt && e->key() == Qt::Key_Home) return;  // the browser's Home, not the tree's
  if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
    // Function keys mean to the host what they mean in its windows.
    const KeyPress press = key_press_of(*e);
    const KeyAction a = translate_key(press, trees_.hot_keys());
    if (a.kind == KeyAction::Kind::Code) trees_.function_key(tree_, a.code, press.auto_repeat);
    if (a.kind == KeyAction::Kind::LocalUtility) trees_.local_utility_key(tree_);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      trees_.enter_pressed(selected_node());
      return;
    case Qt::Key_Escape:
      trees_.escape_pressed(tree_);
      return;
    case Qt::Key_Home:
      if (alt) return;
      trees_.home_pressed(tree_);
      return;
    case Qt::Key_Right: {
      MenuTreeNode* n = selected_node();
      if (n && !n->branch && !n->has_children() && !n->open_mark) {
        trees_.right_pressed(n);
        return;
      }
      break;
    }
    default:
      break;
  }
  if (trees_.input_tree() && trees_.input_tree() != &tree_) {
    trees_.refuses_user(tree_);
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void VestraTreeWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    MenuTreeNode* n = node_of(item);
    // Only the icon and the label: the expander keeps its own meaning.
    const QRect label = visualItemRect(item);
    const bool on_label = item && e->position().x() >= label.left();
    if (n && on_label && !n->branch && !n->has_children() && !n->open_mark) {
      setCurrentItem(item);
      trees_.clicked_leaf(*n);
      return;
    }
  }
  QTreeWidget::mousePressEvent(e);
}

void VestraTreeWidget::focusInEvent(QFocusEvent* e) {
  QTreeWidget::focusInEvent(e);
  // Outside GUI mode the user types to the shell: the terminal window takes
  // the focus, once Qt has finished giving it here.
  QMetaObject::invokeMethod(
      this, [this] { trees_.tree_focused(); }, Qt::QueuedConnection);
}

TreeFrame::TreeFrame(MenuTrees& trees, MenuTree& tree, const QString& title, QWidget* parent)
    : QMdiSubWindow(parent), trees_(trees), tree_(tree) {
  view_ = new VestraTreeWidget(trees, tree, this);
  setWidget(view_);
  setWindowTitle(title);
  setObjectName(tree.main() ? "menu tree frame" : "secondary menu tree frame");
  // A title and a close box only: the tree is neither minimised nor maximised.
  setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TreeFrame::place(const QRect& rect) {
  placing_ = true;
  setGeometry(rect);
  placing_ = false;
}

void TreeFrame::closeEvent(QCloseEvent* e) {
  // The close box backs the host out; the frame itself lives on.
  e->ignore();
  trees_.close_box(tree_);
}

void TreeFrame::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  if (geometry_changed) geometry_changed();
  // Only the user's drag of the border is kept: showing and placing the
  // frame resize it too, and so can the host while the button is held on a
  // node of the tree (a click that opens a menu).
  const bool dragging = frame_pressed_ && (QApplication::mouseButtons() & Qt::LeftButton);
  if (!placing_ && dragging && !tree_.hidden && !isMinimized() && !isMaximized() && user_resized)
    user_resized(size());
}

void TreeFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) frame_pressed_ = true;
  QMdiSubWindow::mousePressEvent(e);
}

void TreeFrame::mouseReleaseEvent(QMouseEvent* e) {
  QMdiSubWindow::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) frame_pressed_ = false;
}

void TreeFrame::moveEvent(QMoveEvent* e) {
  QMdiSubWindow::moveEvent(e);
  if (geometry_changed) geometry_changed();
}

}  // namespace veslink
