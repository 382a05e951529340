// The banner across the top of the export wizards' steps (bitmap 197): drawn
// here, a band of colour with a small sheet of cells at its right, so the
// program carries no image file of its own for it.
#pragma once

#include <QPixmap>

namespace repscope::excel {

QPixmap wizard_banner(int width, int height);

// The family the step titles are shown in on the banner.
inline constexpr const char kBannerFont[] = "Arial";

}  // namespace repscope::excel
