// The View menu of screen views and the Save Screen View dialog.
#include "client/grid/view_menu.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

#include "client/grid/grid_layer.h"
#include "client/grid/screen_views.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_model.h"
#include "platform/registry/registry.h"

namespace veslink {

// The edit starts with the current view name, all of it selected, so typing replaces it; name()
// reads it back through the same local 8-bit conversion.
SaveScreenViewDlg::SaveScreenViewDlg(const std::string& current, QWidget* parent)
    : QDialog(parent) {
  setObjectName("save screen view");
  setWindowTitle(QStringLiteral("Save Screen View"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Save View As:"), this));
  edit_ = new QLineEdit(QString::fromLocal8Bit(current.c_str()), this);
  edit_->setObjectName("1006");
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  edit_->selectAll();
}

std::string SaveScreenViewDlg::name() const {
  return edit_->text().toLocal8Bit().toStdString();
}

// The menu is emptied and rebuilt on every call. Each enabling level needs the one before it:
// first a grid in the current window, then a window tag, then a current view name.
void fill_view_menu(QMenu& menu, ScreenModel& model, GridLayer& grids, ScreenViews& views,
                    const ViewMenuBrowser& browser) {
  menu.clear();
  ScreenWindow* w = model.current_window();
  const bool grid = w && grids.first_grid(*w);
  const bool tagged = grid && !w->tag.empty();
  const bool named = tagged && !views.current(*w).empty();
  // Each action carries its command id as data, and its handler is connected with the menu as
  // context, so the connection ends when the menu goes.
  auto add = [&menu](const QString& text, int id, bool on, std::function<void()> run) {
    QAction* a = menu.addAction(text);
    a->setData(id);
    a->setEnabled(on);
    QObject::connect(a, &QAction::triggered, &menu, std::move(run));
    return a;
  };
  add(QStringLiteral("&Save As"), view_ids::kSaveAs, tagged, [&views, w] { views.save_as(*w); });
  add(QStringLiteral("D&elete Current View"), view_ids::kDeleteCurrent, named,
      [&views, w] { views.delete_current(*w); });
  add(QStringLiteral("Make Current View The &Default"), view_ids::kMakeDefault, named,
      [&views, w] { views.make_default(*w); });
  // Restore Column Size/Position is enabled only when the registry holds a DataGrid or WindowSize
  // value under the window's key for its current view; without a registry it stays disabled.
  bool stored = false;
  if (tagged && grids.registry()) {
    std::string text;
    const std::string key = window_settings_key(w->tag, views.current(*w));
    auto& r = *grids.registry();
    stored = r.get_string(vestra::registry::Hive::CurrentUser, key, "DataGrid", text).ok() ||
             r.get_string(vestra::registry::Hive::CurrentUser, key, "WindowSize", text).ok();
  }
  add(QStringLiteral("&Restore Column Size/Position"), view_ids::kRestoreColumns, stored,
      [&views, w] { views.restore_column_layout(*w); });
  if (browser.shown && browser.shown()) {
    // The web page beside the tree is browsed from here too.
    menu.addSeparator();
    const std::pair<const char*, int> commands[] = {
        {"Back", 32855}, {"Forward", 32858}, {"Home", 32854}, {"Refresh", 32856}, {"Stop", 32857}};
    for (const auto& [text, id] : commands)
      add(QString::fromLatin1(text), id, true, [run = browser.run, id = id] {
        if (run) run(id);
      });
  }
  // A window without a grid gets no views list, only the commands above.
  if (!grid) return;
  menu.addSeparator();
  add(QStringLiteral("Restore Standard &View"), view_ids::kStandardView, tagged,
      [&views, w] { views.load_standard(*w); });
  const std::string initial = views.initial_view(*w);
  // Saved views take consecutive ids from kFirstView. The initial view gets a " (Default)" suffix
  // and the current view a check mark.
  int id = view_ids::kFirstView;
  for (const std::string& name : views.saved_views(*w)) {
    const std::string text = name == initial ? name + " (Default)" : name;
    QAction* a = add(QString::fromLocal8Bit(text.c_str()), id++, true,
                     [&views, w, name] { views.load(*w, name); });
    a->setCheckable(true);
    a->setChecked(name == views.current(*w));
  }
}

void add_view_menus(QMenuBar* bar, ScreenModel& model, GridLayer& grids, ScreenViews& views,
                    std::function<bool()> gui, ViewMenuBrowser browser) {
  // The main window's own View menu holds the screen views as its Views
  // item; a bar without one (a test's) gets a View menu of the views alone.
  QMenu* view = nullptr;
  for (QAction* top : bar->actions()) {
    if (!top->menu() || top->text() != QStringLiteral("&View")) continue;
    // A plain Views item of the main window's menu is hidden, so the submenu added next takes its
    // place.
    for (QAction* item : top->menu()->actions())
      if (item->text() == QStringLiteral("&Views") && !item->menu()) item->setVisible(false);
    view = top->menu()->addMenu(QStringLiteral("&Views"));
    break;
  }
  if (!view) view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName("view menu");
  // The menu is refilled each time it opens, and while GUI mode is off it opens empty. The model,
  // grids and views are captured by reference, so they must outlive the menu.
  QObject::connect(view, &QMenu::aboutToShow, view, [view, &model, &grids, &views, gui, browser] {
    if (gui && !gui()) {
      view->clear();
      return;
    }
    fill_view_menu(*view, model, grids, views, browser);
  });
}

}  // namespace veslink
