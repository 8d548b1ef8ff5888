/*
 * Paints what surrounds a card's content: the rounded background, shadow, border, tag dots, check
 * mark, drop mark and resize handle. begin_card fills the rounded shape and leaves the painter
 * clipped to it until end_card, so content belongs between the two. The frame functions are meant
 * to run after end_card, so that borders and marks lie over the content. They and the resize
 * handle leave their own pen and brush set on the painter, while the shadow and the drop mark put
 * its state back.
 */
#include "board/card_frame.hpp"

#include <QPainter>
#include <QPainterPath>

#include "board/board_style.hpp"
#include "board/card_painter.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

// Multiplies the alpha the colour already has rather than replacing it: factor 0.6 on a colour of
// alpha 0.5 gives 0.3.
QColor faded(QColor c, qreal factor) {
  c.setAlphaF(c.alphaF() * factor);
  return c;
}

void tag_dots(QPainter& p, const QRectF& rect, const std::vector<QColor>& colors,
              const Palette& palette) {
  if (colors.empty()) return;
  qreal x = rect.left() + rem(board_style::kTagDotInsetRem);
  const qreal y = rect.top() + rem(board_style::kTagDotInsetRem);
  p.setPen(QPen(palette.q(PaletteRole::RaisedSurface), 1));
  for (const QColor& c : colors) {
    p.setBrush(c);
    // The half pixel offset centres the 1 wide outline on a pixel row when the rect lies on whole
    // coordinates.
    p.drawEllipse(QRectF(x + 0.5, y + 0.5, board_style::kTagDotSize, board_style::kTagDotSize));
    x += board_style::kTagDotStep + rem(board_style::kTagDotGapRem);
  }
}

}  // namespace

// The save here is undone by the restore in end_card, so each call needs exactly one matching
// end_card on the same painter.
void begin_card(QPainter& p, const QRectF& rect, qreal radius, const Palette& palette) {
  p.save();
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(palette.q(PaletteRole::RaisedSurface));
  p.drawPath(shape);
  // Intersecting keeps a clip the caller has already set; replacing it would let the content paint
  // outside that clip.
  p.setClipPath(shape, Qt::IntersectClip);
}

void end_card(QPainter& p) { p.restore(); }

void paint_card_shadow(QPainter& p, const QRectF& rect, qreal radius) {
  p.save();
  p.setPen(Qt::NoPen);
  // The wide, faint layer goes first and the near one over it; where both lie the black adds up to
  // an alpha of about 31 of 255. The card has to be painted afterwards, as it covers the middle of
  // both.
  p.setBrush(QColor(0, 0, 0, 14));
  p.drawRoundedRect(rect.translated(0, board_style::kShadowFarDrop)
                        .adjusted(1, 1, -1, board_style::kShadowFarGrow),
                    radius + board_style::kShadowFarGrow, radius + board_style::kShadowFarGrow);
  p.setBrush(QColor(0, 0, 0, 18));
  p.drawRoundedRect(
      rect.translated(0, board_style::kShadowNearDrop)
          .adjusted(board_style::kShadowNearInset, 0, -board_style::kShadowNearInset, 0),
      radius, radius);
  p.restore();
}

void paint_grid_frame(QPainter& p, CardPainter& icons, const QRectF& rect, const CardLook& look,
                      const Palette& palette, bool drop_mark) {
  const qreal radius = board_style::kGridCardRadius;
  // A selected card has the accent border whether hovered or not; an unselected one has FaintText
  // when hovered and Border at 60% of its alpha otherwise.
  QColor border =
      look.selected ? palette.q(PaletteRole::Accent) : faded(palette.q(PaletteRole::Border), 0.6);
  if (look.hovered)
    border = palette.q(look.selected ? PaletteRole::Accent : PaletteRole::FaintText);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(border, 1));
  // A 1 wide stroke reaches half a pixel to each side of its path, so the inset of 0.5 makes it
  // cover exactly the outermost pixel inside the rect. Without it a pixmap of the card's size
  // would cut off the outer half.
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  if (drop_mark) paint_drop_mark(p, rect, radius, palette);
  tag_dots(p, rect, look.tag_colors, palette);
  if (look.selected) {
    const qreal size = board_style::kCheckMarkSize;
    const qreal inset = rem(board_style::kCheckMarkInsetRem);
    const QRectF mark(rect.right() - inset - size, rect.top() + inset, size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.q(PaletteRole::Accent));
    p.drawEllipse(mark);
    icons.draw_icon(p, "check", mark, board_style::kCheckMarkIconSize,
                    palette.q(PaletteRole::TextOnAccent));
  }
}

void paint_drop_mark(QPainter& p, const QRectF& rect, qreal radius, const Palette& palette) {
  p.save();
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  p.setClipPath(shape);
  p.fillRect(QRectF(rect.left(), rect.top(), board_style::kDropMarkWidth, rect.height()),
             palette.q(PaletteRole::Accent));
  p.restore();
}

void paint_canvas_frame(QPainter& p, const QRectF& rect, qreal radius, const CardLook& look,
                        const Palette& palette, bool show_tags) {
  QColor border =
      look.selected ? palette.q(PaletteRole::Accent) : faded(palette.q(PaletteRole::Border), 0.6);
  if (look.hovered)
    border = palette.q(look.selected ? PaletteRole::Accent : PaletteRole::FaintText);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(border, 1));
  p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  if (show_tags) tag_dots(p, rect, look.tag_colors, palette);
  if (look.selected) {
    // Drawn over the border above, on a path 1 inside the rect: a ring 2 wide would cover 0 to 2
    // from the edge.
    p.setPen(QPen(palette.q(PaletteRole::Accent), board_style::kCanvasSelectedRing));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
  }
}

QRectF resize_handle_rect(const QRectF& card) {
  const qreal side = board_style::kResizeHandleArea;
  // QRectF's right and bottom are the true edges, so a side of 18 on a card ending at x = 200
  // gives an area from 182 to 200.
  return QRectF(card.right() - side, card.bottom() - side, side, side);
}

void paint_resize_handle(QPainter& p, const QRectF& card, const Palette& palette) {
  const qreal inset = board_style::kResizeHandleInset;
  const qreal side = board_style::kResizeHandleSquare;
  // The visible square is derived from resize_handle_rect and sits in the lower right corner of
  // the inset area, so it moves along when that area changes.
  const QRectF area = resize_handle_rect(card).adjusted(inset, inset, -inset, -inset);
  const QRectF square(area.right() - side, area.bottom() - side, side, side);
  p.setPen(QPen(palette.q(PaletteRole::TextOnAccent), 1));
  p.setBrush(palette.q(PaletteRole::Accent));
  const qreal radius = board_style::kResizeHandleRadius;
  p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace tessarine::app
