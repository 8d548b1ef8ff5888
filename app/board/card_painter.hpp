#pragma once
// The content of an item card by kind: a picture with its caption, a bookmark with its host, a
// document with its badge, a note with its title and plain text, and the placeholder of a
// picture that cannot be shown. The frame around it is the caller's.

#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <string>

#include "tessarine/enrich/enrich_book.hpp"
#include "theme/theme_palette.hpp"

class QPainter;

namespace tessarine::app {

class ImageLru;

class CardPainter {
 public:
  explicit CardPainter(ImageLru& images) : images_(images) {}

  // Paints the card's content filling `rect`; `fetching`: a link metadata fetch is running.
  void paint(QPainter& p, const QRectF& rect, const Item& item, const enrich::CardImage& picture,
             const Palette& palette, bool fetching);

  // An icon of the program in a colour, drawn once per size and colour.
  QPixmap icon(const std::string& name, int size, const QColor& color, qreal dpr);
  void draw_icon(QPainter& p, const std::string& name, const QRectF& box, int size,
                 const QColor& color);

 private:
  void image_card(QPainter& p, const QRectF& r, const Item& item, const enrich::CardImage& picture,
                  const Palette& palette);
  void bookmark_card(QPainter& p, const QRectF& r, const Item& item,
                     const enrich::CardImage& picture, const Palette& palette, bool fetching);
  void document_card(QPainter& p, const QRectF& r, const Item& item,
                     const enrich::CardImage& picture, const Palette& palette);
  void note_card(QPainter& p, const QRectF& r, const Item& item, const Palette& palette);
  void missing_image(QPainter& p, const QRectF& r, const Palette& palette);
  void bare_card(QPainter& p, const QRectF& r, const Item& item, const enrich::CardImage& picture,
                 const Palette& palette);
  // Draws the picture to cover `r`; false when it cannot be loaded (the caller shows the
  // placeholder). While it loads nothing is drawn and it counts as shown.
  bool picture(QPainter& p, const QRectF& r, const Item& item, const std::string& path);

  ImageLru& images_;
  QHash<QString, QPixmap> icons_;
};

// Below this many pixels on its longer side a card shows a flat colour instead of its content.
inline constexpr qreal kFlatCardSide = 28;
// Below this many pixels on either side a card's texts would cover it: it shows its picture, or
// the icon of its kind, alone.
inline constexpr qreal kBareCardSide = 48;

// The colour of a card too small to show its content: its picture's main colour when known.
QColor flat_card_color(const Item& item, const Palette& palette);

}  // namespace tessarine::app
