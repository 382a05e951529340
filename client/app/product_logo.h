// The built-in product logo of the empty work area, drawn once: what shows
// when no "logo.bmp" lies beside the program.
#pragma once

#include <QImage>

namespace veslink {

QImage product_logo();

}  // namespace veslink
