/*
 * Makes HEIC files with libheif and alters the properties of finished ones. write_heic and
 * write_heic_picture convert their pictures through to_heif, encode them and write the file,
 * releasing everything whether or not a step failed. declare_heic_size and list_heic_extent_first
 * take a file already on disk, read it whole, change bytes without changing its length and write
 * it back in place.
 */
#include "heic_file.hpp"

#include <libheif/heif.h>

#include <QFile>
#include <QList>
#include <cstring>

namespace tessarine::sample {
namespace {

// The caller owns the returned image and must release it with heif_image_release.
heif_image* to_heif(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  heif_image* image = nullptr;
  heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                    &image);
  heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // Rows are copied one by one because both sides may pad them: 101 pixels take 303 bytes, which
  // QImage rounds up to 304, and libheif chooses its own stride.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(plane + size_t(y) * size_t(stride), rgb.constScanLine(y), size_t(rgb.width()) * 3);
  return image;
}

}  // namespace

bool write_heic(const QString& path, const QImage& primary, const QImage& thumbnail, int thumb_side,
                int quality) {
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  // A negative quality leaves the encoder at its default.
  if (quality >= 0) heif_encoder_set_lossy_quality(encoder, quality);
  heif_image* images[] = {to_heif(primary), to_heif(thumbnail)};
  heif_image_handle* handles[2] = {};
  heif_error err = heif_context_encode_image(ctx, images[0], encoder, nullptr, &handles[0]);
  // The thumbnail is attached to the primary picture's handle, so that picture has to be encoded
  // first.
  if (err.code == heif_error_Ok)
    err = heif_context_encode_thumbnail(ctx, images[1], handles[0], encoder, nullptr, thumb_side,
                                        &handles[1]);
  if (err.code == heif_error_Ok)
    err = heif_context_write_to_file(ctx, path.toLocal8Bit().constData());
  // After a failure a handle can still be null, but both images exist and are released either way.
  for (int i = 0; i < 2; ++i) {
    if (handles[i]) heif_image_handle_release(handles[i]);
    heif_image_release(images[i]);
  }
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return err.code == heif_error_Ok;
}

bool write_heic_picture(const QString& path, const QImage& stored, int orientation,
                        bool clean_aperture) {
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_encoding_options* options = heif_encoding_options_alloc();
  // The flag goes in inverted: asking for a clean aperture turns the workaround off.
  options->macOS_compatibility_workaround = clean_aperture ? 0 : 1;
  // The cast checks nothing, so orientation must be a heif_orientation value, 1 to 8 as in Exif.
  // The pixels are not turned here.
  options->image_orientation = static_cast<heif_orientation>(orientation);
  heif_image* image = to_heif(stored);
  heif_image_handle* handle = nullptr;
  heif_error err = heif_context_encode_image(ctx, image, encoder, options, &handle);
  if (err.code == heif_error_Ok)
    err = heif_context_write_to_file(ctx, path.toLocal8Bit().constData());
  if (handle) heif_image_handle_release(handle);
  heif_image_release(image);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return err.code == heif_error_Ok;
}

bool declare_heic_size(const QString& path, QSize from, QSize to) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  // Width then height, high byte first: 300 x 200 becomes 00 00 01 2C 00 00 00 C8.
  auto be32 = [](QSize s) {
    QByteArray out;
    for (int v : {s.width(), s.height()})
      for (int shift : {24, 16, 8, 0}) out.append(char((v >> shift) & 0xFF));
    return out;
  };
  // The box: size 20, "ispe", version and flags 0, width, height.
  const QByteArray box = QByteArray("\0\0\0\x14ispe\0\0\0\0", 12);
  // The header is searched together with the old size, so a box declaring another size is passed
  // over. Only the first match changes; without one the file stays as it was.
  const qsizetype at = bytes.indexOf(box + be32(from));
  if (at < 0) return false;
  // Eight bytes replace eight, so offsets stored elsewhere in the file still hold.
  bytes.replace(at + box.size(), 8, be32(to));
  // Reading left the position at the end, where the write would append a second copy.
  file.seek(0);
  return file.write(bytes) == bytes.size();
}

bool list_heic_extent_first(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  auto u32 = [&](qsizetype at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  const qsizetype ipco = bytes.indexOf("ipco");
  const qsizetype ipma = bytes.indexOf("ipma");
  // A box's size sits in the four bytes before its type, hence the test against 4, which also
  // catches a failed search. With version and flags zero, item ids take two bytes and associations
  // one, as the loop below assumes.
  if (ipco < 4 || ipma < 4 || bytes.mid(ipma + 4, 4) != QByteArray(4, '\0')) return false;
  // The one-based indices of the extents.
  QList<int> extents;
  const qsizetype ipco_end = ipco - 4 + qsizetype(u32(ipco - 4));
  int index = 0;
  for (qsizetype at = ipco + 4; at + 8 <= ipco_end; at += qsizetype(u32(at))) {
    // Every property counts, not only extents, since associations refer to positions among all of
    // them.
    ++index;
    if (bytes.mid(at + 4, 4) == "ispe") extents << index;
    // A size below the 8-byte header ends the walk; a size of 0 would otherwise repeat it forever.
    if (u32(at) < 8) return false;
  }
  const uint32_t entries = u32(ipma + 8);
  qsizetype at = ipma + 12;
  for (uint32_t e = 0; e < entries; ++e) {
    // An entry is a two-byte item id, a one-byte count and then that many associations.
    const int count = uint8_t(bytes[at + 2]);
    at += 3;
    for (int k = 1; k < count; ++k) {
      // The low seven bits are the property index and the top bit marks it essential: 0x83 is
      // property 3, essential. The byte moves whole, so the mark goes with it.
      if (extents.contains(uint8_t(bytes[at + k]) & 0x7F)) {
        const char extent = bytes[at + k];
        // Moves the extent to the front and shifts those before it by one: 1, 2, 3 with 3 as the
        // extent becomes 3, 1, 2.
        bytes.remove(at + k, 1);
        bytes.insert(at, extent);
      }
    }
    at += count;
  }
  file.seek(0);
  return file.write(bytes) == bytes.size();
}

}  // namespace tessarine::sample
