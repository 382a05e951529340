// Colour schemes: the attribute colours every window paints with, the
// predefined schemes, and their storage under "Software\VESTRA\Color" (the
// default set in the key itself, named sets and data areas' sets in
// subkeys). Colours are written as their names where they have one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/terminal/terminal_colours.h"
#include "platform/registry/registry.h"

namespace veslink {

struct ColourScheme {
  TerminalColours colours;  // what the terminal and host windows paint with
  ColourPair current_row;
  ColourPair alternate_row;
  bool button_theme = true;
};

inline constexpr const char* kColourKey = "Software\\VESTRA\\Color";
inline constexpr const char* kDefaultSchemeName = "*Default Scheme";
inline constexpr const char* kScheme1Name = "*Scheme 1";
inline constexpr const char* kScheme2Name = "*Scheme 2";
inline constexpr const char* kWindowsSchemeName = "*Current Windows Scheme";

// "*Default Scheme", "*Scheme 1" or "*Scheme 2"; none for another name.
// `theme_before`: "*Default Scheme" keeps the button theme switch as it was.
std::optional<ColourScheme> predefined_scheme(std::string_view name, bool theme_before);
// The names a saved scheme may not take.
bool is_protected_scheme_name(std::string_view name);

// A colour as stored: its name from the table, else a decimal number.
std::string colour_text(ColourRef colour);
// A name (any case) or a decimal number; none for anything else.
std::optional<ColourRef> parse_colour(std::string_view text);
// The subkey of a named set: "&", "/" and "\" become "_".
std::string scheme_key_name(std::string_view name);

// Reads the set stored under `name` (empty: the "Color" key itself) over
// `scheme`; false when the key does not exist (the scheme is unchanged).
bool load_scheme(vestra::registry::Registry& reg, std::string_view name, ColourScheme& scheme);
// Writes the twelve values; a failure shows its message and writes nothing.
bool save_scheme(vestra::registry::Registry& reg, std::string_view name,
                 const ColourScheme& scheme);
void delete_scheme(vestra::registry::Registry& reg, std::string_view name);
// The saved schemes' names (the subkeys of "Color").
std::vector<std::string> saved_scheme_names(vestra::registry::Registry& reg);

}  // namespace veslink
