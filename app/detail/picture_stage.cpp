#include "detail/picture_stage.hpp"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "enrich/picture_decode.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/detail/stage_decode.hpp"
#include "theme/theme_palette.hpp"
#include "ui/background.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

constexpr double kUnknownSizePaddingRem = 1.5;
constexpr int kLoaderIconSize = 16;
// Qt reports a wheel's notch as 120 eighths of a degree; a notch is one line.
constexpr float kAngleUnitsPerLine = 120;
constexpr std::string_view kLog = "Tessarine::ui::detail";
// Long enough for the next step of a wheel or a pinch to arrive, short beside a look.
constexpr int kScaleSettleMs = 60;

Point point_of(QPointF p) { return {static_cast<float>(p.x()), static_cast<float>(p.y())}; }

// Drawing from these formats takes the painter's fast paths.
QImage for_drawing(QImage image) {
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return image.format() == format ? image : image.convertToFormat(format);
}

}  // namespace

PictureStage::PictureStage(QString path, std::optional<Size> picture, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), picture_(picture) {
  setObjectName(QStringLiteral("image-stage"));
  if (picture_ && !detail::picture_size_known(*picture_)) picture_.reset();
  setAttribute(Qt::WA_AcceptTouchEvents, false);
  scale_settle_.setSingleShot(true);
  scale_settle_.setInterval(kScaleSettleMs);
  connect(&scale_settle_, &QTimer::timeout, this, &PictureStage::make_scaled_view);
}

Size PictureStage::stage_size() const {
  return {static_cast<float>(width()), static_cast<float>(height())};
}

bool PictureStage::zoomable() const { return picture_ && width() > 1 && height() > 1; }

uint32_t PictureStage::zoom_percent() const {
  return tessarine::detail::zoom_percent(zoom_, stage_size(), picture_or_none());
}

void PictureStage::follow_size(std::optional<Size> picture) {
  if (picture && !detail::picture_size_known(*picture)) picture.reset();
  if (picture == picture_) return;
  picture_ = picture;
  // The zoom and the pan were measured against the old size.
  detail::reset_image_zoom(zoom_);
  changed(true);
}

void PictureStage::zoom_by(float factor) {
  changed(detail::zoom_image_at(zoom_, std::nullopt, factor, stage_size(), picture_or_none()));
}

void PictureStage::fit() {
  detail::reset_image_zoom(zoom_);
  changed(true);
}

void PictureStage::changed(bool repaint) {
  if (!repaint) return;
  if (zoom_.zoom != logged_zoom_) {
    logged_zoom_ = zoom_.zoom;
    log::debug(kLog, "picture zoom {}%", zoom_percent());
  }
  setCursor(detail::zoomed_in(zoom_) ? Qt::OpenHandCursor : Qt::ArrowCursor);
  request_full_if_needed();
  update();
  emit zoom_changed();
}

void PictureStage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  request_fitted();
  // The pan is clamped by the next zoom or move, not by the resize itself.
  emit zoom_changed();
}

void PictureStage::request_fitted() {
  if (path_.isEmpty() || fitted_state_ != Decode::None || width() <= 1 || height() <= 1) return;
  const float ratio = static_cast<float>(devicePixelRatioF());
  int side = 0;
  if (picture_) {
    side = static_cast<int>(
        std::min<uint32_t>(detail::fitted_decode_side(stage_size(), *picture_, ratio), INT32_MAX));
  } else {
    const double pad = 2 * rem(kUnknownSizePaddingRem);
    side = static_cast<int>(
        std::ceil(std::max(1.0, std::max(width(), height()) - pad) * devicePixelRatioF()));
  }
  fitted_side_ = static_cast<uint32_t>(side);
  start_decode(side, false);
}

void PictureStage::request_full_if_needed() {
  // A picture that could not be decoded at all is not tried again at a larger size.
  if (!picture_ || full_state_ != Decode::None || fitted_state_ == Decode::None ||
      fitted_state_ == Decode::Failed)
    return;
  if (!detail::needs_full_decode(zoom_, stage_size(), *picture_,
                                 static_cast<float>(devicePixelRatioF()), fitted_side_))
    return;
  // Full resolution, within the decoder's allocation limit.
  start_decode(0, true);
}

void PictureStage::start_decode(int max_side, bool full) {
  (full ? full_state_ : fitted_state_) = Decode::Pending;
  const QString path = path_;
  run_in_background<std::optional<QImage>>(
      this,
      [path, max_side]() -> std::optional<QImage> {
        Result<DecodedPicture> decoded = decode_picture(path, max_side);
        if (!decoded) return std::nullopt;
        return for_drawing(std::move(decoded.value().image));
      },
      [this, full](std::optional<QImage> image) {
        Decode& state = full ? full_state_ : fitted_state_;
        state = image && !image->isNull() ? Decode::Ready : Decode::Failed;
        if (state == Decode::Ready) {
          QImage& kept = full ? full_ : fitted_;
          kept = std::move(*image);
          log::debug(kLog, "picture decoded {}x{} ({})", kept.width(), kept.height(),
                     full ? "full" : "fitted");
        }
        // A zoom made while the fitted decode was on its way may want the full one now.
        if (!full) request_full_if_needed();
        update();
        emit decoded();
      });
}

const QImage& PictureStage::image_for(float drawn_side) const {
  if (full_state_ == Decode::Ready && drawn_side > static_cast<float>(fitted_side_) + 0.5f)
    return full_;
  return fitted_;
}

void PictureStage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (path_.isEmpty()) {
    paint_message(p, ui_qtext(TextId::ImageFileMissing));
    return;
  }
  if (fitted_state_ == Decode::Failed) {
    paint_message(p, ui_qtext(TextId::ImageNoDisplay));
    return;
  }
  if (fitted_state_ != Decode::Ready) {
    paint_loader(p);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  if (const std::optional<ScaledPlacement> placed = placement()) {
    want_scaled_view(*placed);
    if (scaled_.draw(p, *placed, ratio)) return;
  } else if (!scaled_.empty()) {
    // Back at fit: nothing moves, and the view's memory goes.
    scaled_.clear();
    last_scale_ = {};
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QRectF target;
  if (zoomable()) {
    const Bounds b = detail::placed_picture(zoom_, stage_size(), *picture_);
    target = QRectF(b.x, b.y, b.width, b.height);
  } else {
    const double pad = rem(kUnknownSizePaddingRem);
    const QRectF box = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    QSizeF fitted = QSizeF(fitted_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    target = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  }
  const QImage& image =
      image_for(static_cast<float>(std::max(target.width(), target.height()) * ratio));
  // Only the part of the picture the stage shows: a zoomed picture is mostly outside it.
  const QRectF shown = target.intersected(QRectF(rect()));
  if (shown.isEmpty() || target.isEmpty()) return;
  const double sx = image.width() / target.width();
  const double sy = image.height() / target.height();
  const QRectF source((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy,
                      shown.width() * sx, shown.height() * sy);
  p.drawImage(shown, image, source);
}

std::optional<ScaledPlacement> PictureStage::placement() const {
  // A fitted picture cannot move, and is drawn from a decode of its own size already.
  if (!zoomable() || !detail::zoomed_in(zoom_) || fitted_state_ != Decode::Ready) return {};
  const qreal ratio = devicePixelRatioF();
  const Bounds b = detail::placed_picture(zoom_, stage_size(), *picture_);
  const QRectF target(b.x * ratio, b.y * ratio, b.width * ratio, b.height * ratio);
  const QImage& image = image_for(static_cast<float>(std::max(target.width(), target.height())));
  return ScaledPlacement{image.cacheKey(), image.size(), target,
                         QSize(qRound(width() * ratio), qRound(height() * ratio))};
}

bool PictureStage::scaled_view_ready() const {
  const std::optional<ScaledPlacement> placed = placement();
  return placed && !scaled_.wants_new(*placed);
}

void PictureStage::want_scaled_view(const ScaledPlacement& placement) {
  if (!same_scale(placement, last_scale_)) {
    // A view of another scale serves no frame again: its memory goes now. A zoom in progress
    // makes its next step before long, so the new scale waits for the zoom to rest.
    last_scale_ = placement;
    if (!scaled_.holds_scale_of(placement)) scaled_.clear();
    scale_settle_.start();
  } else if (scaled_.wants_new(placement) && !scaling_ && !scale_settle_.isActive()) {
    // The picture is being moved towards the edge of what is kept: the next part, at once.
    make_scaled_view();
  }
}

void PictureStage::make_scaled_view() {
  const std::optional<ScaledPlacement> placed = placement();
  if (!placed || !scaled_.wants_new(*placed)) return;
  if (scaling_) return;  // the one under way looks again when it ends
  scaling_ = true;
  const QRect region = scaled_view_region(*placed);
  const QImage source =
      image_for(static_cast<float>(std::max(placed->target.width(), placed->target.height())));
  run_in_background<QImage>(
      this,
      [source, made_for = *placed, region] { return ScaledView::make(source, made_for, region); },
      [this, made_for = *placed, region](QImage pixels) {
        scaling_ = false;
        const std::optional<ScaledPlacement> now = placement();
        if (now && same_scale(*now, made_for) && !pixels.isNull()) {
          scaled_.keep(made_for, region, std::move(pixels));
          update();
        }
        // The picture moved on (or the zoom changed) while this part was made.
        if (now && scaled_.wants_new(*now) && !scale_settle_.isActive()) scale_settle_.start();
      });
}

void PictureStage::paint_message(QPainter& p, const QString& text) {
  p.setPen(tessarine::app::palette().q(PaletteRole::SecondaryText));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void PictureStage::paint_loader(QPainter& p) {
  const QPixmap pm =
      render_svg(icon("loader"), QSize(kLoaderIconSize, kLoaderIconSize),
                 tessarine::app::palette().q(PaletteRole::FaintText), devicePixelRatioF());
  const QPointF at(width() / 2.0 - kLoaderIconSize / 2.0, height() / 2.0 - kLoaderIconSize / 2.0);
  p.drawPixmap(QRectF(at, QSizeF(kLoaderIconSize, kLoaderIconSize)), pm, QRectF(pm.rect()));
}

bool PictureStage::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      const QPointF at = mapFromGlobal(gesture->globalPosition());
      changed(detail::image_pinch(zoom_, point_of(at), static_cast<float>(gesture->value()),
                                  stage_size(), picture_or_none()));
      return true;
    }
  }
  return QWidget::event(event);
}

void PictureStage::wheelEvent(QWheelEvent* event) {
  // A wheel reports notches (lines), a touchpad points.
  const bool in_lines = event->pixelDelta().isNull();
  const QPointF raw =
      in_lines ? QPointF(event->angleDelta()) / kAngleUnitsPerLine : QPointF(event->pixelDelta());
  const float dx = detail::wheel_points(static_cast<float>(raw.x()), in_lines);
  const float dy = detail::wheel_points(static_cast<float>(raw.y()), in_lines);
  const bool zoom_held = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  changed(detail::image_scroll(zoom_, point_of(event->position()), dx, dy, zoom_held, stage_size(),
                               picture_or_none()));
  event->accept();
}

void PictureStage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    detail::image_pointer_down(zoom_, point_of(event->position()));
  event->accept();
}

void PictureStage::mouseMoveEvent(QMouseEvent* event) {
  changed(detail::image_pointer_move(zoom_, point_of(event->position()),
                                     event->buttons() & Qt::LeftButton, stage_size(),
                                     picture_or_none()));
}

void PictureStage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (zoom_.panning) log::debug(kLog, "picture panned to {}, {}", zoom_.pan.x, zoom_.pan.y);
  detail::image_pointer_up(zoom_);
}

void PictureStage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  changed(detail::image_double_click(zoom_, point_of(event->position()), stage_size(),
                                     picture_or_none()));
}

}  // namespace tessarine::app
