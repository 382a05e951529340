// Ties the empty work area's painting to the menu trees and the browser
// pane: the logo shows while a menu tree is shown, right of the main tree,
// with the host's background picture below it, and gives way to the
// host's page.
#pragma once

#include "client/app/work_area_win.h"

namespace veslink {

class NavigationUi;

// `sources`: what the work area asks of the rest of the client (shown
// windows, the logo); the tree's width and the page are filled in here.
// The navigation may go first: the area then paints as without a tree.
void tie_work_area(WorkAreaWin& area, NavigationUi& navigation, WorkAreaWin::Sources sources);

}  // namespace veslink
