#pragma once
// The stage of an opened picture: paints the picture fitted to the stage with a margin, zooms it
// about the pointer or the stage's centre (wheel with Ctrl, pinch, double click, the header's
// buttons and keys) and moves it by dragging or scrolling while it is larger than the stage.
// The arithmetic is the core's `ImageZoom`; this widget feeds it events and paints the result.
//
// Memory stays bounded whatever the zoom: the picture is decoded off the main thread at the
// size the fitted picture takes on the screen, and once more at full resolution only when the
// zoom draws it larger than that; nothing else is ever decoded, so a picture holds at most these
// two. A frame draws only the part of the decode that the stage shows. Once a zoomed picture's
// scale has settled, the shown part and its surroundings are kept resampled at that scale, so
// that moving the picture copies pixels rather than resampling the decode each frame.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "detail/scaled_view.hpp"
#include "tessarine/base/geometry.hpp"
#include "tessarine/detail/image_zoom.hpp"

namespace tessarine::app {

class PictureStage : public QWidget {
  Q_OBJECT
 public:
  // `path`: the picture's file, empty when the item has none; `picture`: its size in pixels
  // when both sides are known. Without a known size the picture is drawn fitted inside the
  // stage's padding and neither zooms nor moves.
  PictureStage(QString path, std::optional<Size> picture, QWidget* parent = nullptr);

  const detail::ImageZoom& zoom() const { return zoom_; }
  Size stage_size() const;
  std::optional<Size> picture_size() const { return picture_; }
  // The header's zoom controls apply (a known size on a stage that has been laid out).
  bool zoomable() const;
  // The fit button's percentage.
  uint32_t zoom_percent() const;

  // The item's size as it is now: a size that arrives after the view opened (measured by the
  // thumbnail) or that was corrected makes the picture zoomable at that size, from fit.
  void follow_size(std::optional<Size> picture);

  // The header's buttons and the zoom keys: about the stage's centre.
  void zoom_by(float factor);
  void fit();

  // What the stage holds decoded, for the tests and the benchmark.
  enum class Decode { None, Pending, Ready, Failed };
  Decode fitted_decode() const { return fitted_state_; }
  Decode full_decode() const { return full_state_; }
  QSize fitted_decode_size() const { return fitted_.size(); }
  qint64 decoded_bytes() const { return fitted_.sizeInBytes() + full_.sizeInBytes(); }
  // The zoomed picture resampled at the scale it is shown, for moving it by copies.
  bool scaled_view_ready() const;
  qint64 scaled_view_bytes() const { return scaled_.bytes(); }

 signals:
  // The zoom, the pan or the stage's size changed: the header's controls follow.
  void zoom_changed();
  // A decode arrived (or failed) and is painted from the next frame on.
  void decoded();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  Size picture_or_none() const { return picture_.value_or(Size{}); }
  void changed(bool repaint);
  void request_fitted();
  void request_full_if_needed();
  void start_decode(int max_side, bool full);
  void paint_message(QPainter& p, const QString& text);
  void paint_loader(QPainter& p);
  const QImage& image_for(float drawn_side) const;
  // Where the picture is drawn and from which decode; none while it cannot be zoomed.
  std::optional<ScaledPlacement> placement() const;
  void want_scaled_view(const ScaledPlacement& placement);
  void make_scaled_view();

  QString path_;
  std::optional<Size> picture_;
  detail::ImageZoom zoom_;
  QImage fitted_;
  QImage full_;
  uint32_t fitted_side_ = 0;
  Decode fitted_state_ = Decode::None;
  Decode full_state_ = Decode::None;
  float logged_zoom_ = 1;
  ScaledView scaled_;
  // The scale of the latest frame that could use a scaled view.
  ScaledPlacement last_scale_;
  // A new scale is resampled once the zoom has rested this long.
  QTimer scale_settle_;
  bool scaling_ = false;
};

}  // namespace tessarine::app
