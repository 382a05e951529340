// The About box: the program's icon, its version line and the legal notice.
#pragma once

class QWidget;

namespace veslink {

// The version line the About box shows.
inline constexpr const char* kVersionText = "VESTRA Thin Client Version 6.5v1.1";

void show_about_box(QWidget* owner);

}  // namespace veslink
