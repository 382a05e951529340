// The work area's logo and picture rectangles.
#include "client/app/work_area_layout.h"

namespace veslink {

WorkAreaPlan plan_work_area(AreaSize area, int tree_width, AreaSize logo,
                            std::optional<AreaSize> picture) {
  WorkAreaPlan plan;
  const int room = area.width - tree_width;
  // Integer division toward zero throughout: a room one pixel too narrow
  // still counts as fitting, as the layout has always done.
  const bool with_picture = picture && (room - picture->width) / 2 >= 0 &&
                            area.height - logo.height - picture->height >= 0;
  const int margin = (room - logo.width) / 2;
  if (margin < 0) return plan;  // the logo does not fit: nothing at all
  int top = with_picture ? (area.height - logo.height - picture->height) / 3
                         : (area.height - logo.height) / 2;
  if (top < 0) top = 0;
  plan.logo = AreaRect{area.width - logo.width - margin, top, logo.width, logo.height};
  if (with_picture) {
    const int edge = (room - picture->width) / 2;
    plan.picture = AreaRect{area.width - edge - picture->width, logo.height + 2 * top,
                            picture->width, picture->height};
  }
  return plan;
}

}  // namespace veslink
