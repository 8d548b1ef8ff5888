/*
 * Paints the inside of an item card, filling the given rect and leaving rounded corners to the
 * caller's clip. paint sends a small card to bare_card and a larger one to the function of its
 * kind; these share picture for images, draw_icon for symbols and missing_image for pictures that
 * fail. Pictures come from an ImageLru that may still be loading them, in which case only the
 * background is painted and the card must be painted again later. The painter's own state is the
 * map of rendered icons.
 */
#include "board/card_painter.hpp"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "assets/icon_assets.hpp"
#include "board/board_style.hpp"
#include "enrich/image_lru.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/board/note_preview.hpp"
#include "tessarine/library/model/titles.hpp"
#include "theme/color.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "ui/text_drawing.hpp"

namespace tessarine::app {

namespace {

// The conversion to int cuts the fraction: 0.45 gives 114, not 115.
QColor black(qreal alpha) { return QColor(0, 0, 0, int(alpha * 255)); }

std::string shown_title(const Item& item) {
  return item_display_title(derived_title(item), item.kind);
}

}  // namespace

QColor flat_card_color(const Item& item, const Palette& palette) {
  // A known asset colour goes before the kind, so a bookmark with a picture takes that picture's
  // first colour and not the accent tint.
  if (item.asset && !item.asset->colors.empty())
    return to_qcolor(parse_hex_color(item.asset->colors.front()));
  if (item.kind == ItemKind::Note) return palette.q(PaletteRole::RaisedSurface);
  if (item.kind == ItemKind::Bookmark) return palette.q(PaletteRole::AccentTint);
  return palette.q(PaletteRole::SecondSurface);
}

QPixmap CardPainter::icon(const std::string& name, int size, const QColor& color, qreal dpr) {
  // The key holds everything that changes the pixels: name, size, colour with alpha, and pixel
  // ratio, as in "link/16/4278190080/2" for opaque black. Entries stay for the painter's whole
  // life, so a size that varies continuously would make the map grow.
  const QString key = qstr(name) + QLatin1Char('/') + QString::number(size) + QLatin1Char('/') +
                      QString::number(color.rgba()) + QLatin1Char('/') + QString::number(dpr);
  auto it = icons_.find(key);
  if (it != icons_.end()) return *it;
  // The qualified name is needed: inside the class a plain icon would find this method instead of
  // the free function.
  QPixmap pm = render_svg(tessarine::app::icon(name), QSize(size, size), color, dpr);
  icons_.insert(key, pm);
  return pm;
}

void CardPainter::draw_icon(QPainter& p, const std::string& name, const QRectF& box, int size,
                            const QColor& color) {
  // The ratio is that of the device being painted on, so a card drawn into a pixmap needs that
  // pixmap's ratio set beforehand to get sharp icons.
  const QPixmap pm = icon(name, size, color, p.device()->devicePixelRatioF());
  const QPointF at(box.center().x() - size / 2.0, box.center().y() - size / 2.0);
  // The target is in logical units and the source in the pixmap's own pixels, so the icon comes
  // out at the asked size whatever the ratio.
  p.drawPixmap(QRectF(at, QSizeF(size, size)), pm, QRectF(pm.rect()));
}

void CardPainter::paint(QPainter& p, const QRectF& r, const Item& item,
                        const enrich::CardImage& picture, const Palette& palette, bool fetching) {
  // One short side is enough: a 200 x 40 card is painted bare, although it is wide.
  if (r.width() < kBareCardSide || r.height() < kBareCardSide) {
    bare_card(p, r, item, picture, palette);
    return;
  }
  switch (item.kind) {
    case ItemKind::Image:
      image_card(p, r, item, picture, palette);
      break;
    case ItemKind::Bookmark:
      bookmark_card(p, r, item, picture, palette, fetching);
      break;
    case ItemKind::Document:
      document_card(p, r, item, picture, palette);
      break;
    case ItemKind::Note:
      note_card(p, r, item, palette);
      break;
  }
}

void CardPainter::bare_card(QPainter& p, const QRectF& r, const Item& item,
                            const enrich::CardImage& picture_source, const Palette& palette) {
  // A note has no picture, and a bookmark shows one only when it has an asset. CardRenderer::key
  // repeats this condition for its hash; the two have to change together, or a cached card could
  // miss a change of its picture.
  const bool has_picture = item.kind != ItemKind::Note &&
                           (item.kind != ItemKind::Bookmark || item.asset.has_value()) &&
                           picture_source.kind == enrich::CardImage::Kind::Show;
  const QColor background = item.kind == ItemKind::Document ? QColor(Qt::white)
                            : item.kind == ItemKind::Image  ? palette.q(PaletteRole::SecondSurface)
                            : item.kind == ItemKind::Bookmark
                                ? palette.q(PaletteRole::AccentTint)
                                : palette.q(PaletteRole::RaisedSurface);
  // The base coat lets a background colour with alpha blend over the card's surface instead of
  // over whatever lay there before.
  p.fillRect(r, palette.q(PaletteRole::RaisedSurface));
  p.fillRect(r, background);
  // picture also returns true while the image loads, leaving just the background; only a failed
  // load goes on to the icon below.
  if (has_picture && picture(p, r, item, picture_source.path.string())) return;
  // An image or document still waiting for its picture stays blank, so that the "image-off" or
  // "file" icon does not flash up first. A pending bookmark goes on to its globe.
  if (picture_source.kind == enrich::CardImage::Kind::Pending &&
      (item.kind == ItemKind::Image || item.kind == ItemKind::Document))
    return;
  const char* name = item.kind == ItemKind::Note       ? "sticky-note"
                     : item.kind == ItemKind::Bookmark ? "globe"
                     : item.kind == ItemKind::Document ? "file"
                                                       : "image-off";
  const QColor color = item.kind == ItemKind::Note || item.kind == ItemKind::Bookmark
                           ? palette.q(PaletteRole::Accent)
                           : palette.q(PaletteRole::FaintText);
  // The icon shrinks with the shorter side: with a room of 12, a 40 x 25 card allows at most 13. A
  // result below the minimum, which includes negative ones on tiny cards, draws no icon at all.
  const int side = int(std::min({board_style::kBareIconSize, r.width() - board_style::kBareIconRoom,
                                 r.height() - board_style::kBareIconRoom}));
  if (side >= board_style::kBareIconMinSize) draw_icon(p, name, r, side, color);
}

void CardPainter::missing_image(QPainter& p, const QRectF& r, const Palette& palette) {
  draw_icon(p, "image-off", r, board_style::kMissingImageIconSize,
            palette.q(PaletteRole::FaintText));
}

bool CardPainter::picture(QPainter& p, const QRectF& r, const Item& item, const std::string& path) {
  const qreal dpr = p.device()->devicePixelRatioF();
  // The longer side in device pixels: 200 x 120 at a ratio of 2 asks for 400. CardRenderer::key
  // computes the same number, so that its request and this one are for the same image.
  const int side = int(std::ceil(std::max(r.width(), r.height()) * dpr));
  // The result has two layers: an empty outer one means not ready yet, an empty inner one means
  // the load failed, and otherwise the image is inside.
  auto loaded = images_.load(qstr(path), side);
  if (!loaded) return true;  // loading: the background shows meanwhile
  if (!*loaded) return false;
  const QImage& image = loaded->value();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  // Cover: the whole area is painted, the picture keeps its proportions, overflow is cut.
  const qreal scale = std::max(r.width() / image.width(), r.height() / image.height());
  const QSizeF shown(r.width() / scale, r.height() / scale);
  const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2,
                      shown.width(), shown.height());
  (void)item;
  p.drawImage(r, image, source);
  return true;
}

void CardPainter::image_card(QPainter& p, const QRectF& r, const Item& item,
                             const enrich::CardImage& picture_source, const Palette& palette) {
  p.fillRect(r, palette.q(PaletteRole::SecondSurface));
  switch (picture_source.kind) {
    case enrich::CardImage::Kind::Show:
      if (!picture(p, r, item, picture_source.path.string())) missing_image(p, r, palette);
      break;
    // Nothing is drawn yet: the plain background stands in until the picture is known.
    case enrich::CardImage::Kind::Pending:
      break;
    case enrich::CardImage::Kind::None:
      missing_image(p, r, palette);
      break;
  }
  // Only the item's own title makes a caption; unlike the other kinds, no derived title is used,
  // so an untitled image stays uncovered.
  if (item.title.empty()) return;
  QFont font = card_font(rem(board_style::kCaptionTextRem));
  const qreal line = QFontMetricsF(font).height();
  const qreal bar_pad = rem(board_style::kCaptionPadYRem);
  const QRectF bar(r.left(), r.bottom() - line - 2 * bar_pad, r.width(), line + 2 * bar_pad);
  p.fillRect(bar, black(0.45));
  const qreal side = rem(board_style::kCaptionPadXRem);
  draw_line(p, bar.adjusted(side, 0, -side, 0), qstr(item.title), font, Qt::white);
}

void CardPainter::bookmark_card(QPainter& p, const QRectF& r, const Item& item,
                                const enrich::CardImage& picture_source, const Palette& palette,
                                bool fetching) {
  // A url without a host gives an empty string; the rows keep their place and only the text is
  // absent.
  const QString host = qstr(url_host(item.url).value_or(""));
  const QFont title_font = card_font(rem(board_style::kLinkTitleTextRem), QFont::Medium);
  const QFont small = card_font(rem(board_style::kLinkHostTextRem));
  const qreal title_h = QFontMetricsF(title_font).height();
  // The host row is as high as the taller of its text and the link icon, so that neither is cut.
  const qreal small_h = std::max(QFontMetricsF(small).height(), qreal(board_style::kLinkIconSize));
  const qreal pad_y = rem(board_style::kLinkInfoPadYRem);
  const qreal line_gap = rem(board_style::kLinkLineGapRem);
  // The lower area is sized first, from the fonts, and the upper one gets the rest. With padding
  // 8, title 20, gap 4 and row 16 it takes 56: a 160 high card leaves 104 above, a 50 high one
  // leaves 0.
  const qreal lower_h = 2 * pad_y + title_h + line_gap + small_h;

  p.fillRect(r, palette.q(PaletteRole::RaisedSurface));
  const QRectF upper(r.left(), r.top(), r.width(), std::max(r.height() - lower_h, 0.0));
  p.fillRect(upper, palette.q(PaletteRole::AccentTint));
  // On a small card the lower area takes all the height; what the upper area holds stays in
  // it rather than running over the title.
  p.save();
  p.setClipRect(upper, Qt::IntersectClip);
  bool shown = false;
  if (item.asset && picture_source.kind == enrich::CardImage::Kind::Show) {
    // A failed load still counts as shown, so the missing-image icon is not joined by the globe
    // and host below.
    if (!picture(p, upper, item, picture_source.path.string())) missing_image(p, upper, palette);
    shown = true;
  }
  if (!shown) {
    const int globe = board_style::kLinkGlobeSize;
    const qreal globe_gap = rem(board_style::kLinkGlobeGapRem);
    const qreal block = globe + globe_gap + small_h;
    // Globe, gap and host are centred as one block, which may be taller than the upper area; the
    // clip set above cuts what sticks out.
    const qreal top = upper.center().y() - block / 2;
    draw_icon(p, fetching ? "loader" : "globe", QRectF(upper.left(), top, upper.width(), globe),
              globe, palette.q(PaletteRole::Accent));
    draw_line(p, QRectF(upper.left(), top + globe + globe_gap, upper.width(), small_h), host, small,
              palette.q(PaletteRole::SecondaryText), Qt::AlignHCenter);
  }
  p.restore();
  // When the upper area is empty this starts at the card's top and spans its full height, so the
  // title keeps its place and the host row may pass the bottom.
  const QRectF lower = QRectF(r.left(), upper.bottom(), r.width(), r.bottom() - upper.bottom())
                           .adjusted(rem(board_style::kLinkInfoPadXRem), pad_y,
                                     -rem(board_style::kLinkInfoPadXRem), -pad_y);
  draw_line(p, QRectF(lower.left(), lower.top(), lower.width(), title_h), qstr(shown_title(item)),
            title_font, palette.q(PaletteRole::Text));
  const qreal row_top = lower.top() + title_h + line_gap;
  const int link = board_style::kLinkIconSize;
  const qreal link_gap = rem(board_style::kLinkIconGapRem);
  draw_icon(p, "link", QRectF(lower.left(), row_top, link, small_h), link,
            palette.q(PaletteRole::SecondaryText));
  draw_line(
      p, QRectF(lower.left() + link + link_gap, row_top, lower.width() - link - link_gap, small_h),
      host, small, palette.q(PaletteRole::SecondaryText));
}

void CardPainter::document_card(QPainter& p, const QRectF& r, const Item& item,
                                const enrich::CardImage& picture_source, const Palette& palette) {
  p.fillRect(r, Qt::white);
  switch (picture_source.kind) {
    case enrich::CardImage::Kind::Show:
      if (!picture(p, r, item, picture_source.path.string())) missing_image(p, r, palette);
      break;
    case enrich::CardImage::Kind::Pending:
      break;
    case enrich::CardImage::Kind::None:
      // Without any picture source a document shows its kind's icon; missing_image is kept for a
      // picture that exists but fails to load.
      draw_icon(p, "file", r, board_style::kDocumentIconSize, palette.q(PaletteRole::FaintText));
      break;
  }
  QString badge = QStringLiteral("PDF");
  // The page count is added only when it is known and above zero; otherwise the badge is "PDF"
  // alone.
  if (item.asset && item.asset->pages > 0)
    badge += QStringLiteral(" · ") + qstr(plural(TextId::NPages, item.asset->pages));
  const QFont font = card_font(rem(board_style::kCaptionTextRem));
  const qreal line = QFontMetricsF(font).height();
  const qreal bar_pad = rem(board_style::kCaptionPadYRem);
  const QRectF bar(r.left(), r.bottom() - line - 2 * bar_pad, r.width(), line + 2 * bar_pad);
  p.fillRect(bar, black(0.6));
  const qreal side = rem(board_style::kCaptionPadXRem);
  const QRectF inner = bar.adjusted(side, 0, -side, 0);
  // The badge takes its width first, at most the whole bar, and the title gets what is left: 200
  // inside with a badge of 60 and a gap of 8 leaves 132. On a narrow card the title's width stops
  // at 0 instead of turning negative.
  const qreal badge_w = std::min(QFontMetricsF(font).horizontalAdvance(badge) + 1, inner.width());
  // The save confines the opacity to the badge; without the restore the title drawn next would be
  // faded too.
  p.save();
  p.setOpacity(0.8);
  draw_line(p, QRectF(inner.right() - badge_w, inner.top(), badge_w, inner.height()), badge, font,
            Qt::white);
  p.restore();
  draw_line(p,
            QRectF(inner.left(), inner.top(),
                   std::max(inner.width() - badge_w - rem(board_style::kBadgeGapRem), 0.0),
                   inner.height()),
            qstr(shown_title(item)), font, Qt::white);
}

void CardPainter::note_card(QPainter& p, const QRectF& r, const Item& item,
                            const Palette& palette) {
  p.fillRect(r, palette.q(PaletteRole::RaisedSurface));
  const board::NotePreview preview = board::note_preview(item);
  const qreal pad = rem(board_style::kNotePaddingRem);
  const QRectF inner = r.adjusted(pad, pad, -pad, -pad);
  qreal y = inner.top();
  const int icon = board_style::kNoteIconSize;
  draw_icon(p, "sticky-note", QRectF(inner.left(), y, icon, icon), icon,
            palette.q(PaletteRole::Accent));
  y += icon + rem(board_style::kNoteGapRem);
  // The title may be absent or present but empty; in both cases its gap is skipped too, and the
  // body starts right under the icon.
  if (preview.title && !preview.title->empty()) {
    const QFont title_font = card_font(rem(board_style::kNoteTitleTextRem), QFont::DemiBold);
    // The height that draw_wrapped returns moves y on, so the body starts below the lines the
    // title really took, not below a fixed two.
    y += draw_wrapped(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y),
                      qstr(*preview.title), title_font, palette.q(PaletteRole::Text), 2,
                      QFontMetricsF(title_font).height());
    y += rem(board_style::kNoteGapRem);
  }
  // A note that is empty as a whole shows a translated hint. The check after this therefore ends
  // the painting of a note that has something, such as a title, but no body text.
  const QString body = preview.empty_note ? ui_qtext(TextId::EmptyNote) : qstr(preview.body);
  if (body.isEmpty()) return;
  draw_wrapped(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), body,
               card_font(rem(board_style::kNoteBodyTextRem)), palette.q(PaletteRole::SecondaryText),
               board::note_body_lines(float(r.height())), board_style::kNoteBodyLine);
}

}  // namespace tessarine::app
