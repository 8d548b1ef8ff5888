#include "heic_file.hpp"

#include <libheif/heif.h>

#include <cstring>

namespace tessarine::sample {
namespace {

heif_image* to_heif(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  heif_image* image = nullptr;
  heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                    &image);
  heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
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
  if (quality >= 0) heif_encoder_set_lossy_quality(encoder, quality);
  heif_image* images[] = {to_heif(primary), to_heif(thumbnail)};
  heif_image_handle* handles[2] = {};
  heif_error err = heif_context_encode_image(ctx, images[0], encoder, nullptr, &handles[0]);
  if (err.code == heif_error_Ok)
    err = heif_context_encode_thumbnail(ctx, images[1], handles[0], encoder, nullptr, thumb_side,
                                        &handles[1]);
  if (err.code == heif_error_Ok)
    err = heif_context_write_to_file(ctx, path.toLocal8Bit().constData());
  for (int i = 0; i < 2; ++i) {
    if (handles[i]) heif_image_handle_release(handles[i]);
    heif_image_release(images[i]);
  }
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return err.code == heif_error_Ok;
}

}  // namespace tessarine::sample
