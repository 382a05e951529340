// The default scheme's colours and the class-to-colour rule of the painter.
#include "client/terminal/terminal_colours.h"

namespace veslink {

TerminalColours default_terminal_colours() {
  TerminalColours c;
  c.normal = {0x800000, 0xC0C0C0};
  c.dim_text = 0x000000;
  c.input_area = {0x000000, 0xFFFFFF};
  c.normal_data = {0x000000, 0xFFFFFF};
  c.static_data = {0x800000, 0xC0C0C0};
  c.button = {0x000000, 0xC0C0C0};
  c.default_button = {0xFFFFFF, 0x800000};
  c.reverse = {0xFFFFFF, 0x800000};
  c.flashing = {0xFFFFFF, 0x008000};
  return c;
}

ColourPair class_colours(const TerminalColours& c, CellClass cls) {
  switch (cls) {
    case CellClass::Normal:
    case CellClass::LineDrawing:
      return c.normal;
    case CellClass::Reverse:
      return c.reverse;
    case CellClass::Flashing:
      return c.flashing;
    case CellClass::Dim:
      // Dim has no pair of its own: its text colour is set on the normal background.
      return {c.dim_text, c.normal.background};
    case CellClass::DataField:
      return c.normal_data;
    case CellClass::StaticField:
      // Static fields mix two pairs: the static text colour on the normal data background, so
      // static and data fields share one background.
      return {c.static_data.text, c.normal_data.background};
    case CellClass::InputArea:
      return c.input_area;
    case CellClass::Button:
      return c.button;
    case CellClass::DefaultButton:
      return c.default_button;
  }
  // Reached only with a value outside the listed enumerators, such as an integer cast to
  // CellClass; such cells are painted in the normal pair.
  return c.normal;
}

}  // namespace veslink
