// The navigation folder's command entries: ESC msi stores a picture the
// host pushes ahead of use, or says whether one is available.
#pragma once

#include "client/navigation/picture_store.h"
#include "client/protocol/gui_routes.h"

namespace veslink::navigation_commands {

void install(GuiRoutes& routes, PictureStore& pictures);

}  // namespace veslink::navigation_commands
