#pragma once
// Small pictures whose pixels are stored turned, with the EXIF orientation that shows them
// upright, in each format that carries one: JPEG (an "Exif" segment), PNG (an "eXIf" chunk),
// WebP (an "EXIF" chunk), TIFF (the orientation tag). Qt writes the pixels; the metadata is
// put in by hand, since Qt's writers turn the pixels instead of saying how to show them.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <array>
#include <cstdint>

namespace tessarine::test {

namespace oriented_detail {

inline QByteArray be(uint32_t v, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}
inline QByteArray le(uint32_t v, int bytes) {
  QByteArray out;
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  return out;
}

// A big-endian TIFF structure whose first directory holds the orientation tag only.
inline QByteArray exif_tiff(int orientation) {
  return QByteArray("MM\0*", 4) + be(8, 4) + be(1, 2) + be(274, 2) + be(3, 2) + be(1, 4) +
         be(uint32_t(orientation), 2) + be(0, 2) + be(0, 4);
}

inline uint32_t crc32(const QByteArray& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : data) {
    crc ^= uint8_t(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(100);
  writer.write(image);
  return bytes;
}

}  // namespace oriented_detail

enum class OrientedFormat { Jpeg, Png, Webp, Tiff };

inline const char* format_name(OrientedFormat f) {
  constexpr std::array<const char*, 4> names = {"jpeg", "png", "webp", "tiff"};
  return names[size_t(f)];
}

// The file's bytes: `stored` as its pixels, shown as `orientation` (1-8) says.
inline QByteArray oriented_picture(OrientedFormat format, const QImage& stored, int orientation) {
  using namespace oriented_detail;
  switch (format) {
    case OrientedFormat::Jpeg: {
      const QByteArray jpeg = encoded(stored, "jpg");
      const QByteArray app1 = QByteArray("Exif\0\0", 6) + exif_tiff(orientation);
      return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + be(uint32_t(app1.size() + 2), 2) + app1 +
             jpeg.mid(2);
    }
    case OrientedFormat::Png: {
      const QByteArray png = encoded(stored, "png");
      const QByteArray chunk = QByteArray("eXIf") + exif_tiff(orientation);
      // After the signature and the header chunk, before the picture data.
      return png.left(33) + be(uint32_t(chunk.size() - 4), 4) + chunk + be(crc32(chunk), 4) +
             png.mid(33);
    }
    case OrientedFormat::Webp: {
      // Qt writes a simple file ("RIFF", size, "WEBP", one picture chunk); the extended header
      // announces the EXIF chunk that follows the picture.
      const QByteArray simple = encoded(stored, "webp");
      const QByteArray header = QByteArray(1, '\x08') + QByteArray(3, '\0') +
                                le(uint32_t(stored.width() - 1), 3) +
                                le(uint32_t(stored.height() - 1), 3);
      QByteArray exif = exif_tiff(orientation);
      const QByteArray body = QByteArray("WEBP") + "VP8X" + le(uint32_t(header.size()), 4) +
                              header + simple.mid(12) + "EXIF" + le(uint32_t(exif.size()), 4) +
                              exif + QByteArray(exif.size() % 2, '\0');
      return QByteArray("RIFF") + le(uint32_t(body.size()), 4) + body;
    }
    case OrientedFormat::Tiff: {
      // Qt's TIFF writer keeps the pixels and writes the tag.
      constexpr std::array<QImageIOHandler::Transformations, 9> tags = {
          QImageIOHandler::TransformationNone,     QImageIOHandler::TransformationNone,
          QImageIOHandler::TransformationMirror,   QImageIOHandler::TransformationRotate180,
          QImageIOHandler::TransformationFlip,     QImageIOHandler::TransformationFlipAndRotate90,
          QImageIOHandler::TransformationRotate90, QImageIOHandler::TransformationMirrorAndRotate90,
          QImageIOHandler::TransformationRotate270};
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "tiff");
      writer.setTransformation(tags[size_t(orientation)]);
      writer.write(stored);
      return bytes;
    }
  }
  return {};
}

}  // namespace tessarine::test
