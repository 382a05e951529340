// The pixel geometry of fields, text trimming and the shrinking rule.
#include "client/screen/field_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "client/screen/field_flags.h"

namespace veslink {

namespace ff = field_flag;
namespace ft = field_type;

namespace {
// Cells are reals; two edges closer than this are the same column.
constexpr double kTolerance = 0.000001;

// Two cell positions closer than kTolerance count as equal, so 15.0000004 and 15.0 are the same
// column.
bool same(double a, double b) {
  return std::fabs(a - b) < kTolerance;
}

bool edit_or_prompt(const ScreenField& f) {
  return f.type == ft::kEdit || f.type == ft::kPrompt;
}

// A field at column 5 with width 10 ends at 15, where a neighbour starting at column 15 begins.
double right_edge(const ScreenField& f) {
  return f.column.real + f.width.real;
}

// The overlap must exceed kTolerance, so fields that only touch share no row: one at row 2 with
// height 1 and one at row 3.
bool rows_overlap(const ScreenField& a, const ScreenField& b) {
  return a.row.real < b.row.real + b.height.real - kTolerance &&
         b.row.real < a.row.real + a.height.real - kTolerance;
}

// A size_percent of 0 means full size.
int percent_of(const ScreenField& f) {
  return f.size_percent == 0 ? 100 : f.size_percent;
}

// The border flags the rules read: edits and three-state check boxes
// without any border or row flag count as boxed with a static edge.
std::uint32_t border_flags(const ScreenField& f) {
  std::uint32_t flags = f.flags;
  // The implied static edge goes only into the returned copy; f.flags itself is left as it was.
  if ((f.type == ft::kEdit || f.type == ft::kCheckBox) &&
      !(flags & (ff::kAnyBorder | ff::kNoBorder | ff::kRow)))
    flags |= ff::kStaticEdge;
  return flags;
}

bool is_blank(char c) {
  return c == ' ';
}
// Counts every byte up to 0x20 (space, tab, newline, NUL), where is_blank counts only the space;
// it is used only when trimming the end of a text.
bool is_blank_or_control(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
}  // namespace

// The cast truncates toward zero, so the decrement makes it a floor for negatives; a fraction at
// or above the threshold then rounds up. 2.5 gives 2 then 3; -1.5 gives -1, then -2, then -1.
int round_pixels(double value) {
  // floor() without the library call: pixel values are well inside int.
  int pixels = static_cast<int>(value);
  if (pixels > value) --pixels;
  if (value - pixels >= 0.49999998) ++pixels;
  return pixels;
}

bool single_row(const ScreenField& f) {
  return f.height.real <= 1 + kTolerance;
}

// Only a push button with the date flag qualifies, and only when its a value is one of those
// listed.
bool shows_builtin_icon(const ScreenField& f) {
  if (!(f.flags & ff::kDate) || f.type != ft::kPushButton) return false;
  return (f.a >= 1 && f.a <= 18) || f.a == 22;
}

// Returns the first scrolling area, in window order, whose cell rectangle holds the field's
// top-left corner (left and top edges inclusive, right and bottom exclusive), or null when no area
// does.
ScreenField* area_of_row_field(const ScreenWindow& w, const ScreenField& f) {
  for (const auto& owned : w.fields) {
    ScreenField& a = *owned;
    if (a.type != ft::kScrollingArea) continue;
    if (f.column.real >= a.column.real - kTolerance &&
        f.column.real < a.column.real + a.width.real - kTolerance &&
        f.row.real >= a.row.real - kTolerance &&
        f.row.real < a.row.real + a.height.real - kTolerance)
      return &a;
  }
  return nullptr;
}

// Edits and prompts without the no-border flag whose edges meet on overlapping rows are marked as
// neighbours of each other. The work is skipped while the field's cell rectangle and the window's
// neighbour_changes counter match the last look.
void mark_neighbours(ScreenWindow& w, ScreenField& f) {
  if (!edit_or_prompt(f) || (f.flags & ff::kNoBorder)) return;
  FieldExtras& seen = f.extra;
  WindowFieldExtras& window = w.field_extra;
  if (seen.neighbours_seen == window.neighbour_changes && seen.seen_column == f.column.real &&
      seen.seen_row == f.row.real && seen.seen_width == f.width.real &&
      seen.seen_height == f.height.real && seen.looked) {
    // Every neighbour it has was marked at the last look; marks only grow.
    f.extra.relayout = false;
    return;
  }
  // A neighbour flag is set at most once and never cleared here; setting it schedules that field
  // for a new layout and raises the window's pending flag, which lay_out_field then acts on.
  auto mark = [&window](ScreenField& g, bool& flag) {
    if (!flag) {
      flag = true;
      g.extra.relayout = true;
      window.relayout_pending = true;
    }
  };
  const double left = f.column.real, right = right_edge(f);
  for (const auto& owned : w.fields) {
    ScreenField& o = *owned;
    if (&o == &f || !edit_or_prompt(o) || (o.flags & ff::kNoBorder) || !rows_overlap(f, o))
      continue;
    // o ends where f starts, so o is f's left neighbour and f is o's right one.
    if (same(right_edge(o), left)) {
      mark(f, f.extra.left_neighbour);
      mark(o, o.extra.right_neighbour);
    }
    if (same(right, o.column.real)) {
      mark(f, f.extra.right_neighbour);
      mark(o, o.extra.left_neighbour);
    }
  }
  // f itself is left unscheduled because the caller computes its rectangle straight after this.
  f.extra.relayout = false;  // it is being laid out now
  // Recording the looked-at state lets the next call with the same geometry and counter return
  // early.
  seen.neighbours_seen = window.neighbour_changes;
  seen.seen_column = f.column.real;
  seen.seen_row = f.row.real;
  seen.seen_width = f.width.real;
  seen.seen_height = f.height.real;
  seen.looked = true;
}

// Starts from the cell rectangle (column times cell width, row times cell height) and then applies
// per-type pixel corrections. Left and top always use the normal cell size; width and height use
// the possibly scaled one.
PixelRect compute_field_rect(const ScreenWindow& w, ScreenField& f, const LayoutMetrics& m,
                             const LayoutSizes& sizes) {
  const int cw = m.cell_width;
  const int t = m.line_height;
  const bool terminal = f.flags & ff::kTerminalFont;
  int cell_w = terminal ? m.terminal_char_width : cw;
  int line = terminal ? m.terminal_line_height : t;
  int cell_h = m.cell_height;
  const int percent = percent_of(f);
  // Only single-row fields are scaled. An 8-pixel cell at 75% becomes 6, and integer division
  // truncates.
  if (single_row(f) && percent != 100) {
    cell_w = cell_w * percent / 100;
    cell_h = cell_h * percent / 100;
    line = line * percent / 100;
  }
  const double W = f.width.real, H = f.height.real;
  PixelRect r;
  r.left = round_pixels(f.column.real * cw);
  r.top = round_pixels(f.row.real * m.cell_height);
  r.width = round_pixels(W * cell_w);
  r.height = round_pixels(H * cell_h);

  FieldExtras& x = f.extra;
  // Row fields are placed relative to their area's pixels, offset by 4 and 3: a field at pixel
  // left 100 in an area at left 40 gets 56.
  if (f.flags & ff::kRow) {
    x.ends_at_separator = false;
    if (const ScreenField* area = area_of_row_field(w, f)) {
      r.left -= area->pixels.left + 4;
      r.top -= area->pixels.top + 3;
      for (int s : area->extra.separators)
        if (same(right_edge(f), s)) x.ends_at_separator = true;
      // Only a partial overhang past the area's right edge is cut. If the area ends at 30 and the
      // field spans 25 to 33, then k is 3, which is less than the width of 8, so the width loses
      // round(3*cw).
      const double k = right_edge(f) - right_edge(*area);
      if (k > kTolerance && k < W - kTolerance) r.width -= round_pixels(k * cw);
    }
  }

  switch (f.type) {
    case ft::kEdit:
    case ft::kPrompt:
    case ft::kCheckBox: {
      // Applies once, to fields up to 4 cells wide with the minimum-width flag and nothing to
      // their right. For W=3 and cw=8 the minimum is 32, or 31 in a row; the field is then also
      // treated as having a right neighbour.
      if (x.minimum_width == 0 && W <= 4 + kTolerance && (f.flags & ff::kMinimumWidth) &&
          !x.right_neighbour && !x.ends_at_separator) {
        x.minimum_width = round_pixels((W + 1) * cw) - ((f.flags & ff::kRow) ? 1 : 0);
        x.right_neighbour = true;
      }
      int minimum = x.minimum_width;
      const std::uint32_t b = border_flags(f);
      const bool one_cell = W <= 1 + kTolerance;
      if (b & ff::kRow) {
        r.top += 2;
        r.height -= 1;
        if (x.ends_at_separator) {
          if (m.max_char_width != cw) r.width -= 1;
        } else if (one_cell && (f.type == ft::kEdit || !x.right_neighbour)) {
          // A one-cell row field is two cells less one pixel: 15 for an 8-pixel cell.
          r.width = 2 * cell_w - 1;
        } else if (minimum > 0) {
          r.width = minimum;
        }
      } else if ((b & ff::kDialogFrame) || ((b & ff::kStaticEdge) && f.type != ft::kPrompt)) {
        if ((b & ff::kDialogFrame) && r.top > 0) {
          r.top -= 1;
          r.height += 1;
        }
        if (single_row(f)) r.width += 4;
        if (f.type == ft::kEdit && !x.right_neighbour) r.width += 2;
        // Whatever the other rules give, a boxed field is at least 16 pixels wide and at least its
        // minimum.
        r.width = std::max({r.width, minimum, 16});
        if (!single_row(f)) {
          // The height is snapped to whole lines of t+1 plus 4. With t=13, a height of 60 gives
          // (56/14)=4 lines and stays 60; a height of 50 gives 3 lines and becomes 46.
          const int rows = std::max(1, (r.height - 4) / (t + 1));
          r.height = rows * (t + 1) + 4;
          if (f.type == ft::kEdit) {
            if (terminal && r.width < w.pixels.width) r.width += cell_w;
            r.width += m.scroll_bar_width;
          }
        }
      } else if (b & (ff::kThinBorder | ff::kStaticEdge)) {
        // This branch takes thin borders and static-edge prompts; only a border that is exactly
        // thin loses its 2-pixel height.
        if ((b & ff::kAnyBorder) == ff::kThinBorder) {
          r.height -= 2;
          r.top += 1;
        }
        if (!(f.type == ft::kPrompt && (b & ff::kStaticEdge) && x.right_neighbour)) r.width += 1;
        // The default is 1.5 cells capped at the widest character plus 4, and at least 16. An
        // 8-pixel cell gives 12, which is raised to 16.
        if (minimum == 0) minimum = std::max(std::min(cell_w * 3 / 2, m.max_char_width + 4), 16);
        if (!x.right_neighbour) {
          r.width += 3;
          r.width = std::max(r.width, minimum);
        } else if (!x.left_neighbour && r.left >= 3) {
          r.left -= 3;
          r.width += 3;
          r.width = std::max(r.width, minimum);
        }
      } else {
        // The unbordered case: the field moves one pixel right next to a left neighbour.
        if (x.left_neighbour) {
          r.width -= 1;
          r.left += 1;
        }
        if (!x.right_neighbour) {
          if (minimum == 0) minimum = 2 * cell_w - 1 - (x.left_neighbour ? 1 : 0);
          r.width = std::max({r.width, minimum, 16});
        }
        // A taller font line sets the height; otherwise the field moves down 2 pixels and takes
        // the plain line height.
        if (line > t) {
          r.height = round_pixels(H * line);
        } else {
          r.top += 2;
          r.height = round_pixels(H * t);
        }
      }
      // The box is square to the field's height, and the caption's measured width follows it.
      if (f.type == ft::kCheckBox && sizes.caption_width)
        r.width = r.height + sizes.caption_width(f);
      break;
    }
    case ft::kPushButton: {
      const std::optional<PixelSize> normal =
          sizes.image_size ? sizes.image_size(f, 0) : std::nullopt;
      // An image under 2 cells each way sets the size, with 4 extra pixels when image index 1 is
      // absent.
      if (normal && normal->width > 0 && normal->height > 0) {
        const bool pressed = sizes.image_size && sizes.image_size(f, 1).has_value();
        if (W < 2 && H < 2) {
          r.width = normal->width + (pressed ? 0 : 4);
          r.height = normal->height + (pressed ? 0 : 4);
        } else if (!(f.flags & ff::kFlashing)) {
          // Keep the image's proportions: the side that has room to spare shrinks.
          if (static_cast<long long>(r.width) * normal->height <
              static_cast<long long>(r.height) * normal->width) {
            r.height =
                static_cast<int>(static_cast<long long>(r.width) * normal->height / normal->width);
          } else {
            r.width =
                static_cast<int>(static_cast<long long>(r.height) * normal->width / normal->height);
          }
        }
      } else {
        // A button without an image is 6 pixels wider.
        r.width += 6;
      }
      if (shows_builtin_icon(f)) r.height = std::max(r.height, 20);
      break;
    }
    // Frames are offset by half a cell unless they carry the minimum-width flag. Their size is one
    // cell less plus 2 (W=10 with 8-pixel cells gives 74), or 2 pixels for a single cell.
    case ft::kGroupFrame:
      if (!(f.flags & ff::kMinimumWidth)) {
        r.left += cw / 2;
        r.top += m.cell_height / 2;
      }
      r.width = W <= 1 + kTolerance ? 2 : round_pixels(W * cell_w) - cw + 2;
      r.height = H <= 1 + kTolerance ? 2 : round_pixels(H * cell_h) - m.cell_height + 2;
      break;
    case ft::kScrollingArea:
      // The top never goes above 0, and the width gains the scroll bar.
      r.top = std::max(0, r.top - 1);
      r.left += 1;
      r.height += 1;
      r.width += m.scroll_bar_width;
      break;
    case ft::kPicture: {
      const std::optional<PixelSize> natural =
          sizes.image_size ? sizes.image_size(f, 0) : std::nullopt;
      if (natural) {
        // The natural size, plus 4 for a static edge or dialog frame or 2 for a thin border,
        // replaces only a side of at most one cell. It applies only when both sides are that small
        // or the rectangle already holds the image.
        const bool small = W <= 1 + kTolerance && H <= 1 + kTolerance;
        const bool roomy = r.width >= natural->width && r.height >= natural->height;
        if (small || roomy) {
          const int border = (f.flags & (ff::kStaticEdge | ff::kDialogFrame)) ? 4
                             : (f.flags & ff::kThinBorder)                    ? 2
                                                                              : 0;
          if (W <= 1 + kTolerance) r.width = natural->width + border;
          if (H <= 1 + kTolerance) r.height = natural->height + border;
        }
      }
      // Clipped to the window once the window has a pixel size.
      if (w.pixels.width > 0) r.width = std::min(r.width, std::max(0, w.pixels.width - r.left));
      if (w.pixels.height > 0) r.height = std::min(r.height, std::max(0, w.pixels.height - r.top));
      break;
    }
    case ft::kGridColumn:
      // Columns 1 to 4 cells wide gain cell_w divided by width.byte, with the divisor at least 1.
      if (W >= 1 - kTolerance && W <= 4 + kTolerance)
        r.width += cell_w / std::max<int>(1, f.width.byte);
      break;
    case ft::kRadioButton:
      if (sizes.caption_width) r.width = r.height + sizes.caption_width(f);
      break;
    default:
      break;
  }
  return r;
}

void lay_out_field(ScreenWindow& w, ScreenField& f, const LayoutMetrics& m,
                   const LayoutSizes& sizes, std::vector<ScreenField*>& done) {
  // done lists f first and then every other field recomputed, in window order. A fixed_pixels
  // field returns with only itself listed and its pixels untouched.
  done.clear();
  done.push_back(&f);
  if (f.extra.fixed_pixels) return;
  mark_neighbours(w, f);
  f.pixels = compute_field_rect(w, f, m, sizes);
  // The pending flag is raised only by mark_neighbours' marking. f's own relayout flag was cleared
  // there, so it is not computed twice.
  if (!w.field_extra.relayout_pending) return;
  w.field_extra.relayout_pending = false;
  for (const auto& owned : w.fields) {
    ScreenField& o = *owned;
    if (!o.extra.relayout) continue;
    o.extra.relayout = false;
    o.pixels = compute_field_rect(w, o, m, sizes);
    done.push_back(&o);
  }
}

// Allocates its own list; the other overload lets a caller reuse a vector's storage.
std::vector<ScreenField*> lay_out_field(ScreenWindow& w, ScreenField& f, const LayoutMetrics& m,
                                        const LayoutSizes& sizes) {
  std::vector<ScreenField*> done;
  lay_out_field(w, f, m, sizes, done);
  return done;
}

std::string normalise_field_text(const ScreenField& f, std::string_view text) {
  // Texts are cut to 1022 bytes, and only single-row prompts and edits are trimmed further.
  std::string s(text.substr(0, 1022));
  if (!single_row(f) || (f.type != ft::kPrompt && f.type != ft::kEdit)) return s;
  auto trim_leading = [&s] {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i]))
      ++i;
    s.erase(0, i);
  };
  auto trim_trailing = [&s] {
    while (!s.empty() && is_blank_or_control(s.back()))
      s.pop_back();
  };
  if (f.type == ft::kEdit) {
    if (f.flags & ff::kRightAligned) trim_leading();
    trim_trailing();
    return s;
  }
  if (f.flags & ff::kRightAligned) {
    trim_leading();
    // For a right-aligned prompt in window colours without reverse, blanks before a final colon
    // are dropped, so "  Name   :" becomes "Name:"; only spaces are removed there. Left-aligned
    // prompts are not trimmed at all.
    if ((f.flags & (ff::kWindowColours | ff::kReverse)) == ff::kWindowColours && !s.empty() &&
        s.back() == ':') {
      s.pop_back();
      while (!s.empty() && is_blank(s.back()))
        s.pop_back();
      s += ':';
    } else {
      trim_trailing();
    }
  } else if (f.flags & ff::kCentred) {
    trim_trailing();
  }
  return s;
}

bool shrink_applies(const ScreenField& f) {
  // Only single-row fields at default size shrink: every edit, and prompts up to 20 cells wide
  // with a border or row flag.
  if (!single_row(f) || f.size_percent != 0) return false;
  if (f.type == ft::kEdit) return true;
  return f.type == ft::kPrompt && f.width.real <= 20 + kTolerance &&
         (f.flags & (ff::kAnyBorder | ff::kRow));
}

// No deduction for row fields, 4 for boxed ones (including an edit with no border flag), 2 for
// thin ones. A 100-pixel static-edge field leaves 96.
int inner_text_width(const ScreenField& f) {
  int less = 0;
  if (f.flags & ff::kRow) {
    less = 0;
  } else if ((f.flags & (ff::kStaticEdge | ff::kDialogFrame)) ||
             (f.type == ft::kEdit && !(f.flags & (ff::kAnyBorder | ff::kNoBorder)))) {
    less = 4;
  } else if (f.flags & ff::kThinBorder) {
    less = 2;
  }
  return f.pixels.width - less;
}

// Returns the chosen font percent, 0 for full size, and stores it in the field's extras. Any
// lowercase letter keeps full size. Leading spaces are not measured for centred or right-aligned
// text, nor trailing ones unless right-aligned.
int fit_text(ScreenField& f, std::string_view text, const TextMeasure& measure) {
  FieldExtras& x = f.extra;
  auto full_size = [&x] {
    x.shrunk_font = false;
    x.font_percent = 0;
    return 0;
  };
  if (!shrink_applies(f) || !measure.width || !measure.height) return full_size();
  std::string_view measured = text;
  if (f.flags & (ff::kCentred | ff::kRightAligned)) {
    while (!measured.empty() && is_blank(measured.front()))
      measured.remove_prefix(1);
  }
  if (!(f.flags & ff::kRightAligned)) {
    while (!measured.empty() && is_blank(measured.back()))
      measured.remove_suffix(1);
  }
  const int room = inner_text_width(f);
  const int natural = measure.width(100, measured);
  const bool lower = std::any_of(measured.begin(), measured.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c));
  });
  if (natural <= room || lower) return full_size();

  x.shrunk_font = true;
  const int normal_height = measure.height(100);
  int best_width = natural;
  int best_percent = 0;
  // Sizes from 95 down to 70 are tried, skipping any that grow wider than the best so far or fall
  // under 75% of full height; the first that fits ends the search. With room 100 and widths 120,
  // 114, 108, 101, 96, 80% is chosen. If none fits, the narrowest accepted size is kept.
  for (int p = 95; p >= 70; p -= 5) {
    const int width = measure.width(p, measured);
    if (width > best_width || measure.height(p) * 100 < normal_height * 75) continue;
    best_width = width;
    best_percent = p;
    if (width <= room) break;
  }
  x.font_percent = best_percent;
  // No size was accepted, so the font stays full size.
  if (best_percent == 0) x.shrunk_font = false;
  return best_percent;
}

int fit_contents(ScreenField& f, const TextMeasure& measure) {
  if (!shrink_applies(f)) {
    f.extra.shrunk_font = false;
    f.extra.font_percent = 0;
    return 0;
  }
  // The measured text is the contents as normalise_field_text trims them.
  return fit_text(f, normalise_field_text(f, f.contents), measure);
}

}  // namespace veslink
