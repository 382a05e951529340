// The Fonts dialog's rules: the size lists of a family, how a size entry is
// shown, and the description OK makes from the choices.
#pragma once

#include <string>
#include <vector>

#include "client/settings/client_settings.h"

namespace veslink {

struct FontSize {
  long height = 0;
  long width = 0;
  long pitch_family = 0;
};

// "12" for a height alone, "8x16" (width x height) with a width.
std::string size_label(const FontSize& size);

// A scalable family: heights 8 to 26, then the target's size, then 5x16,
// 8x16, 6x18 and 10x18; no entry twice, none outside heights 6 to 30.
std::vector<FontSize> scalable_sizes(const FontSpec& target, long pitch_family);
// A family of fixed sizes: those sizes, and the target's own when the family
// is the target's face.
std::vector<FontSize> fixed_sizes(const std::vector<long>& heights, const FontSpec& target,
                                  bool target_face, long pitch_family);

// The description OK and Apply make: a width or height field that holds no
// number above 0 gives 0.
FontSpec font_from_choices(const std::string& face, const std::string& height_text,
                           const std::string& width_text, bool bold, long pitch_family);

// The terminal font without the fixed-pitch bit gets a warning first.
bool warn_not_fixed(bool terminal_font, long pitch_family);
inline constexpr const char* kNotFixedWarning =
    "WARNING: This is not a fixed width font!\nCharacter alignment problems may occur.";

}  // namespace veslink
