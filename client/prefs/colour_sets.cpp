// Switching and keeping the run's colour sets.
#include "client/prefs/colour_sets.h"

#include "platform/messages/message_box.h"

namespace veslink {

// The predefined default scheme is the starting value handed to load_scheme for the empty name,
// and its result is not checked; whatever s holds afterwards becomes both the default set and the
// data area's set, because no area is named yet.
void ColourSets::start() {
  ColourScheme s = *predefined_scheme(kDefaultSchemeName, true);
  load_scheme(reg_, "", s);
  default_set_ = data_area_set_ = s;
  uses_default_ = true;
  make_current(s);
}

void ColourSets::make_current(const ColourScheme& scheme) {
  current_ = scheme;
  style_.set_colours(scheme.colours);
}

void ColourSets::set_data_area(const std::string& name) {
  // Naming the area that is already current does nothing: there is no reload and no repaint.
  if (name == data_area_) return;
  data_area_ = name;
  const bool was_default = uses_default_;
  // own starts as a copy of the current colours and is passed to load_scheme; it becomes the
  // area's set only when the load reports success.
  ColourScheme own = current_;
  if (name.empty() || !load_scheme(reg_, name, own)) {
    data_area_set_ = default_set_;
    uses_default_ = true;
  } else {
    data_area_set_ = own;
    uses_default_ = false;
  }
  // Repainting is due only when the area switches between its own colours
  // and the default ones (or between two areas' own sets).
  if (was_default != uses_default_ || !uses_default_) make_current(data_area_set_);
}

void ColourSets::dialog_confirmed(bool data_area) {
  if (!data_area) {
    // On the default set, both sets take the current colours, so an area without its own set
    // follows the new default.
    default_set_ = data_area_set_ = current_;
    save_scheme(reg_, "", default_set_);
  } else {
    data_area_set_ = current_;
    uses_default_ = false;
    // The area's set is stored only under a non-empty area name; with none it holds for this run
    // only.
    if (!data_area_.empty()) save_scheme(reg_, data_area_, data_area_set_);
  }
  make_current(current_);
}

void ColourSets::dialog_cancelled(bool data_area) {
  make_current(data_area ? data_area_set_ : default_set_);
}

void ColourSets::restore_data_area() {
  // With no area named there is nothing to delete; otherwise nothing changes unless the user
  // answers OK.
  if (data_area_.empty()) return;
  vestra::messages::Request r;
  r.caption = "VESTRA";
  r.text = "This will delete the data area (company) colors!";
  r.icon = vestra::messages::Icon::Warning;
  r.buttons = vestra::messages::Buttons::OkCancel;
  if (vestra::messages::show_message(r) != vestra::messages::Answer::Ok) return;
  delete_scheme(reg_, data_area_);
  data_area_set_ = default_set_;
  uses_default_ = true;
  make_current(default_set_);
}

}  // namespace veslink
