// The screen model: programs, windows, showing and hiding, the caret.
#include "client/screen/screen_model.h"

#include <algorithm>
#include <filesystem>

#include "client/protocol/host_limits.h"
#include "client/protocol/interpreter.h"
#include "client/screen/field_layer.h"
#include "client/screen/help_files.h"
#include "platform/messages/message_box.h"
#include "platform/registry/registry.h"

namespace veslink {

namespace wf = window_flag;

// The program list gets a factory, so each record the interpreter makes is a HostProgram that
// host() can cast, and a release callback that tears down a leaving program's windows.
ScreenModel::ScreenModel(Interpreter& in)
    : in_(in),
      fields_(std::make_unique<FieldLayer>(*this)),
      root_(std::make_unique<ScreenWindow>()) {
  // Hidden at one cell by one, the root always grows on the first shown window, since enlarge_root
  // asks for at least 80 columns and 23 rows.
  root_->flags = wf::kHidden;
  root_->width = CellValue::of(1);
  root_->height = CellValue::of(1);
  in_.programs.set_owner([] { return std::make_unique<HostProgram>(); },
                         [this](ProgramRecord& r) {
                           if (HostProgram* p = host(&r)) program_leaving(*p);
                           // The leaving record may be the cached one; a later record at the same
                           // address would otherwise get the stale cast.
                           cast_record_ = cast_host_ = nullptr;
                         });
  keys.bell = [this] { bell(); };
}

// The window layer is detached first so teardown reaches only the model's own default layer; the
// owner callbacks, which capture this, are removed after the programs are cleared.
ScreenModel::~ScreenModel() {
  set_ui(nullptr);
  in_.programs.clear();
  in_.programs.set_owner(nullptr, nullptr);
}

void ScreenModel::bell() {
  if (in_.ui.bell) in_.ui.bell();
}

HostProgram* ScreenModel::host(ProgramRecord* record) {
  return dynamic_cast<HostProgram*>(record);
}

HostProgram* ScreenModel::current_program() {
  ProgramRecord* record = in_.programs.current();
  // The dynamic_cast is redone only when the current record differs from the cached one, or is
  // null, where host(nullptr) gives null.
  if (record != cast_record_ || !record) {
    cast_record_ = record;
    cast_host_ = host(record);
  }
  return cast_host_;
}

void ScreenModel::program_became_current(HostProgram& p) {
  // The new base window is shown before the previous one is hidden, so the visible count does not
  // drop to zero in between and trigger the empty-area repaint.
  HostProgram* previous = base_program_;
  base_program_ = &p;
  if (ScreenWindow* base = p.base_window.get(); base && !base->visible) {
    if (base->has_native()) {
      reveal(*base);
    } else {
      // An engaged but empty title: show_window sets the base window's title to the empty string.
      show_window(*base, std::string_view());
    }
  }
  if (previous && previous != &p && previous->base_window && previous->base_window->visible)
    hide(*previous->base_window);
}

void ScreenModel::program_leaving(HostProgram& p) {
  // destroy_window unlinks the window from p.windows, so the front is taken afresh each time
  // rather than iterating a shrinking list.
  while (!p.windows.empty())
    destroy_window(*p.windows.front());
  if (p.base_window) destroy_window(*p.base_window);
  p.browser_address.reset();
  if (base_program_ == &p) base_program_ = nullptr;
}

// The root only grows. With the main window shown, offsets count: a window 60 wide at column 30
// needs 90 columns, so a root of 80 grows to 90; otherwise only the width counts, with the 80 and
// 23 floors.
void ScreenModel::enlarge_root(ScreenWindow& w) {
  ScreenWindow& r = *root_;
  const bool main_shown = ui_->main_window_shown();
  const double columns = std::max(80.0, w.width.real + (main_shown ? w.column.real : 0));
  const double rows = std::max(23.0, w.height.real + (main_shown ? w.row.real : 0));
  bool grew = false;
  if (columns > r.width.real) {
    r.width = CellValue::of(columns);
    grew = true;
  }
  if (rows > r.height.real) {
    r.height = CellValue::of(rows);
    grew = true;
  }
  if ((w.flags & wf::kScrollBar) && !(r.flags & wf::kScrollBar)) {
    r.flags |= wf::kScrollBar;
    grew = true;
  }
  if (!grew) return;
  ui_->recompute_cell_metrics();
  ui_->fit_main_window();
  if (w.has_native()) ui_->relayout(w);
}

ScreenWindow* ScreenModel::find_window(std::uint32_t number) {
  HostProgram* p = current_program();
  if (!p) return nullptr;
  // Numbers 2 to 9 name nothing, and only the current program is searched, so another program's
  // window of the same number is never found.
  if (number == 1) return p->base_window.get();
  if (number < 10) return nullptr;
  for (auto& w : p->windows)
    if (w->number == number) return w.get();
  return nullptr;
}

ScreenWindow* ScreenModel::window_or_current(std::uint32_t number) {
  return number == 0 ? current_window_ : find_window(number);
}

ScreenField* ScreenModel::find_field(ScreenWindow& w, int type, std::uint32_t number) {
  for (auto& f : w.fields)
    if (f->number == number && (type == 0 || f->type == type)) return f.get();
  return nullptr;
}

ScreenWindow* ScreenModel::choose_parent(HostProgram& program, std::uint32_t p) {
  // A P of 10 or more naming no window of the program falls back to its newest window, the list's
  // front; a program with no windows falls through like other values, as does P 1 without a base
  // window.
  if (p >= 10 && !program.windows.empty()) {
    for (auto& w : program.windows)
      if (w->number == p) return w.get();
    return program.windows.front().get();
  }
  if (p == 1 && program.base_window) return program.base_window.get();
  const auto& list = in_.programs.programs();
  if (!list.empty()) {
    // The first-created window of the newest program, else the newest
    // window of the next program that has any.
    if (HostProgram* first = host(list.front().get()); first && !first->windows.empty())
      return first->windows.back().get();
    for (std::size_t i = 1; i < list.size(); ++i)
      if (HostProgram* h = host(list[i].get()); h && !h->windows.empty())
        return h->windows.front().get();
  }
  return root_.get();
}

ScreenWindow& ScreenModel::add_window(HostProgram& program, ScreenWindow* parent,
                                      std::unique_ptr<ScreenWindow> window) {
  ScreenWindow& w = *window;
  w.program = &program;
  w.parent = parent ? parent : root_.get();
  w.parent->children.push_back(&w);
  // Head insertion keeps program.windows newest first, while the parent's children stay in
  // creation order; windows_ counts only these windows, and unlink takes them off again.
  program.windows.insert(program.windows.begin(), std::move(window));
  ++windows_;
  return w;
}

std::size_t ScreenModel::field_count() {
  std::size_t n = 0;
  for (const auto& record : in_.programs.programs()) {
    HostProgram* p = host(record.get());
    if (!p) continue;
    if (p->base_window) n += p->base_window->fields.size();
    for (const auto& w : p->windows)
      n += w->fields.size();
  }
  return n;
}

ScreenWindow& ScreenModel::add_base_window(HostProgram& program) {
  auto base = std::make_unique<ScreenWindow>();
  base->number = 1;
  base->flags = wf::kOldStyle;
  base->width = CellValue::of(80);
  base->height = CellValue::of(1);
  base->column = CellValue::of(0);
  base->row = CellValue::of(22);
  base->program = &program;
  base->parent = root_.get();
  // The base window hangs off the root but stays out of program.windows and windows_, so
  // window_count ignores it.
  root_->children.push_back(base.get());
  program.base_window = std::move(base);
  return *program.base_window;
}

bool ScreenModel::ensure_native(ScreenWindow& w) {
  if (w.has_native()) return true;
  // window_created and the full-screen count follow only when the layer made the window.
  if (services.window_creating) services.window_creating(w);
  if (!ui_->create_native(w)) return false;
  if (w.flags & wf::kFullScreen) {
    // The layer hears of full screen only as the count goes from 0 to 1; destroy_window reports
    // the end when it returns to 0.
    if (++full_screen_windows_ == 1) ui_->full_screen_started();
  }
  if (services.window_created) services.window_created(w);
  return true;
}

bool ScreenModel::show_window(ScreenWindow& w, std::optional<std::string_view> title) {
  if (title) {
    // A title longer than kMaxWindowTitle is cut to that length and the limit reported, but the
    // window still shows.
    w.title = std::string(title->substr(0, kMaxWindowTitle));
    if (title->size() > kMaxWindowTitle) report_host_limit(in_, HostLimit::WindowTitle);
  }
  if (w.has_native()) {
    if (title) ui_->set_native_title(w);
    return true;
  }
  if (!ensure_native(w)) return false;
  if (!w.hidden()) reveal(w);
  return true;
}

void ScreenModel::reveal(ScreenWindow& w) {
  // Without a native window nothing changes, hidden flag included; with one, the flag is cleared
  // even if the window is already visible.
  if (!w.has_native()) return;
  w.flags &= ~wf::kHidden;
  if (w.visible) return;
  if (services.window_revealed) services.window_revealed(w);
  enlarge_root(w);
  w.visible = true;
  ++visible_windows_;
  ui_->show_native(w);
  // Since the terminal window counts too, this none-to-one step does not run while the terminal is
  // shown.
  if (visible_count() == 1) {
    ui_->repaint_work_area();
    if (services.application_windows_open) services.application_windows_open(true);
  }
  if (ui_->terminal_visible()) ui_->hide_terminal_window();
  if (&w == current_window_) ui_->activate_native(w, true);
  if (!ui_->main_window_shown()) ui_->first_show();
}

void ScreenModel::hide(ScreenWindow& w) {
  w.flags |= wf::kHidden;
  w.flags &= ~wf::kOldStyle;
  // A window never counted as shown, such as one created hidden, has its native window hidden
  // without touching the count.
  if (!w.visible) {
    if (w.has_native()) ui_->hide_native(w);
    return;
  }
  w.visible = false;
  --visible_windows_;
  if (visible_count() == 0) {
    ui_->repaint_work_area();
    if (services.application_windows_open) services.application_windows_open(false);
  }
  ui_->hide_native(w);
}

void ScreenModel::delete_field(ScreenField& f) {
  ScreenWindow& w = *f.window;
  // Grid columns hold their grid's number in limit; the index stays put after each erase so the
  // next field is not skipped.
  if (f.type == field_type::kDataGrid) {
    const std::uint32_t grid = f.number;
    for (std::size_t i = 0; i < w.fields.size();) {
      ScreenField& c = *w.fields[i];
      if (c.type == field_type::kGridColumn && c.limit == grid) {
        // Both layers hear of the field before erasing its unique_ptr frees it, and focus is
        // cleared so it never points at a freed field.
        fields_->field_removed(c);
        ui_->field_removed(c);
        if (w.focus == &c) w.focus = nullptr;
        w.fields.erase(w.fields.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  fields_->field_removed(f);
  ui_->field_removed(f);
  if (w.focus == &f) w.focus = nullptr;
  auto it =
      std::find_if(w.fields.begin(), w.fields.end(), [&f](const auto& p) { return p.get() == &f; });
  if (it != w.fields.end()) w.fields.erase(it);
}

void ScreenModel::destroy_window(ScreenWindow& w) {
  // Each child's destroy_window unlinks it from w.children, so taking the back each time ends when
  // the list is empty.
  while (!w.children.empty())
    destroy_window(*w.children.back());
  for (auto& f : w.fields) {
    fields_->field_removed(*f);
    ui_->field_removed(*f);
  }
  w.fields.clear();
  fields_->window_destroyed(w);
  w.focus = nullptr;
  if (caret.window == &w) destroy_caret();
  if (w.visible) {
    w.visible = false;
    --visible_windows_;
    if (visible_count() == 0) {
      ui_->repaint_work_area();
      if (services.application_windows_open) services.application_windows_open(false);
    }
  }
  if (services.window_destroyed) services.window_destroyed(w);
  if (w.has_native()) {
    ui_->destroy_native(w);
    w.native = nullptr;
    if ((w.flags & wf::kFullScreen) && --full_screen_windows_ == 0) ui_->full_screen_ended();
  }
  // forget drops the model's current, last-input and pane-list pointers to w before unlink frees
  // it.
  forget(w);
  unlink(w);  // last: this deletes the window
}

void ScreenModel::forget(ScreenWindow& w) {
  if (current_window_ == &w) current_window_ = nullptr;
  if (last_input_window_ == &w) last_input_window_ = nullptr;
  hidden_for_pane_.erase(std::remove(hidden_for_pane_.begin(), hidden_for_pane_.end(), &w),
                         hidden_for_pane_.end());
}

void ScreenModel::unlink(ScreenWindow& w) {
  if (ScreenWindow* parent = w.parent) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &w), siblings.end());
  }
  HostProgram* p = w.program;
  if (!p) return;
  // A base window is only reset and never counted in windows_; a window with no program, such as
  // the root, is only detached from its parent.
  if (p->base_window.get() == &w) {
    p->base_window.reset();
    return;
  }
  auto it = std::find_if(p->windows.begin(), p->windows.end(),
                         [&w](const auto& q) { return q.get() == &w; });
  if (it != p->windows.end()) {
    --windows_;
    p->windows.erase(it);
  }
}

// Flags change even without a native window; with one, the hidden bit acts only on a real change,
// and clearing it reveals nothing while kSecondIcon is set.
void ScreenModel::change_window_flags(ScreenWindow& w, std::uint32_t bits, bool set) {
  const std::uint32_t old = w.flags;
  if (set) {
    w.flags |= bits;
  } else {
    w.flags &= ~bits;
  }
  if (!w.has_native()) return;
  if (bits & wf::kHidden) {
    if (set && !(old & wf::kHidden)) {
      hide(w);
    } else if (!set && (old & wf::kHidden) && !(w.flags & wf::kSecondIcon)) {
      reveal(w);
    }
  }
  // The first scroll bar also gives the root its bar and refits the main window, as enlarge_root
  // does.
  if (set && (bits & wf::kScrollBar)) {
    ui_->relayout(w);
    if (!(root_->flags & wf::kScrollBar)) {
      root_->flags |= wf::kScrollBar;
      ui_->recompute_cell_metrics();
      ui_->fit_main_window();
    }
  }
  if (set && (bits & wf::kSecondIcon) && !(w.flags & wf::kOldStyle) && services.open_secondary_tree)
    services.open_secondary_tree(w);
}

void ScreenModel::hide_all_windows() {
  hidden_for_pane_.clear();
  for_each_window([this](ScreenWindow& w) {
    if (!w.visible) return;
    hidden_for_pane_.push_back(&w);
    // The current window is minimised and stays counted as visible, so show_all_windows only shows
    // its native window again.
    if (&w == current_window_) {
      ui_->minimise_native(w);
    } else {
      hide(w);
    }
  });
}

void ScreenModel::show_all_windows() {
  // forget removes destroyed windows from this list, so every pointer in it is still live.
  const std::vector<ScreenWindow*> windows = std::move(hidden_for_pane_);
  hidden_for_pane_.clear();
  for (ScreenWindow* w : windows) {
    if (w->visible) {
      ui_->show_native(*w);  // the minimised current window comes back
    } else {
      reveal(*w);
    }
  }
}

int ScreenModel::visible_count() const {
  return visible_windows_ + (ui_->terminal_visible() ? 1 : 0);
}

void ScreenModel::set_current_window(ScreenWindow* w) {
  current_window_ = w;
}

CloseDecision ScreenModel::close_requested(ScreenWindow& w) {
  if (services.frame_closing) services.frame_closing(w);
  // On CloseAtOnce the window is destroyed here, so the caller must not use w afterwards.
  const CloseDecision d = request_window_close(in_, w.number, &w == current_window_, w.hidden());
  if (d == CloseDecision::CloseAtOnce) destroy_window(w);
  return d;
}

void ScreenModel::show_caret(ScreenWindow& w) {
  ScreenWindow* previous = caret.window;
  // The caret restarts at column 0, row 0, and the old window is told it lost the caret before the
  // new one gains it.
  caret = Caret{&w, 0, 0};
  if (previous && previous != &w) ui_->caret_changed(previous, nullptr);
  ui_->caret_changed(nullptr, &w);
}

void ScreenModel::destroy_caret() {
  ScreenWindow* previous = caret.window;
  caret = Caret{};
  if (previous) ui_->caret_changed(previous, nullptr);
}

// With width 80, column 79 is taken while 80 or -1 keeps the old column; the layer is told after
// every call that has a caret window, moved or not.
void ScreenModel::move_caret(int column, int row) {
  ScreenWindow* w = caret.window;
  if (!w) return;
  // A coordinate outside the window keeps the caret where it is on that axis.
  if (column >= 0 && column < w->width.real) caret.column = column;
  if (row >= 0 && row < w->height.real) caret.row = row;
  ui_->caret_changed(w, w);
}

const std::string& ScreenModel::help_directory() {
  // Cached on first use: a registry set afterwards does not change the directory.
  if (!help_directory_)
    help_directory_ = registry_ ? read_help_directory(*registry_) : kDefaultHelpDirectory;
  return *help_directory_;
}

void ScreenModel::gui_mode_left() {
  destroy_caret();
  keys.clear();
  fields_->gui_mode_left();
}

void ScreenModel::open_help(std::string_view name, std::uint32_t context) {
  namespace msg = vestra::messages;
  // Filesystem errors arrive through the error code and count as a missing file instead of
  // throwing.
  const auto exists = [](const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  const std::optional<HelpFile> file = find_help_file(name, context, help_directory(), exists);
  if (!file) {
    msg::show_notice("VESTRA", kManualsMissing, msg::Icon::Warning);
    return;
  }
  // The old help viewer opened its files only at a given topic.
  if (file->kind == HelpFile::Kind::Hlp && file->context == 0) return;
  // A found file that fails to open is reported with its path; the skipped .hlp case above gets no
  // notice.
  if (!ui_->open_document(file->path))
    msg::show_notice("VESTRA", "The help file " + file->path + " could not be opened.",
                     msg::Icon::Warning);
}

}  // namespace veslink
