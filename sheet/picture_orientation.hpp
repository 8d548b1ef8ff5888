#pragma once
// Showing pictures upright whatever their format. Qt's readers turn a JPEG or a TIFF by its
// EXIF orientation themselves, but show a PNG or a WebP as stored even when it carries one; the
// library records every picture at the size it is shown (turned by a quarter for orientations
// 5 to 8), so whatever decodes a picture to draw it applies what the reader left. The sheet and
// the application's decoders share this.

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <filesystem>

namespace tessarine::sheet {

// What is left to apply to the pixels `reader` (with automatic transformation on) will give for
// the file at `path`: the file's EXIF orientation when the reader applies none of its own.
// Ask before reading.
QImageIOHandler::Transformations orientation_left_to_apply(QImageReader& reader,
                                                           const std::filesystem::path& path);

// `image` mirrored, then turned a quarter clockwise, as `t` says (the order decoders apply an
// orientation in).
QImage transformed_by(QImage image, QImageIOHandler::Transformations t);

}  // namespace tessarine::sheet
