// The main window's toolbar icons, drawn here at 16 x 16 so that every
// button shows the same picture on any desktop, themed or not.
#pragma once

#include <QIcon>

namespace veslink {

// The icon of a toolbar command; a null icon for an id it does not know.
QIcon toolbar_icon(int command_id);

}  // namespace veslink
