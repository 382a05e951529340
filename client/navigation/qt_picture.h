// Pictures decoded by Qt for the picture store: a QImage behind `Picture`.
#pragma once

#include <QImage>

#include "client/navigation/picture_store.h"

namespace veslink {

class QtPicture : public Picture {
 public:
  explicit QtPicture(QImage image) : image_(std::move(image)) {}
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

class QtPictureDecoder : public PictureDecoder {
 public:
  std::unique_ptr<Picture> decode(const std::string& bytes) override;
};

// The QImage of a stored picture (a null image for none).
QImage image_of(const Picture* picture);

}  // namespace veslink
