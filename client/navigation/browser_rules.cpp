// The browser pane's rules, kept apart from the web view that shows them.
#include "client/navigation/browser_rules.h"

#include <algorithm>
#include <cctype>

namespace veslink {

bool is_web_address(std::string_view v) {
  if (v.empty()) return true;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == ':' && i != 1) return true;
  const std::size_t slash = v.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? v : v.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return true;
  if (last.find('.') != dot) return true;  // more than one "."
  std::string ext(last.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext.rfind("ht", 0) == 0 || ext.rfind("asp", 0) == 0 || ext.rfind("jsp", 0) == 0;
}

void BrowserPane::set_home_or_background(std::string_view value) {
  if (is_web_address(value) && !value.empty()) {
    set_home_address(value);
    return;
  }
  if (value.empty()) set_home_address(value);
  background_ = std::string(value);
  host_.set_background_picture(background_);
  if (exists_) destroy();
  host_.repaint_work_area();
}

void BrowserPane::set_home_address(std::string_view address) {
  if (address == home_) return;
  home_ = std::string(address);
  if (!exists_ && home_.empty()) return;
  exists_ = true;
  if (!home_.empty()) {
    show(true, true);
    if (created_ && host_.location() != home_) {
      host_.navigate(home_);
      host_.start_focus_timer(6);
    }
  } else {
    hide();
  }
}

void BrowserPane::show(bool now, bool refresh) {
  // In front of the applications (Show Browser Window) their minimised
  // current window still counts as open, yet the pane is what was asked for.
  if (!exists_ || !hidden_ || home_.empty() || host_.visible_trees() == 0 ||
      (host_.application_windows_open() && !browser_in_front_))
    return;
  if (!now) {
    show_pending_ = true;
    return;
  }
  show_pending_ = false;
  const bool existed = created_;
  if (!created_) {
    if (!host_.create_view()) {
      // A pane that cannot be made stays absent, its commands disabled.
      exists_ = false;
      return;
    }
    created_ = true;
    just_created_ = true;
    // A pane made later than its address came (no tree was shown then)
    // must still open the home page, not stay blank.
    host_.navigate(home_);
    host_.start_focus_timer(6);
  }
  hidden_ = false;
  host_.show_view();
  if (existed && refresh) {
    host_.refresh_if_expired();
    if (!just_created_) host_.start_focus_timer(2);
  }
  just_created_ = false;
}

void BrowserPane::hide() {
  if (!created_ || hidden_) return;
  hidden_ = true;
  show_pending_ = false;
  host_.hide_view();
  host_.stop_focus_timer();
}

void BrowserPane::destroy() {
  if (created_) {
    host_.stop_focus_timer();
    host_.destroy_view();
  }
  created_ = false;
  exists_ = false;
  hidden_ = true;
  show_pending_ = false;
  browser_in_front_ = false;
  home_.clear();
  host_.repaint_work_area();
}

std::optional<std::string> BrowserPane::address() const {
  if (!created_) return std::nullopt;
  return host_.location();
}

void BrowserPane::show_browser_window() {
  if (!show_browser_enabled()) return;
  host_.hide_all_windows();
  browser_in_front_ = true;
  if (hidden_) {
    show(true, true);
    host_.focus_view();
  }
}

void BrowserPane::show_application_windows() {
  browser_in_front_ = false;
  hide();
  if (shown()) host_.lower_view();
  host_.show_all_windows();
  host_.activate_current();
}

void BrowserPane::clicked() {
  host_.stop_focus_timer();
  if (host_.application_windows_open()) {
    show_browser_window();
    host_.refresh_if_expired();
  }
  // The user is in the page now: neither a host window nor a tree looks
  // active any more.
  host_.deactivate_frames();
}

void BrowserPane::home() {
  if (browser_commands_enabled() && !home_.empty()) host_.navigate(home_);
}

}  // namespace veslink
