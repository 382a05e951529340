// The colour tables of fields.
#include "client/screen/field_colours.h"

#include "client/screen/field_flags.h"

namespace veslink {

namespace ff = field_flag;
namespace ft = field_type;

namespace {
bool own(std::uint16_t code) {
  return has_own_colour(code);
}
ColourRef colour(std::uint16_t code) {
  return colour_of_cell_code(code);
}
bool odd_row(const ScreenField& f) {
  // Parity follows the whole window row, so alternating bands stay fixed to the window rows as
  // fields scroll through them.
  return (f.row.byte & 1) != 0;
}
ColourRef window_background(const ScreenWindow& w, const FieldScheme& s) {
  return own(w.background) ? colour(w.background) : s.classes.normal.background;
}
}  // namespace

// Copies the terminal's colour classes and adds the current-row and alternate-row pairs. The
// alternate row starts with the normal_data colours, so odd and even rows look alike unless the
// scheme is changed afterwards.
FieldScheme field_scheme(const TerminalColours& colours) {
  FieldScheme s;
  s.classes = colours;
  // The default scheme's two classes the terminal has no use for.
  s.current_row = {0xFFFFFF, 0x800000};
  s.alternate_row = s.classes.normal_data;
  s.button_theme = true;
  return s;
}

// The first matching rule wins. A focused, writable, single-line edit gets the input-area colours
// ahead of everything else, even the current-row mark. An edit's own text colour outranks reverse
// and flashing, but not the current-row flag.
ColourPair edit_or_prompt_colours(const ScreenField& f, const ScreenWindow& w, bool focused,
                                  const FieldScheme& s) {
  const TerminalColours& c = s.classes;
  const bool edit = f.type == ft::kEdit;
  if (edit && focused && f.height.real <= 1 && !(f.flags & ff::kReadOnly)) return c.input_area;
  if (edit && own(f.colour) && !(f.flags & ff::kCurrentRow))
    return {colour(f.colour), own(f.background) ? colour(f.background) : c.normal_data.background};
  if (f.flags & ff::kReverse) return c.reverse;
  if (f.flags & ff::kFlashing) return c.flashing;
  if (f.flags & ff::kCurrentRow) return s.current_row;
  if (edit) {
    if (own(f.background)) return {c.normal_data.text, colour(f.background)};
    // A field's own background is tested first, so it keeps its colour even on an odd row.
    if ((f.flags & ff::kRow) && odd_row(f)) return s.alternate_row;
    if ((f.flags & ff::kReadOnly) && !(f.flags & ff::kRow)) return c.static_data;
    return c.normal_data;
  }
  if (own(f.colour))
    return {colour(f.colour), own(f.background) ? colour(f.background) : window_background(w, s)};
  if (f.flags & ff::kRow) {
    if (odd_row(f) && !own(f.background)) return s.alternate_row;
    return {c.static_data.text,
            own(f.background) ? colour(f.background) : c.normal_data.background};
  }
  if (f.flags & ff::kAnyBorder) {
    // A thin border alone gets static text on the normal data background; any other border bits
    // get the full static_data pair.
    if ((f.flags & ff::kAnyBorder) == ff::kThinBorder)
      return {c.static_data.text, c.normal_data.background};
    return c.static_data;
  }
  if (f.flags & ff::kWindowColours)
    return {own(w.colour) ? colour(w.colour) : c.dim_text, window_background(w, s)};
  return {c.normal.text, window_background(w, s)};
}

// The frame's own colour sets only its text; the background always comes from the window.
ColourPair group_frame_colours(const ScreenField& f, const ScreenWindow& w, const FieldScheme& s) {
  // A frame's own B fills the frame, not its caption's box.
  if (own(f.colour)) return {colour(f.colour), window_background(w, s)};
  return {own(w.colour) ? colour(w.colour) : s.classes.dim_text, window_background(w, s)};
}

ColourPair push_button_colours(const ScreenField& f, const ScreenWindow& w, ButtonState state,
                               bool styled, const FieldScheme& s) {
  const TerminalColours& c = s.classes;
  // Underlined buttons take the window background when they have none of their own. Styled buttons
  // use a fixed pair, and pressed or focused buttons use default_button ahead of their own colour.
  if (f.flags & ff::kUnderline) {
    return {own(f.colour) ? colour(f.colour) : c.normal.text,
            own(f.background) ? colour(f.background) : window_background(w, s)};
  }
  if (styled) return {c.button.text, 0xC0C0C0};
  if (state == ButtonState::Pressed || state == ButtonState::Focused) return c.default_button;
  if (own(f.colour))
    return {colour(f.colour), own(f.background) ? colour(f.background) : c.button.background};
  return c.button;
}

// Checked in order: the current row, then the area's own background, then odd or even window-row
// banding.
ColourRef area_row_background(const ScreenField& area, int window_row, const FieldScheme& s) {
  if (window_row == area.current_row) return s.current_row.background;
  if (own(area.background)) return colour(area.background);
  return (window_row & 1) ? s.alternate_row.background : s.classes.normal_data.background;
}

ColourPair swapped(ColourPair c) {
  return readable({c.background, c.text});
}

ColourPair readable(ColourPair c) {
  // Equal text and background would hide the text, so the text becomes the 24-bit complement:
  // 0x123456 on 0x123456 becomes 0xEDCBA9.
  if (c.text == c.background) c.text = ~c.text & 0xFFFFFF;
  return c;
}

}  // namespace veslink
