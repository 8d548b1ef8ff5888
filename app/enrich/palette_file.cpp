/*
 * Collects a picture's pixels as plain RGB and hands them to the palette extraction. Image files
 * are decoded at a reduced size and then fitted down as a pixel list; SVGs are drawn directly at
 * about 64 px, so they skip the fitting, and their transparent pixels are left out.
 */
#include "enrich/palette_file.hpp"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "enrich/picture_decode.hpp"
#include "tessarine/palette/picture_palette.hpp"

namespace tessarine::app {

Result<std::vector<std::string>> palette_of_image_file(const QString& path) {
  // 640 px is the thumbnail size: palettes read from thumbnails see the whole picture, and a
  // large asset is decoded scaled rather than in full.
  auto decoded = decode_picture(path, 640);
  if (!decoded) return std::move(decoded).error();
  QImage rgb = decoded->image.convertToFormat(QImage::Format_RGB888);
  std::vector<palette::Rgb> pixels;
  pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y) {
    // Rows may be padded to a multiple of four bytes, so each one is located through its own scan
    // line.
    const uchar* line = rgb.constScanLine(y);
    for (int x = 0; x < rgb.width(); ++x)
      pixels.push_back(palette::Rgb{line[3 * x], line[3 * x + 1], line[3 * x + 2]});
  }
  return palette::palette_hex(palette::extract_palette(
      palette::fit_into_64(pixels, uint32_t(rgb.width()), uint32_t(rgb.height()))));
}

std::vector<std::string> palette_of_svg(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > (64 << 20)) return {};
  QSvgRenderer renderer(strip_external_svg_references(f.readAll()));
  if (!renderer.isValid()) return {};
  QSizeF size = renderer.defaultSize();
  if (size.isEmpty()) return {};
  double larger = std::max(size.width(), size.height());
  // A 200 x 100 drawing gets s = 0.32 and a 64 x 32 raster. Below one unit the divisor stays 1, so
  // 0.5 x 0.25 gives 32 x 16.
  double s = 64.0 / (larger < 1 ? 1 : larger);
  int w = std::max(1, int(std::ceil(size.width() * s))),
      h = std::max(1, int(std::ceil(size.height() * s)));
  QImage raster(w, h, QImage::Format_ARGB32_Premultiplied);
  raster.fill(Qt::transparent);
  {
    QPainter painter(&raster);
    painter.scale(s, s);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
  }
  std::vector<palette::Rgb> pixels;
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(raster.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb p = line[x];
      int a = qAlpha(p);
      if (a < 129) continue;
      // Undoes the premultiplication, rounding to nearest: 100 at alpha 200 becomes (25500 + 100)
      // / 200 = 128.
      auto straight = [a](int c) { return uint8_t(std::min(255, (c * 255 + a / 2) / a)); };
      pixels.push_back(palette::Rgb{straight(qRed(p)), straight(qGreen(p)), straight(qBlue(p))});
    }
  }
  // A drawing with nothing opaque enough has no palette, and the extraction is not called.
  if (pixels.empty()) return {};
  return palette::palette_hex(palette::extract_palette(pixels));
}

}  // namespace tessarine::app
