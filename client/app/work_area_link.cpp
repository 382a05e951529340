// The work area's painting tied to the menu trees and the browser pane.
#include "client/app/work_area_link.h"

#include <QPointer>

#include "client/navigation/navigation_ui.h"

namespace veslink {

void tie_work_area(WorkAreaWin& area, NavigationUi& navigation, WorkAreaWin::Sources sources) {
  QPointer<NavigationUi> nav(&navigation);
  sources.tree_width = [nav] { return nav ? nav->tree_width() : 0; };
  sources.page_shown = [nav] { return nav && nav->pane().page_shown(); };
  area.set_sources(std::move(sources));
  QPointer<WorkAreaWin> to(&area);
  navigation.work_area_painting = [to](bool on) {
    if (to) to->set_painting(on);
  };
  navigation.pane().background_changed = [to](const PictureStore::Lease& picture) {
    if (to) to->set_background(picture);
  };
}

}  // namespace veslink
