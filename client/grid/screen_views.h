// ScreenViews: the named views of tagged host windows with a data grid.
// Per window the current view's name and the settings-changed mark; in the
// registry, below the window's key, one key per view (at most eight) and
// "InitialView". Loading, saving under a name, deleting, making a view the
// default, restoring the column layout, and the question on leaving a view
// whose sort or filter changed. Core: the name dialog, the title and the
// frame size are reached through hooks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/screen/window_geometry.h"

namespace vestra::registry {
class Registry;
struct Result;
}  // namespace vestra::registry

namespace veslink {

class GridLayer;
struct ScreenWindow;

inline constexpr int kMostViews = 8;

class ScreenViews {
 public:
  explicit ScreenViews(GridLayer& grids);
  ~ScreenViews();
  ScreenViews(const ScreenViews&) = delete;
  ScreenViews& operator=(const ScreenViews&) = delete;

  std::string current(const ScreenWindow& w) const;
  bool changed(const ScreenWindow& w) const;
  // The saved views' names (at most eight) and the one "InitialView" names.
  std::vector<std::string> saved_views(const ScreenWindow& w) const;
  std::string initial_view(const ScreenWindow& w) const;
  // "[view] - host title" (the view's first '&' dropped), or the host title.
  std::string title_of(const ScreenWindow& w) const;
  bool window_has_views(const ScreenWindow& w) const;  // a grid and a tag

  // The window's first grid was made: its view is "InitialView".
  void grid_created(ScreenWindow& w);
  // Loads the standard view, or a named one from the View menu.
  void load_standard(ScreenWindow& w);
  void load(ScreenWindow& w, const std::string& name);
  // "&Save As": the name from `ask_name`; false when nothing was saved.
  bool save_as(ScreenWindow& w);
  void delete_current(ScreenWindow& w);
  void make_default(ScreenWindow& w);
  void restore_column_layout(ScreenWindow& w);
  // The question when a view with changed settings is left or closed.
  void ask_to_save(ScreenWindow& w);
  void window_gone(const ScreenWindow& w) { states_.erase(&w); }

  // Dialog 184: the name typed, nothing for Cancel (starts with `current`).
  std::function<std::optional<std::string>(const std::string& current)> ask_name;
  // The window's title changed ("[view] - ...").
  std::function<void(ScreenWindow&)> title_changed;
  // The frame's outer size is to be kept as "WindowSize" of the view key.
  std::function<void(ScreenWindow&, const std::string& key)> store_frame_size;
  // A view was loaded whose "WindowSize" parsed: the frame takes it when it
  // is no smaller than the window's computed size either way.
  std::function<void(ScreenWindow&, SavedSize)> apply_frame_size;

 private:
  struct State {
    std::string view;
    bool changed = false;
  };
  State& state(const ScreenWindow& w) { return states_[&w]; }
  void become(ScreenWindow& w, const std::string& name, bool restore);
  // A view that could not be written: its name, the hive's file and why.
  void tell_not_saved(const std::string& name, const vestra::registry::Result& why);
  void apply_saved_size(ScreenWindow& w);

  GridLayer& grids_;
  std::unordered_map<const ScreenWindow*, State> states_;
};

}  // namespace veslink
