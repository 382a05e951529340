// ESC mcf, maf, mdf, muf, mhf and mvf on the field layer.
#include <algorithm>
#include <cmath>

#include "client/protocol/host_limits.h"
#include "client/protocol/interpreter.h"
#include "client/screen/cell_colour.h"
#include "client/screen/field_flags.h"
#include "client/screen/field_layer.h"
#include "client/screen/screen_model.h"

namespace veslink {

namespace ff = field_flag;
namespace ft = field_type;

namespace {
constexpr double kTolerance = 0.000001;
constexpr int kSizePercentMax = 1000;

bool near(double a, double b) {
  return std::fabs(a - b) < kTolerance;
}

std::uint16_t own_or_none(std::uint32_t code) {
  return has_own_colour(static_cast<std::uint16_t>(code)) ? static_cast<std::uint16_t>(code) : 0;
}

// The contents string into the field: push buttons and pictures parse it.
void set_contents(ScreenField& f, std::string_view text) {
  f.contents.assign(text.data(), text.size());  // keeps its storage when rewritten
  if (f.type == ft::kPushButton) {
    f.extra.button = parse_button_contents(text);
  } else if (f.type == ft::kPicture) {
    f.extra.picture = parse_contents_item(text);
  } else if (f.type == ft::kRadioButton || f.type == ft::kCheckBox) {
    f.extra.button.caption = f.contents;
  }
}

void move_to_end(ScreenWindow& w, ScreenField& f) {
  auto it =
      std::find_if(w.fields.begin(), w.fields.end(), [&f](const auto& p) { return p.get() == &f; });
  if (it == w.fields.end() || it + 1 == w.fields.end()) return;
  if (it == w.fields.begin()) {
    std::unique_ptr<ScreenField> first = std::move(w.fields.front());
    w.fields.pop_front();
    w.fields.push_back(std::move(first));
    return;
  }
  std::rotate(it, it + 1, w.fields.end());
}

void note_number(ScreenWindow& w, std::uint32_t number) {
  if (number > w.field_extra.highest_number) w.field_extra.highest_number = number;
}

bool is_choice_or_button(int type) {
  return type == ft::kPushButton || type == ft::kRadioButton || type == ft::kCheckBox;
}

// What an edit or prompt command asks for, and whether a field of the
// window may be reused for it.
struct EditOrPrompt {
  int type;
  std::uint32_t flags;
  std::uint32_t significant;
  double x, y, width, height;
  int percent;

  bool reuses(const ScreenField& g) const {
    if (!(near(g.column.real, x) && near(g.row.real, y) && near(g.width.real, width) &&
          near(g.height.real, height) && g.size_percent == percent))
      return false;
    const bool same = g.type == type && (g.flags & significant) == (flags & significant);
    return same || (g.type == ft::kEdit && type == ft::kPrompt);
  }
  // Exactly at this place, as alone_at requires.
  bool exactly_at(const ScreenField& g) const {
    return g.column.real == x && g.row.real == y && g.width.real == width &&
           g.height.real == height;
  }
  // Too thin to overlap what it matches: the shortcut does not apply.
  bool thin() const { return !(width > 4 * kTolerance && height > 4 * kTolerance); }
};

// A form rewritten field by field finds the field to rewrite first in the
// list (each rewrite moves its field to the end), a field rewritten again
// and again last. When that field was alone at its place and nothing came
// or moved since, the look through every field would find it and nothing
// to cover.
ScreenField* rewritten_in_place(const ScreenWindow& w, const EditOrPrompt& c) {
  if (w.fields.empty() || c.thin()) return nullptr;
  for (ScreenField* g : {w.fields.front().get(), w.fields.back().get()}) {
    if ((g->type == ft::kEdit || g->type == ft::kPrompt) &&
        g->extra.alone_at == w.field_extra.neighbour_changes && c.exactly_at(*g) && c.reuses(*g))
      return g;
  }
  return nullptr;
}
}  // namespace

void FieldLayer::create_field(const GuiCall& call) {
  const CommandParams& p = call.params;
  if (p.P == 0) return;
  ScreenWindow* w = model_.find_window(p.P);
  if (!w || !(p.w_real > 0)) return;  // W is required
  const int level = in().programs.level();
  const int type = p.has('T') ? static_cast<int>(p.T) : ft::kPrompt;
  std::uint32_t flags = field_flags_for_level(p.F, level);
  double x = p.x_real, y = p.y_real, width = p.w_real;
  double height = p.has('H') ? p.h_real : 1;
  if (!(height > 0)) height = 1;
  int percent = static_cast<int>(p.S);

  if (flags & ff::kAnchored) {
    // X is an anchor and S a width percentage: the field hangs from X.
    const double effective = percent >= 1 ? width * percent / 100.0 : width;
    double left = x;
    if (flags & ff::kRightAligned) {
      left = x - (effective - 1);
    } else if (flags & ff::kCentred) {
      left = x - effective / 2;
    }
    if (left < 0) {
      if (near(effective, width)) width += left;
      left = 0;
    }
    x = left;
    percent = 0;
    flags &= ~ff::kAnchored;
  }
  // The size percentage scales the field's cells and font: one no font can
  // have (below 1, or past ten times the normal size) would overflow the
  // pixel sums; a larger one is taken as the largest.
  if (percent < 1) percent = 0;
  if (percent > kSizePercentMax) percent = kSizePercentMax;
  if (percent == 100) percent = 0;
  const std::uint16_t colour = own_or_none(p.C), background = own_or_none(p.B);

  const bool edit_or_prompt = type == ft::kEdit || type == ft::kPrompt;
  const std::uint32_t significant =
      type == ft::kEdit ? ff::kEditSignificant : ff::kPromptSignificant;
  const EditOrPrompt wanted{type, flags, significant, x, y, width, height, percent};
  ScreenField* field = edit_or_prompt && shortcuts ? rewritten_in_place(*w, wanted) : nullptr;
  // An edit or prompt that no other edit or prompt overlaps once this
  // command is done (see FieldExtras::alone_at).
  bool alone = field != nullptr;
  // Found where it was, with the same flags: a prompt its window draws needs
  // no more than a repaint once its text is in.
  const bool in_place = field != nullptr;
  if (field) {
    // Found without looking at the other fields; the look would find the same.
  } else if (edit_or_prompt) {
    // One pass finds both the field to reuse (the first that matches) and
    // what the new field covers: fields of its type, and prompts.
    const double right = x + width - kTolerance, bottom = y + height - kTolerance;
    // Fields on other rows can be neither: a field at this very place
    // shares its rows too, unless the height is too small to tell.
    const bool by_rows = height > 4 * kTolerance;
    std::vector<ScreenField*> covered;
    bool others = false;  // edits or prompts that overlap it and stay
    for (auto& owned : w->fields) {
      ScreenField& g = *owned;
      if (g.type != ft::kEdit && g.type != ft::kPrompt) continue;
      if (by_rows && !(g.row.real < bottom && y < g.row.real + g.height.real - kTolerance))
        continue;
      if (!field && wanted.reuses(g)) {
        field = &g;
        continue;
      }
      if (g.column.real < right && x < g.column.real + g.width.real - kTolerance &&
          g.row.real < bottom && y < g.row.real + g.height.real - kTolerance) {
        if (g.type == type || g.type == ft::kPrompt) {
          covered.push_back(&g);
        } else {
          others = true;
        }
      }
    }
    for (ScreenField* g : covered)
      model_.delete_field(*g);
    alone = !others && !wanted.thin();
  } else if (ScreenField* g = p.I > w->field_extra.highest_number && shortcuts
                                  ? nullptr
                                  : ScreenModel::find_field(*w, type, p.I)) {
    if (g->size_percent == percent) {
      field = g;
    } else {
      model_.delete_field(*g);
    }
  }

  // An area needs the window's vertical scroll bar beside it, unless the
  // window has one already or asks not to be widened for it.
  if (type == ft::kScrollingArea &&
      !(w->flags & (window_flag::kScrollBar | window_flag::kNoScrollWidening)))
    model_.change_window_flags(*w, window_flag::kScrollBar, true);

  if (field) {
    move_to_end(*w, *field);
    if (field->type == type) {
      field->number = p.I;
      note_number(*w, p.I);
      if (type != ft::kPrompt && field->flags != flags) {
        field->flags = flags;
        note_neighbour_change(*w);
      }
    }
    if (type != ft::kEdit && type != ft::kPrompt) {
      field->column = CellValue::of(x);
      field->row = CellValue::of(y);
      field->width = CellValue::of(width);
      field->height = CellValue::of(height);
      note_neighbour_change(*w);
    }
    field->colour = colour;
    field->background = background;
  } else {
    if (w->fields.size() >= kMaxFieldsPerWindow) {
      report_host_limit(in(), HostLimit::FieldsPerWindow);
      return;
    }
    if (model_.field_count() >= kMaxFields) {
      report_host_limit(in(), HostLimit::Fields);
      return;
    }
    auto owned = std::make_unique<ScreenField>();
    field = owned.get();
    field->window = w;
    field->number = p.I;
    field->type = type;
    field->flags = flags;
    field->column = CellValue::of(x);
    field->row = CellValue::of(y);
    field->width = CellValue::of(width);
    field->height = CellValue::of(height);
    field->size_percent = percent;
    field->colour = colour;
    field->background = background;
    if (field->number == 0 && is_choice_or_button(type)) field->number = ++button_counter_;
    note_number(*w, field->number);
    w->fields.push_back(std::move(owned));
    note_neighbour_change(*w);
  }
  if (alone && field->extra.alone_at != w->field_extra.neighbour_changes) {
    field->extra.alone_at = wanted.exactly_at(*field) ? w->field_extra.neighbour_changes : 0;
  }
  field->limit = p.M;
  field->a = static_cast<std::uint8_t>(p.A);
  field->e = p.E;
  bool new_text = call.string.has_value();
  // A shown grid column takes a text into its addressed row; its contents
  // stay its title.
  if (new_text && field->type == ft::kGridColumn && grid.column_text &&
      grid.column_text(*field, *call.string))
    new_text = false;
  if (new_text) set_contents(*field, *call.string);
  if (!in_place || !show_rewritten_prompt(*field)) show(*field);
  if (new_text && field->type == ft::kEdit)
    ui_->set_edit_text(*field, normalise_field_text(*field, field->contents));
  if (field->type == ft::kPushButton && (field->flags & ff::kDefault)) default_button_shown(*field);

  // An old-style host's prompt at the left of its base window is the status line.
  if (type == ft::kPrompt && w->number == 1 && level < 2 && near(x, 0)) {
    model_.frame.status_message = field->contents;
    model_.frame_changed();
  }
}

void FieldLayer::set_field_contents(const GuiCall& call) {
  const CommandParams& p = call.params;
  ScreenWindow* w = model_.window_or_current(p.P);
  ScreenField* f = w ? ScreenModel::find_field(*w, 0, p.I) : nullptr;
  if (!f) return;
  const std::string_view text = call.string.value_or(std::string_view());
  if (f->type == ft::kGridColumn && grid.column_text && grid.column_text(*f, text)) return;
  set_contents(*f, text);
  show(*f);
  if (f->type == ft::kEdit) ui_->set_edit_text(*f, normalise_field_text(*f, f->contents));
}

void FieldLayer::set_edit_value(ScreenField& f, std::string_view text) {
  set_contents(f, text);
  show(f);
  if (f.type == ft::kEdit) ui_->set_edit_text(f, normalise_field_text(f, f.contents));
}

void FieldLayer::delete_field(const GuiCall& call) {
  const CommandParams& p = call.params;
  ScreenWindow* w = model_.window_or_current(p.P);
  ScreenField* f = w ? ScreenModel::find_field(*w, 0, p.I) : nullptr;
  if (!f) return;
  if (w == model_.current_window() && w->focus == f) in().cancel_input_requests();
  if (f->type == ft::kPrompt && w->number == 1 && !model_.frame.status_message.empty()) {
    model_.frame.status_message.clear();
    model_.frame_changed();
  }
  model_.delete_field(*f);
}

void FieldLayer::change_field(const GuiCall& call) {
  const CommandParams& p = call.params;
  ScreenWindow* w = model_.window_or_current(p.P);
  ScreenField* f = w ? ScreenModel::find_field(*w, 0, p.I) : nullptr;
  if (!f) return;
  if (p.S != 0) {
    if (f->type == ft::kGridColumn && grid.sort_indicator) grid.sort_indicator(*f, p.S & 1);
    return;
  }
  const std::uint32_t bits = field_flags_for_level(p.F, in().programs.level());
  const std::uint32_t old_flags = f->flags;
  if (p.T == 1) {
    f->flags &= ~bits;
  } else {
    f->flags |= bits;
    if (f->type == ft::kPushButton && (bits & ff::kPressed)) {
      f->flags &= ~ff::kFocused;
      if (model_.services.button_pressed_look) model_.services.button_pressed_look(*f);
    }
  }
  if (f->type == ft::kGridColumn && grid.cell_text) {
    // A column is placed by its grid's header, so X and Y address a cell:
    // Y its row, X the column's id, C and B its colours.
    const int row = p.has('Y') && p.Y < 9999 ? static_cast<int>(p.Y) : -1;
    const int id = p.has('X') && p.X < 9999 ? static_cast<int>(p.X) : -1;
    grid.cell_text(*f, row, id, static_cast<std::uint16_t>(p.C), static_cast<std::uint16_t>(p.B),
                   call.string);
    return;
  }
  bool moved = false;
  if (p.has('X') && p.X < 9999) {
    f->column = CellValue::of(p.x_real);
    moved = true;
  }
  if (p.has('Y') && p.Y < 9999) {
    f->row = CellValue::of(p.y_real);
    moved = true;
  }
  if (moved) {
    // Its neighbours are found afresh at the new place.
    f->extra.left_neighbour = f->extra.right_neighbour = false;
    f->extra.minimum_width = 0;
  }
  if (moved || f->flags != old_flags) note_neighbour_change(*w);
  auto colour_change = [](std::uint16_t& c, std::uint32_t value) {
    if (value & cell_colour::kGiven) {
      c = static_cast<std::uint16_t>(value);
    } else if (value & cell_colour::kRemove) {
      c = 0;
    }
  };
  colour_change(f->colour, p.C);
  colour_change(f->background, p.B);
  if (call.string) set_contents(*f, *call.string);
  show(*f);
  if (call.string && f->type == ft::kEdit)
    ui_->set_edit_text(*f, normalise_field_text(*f, f->contents));
  if (p.T != 1 && (bits & ff::kDefault) && f->type == ft::kPushButton) default_button_shown(*f);
}

void FieldLayer::default_button_shown(ScreenField& b) {
  // The window's default button takes the focus when the rules allow it:
  // its window is current and no control runs its own input.
  ScreenWindow& w = *b.window;
  if (&w != model_.current_window() || input_field_ || (b.flags & (ff::kHidden | ff::kReadOnly)))
    return;
  w.focus = &b;
  ui_->focus_field(b);
}

void FieldLayer::set_field_help(const GuiCall& call) {
  const CommandParams& p = call.params;
  ScreenWindow* w = model_.window_or_current(p.P);
  ScreenField* f = w ? ScreenModel::find_field(*w, 0, p.I) : nullptr;
  if (!f) return;
  f->help = std::string(call.string.value_or(std::string_view()));
  if (f->extra.displayed) ui_->show_field(*f);
}

void FieldLayer::field_value(const GuiCall& call) {
  const CommandParams& p = call.params;
  ScreenWindow* w = model_.window_or_current(p.P);
  ScreenField* f = named_or_focused(w, p.I);
  if (!f) {
    call.replies.cancel();
    return;
  }
  std::string value = value_of(*f);
  const std::size_t most = p.M >= 512 ? p.M : 511;
  if (value.size() > most) value.resize(most);
  call.replies.field_value(f->number, value);
}

}  // namespace veslink
