// The main frame's "&View" menu of named screen views (built each time it
// opens from the current window's saved views) and dialog 184 "Save Screen
// View". The grid and quick-link commands are the main frame's own.
#pragma once

#include <QDialog>
#include <QMenu>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QMenuBar;

namespace veslink {

class GridLayer;
class ScreenViews;
class ScreenModel;

// Dialog 184: "Save View As:" and the name (edit 1006).
class SaveScreenViewDlg : public QDialog {
  Q_OBJECT
 public:
  SaveScreenViewDlg(const std::string& current, QWidget* parent);
  std::string name() const;
  QLineEdit* edit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

// Command ids of the View menu.
namespace view_ids {
inline constexpr int kSaveAs = 32795;
inline constexpr int kDeleteCurrent = 32797;
inline constexpr int kMakeDefault = 32799;
inline constexpr int kRestoreColumns = 32790;
inline constexpr int kStandardView = 32796;
inline constexpr int kFirstView = 32817;  // to 32824
}  // namespace view_ids

// The browser pane's commands in the menu while the pane is shown: whether
// it is, and the main frame running a command by its id.
struct ViewMenuBrowser {
  std::function<bool()> shown;
  std::function<void(int)> run;
};

// Adds the views menu to `bar`; `gui` says whether GUI mode runs.
void add_view_menus(QMenuBar* bar, ScreenModel& model, GridLayer& grids, ScreenViews& views,
                    std::function<bool()> gui, ViewMenuBrowser browser = {});

// Fills the View menu for the current window (also for tests).
void fill_view_menu(QMenu& menu, ScreenModel& model, GridLayer& grids, ScreenViews& views,
                    const ViewMenuBrowser& browser = {});

}  // namespace veslink
