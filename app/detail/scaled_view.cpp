#include "detail/scaled_view.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessarine::app {

namespace {

// The drawn picture on whole device pixels: a copy lands on the pixel grid, and half a pixel of
// the resampled position is not to be seen.
QPoint drawn_origin(const ScaledPlacement& placement) {
  return {qRound(placement.target.x()), qRound(placement.target.y())};
}

QSize drawn_size(const ScaledPlacement& placement) {
  return {qRound(placement.target.width()), qRound(placement.target.height())};
}

// What the stage shows of the drawn picture, relative to the picture's top-left corner.
QRect shown_part(const ScaledPlacement& placement) {
  const QPoint origin = drawn_origin(placement);
  return QRect(QPoint(0, 0), placement.stage)
      .intersected(QRect(origin, drawn_size(placement)))
      .translated(-origin);
}

// The shown part with 1 / `parts` of a stage more on each side, within the picture.
QRect around_shown(const ScaledPlacement& placement, int parts) {
  const int mx = placement.stage.width() / parts;
  const int my = placement.stage.height() / parts;
  return shown_part(placement)
      .adjusted(-mx, -my, mx, my)
      .intersected(QRect(QPoint(0, 0), drawn_size(placement)));
}

}  // namespace

QRect scaled_view_region(const ScaledPlacement& placement) {
  // Four stages of pixels: twice the stage's width, and as much height as that leaves, any
  // spare width or height going to the other side; the whole picture when it fits.
  const QSize drawn = drawn_size(placement);
  const qint64 budget = 4 * qint64(placement.stage.width()) * placement.stage.height();
  if (drawn.isEmpty() || budget <= 0) return {};
  int w = std::min(drawn.width(), std::max(1, 2 * placement.stage.width()));
  int h = int(std::min<qint64>(drawn.height(), budget / w));
  if (h == drawn.height()) w = int(std::min<qint64>(drawn.width(), budget / h));
  // Centred on what the stage shows, within the picture.
  const QPoint centre = shown_part(placement).center();
  const int x = std::clamp(centre.x() - w / 2, 0, drawn.width() - w);
  const int y = std::clamp(centre.y() - h / 2, 0, drawn.height() - h);
  return {x, y, w, h};
}

bool same_scale(const ScaledPlacement& a, const ScaledPlacement& b) {
  return a.source_key == b.source_key && a.source_size == b.source_size &&
         std::abs(a.target.width() - b.target.width()) < 1e-3 &&
         std::abs(a.target.height() - b.target.height()) < 1e-3;
}

bool ScaledView::holds_scale_of(const ScaledPlacement& placement) const {
  return !pixels_.isNull() && same_scale(made_for_, placement);
}

bool ScaledView::draw(QPainter& p, const ScaledPlacement& placement, qreal device_ratio) const {
  if (!holds_scale_of(placement)) return false;
  const QRect shown = shown_part(placement);
  if (shown.isEmpty() || !region_.contains(shown)) return false;
  const QPoint at = drawn_origin(placement) + shown.topLeft();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(QPointF(at) / device_ratio, QSizeF(shown.size()) / device_ratio), pixels_,
              QRectF(shown.translated(-region_.topLeft())));
  p.restore();
  return true;
}

bool ScaledView::wants_new(const ScaledPlacement& placement) const {
  return !holds_scale_of(placement) || !region_.contains(around_shown(placement, 4));
}

QImage ScaledView::make(const QImage& source, const ScaledPlacement& placement, QRect region) {
  if (source.isNull() || region.isEmpty()) return {};
  QImage pixels(region.size(), source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
  if (source.hasAlphaChannel()) pixels.fill(Qt::transparent);
  // The same mapping as a frame resampled straight from the decode: drawn size over source size.
  const double kx = placement.target.width() / source.width();
  const double ky = placement.target.height() / source.height();
  QPainter p(&pixels);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(0, 0), QSizeF(region.size())), source,
              QRectF(region.x() / kx, region.y() / ky, region.width() / kx, region.height() / ky));
  return pixels;
}

void ScaledView::keep(const ScaledPlacement& placement, QRect region, QImage pixels) {
  made_for_ = placement;
  region_ = region;
  pixels_ = std::move(pixels);
}

void ScaledView::clear() {
  made_for_ = {};
  region_ = {};
  pixels_ = {};
}

}  // namespace tessarine::app
