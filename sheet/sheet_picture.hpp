#pragma once
// Pictures on a sheet: decoded as thumbnails sized for their card (never at full size), and drawn
// filling a rect with what overflows cut off.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace tessarine::sheet {

// The longer side in pixels a picture is decoded to for a card of that size in points: about
// twice the drawn size, at least 600 and at most 2400.
int thumbnail_max_pixels(double width, double height);

// The picture at `path` decoded with its orientation applied, its longer side at most
// `max_pixels`; a null image when it is missing, unreadable, empty or too large to decode.
// Pictures that must be decoded at a large full size first take `large_decodes` (when given)
// for the time, so that parallel decoders hold at most one of them at once.
QImage load_thumbnail(const std::filesystem::path& path, int max_pixels,
                      std::mutex* large_decodes = nullptr);

class PicturePrefetch;

// The picture from `prefetch` when it has it, else decoded here.
QImage fetch_picture(const std::filesystem::path& path, int max_pixels, PicturePrefetch* prefetch);

// Draws `picture` centred on `rect`, scaled to cover it, inside `clip`.
void draw_picture_filling(QPainter& painter, const QImage& picture, const QRectF& rect,
                          const QPainterPath& clip, bool vector_output);

// Thumbnails kept from one band of a PNG to the next, so that a card crossing a band edge is
// decoded once. Entries not used during a band are dropped when the next one begins.
class PictureCache {
 public:
  // On a miss the picture comes from `prefetch` when it has it, else it is decoded here.
  QImage get(const std::filesystem::path& path, int max_pixels, PicturePrefetch* prefetch);
  void next_band();

 private:
  struct Entry {
    QImage image;
    bool used = true;
  };
  std::map<std::pair<std::filesystem::path, int>, Entry> entries_;
};

}  // namespace tessarine::sheet
