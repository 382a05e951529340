// Decoding pictures with Qt's image readers.
#include "client/navigation/qt_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace veslink {

std::unique_ptr<Picture> QtPictureDecoder::decode(const std::string& bytes) {
  // fromRawData does not copy, which holds here because `bytes` outlives the buffer and the
  // reader.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the image's orientation, so the width and height are the upright ones.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_unique<QtPicture>(std::move(image));
}

QImage image_of(const Picture* picture) {
  // A null pointer, or a picture from another decoder, gives a null QImage.
  const auto* p = dynamic_cast<const QtPicture*>(picture);
  return p ? p->image() : QImage();
}

}  // namespace veslink
