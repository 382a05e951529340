// The screen of the fuzz targets that run host windows without Qt: native
// windows only need a non-null handle, and the screen has a fixed size.
#pragma once

#include "client/screen/screen_types.h"
#include "client/screen/screen_ui.h"

namespace vestra::fuzz {

class NoDisplay : public veslink::ScreenUi {
 public:
  bool create_native(veslink::ScreenWindow& w) override {
    w.native = reinterpret_cast<veslink::NativeWindow*>(&w);
    return true;
  }
  veslink::CellPixels cell_pixels() const override { return {7, 8, 20}; }
  int screen_width() const override { return 1280; }
  int screen_height() const override { return 1024; }
  int work_area_width() const override { return 1000; }
  int work_area_height() const override { return 700; }
};

}  // namespace vestra::fuzz
