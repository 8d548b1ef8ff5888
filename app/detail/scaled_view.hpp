#pragma once
// The zoomed picture kept ready at the scale it is drawn, around the part the stage shows, so
// that a frame that only moves the picture copies pixels instead of resampling the decode again.
// Resampling a 24-megapixel decode for a stage-sized frame costs several milliseconds, which the
// painter spreads over the toolkit's shared threads and then waits for, so that a loaded machine
// stretches the frame by however long those threads wait for a processor; a copy takes a fraction
// of a millisecond on the painting thread alone. The view is made off the main thread and holds
// at most four stages of pixels around the part the stage shows.

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

namespace tessarine::app {

// How the picture is drawn on the stage, in device pixels.
struct ScaledPlacement {
  qint64 source_key = 0;  // the decode drawn from (QImage::cacheKey)
  QSize source_size;
  QRectF target;  // the whole picture as drawn, relative to the stage
  QSize stage;
};

// The part of the drawn picture, relative to its top-left corner, that a view made for this
// placement holds: at most four stages of pixels within the picture, around what the stage shows.
QRect scaled_view_region(const ScaledPlacement& placement);

// Whether both draw the same decode at the same size (so that a view of one serves the other,
// wherever the picture has moved).
bool same_scale(const ScaledPlacement& a, const ScaledPlacement& b);

class ScaledView {
 public:
  // Draws the frame from the view when it was made at this placement's scale and holds all the
  // stage shows, each pixel within half a device pixel of where a resampled frame puts it. False
  // when it does not serve: the caller resamples.
  bool draw(QPainter& p, const ScaledPlacement& placement, qreal device_ratio) const;
  // Whether a new view should be made: none serves the placement, or the stage has come within a
  // quarter of a stage of the edge of the one that does.
  bool wants_new(const ScaledPlacement& placement) const;
  // Whether the view held is of this placement's scale.
  bool holds_scale_of(const ScaledPlacement& placement) const;

  // The placement's region resampled from `source`; runs on any thread.
  static QImage make(const QImage& source, const ScaledPlacement& placement, QRect region);
  void keep(const ScaledPlacement& placement, QRect region, QImage pixels);
  void clear();
  bool empty() const { return pixels_.isNull(); }
  qint64 bytes() const { return pixels_.sizeInBytes(); }

 private:
  ScaledPlacement made_for_;
  QRect region_;
  QImage pixels_;
};

}  // namespace tessarine::app
