// The browser pane's rules: whether the host's value names a page or a
// background picture, and when the pane is made, shown, hidden, navigated
// and dropped. Core code: the web view, the pictures and the rest of the
// window are reached through BrowserPaneHost.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veslink {

// A web address: a colon past the second character (a scheme, not a
// drive), a last path component without ".", or with more than one, or
// whose extension starts with ht, asp or jsp. Empty counts as both.
bool is_web_address(std::string_view value);

class BrowserPaneHost {
 public:
  virtual ~BrowserPaneHost() = default;
  // The web view: made (false when it cannot be), shown, hidden, destroyed.
  virtual bool create_view() { return true; }
  virtual void destroy_view() {}
  virtual void show_view() {}
  virtual void hide_view() {}
  virtual void lower_view() {}
  virtual void focus_view() {}
  virtual void navigate(const std::string& address) {}
  virtual void refresh_if_expired() {}
  virtual std::string location() const { return {}; }
  // The focus-return timer: `ticks` of 500 ms, or stopped.
  virtual void start_focus_timer(int ticks) {}
  virtual void stop_focus_timer() {}
  // The rest of the window.
  virtual int visible_trees() const { return 1; }
  virtual bool application_windows_open() const { return false; }
  virtual bool gui_mode() const { return true; }
  // Loads the background picture (empty: none), dropping the previous one.
  virtual void set_background_picture(const std::string& path) {}
  virtual void repaint_work_area() {}
  virtual void hide_all_windows() {}
  virtual void show_all_windows() {}
  virtual void activate_current() {}
  // No frame of the work area stays active (a click went into the pane).
  virtual void deactivate_frames() {}
};

class BrowserPane {
 public:
  explicit BrowserPane(BrowserPaneHost& host) : host_(host) {}

  void set_home_or_background(std::string_view value);
  void set_home_address(std::string_view address);
  void show(bool now, bool refresh);
  void hide();
  // The pane goes (a picture replaced it, or the main tree was hidden).
  void destroy();
  // "Show Browser Window" and "Show (Restore) Application Windows".
  void show_browser_window();
  void show_application_windows();
  // The user clicked into the pane.
  void clicked();
  // Home: to the home address, when there is one.
  void home();

  bool exists() const { return exists_; }
  bool shown() const { return created_ && !hidden_; }
  bool show_pending() const { return show_pending_; }
  bool browser_in_front() const { return browser_in_front_; }
  const std::string& home_address() const { return home_; }
  const std::string& background_path() const { return background_; }
  // The address shown, nothing while there is no pane.
  std::optional<std::string> address() const;

  // Command enabling.
  bool browser_commands_enabled() const { return exists_ && shown(); }
  bool show_browser_enabled() const {
    return host_.gui_mode() && exists_ && host_.application_windows_open();
  }
  bool show_applications_enabled() const {
    return host_.gui_mode() && exists_ && shown() && browser_in_front_;
  }

 private:
  BrowserPaneHost& host_;
  bool exists_ = false;   // constructed: the home address was given
  bool created_ = false;  // the window exists
  bool hidden_ = true;
  bool show_pending_ = false;
  bool just_created_ = false;
  bool browser_in_front_ = false;
  std::string home_;
  std::string background_;
};

}  // namespace veslink
