/*
 * Finds embedded bytes by path and turns them into pixmaps. Assets::load searches the program's
 * own table and then the kit's; render_svg and application_picture both start from it and give a
 * null pixmap when it fails. An SvgElement is just a path, so a wrong icon name shows up when it
 * is drawn, not when it is made.
 */
#include "assets/icon_assets.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "assets/asset_data.hpp"

namespace tessarine::app {

namespace {
std::span<const unsigned char> bytes_of(const asset_data::Entry& entry) {
  return {entry.data, entry.size};
}
}  // namespace

Result<std::span<const unsigned char>> Assets::load(std::string_view path) {
  // Compared before backslashes are replaced: "icons\trash.svg" matches nothing here and is then
  // searched as "icons/trash.svg" among the kit's icons alone.
  for (size_t i = 0; i < asset_data::kOwnCount; ++i) {
    const auto& entry = asset_data::kOwn[i];
    if (entry.path.size() == path.size() && entry.path == path) return bytes_of(entry);
  }
  std::string normalized(path);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  const auto* begin = asset_data::kKit;
  const auto* end = asset_data::kKit + asset_data::kKitCount;
  // The binary search relies on the kit table being sorted by path in byte order. It yields the
  // first entry not less than the path, hence the equality test after it.
  const auto* it = std::lower_bound(begin, end, normalized,
                                    [](const asset_data::Entry& e, const std::string& p) {
                                      return e.path < std::string_view(p);
                                    });
  if (it != end && it->path == normalized) return bytes_of(*it);
  return Error("could not find asset at path \"" + std::string(path) + "\"");
}

std::vector<std::string_view> Assets::list(std::string_view prefix) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < asset_data::kKitCount; ++i) {
    const auto& entry = asset_data::kKit[i];
    // substr stops at the path's end, so a path shorter than the prefix compares unequal; an empty
    // prefix lists the whole kit.
    if (entry.path.substr(0, prefix.size()) == prefix) out.push_back(entry.path);
  }
  return out;
}

SvgElement icon(std::string_view name) { return SvgElement{"icons/" + std::string(name) + ".svg"}; }

QPixmap render_svg(const SvgElement& element, QSize size, const QColor& color, qreal device_ratio) {
  auto bytes = Assets::load(element.path);
  if (!bytes.ok()) return {};
  // This constructor copies the bytes, so the replacement below leaves the constant asset
  // untouched.
  QByteArray svg(reinterpret_cast<const char*>(bytes->data()),
                 static_cast<qsizetype>(bytes->size()));
  // HexRgb drops the alpha, which is applied further down as the painter's opacity.
  svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // A size of 16 by 16 at ratio 2 gives 32 by 32 device pixels, while the painter goes on drawing
  // in 16 logical units.
  QPixmap pixmap(size * device_ratio);
  pixmap.setDevicePixelRatio(device_ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setOpacity(color.alphaF());
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

QPixmap application_picture() {
  auto bytes = Assets::load("brand/icon.png");
  if (!bytes.ok()) return QPixmap();
  // fromRawData wraps the bytes without a copy, which works because the asset data is constant and
  // outlives the reader.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                            static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  // Read as the PNG it is: a reader left to find the format asks every picture plugin first,
  // which loads them all with their codecs.
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace tessarine::app
