#include "sheet_picture.hpp"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "picture_orientation.hpp"
#include "picture_prefetch.hpp"

namespace tessarine::sheet {

namespace {

// Decoding refuses pictures whose full-size frame would need more than this; formats that
// decode at a reduced size (JPEG) only allocate the reduced frame.
constexpr int kAllocationLimitMb = 256;
constexpr int64_t kLargeFrameBytes = 32ll << 20;

QSize fitted(QSize size, int max_pixels) {
  const int longer = std::max(size.width(), size.height());
  if (longer <= max_pixels) return size;
  const double f = static_cast<double>(max_pixels) / longer;
  return QSize(std::max(1, static_cast<int>(std::lround(size.width() * f))),
               std::max(1, static_cast<int>(std::lround(size.height() * f))));
}

}  // namespace

int thumbnail_max_pixels(double width, double height) {
  const double want = std::ceil(2 * std::max(width, height));
  if (!(want >= 600)) return 600;
  return static_cast<int>(std::min(want, 2400.0));
}

QImage load_thumbnail(const std::filesystem::path& path, int max_pixels,
                      std::mutex* large_decodes) {
  QImageReader reader(QString::fromStdString(path.string()));
  reader.setAutoTransform(true);
  reader.setAllocationLimit(kAllocationLimitMb);
  const QSize size = reader.size();
  const QImageIOHandler::Transformations left = orientation_left_to_apply(reader, path);
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(fitted(size, max_pixels));
  // JPEG decodes straight to a reduced size; other formats decode the full frame first.
  const bool large =
      reader.format() != "jpeg" &&
      (!size.isValid() || int64_t{size.width()} * size.height() * 4 > kLargeFrameBytes);
  std::unique_lock<std::mutex> hold;
  if (large && large_decodes) hold = std::unique_lock(*large_decodes);
  QImage image = reader.read();
  if (hold) hold.unlock();
  if (image.isNull() || image.width() == 0 || image.height() == 0) return {};
  // Formats without a size up front, or that ignore the scaled size, are brought down here.
  if (std::max(image.width(), image.height()) > max_pixels) {
    image = image.scaled(fitted(image.size(), max_pixels), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  return transformed_by(std::move(image), left);
}

void draw_picture_filling(QPainter& painter, const QImage& picture, const QRectF& rect,
                          const QPainterPath& clip, bool vector_output) {
  const double iw = picture.width(), ih = picture.height();
  const double scale = std::max(rect.width() / iw, rect.height() / ih);
  // The part of the picture that shows, in picture pixels.
  const QRectF shown((iw - rect.width() / scale) / 2, (ih - rect.height() / scale) / 2,
                     rect.width() / scale, rect.height() / scale);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  if (vector_output) {
    // Only the visible part goes into the document.
    const QRect source = shown.toAlignedRect() & picture.rect();
    const QRectF target(rect.x() + (source.x() - shown.x()) * scale,
                        rect.y() + (source.y() - shown.y()) * scale, source.width() * scale,
                        source.height() * scale);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(target, picture.copy(source));
  } else {
    // A textured fill of the rounded path keeps its edges smooth, which a clip would not.
    QImage image = picture;
    double s = scale;
    const double device_scale = s * std::sqrt(std::abs(painter.worldTransform().determinant()));
    if (device_scale < 0.75) {
      const QSize size(std::max(1, static_cast<int>(std::ceil(iw * device_scale))),
                       std::max(1, static_cast<int>(std::ceil(ih * device_scale))));
      image = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      s = scale * iw / image.width();
    }
    QBrush brush(image);
    brush.setTransform(
        QTransform::fromTranslate(rect.x() - shown.x() * scale, rect.y() - shown.y() * scale)
            .scale(s, s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(clip);
  }
  painter.restore();
}

QImage fetch_picture(const std::filesystem::path& path, int max_pixels, PicturePrefetch* prefetch) {
  if (prefetch) {
    if (auto image = prefetch->take(path, max_pixels)) return std::move(*image);
  }
  return load_thumbnail(path, max_pixels);
}

QImage PictureCache::get(const std::filesystem::path& path, int max_pixels,
                         PicturePrefetch* prefetch) {
  auto [it, inserted] = entries_.try_emplace({path, max_pixels});
  if (inserted) it->second.image = fetch_picture(path, max_pixels, prefetch);
  it->second.used = true;
  return it->second.image;
}

void PictureCache::next_band() {
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
  for (auto& [key, entry] : entries_) entry.used = false;
}

}  // namespace tessarine::sheet
