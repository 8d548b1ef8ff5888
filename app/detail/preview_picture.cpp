/*
 * Shows one picture file in a widget, painting a loader, the picture or a failure text according
 * to its state. A new file and a resize both try to start the decode, which runs in the background
 * once there is a path and a laid-out size. Its result comes back to the widget, settles the state
 * and asks for a repaint.
 */
#include "detail/preview_picture.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "enrich/picture_decode.hpp"
#include "theme/theme_palette.hpp"
#include "ui/background.hpp"

namespace tessarine::app {

namespace {

constexpr int kLoaderSize = 16;

}  // namespace

PreviewPicture::PreviewPicture(Mode mode, QString failed_text, QWidget* parent)
    : QWidget(parent), mode_(mode), failed_text_(std::move(failed_text)) {}

void PreviewPicture::set_file(const QString& path) {
  // Giving the same path again changes nothing, so a file that failed is not retried this way.
  if (path == path_) return;
  path_ = path;
  image_ = QImage();
  state_ = State::Waiting;
  // Raised before start(), which captures the number for the new decode.
  ++generation_;
  start();
  update();
}

void PreviewPicture::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  start();
}

void PreviewPicture::start() {
  // Decoded once, at the size of the first layout: a later resize scales what is there.
  if (state_ != State::Waiting || path_.isEmpty() || width() <= 1 || height() <= 1) return;
  // Leaving Waiting here keeps a resize during the decode from starting a second one.
  state_ = State::Loading;
  // A 300 by 200 widget at ratio 1.5 asks for a side of 450 in Fit and 900 in Cover.
  const qreal ratio = devicePixelRatioF();
  // A covering picture is cut, so it needs its shorter side to fill the widget's longer one.
  const int side = static_cast<int>(std::ceil(std::max(width(), height()) * ratio)) *
                   (mode_ == Mode::Cover ? 2 : 1);
  const QString path = path_;
  const int generation = generation_;
  run_in_background<QImage>(
      this,
      [path, side] {
        Result<DecodedPicture> decoded = decode_picture(path, side);
        return decoded ? decoded.value().image : QImage();
      },
      [this, generation](QImage image) {
        // A late result must touch neither the state nor the image, which belong to the newer file
        // by now.
        if (generation != generation_) return;
        state_ = image.isNull() ? State::Failed : State::Ready;
        image_ = std::move(image);
        update();
        emit decoded();
      });
}

void PreviewPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Palette pal = tessarine::app::palette();
  if (state_ == State::Failed) {
    p.setPen(pal.q(PaletteRole::SecondaryText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, failed_text_);
    return;
  }
  if (state_ != State::Ready) {
    const QPixmap pm = render_svg(icon("loader"), QSize(kLoaderSize, kLoaderSize),
                                  pal.q(PaletteRole::FaintText), devicePixelRatioF());
    p.drawPixmap(
        QRectF(QPointF(width() / 2.0 - kLoaderSize / 2.0, height() / 2.0 - kLoaderSize / 2.0),
               QSizeF(kLoaderSize, kLoaderSize)),
        pm, QRectF(pm.rect()));
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A 400 by 200 picture in a 200 by 200 widget becomes 200 by 100 at y 50 in Fit; in Cover it
  // stays 400 by 200 at x -100, and the clip below cuts both sides.
  const QSizeF drawn =
      QSizeF(image_.size())
          .scaled(QSizeF(size()),
                  mode_ == Mode::Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
  const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2),
                      drawn);
  if (radius_ > 0) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(round);
  } else {
    p.setClipRect(rect());
  }
  p.drawImage(target, image_);
}

}  // namespace tessarine::app
