#pragma once
// Decoding pictures from untrusted files at about the size they are drawn: raster formats
// through QImageReader (scaled decoding, EXIF orientation, an allocation limit), SVG without
// any external resource, the first page of a PDF, and HEIC/AVIF through libheif.

#include <QImage>
#include <QSize>
#include <QString>

#include "tessarine/base/error.hpp"

namespace tessarine::app {

struct DecodedPicture {
  QImage image;       // upright, fitted into the requested square (never enlarged)
  QSize source_size;  // the source's size as displayed (orientation applied)
};

// Largest picture we agree to decode in full, in pixels (the pixel budget).
inline constexpr qint64 kMaxDecodePixels = qint64{1} << 28;

// `max_side` <= 0 decodes at full size. Errors carry "decoding {path}" as context.
Result<DecodedPicture> decode_picture(const QString& path, int max_side);

// The size that fits (w, h) into a square of `side`, rounded, at least 1, never enlarged.
QSize fit_within(QSize size, int side);

// Removes references to anything outside the document (file:, http:, relative paths) so a
// hostile SVG can make the renderer read nothing but its own bytes and data: URLs.
QByteArray strip_external_svg_references(const QByteArray& svg);

}  // namespace tessarine::app
