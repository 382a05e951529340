// Where the empty work area's logo and the host's background picture go:
// the logo centred in the room right of the menu tree, the picture below it
// when both fit, nothing when the logo does not fit. Plain integers, so the
// rule is tested without a window.
#pragma once

#include <optional>

namespace veslink {

struct AreaSize {
  int width = 0;
  int height = 0;
};

struct AreaRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const AreaRect&) const = default;
};

struct WorkAreaPlan {
  std::optional<AreaRect> logo;
  std::optional<AreaRect> picture;
};

// `area`: the work area's client size; `tree_width`: the menu tree's width
// (0 without one); `picture`: the background picture's size, none when there
// is no picture or its size cannot be had.
WorkAreaPlan plan_work_area(AreaSize area, int tree_width, AreaSize logo,
                            std::optional<AreaSize> picture);

}  // namespace veslink
