/*
 * Works out which EXIF turn or mirror is still missing from a decoded picture and applies it to
 * the pixels. orientation_left_to_apply consults the reader first and the file's header second;
 * its result is meant for transformed_by once the picture is decoded.
 */
#include "picture_orientation.hpp"

#include <QTransform>

#include "tessarine/library/store/image_size.hpp"

namespace tessarine::sheet {

namespace {

QImageIOHandler::Transformations from_exif(uint8_t orientation) {
  using T = QImageIOHandler;
  switch (orientation) {
    case 2:
      return T::TransformationMirror;
    case 3:
      return T::TransformationRotate180;
    case 4:
      return T::TransformationFlip;
    case 5:
      return T::TransformationFlipAndRotate90;
    case 6:
      return T::TransformationRotate90;
    case 7:
      return T::TransformationMirrorAndRotate90;
    case 8:
      return T::TransformationRotate270;
    default:
      return T::TransformationNone;
  }
}

}  // namespace

QImageIOHandler::Transformations orientation_left_to_apply(QImageReader& reader,
                                                           const std::filesystem::path& path) {
  // A reader that turns the picture itself leaves nothing over; adding the header's value would
  // turn it twice.
  if (reader.transformation() != QImageIOHandler::TransformationNone)
    return QImageIOHandler::TransformationNone;
  auto header = store::image_header_of_file(path);
  return header ? from_exif(header->orientation) : QImageIOHandler::TransformationNone;
}

QImage transformed_by(QImage image, QImageIOHandler::Transformations t) {
  // The values are combined bits: Rotate180 is Mirror with Flip, and Rotate270 adds Rotate90 to
  // both. Orientation 8 thus mirrors both ways, then turns a quarter.
  const bool horizontal = t & QImageIOHandler::TransformationMirror;
  const bool vertical = t & QImageIOHandler::TransformationFlip;
  if (horizontal || vertical) image = image.mirrored(horizontal, vertical);
  if (t & QImageIOHandler::TransformationRotate90)
    image = image.transformed(QTransform().rotate(90));
  return image;
}

}  // namespace tessarine::sheet
