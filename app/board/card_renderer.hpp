#pragma once
// Draws whole cards for the rows view and the canvas. A card's content and frame are painted
// once into a picture of the card's size and kept while nothing they show changes (the item's
// texts and picture, the selection and hover marks, the size, the appearance); a frame then
// costs one copy per card. Pictures still decoding and zoom gestures simply make new entries.
// The pictures kept are bounded by the view they are drawn in: a few screens of it, enough for
// the cards in view, those painted ahead of the scrolling and those just scrolled past. A bound
// on the number alone would keep hundreds of megabytes of cards after someone pages through a
// large library, whose cards are never all on a screen at once.

#include <QCache>
#include <QPixmap>
#include <QRect>

#include "board/card_frame.hpp"
#include "board/card_painter.hpp"

namespace tessarine::app {

class CardRenderer {
 public:
  // Keeps about `screens_kept` screens' worth of card pictures.
  CardRenderer(ImageLru& images, int screens_kept);

  // Sizes the kept pictures to the view the cards are drawn in (its size in device-independent
  // pixels and its pixel ratio); pictures beyond the new bound go, the least recently drawn
  // first. A card larger than a third of the bound (far larger than the view) is drawn
  // directly, never kept.
  void fit_to_view(QSize view, qreal dpr);
  // The pictures kept and their bound, in kilobytes.
  qint64 kept_kilobytes() const { return cache_.totalCost(); }
  qint64 max_kept_kilobytes() const { return cache_.maxCost(); }

  // A card of the rows view: radius 10, shadow and check mark when selected, a drop mark.
  void grid_card(QPainter& p, const QRect& rect, const Item& item, const enrich::CardImage& picture,
                 const CardLook& look, bool fetching, bool drop_mark);
  // A card of the canvas: radius by size, outline when selected, tag dots when wide enough.
  void canvas_card(QPainter& p, const QRect& rect, qreal radius, const Item& item,
                   const enrich::CardImage& picture, const CardLook& look, bool fetching,
                   bool show_tags);

  // Paints a card of the rows view or the canvas into the cache without drawing it, so that
  // it is ready when it scrolls into view. Nothing is painted while its picture still loads.
  void prepare_grid_card(qreal dpr, const QRect& rect, const Item& item,
                         const enrich::CardImage& picture, const CardLook& look, bool fetching);
  void prepare_canvas_card(qreal dpr, const QRect& rect, qreal radius, const Item& item,
                           const enrich::CardImage& picture, const CardLook& look, bool fetching,
                           bool show_tags);

  CardPainter& painter() { return painter_; }

 private:
  enum class Frame : uint8_t { Grid, Canvas };
  struct Key {
    quint64 hash = 0;
    bool loading = false;  // the picture is still being decoded
  };
  Key key(Frame frame, const QRect& rect, qreal radius, const Item& item,
          const enrich::CardImage& picture, const CardLook& look, bool fetching, bool show_tags,
          qreal dpr);
  // The cached picture of `key`, painted by `paint` when missing; null when too large to keep.
  template <typename Paint>
  const QPixmap* ensure(qreal dpr, QSize size, quint64 key, Paint&& paint);
  void paint_grid(QPainter& cp, const QRectF& r, const Item& item, const enrich::CardImage& picture,
                  const CardLook& look, bool fetching);
  void paint_canvas(QPainter& cp, const QRectF& r, qreal radius, const Item& item,
                    const enrich::CardImage& picture, const CardLook& look, bool fetching,
                    bool show_tags);

  ImageLru& images_;
  CardPainter painter_;
  int screens_kept_;
  QCache<quint64, QPixmap> cache_;
};

}  // namespace tessarine::app
