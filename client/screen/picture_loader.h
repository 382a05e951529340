// Pictures of picture fields and push buttons from their contents items:
// a file by its name ("f,", with `\` or `/`), or the data of a "t," or "e,"
// item decoded in memory. The client hands the fields a source that takes
// named pictures from its picture store instead; the lease keeps the
// store's use count until the control lets go. A picture that cannot be
// read is an empty image and the caller shows nothing.
#pragma once

#include <QImage>
#include <functional>
#include <memory>

#include "client/screen/contents_items.h"

namespace veslink {

QImage load_picture(const ContentsItem& item);

struct LoadedPicture {
  QImage image;
  std::shared_ptr<const void> lease;  // held while the picture is shown
};
using PictureSource = std::function<LoadedPicture(const ContentsItem&)>;

}  // namespace veslink
