// MenuTreeLink: ties the menu trees to the screen model. It answers the
// trees' questions from the model (GUI mode, the running wait, the current
// window), turns the model's notices (windows made, shown and destroyed,
// push buttons appearing and going, waits starting) into the trees' steps,
// and hands what the view must do to the view. Core code.
#pragma once

#include <memory>

#include "client/navigation/menu_tree.h"

namespace veslink {

class ScreenModel;

class MenuTreeLink : public MenuTreeHost {
 public:
  explicit MenuTreeLink(ScreenModel& model);
  ~MenuTreeLink() override;

  MenuTrees& trees() { return trees_; }
  // Milliseconds of a monotonic clock (tests put their own).
  std::function<std::int64_t()> clock;
  // The tree view and the browser pane; null: nothing is shown.
  void set_view(MenuTreeHost* view) { view_ = view ? view : &no_view_; }

  // MenuTreeHost from the model.
  bool gui_mode() const override;
  int wait_mode() const override;
  bool wait_has_codes() const override;
  void queue_code(std::int16_t code, bool repeat) override;
  void start_local_utility() override;
  void press(ScreenField& button) override;
  ScreenWindow* current_window() const override;
  std::uint32_t hot_keys() const override;
  void bell() override;
  std::int64_t now_ms() const override;
  void hide_terminal() override;
  // ... and from the view.
  void focus_back() override { view_->focus_back(); }
  void focus_terminal() override { view_->focus_terminal(); }
  std::string product_name() const override;
  void cancel_macro_capture() override { view_->cancel_macro_capture(); }
  void menu_text_changed(const std::string& text) override;
  void tree_created(MenuTree& t) override { view_->tree_created(t); }
  void tree_changed(MenuTree& t) override { view_->tree_changed(t); }
  void tree_shown(MenuTree& t) override;
  void tree_hidden(MenuTree& t) override { view_->tree_hidden(t); }
  void activate_tree(MenuTree& t, bool focus) override { view_->activate_tree(t, focus); }
  void carry_out_pane_show() override { view_->carry_out_pane_show(); }
  void main_tree_hidden() override { view_->main_tree_hidden(); }
  void clear_status() override;

 private:
  void install();
  void hot_key_menu_done();

  ScreenModel& model_;
  MenuTreeHost no_view_;
  MenuTreeHost* view_ = &no_view_;
  MenuTrees trees_;
};

}  // namespace veslink
