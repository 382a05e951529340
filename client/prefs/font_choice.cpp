// Size lists and the chosen font description.
#include "client/prefs/font_choice.h"

#include <algorithm>

namespace veslink {

namespace {
void add(std::vector<FontSize>& list, FontSize s) {
  if (s.height < 6 || s.height > 30) return;
  for (const FontSize& e : list)
    if (e.height == s.height && e.width == s.width) return;
  list.push_back(s);
}

// Any character that is not a digit, a sign or a space included, makes the whole field 0, and an
// empty field is 0 as well. The value is capped at 1000 at every step, so "12345" runs 1, 12, 123,
// 1000, 1000 and cannot overflow.
long field_number(const std::string& text) {
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;  // not a number: no size
    n = std::min(n * 10 + (c - '0'), 1000L);
  }
  return n;
}
}  // namespace

std::string size_label(const FontSize& s) {
  // A width of 0 or less shows the height alone: {12, 0} gives "12", and {16, 8} gives "8x16".
  if (s.width <= 0) return std::to_string(s.height);
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::vector<FontSize> scalable_sizes(const FontSpec& target, long pitch_family) {
  std::vector<FontSize> list;
  for (long h = 8; h <= 26; ++h)
    add(list, {h, 0, pitch_family});
  // The target comes after the plain heights, so a target of 12 with width 0 is dropped as a
  // duplicate, while one of 16 x 8 is added.
  add(list, {target.height, target.width, pitch_family});
  // The pairs are written width first, and each is added as height then width.
  for (auto [w, h] : {std::pair{5L, 16L}, {8L, 16L}, {6L, 18L}, {10L, 18L}})
    add(list, {h, w, pitch_family});
  return list;
}

std::vector<FontSize> fixed_sizes(const std::vector<long>& heights, const FontSpec& target,
                                  bool target_face, long pitch_family) {
  std::vector<FontSize> list;
  for (long h : heights)
    add(list, {h, 0, pitch_family});
  if (target_face) add(list, {target.height, target.width, pitch_family});
  return list;
}

FontSpec font_from_choices(const std::string& face, const std::string& height_text,
                           const std::string& width_text, bool bold, long pitch_family) {
  FontSpec f;
  // Only the first 31 characters of the face are kept.
  f.face = face.substr(0, 31);
  f.height = field_number(height_text);
  f.width = field_number(width_text);
  f.weight = bold ? 700 : 400;
  f.charset = 1;
  f.pitch_family = pitch_family;
  return f;
}

bool warn_not_fixed(bool terminal_font, long pitch_family) {
  return terminal_font && !(pitch_family & kFixedPitch);
}

}  // namespace veslink
