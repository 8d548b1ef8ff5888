#pragma once
// The frames around item cards: the rows view's card (radius 10, border, shadow and check mark
// when selected, a drop mark while cards are dragged over it) and the canvas card (radius by
// size, selection outline and the resize handle), both with the item's tag dots.

#include <QColor>
#include <QRectF>
#include <vector>

#include "theme/theme_palette.hpp"

class QPainter;

namespace tessarine::app {

class CardPainter;

struct CardLook {
  bool selected = false;
  bool hovered = false;
  std::vector<QColor> tag_colors;
};

// A soft shadow under a selected card of the rows view.
void paint_card_shadow(QPainter& p, const QRectF& rect, qreal radius);

void paint_grid_frame(QPainter& p, CardPainter& icons, const QRectF& rect, const CardLook& look,
                      const Palette& palette, bool drop_mark);
// The mark of a card that dragged cards will be placed before: a 4 wide accent bar on its left.
void paint_drop_mark(QPainter& p, const QRectF& rect, qreal radius, const Palette& palette);
void paint_canvas_frame(QPainter& p, const QRectF& rect, qreal radius, const CardLook& look,
                        const Palette& palette, bool show_tags);

// The resize handle's area: 18 x 18 at the card's bottom-right corner.
QRectF resize_handle_rect(const QRectF& card);
void paint_resize_handle(QPainter& p, const QRectF& card, const Palette& palette);

// The background shared by both frames; the content is clipped to the rounded shape.
void begin_card(QPainter& p, const QRectF& rect, qreal radius, const Palette& palette);
void end_card(QPainter& p);

}  // namespace tessarine::app
