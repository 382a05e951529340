// The browser pane's rules: page or picture by the host's value, when the
// pane is made, shown, hidden and navigated, and the commands' enabling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/navigation/browser_rules.h"

namespace veslink {
namespace {

// The expected values show that scheme addresses and .asp, .htm and .JSP names count as web pages.
// A .bmp path counts as a picture, but a name with a second dot, a path with no extension and the
// empty string all count as web.
TEST(BrowserRules, PageOrPicture) {
  struct Case {
    const char* value;
    bool web;
  };
  // Streaming the value into the expectation names the failing case in the test output.
  for (const Case& c : std::vector<Case>{
           {"http://intranet/portal", true},
           {"file:///srv/start.html", true},
           {"portal/start.asp", true},
           {"news.htm", true},
           {"index.JSP", true},
           {"C:\\pictures\\logo.bmp", false},
           {"/srv/pictures/logo.bmp", false},
           {"/srv/pictures/logo.old.bmp", true},
           {"/srv/pages/start", true},
           {"", true},
       })
    EXPECT_EQ(is_web_address(c.value), c.web) << c.value;
}

// Records the pane's steps, one line each.
struct Recorder : BrowserPaneHost {
  // Records each host call as one short line, in call order; the tests compare these lines whole.
  std::vector<std::string> lines;
  // Holds the last navigated address, which location() reports back.
  std::string at;
  // Starts at one visible tree, so the pane may be shown; NoTreeNoPane sets it to zero.
  int trees = 1;
  bool applications = false;
  bool create_view() override {
    lines.push_back("create");
    return true;
  }
  void destroy_view() override { lines.push_back("destroy"); }
  void show_view() override { lines.push_back("show"); }
  void hide_view() override { lines.push_back("hide"); }
  void navigate(const std::string& a) override {
    lines.push_back("go " + a);
    at = a;
  }
  void refresh_if_expired() override { lines.push_back("refresh"); }
  std::string location() const override { return at; }
  // Records the tick count: the tests expect 6 after a navigation and 2 after a later show.
  void start_focus_timer(int ticks) override { lines.push_back("focus " + std::to_string(ticks)); }
  int visible_trees() const override { return trees; }
  bool application_windows_open() const override { return applications; }
  void set_background_picture(const std::string& p) override { lines.push_back("picture " + p); }
  void hide_all_windows() override { lines.push_back("hide all"); }
  void show_all_windows() override { lines.push_back("show all"); }
  void activate_current() override { lines.push_back("activate"); }
  void deactivate_frames() override { lines.push_back("no active frame"); }
  // Returns the recorded lines and empties the recorder, so each expectation sees only the steps
  // since the previous take.
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

TEST(BrowserRules, HomeAddressShowsNavigatesOnceAndWaitsForTheApplications) {
  Recorder r;
  BrowserPane pane(r);
  // On a fresh pane a web value creates the view, navigates, starts the focus timer and shows, in
  // that order.
  pane.set_home_or_background("file:///srv/start.html");
  EXPECT_EQ(r.take(),
            (std::vector<std::string>{"create", "go file:///srv/start.html", "focus 6", "show"}));
  EXPECT_TRUE(pane.browser_commands_enabled());
  pane.set_home_address("file:///srv/start.html");
  EXPECT_TRUE(r.take().empty()) << "the same address does not navigate again";

  // An application window is open: a new address navigates the hidden pane.
  pane.hide();
  r.applications = true;
  // Discards the steps of the hide so that only the next call is checked.
  r.take();
  // With an application window open, a new address navigates without showing the pane.
  pane.set_home_address("http://intranet/");
  EXPECT_EQ(r.take(), (std::vector<std::string>{"go http://intranet/", "focus 6"}));
  EXPECT_FALSE(pane.browser_commands_enabled());
  // The last application window closes: the show waits for the tree.
  r.applications = false;
  // A false first argument records nothing and leaves the show pending; the later call with true
  // performs it.
  pane.show(false, true);
  EXPECT_TRUE(r.take().empty());
  EXPECT_TRUE(pane.show_pending());
  pane.show(true, true);
  EXPECT_EQ(r.take(), (std::vector<std::string>{"show", "refresh", "focus 2"}));

  // A picture replaces the page; an empty value removes both.
  pane.set_home_or_background("/srv/pictures/logo.bmp");
  // The background picture is set before the view is destroyed.
  EXPECT_EQ(r.take(), (std::vector<std::string>{"picture /srv/pictures/logo.bmp", "destroy"}));
  EXPECT_FALSE(pane.exists());
  pane.set_home_or_background("");
  // Only the picture step appears, with an empty value, because the view is already gone.
  EXPECT_EQ(r.take(), (std::vector<std::string>{"picture "}));
  EXPECT_EQ(pane.home_address(), "");
}

TEST(BrowserRules, NoTreeNoPane) {
  Recorder r;
  r.trees = 0;
  BrowserPane pane(r);
  pane.set_home_address("http://intranet/");
  // The address is kept and exists() reports true, although no view was created.
  EXPECT_TRUE(r.take().empty()) << "the pane is shown only beside a shown menu tree";
  EXPECT_TRUE(pane.exists());
  r.trees = 1;
  pane.show(true, false);
  EXPECT_EQ(r.take(),
            (std::vector<std::string>{"create", "go http://intranet/", "focus 6", "show"}))
      << "made after the address came, it still opens the home page";
}

TEST(BrowserRules, BrowserInFrontOfTheApplicationsAndBack) {
  Recorder r;
  BrowserPane pane(r);
  pane.set_home_address("http://intranet/");
  r.applications = true;  // a window opened: the pane hides
  pane.hide();
  r.take();
  EXPECT_TRUE(pane.show_browser_enabled());
  EXPECT_FALSE(pane.show_applications_enabled());
  // The browser command hides all windows first, then shows, refreshes and refocuses the pane.
  pane.show_browser_window();
  EXPECT_EQ(r.take(), (std::vector<std::string>{"hide all", "show", "refresh", "focus 2"}))
      << "the minimised current window still counts as open, yet the pane shows";
  EXPECT_TRUE(pane.browser_in_front());
  EXPECT_TRUE(pane.show_applications_enabled());
  pane.show_application_windows();
  EXPECT_EQ(r.take(), (std::vector<std::string>{"hide", "show all", "activate"}));
  EXPECT_FALSE(pane.browser_in_front());
  // A click into the pane while windows are open puts it in front again,
  // and leaves no frame active.
  pane.clicked();
  // The click repeats the four front steps of show_browser_window, then refreshes again and clears
  // the active frame.
  EXPECT_EQ(r.take(), (std::vector<std::string>{"hide all", "show", "refresh", "focus 2", "refresh",
                                                "no active frame"}));
}

}  // namespace
}  // namespace veslink
