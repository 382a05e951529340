// Named screen views of host windows with a data grid.
#include "client/grid/screen_views.h"

#include "client/grid/grid_layer.h"
#include "client/grid/grid_view_settings.h"
#include "client/screen/saved_window_size.h"
#include "client/screen/screen_model.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"

namespace veslink {

namespace msg = vestra::messages;
namespace reg = vestra::registry;

namespace {
constexpr auto kUser = reg::Hive::CurrentUser;

// A Yes/No message box; callers compare the answer with Yes, so any other way of closing it counts
// as No.
msg::Answer ask(const char* text, msg::Icon icon = msg::Icon::Question) {
  msg::Request r;
  r.caption = "VESTRA";
  r.text = text;
  r.icon = icon;
  r.buttons = msg::Buttons::YesNo;
  return msg::show_message(r);
}
}  // namespace

// Each hook set here captures this, and the destructor clears every one of them.
ScreenViews::ScreenViews(GridLayer& grids) : grids_(grids) {
  grids_.view_name = [this](const ScreenWindow& w) { return current(w); };
  grids_.view_changed = [this](ScreenWindow& w) { state(w).changed = true; };
  grids_.first_grid_made = [this](ScreenWindow& w) { grid_created(w); };
  // A window's view lives with its grid: a window made later at the same
  // address starts afresh.
  grids_.last_grid_gone = [this](ScreenWindow& w) { window_gone(w); };
  // Closing a frame would lose the changed sort and filter: the user is asked
  // first, whatever the host then decides about the close.
  grids_.model().services.frame_closing = [this](ScreenWindow& w) { ask_to_save(w); };
  // A user's resize belongs to the view on show, not always to the standard one.
  grids_.model().services.current_view = [this](const ScreenWindow& w) { return current(w); };
}

// The hooks are cleared so that the grid layer and the model cannot call into a destroyed object.
ScreenViews::~ScreenViews() {
  grids_.view_name = nullptr;
  grids_.view_changed = nullptr;
  grids_.first_grid_made = nullptr;
  grids_.last_grid_gone = nullptr;
  grids_.model().services.frame_closing = nullptr;
  grids_.model().services.current_view = nullptr;
}

// An empty name is the standard view; find is used so that reading never adds an entry.
std::string ScreenViews::current(const ScreenWindow& w) const {
  auto it = states_.find(&w);
  return it == states_.end() ? std::string() : it->second.view;
}

bool ScreenViews::changed(const ScreenWindow& w) const {
  auto it = states_.find(&w);
  return it != states_.end() && it->second.changed;
}

bool ScreenViews::window_has_views(const ScreenWindow& w) const {
  return !w.tag.empty() && grids_.first_grid(w) && grids_.registry();
}

std::vector<std::string> ScreenViews::saved_views(const ScreenWindow& w) const {
  std::vector<std::string> names;
  // An untagged window or a missing registry gives no names, and any names past kMostViews are
  // dropped.
  if (w.tag.empty() || !grids_.registry()) return names;
  (void)grids_.registry()->list_subkeys(kUser, window_settings_key(w.tag), names);
  if (names.size() > static_cast<std::size_t>(kMostViews)) names.resize(kMostViews);
  return names;
}

std::string ScreenViews::initial_view(const ScreenWindow& w) const {
  std::string name;
  if (!w.tag.empty() && grids_.registry())
    (void)grids_.registry()->get_string(kUser, window_settings_key(w.tag), "InitialView", name);
  return name;
}

std::string ScreenViews::title_of(const ScreenWindow& w) const {
  std::string view = current(w);
  if (view.empty()) return w.title;
  // A view named "&Sales" on a window titled "Orders" gives "[Sales] - Orders".
  if (const std::size_t amp = view.find('&'); amp != std::string::npos) view.erase(amp, 1);
  return "[" + view + "] - " + w.title;
}

// The window opens in its InitialView with no changes marked; a named view updates the title and
// takes its saved frame size, while the standard view does neither.
void ScreenViews::grid_created(ScreenWindow& w) {
  State& s = state(w);
  s.view = initial_view(w);
  s.changed = false;
  if (s.view.empty()) return;  // the frame was made at the standard view's size
  if (title_changed) title_changed(w);
  apply_saved_size(w);
}

// Does nothing without a registry, a size hook or a grid, or when read_window_size finds no usable
// size in the view key.
void ScreenViews::apply_saved_size(ScreenWindow& w) {
  reg::Registry* r = grids_.registry();
  if (!r || !apply_frame_size || !grids_.first_grid(w)) return;
  if (const std::optional<SavedSize> size = read_window_size(*r, w.tag, current(w)))
    apply_frame_size(w, *size);
}

// With `restore` unset only the name and the title change, and the grid keeps its current
// settings; otherwise the view's frame size and grid settings are loaded as well.
void ScreenViews::become(ScreenWindow& w, const std::string& name, bool restore) {
  state(w).view = name;
  if (title_changed) title_changed(w);
  if (!restore) return;
  apply_saved_size(w);
  if (DataGrid* g = grids_.first_grid(w)) grids_.restore_grid_settings(*g, false);
}

void ScreenViews::ask_to_save(ScreenWindow& w) {
  State& s = state(w);
  if (!s.changed) return;
  // Answering No drops the mark, so the same changes are not asked about again.
  if (ask("Sort/Filter settings have changed.\nSave settings for view?") != msg::Answer::Yes) {
    s.changed = false;
    return;
  }
  if (!s.view.empty()) {
    DataGrid* g = grids_.first_grid(w);
    const reg::Result saved = g ? grids_.save_grid_settings(*g) : reg::Result::success();
    // The mark is cleared even when the save failed, after the user has been told why.
    if (saved.failed()) tell_not_saved(s.view, saved);
    s.changed = false;
    return;
  }
  // No view yet: it gets a name first, and the window returns to the standard view.
  if (save_as(w)) become(w, std::string(), false);
}

void ScreenViews::load_standard(ScreenWindow& w) {
  ask_to_save(w);
  become(w, std::string(), true);
}

void ScreenViews::load(ScreenWindow& w, const std::string& name) {
  // Choosing the view that is already current does nothing, not even ask the question.
  if (current(w) == name) return;
  ask_to_save(w);
  become(w, name, true);
}

bool ScreenViews::save_as(ScreenWindow& w) {
  reg::Registry* r = grids_.registry();
  if (w.tag.empty() || !r || !ask_name) return false;
  State& s = state(w);
  std::optional<std::string> name;
  // Asks again while the name holds '/' or '\\'; Cancel ends with nothing saved.
  for (;;) {
    name = ask_name(s.view);
    if (!name) return false;
    if (name->find_first_of("/\\") == std::string::npos) break;
    msg::show_notice("VESTRA", "Invalid view name", msg::Icon::None);
  }
  if (name->empty()) return false;
  // Saving under the current name skips both the eight-view limit and the overwrite question.
  if (*name != s.view) {
    const std::vector<std::string> views = saved_views(w);
    if (views.size() >= static_cast<std::size_t>(kMostViews)) {
      msg::show_notice("VESTRA", "Cannot save new view.\nToo many views defined.",
                       msg::Icon::Warning);
      return false;
    }
    if (r->key_exists(kUser, window_settings_key(w.tag, *name)).ok() &&
        ask("View name already exists.\nOverwrite?") != msg::Answer::Yes)
      return false;
  }
  // The view is written before the window takes its name, so a save that
  // fails leaves the window in the view it was in, with its changes.
  const std::string key = window_settings_key(w.tag, *name);
  DataGrid* g = grids_.first_grid(w);
  // Without a grid an empty view key is still created, so the name exists as a view.
  const reg::Result saved = g ? save_grid_settings(*r, key, *g) : r->create_key(kUser, key);
  if (saved.failed()) {
    tell_not_saved(*name, saved);
    return false;
  }
  s.view = *name;
  s.changed = false;
  if (title_changed) title_changed(w);
  // The frame size goes into the view key only after the settings were saved.
  if (store_frame_size) store_frame_size(w, key);
  return true;
}

void ScreenViews::tell_not_saved(const std::string& name, const reg::Result& why) {
  msg::show_notice("VESTRA", "Can't save view '" + name + "'\n" + why.error, msg::Icon::Warning);
}

void ScreenViews::delete_current(ScreenWindow& w) {
  reg::Registry* r = grids_.registry();
  State& s = state(w);
  if (!r || s.view.empty() || w.tag.empty()) return;
  if (ask("Confirm?") != msg::Answer::Yes) return;
  (void)r->delete_key(kUser, window_settings_key(w.tag, s.view));
  // InitialView is removed when it named the deleted view, so the window does not open in a view
  // that no longer exists.
  if (initial_view(w) == s.view)
    (void)r->delete_value(kUser, window_settings_key(w.tag), "InitialView");
  s.changed = false;
  become(w, std::string(), true);
}

void ScreenViews::make_default(ScreenWindow& w) {
  reg::Registry* r = grids_.registry();
  if (!r || w.tag.empty()) return;
  State& s = state(w);
  // An unnamed view with changes must get a name first, and if save_as fails or is cancelled the
  // default stays as it was; otherwise InitialView takes the current name, which is empty for the
  // standard view.
  if (s.view.empty() && s.changed && !save_as(w)) return;
  (void)r->set_string(kUser, window_settings_key(w.tag), "InitialView", s.view);
}

void ScreenViews::restore_column_layout(ScreenWindow& w) {
  reg::Registry* r = grids_.registry();
  if (!r || w.tag.empty()) return;
  // Only "WindowSize" and "DataGrid" are removed; the view's sort, filter and highlight values
  // stay in the key.
  const std::string key = window_settings_key(w.tag, current(w));
  (void)r->delete_value(kUser, key, "WindowSize");
  (void)r->delete_value(kUser, key, "DataGrid");
  // The changed mark is put back as it was, whatever the restore did to it.
  const bool changed = state(w).changed;
  if (DataGrid* g = grids_.first_grid(w)) grids_.restore_grid_settings(*g, false);
  state(w).changed = changed;
}

}  // namespace veslink
