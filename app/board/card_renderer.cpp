/*
 * Paints whole cards, frame and content, and keeps the results as pixmaps so that scrolling and
 * panning mostly copy. key hashes what a card looks like, ensure finds or paints the pixmap for
 * that hash, and draw_card copies it to the view. When ensure refuses a card as too large, the
 * same paint function draws straight on the view. The prepare functions fill the cache ahead of
 * time, and a later draw finds their work only if it is given equal arguments.
 */
#include "board/card_renderer.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "board/board_style.hpp"
#include "enrich/image_lru.hpp"
#include "i18n/current_language.hpp"
#include "theme/kit_theme.hpp"

namespace tessarine::app {

namespace {

// The bounds of the kept card pictures, whatever the view (the cache's cost is in kilobytes):
// a small window still keeps enough for quick scrolling, and a view on a large screen at a high
// pixel ratio no more than before the bound followed the view.
constexpr qint64 kMinCacheKilobytes = 16 * 1024;
constexpr qint64 kMaxCacheKilobytes = 96 * 1024;

// Each value is mixed with the state so far, so order counts: the same values added in another
// order give another hash. std::hash promises equal results only within one run of the program, so
// the hash must not be stored.
struct Hasher {
  quint64 h = 1469598103934665603ull;
  void add(quint64 v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
  void add_text(std::string_view s) { add(quint64(std::hash<std::string_view>{}(s))); }
  void add_real(double v) { add(quint64(std::hash<double>{}(v))); }
};

// Draws a cached card. Only the bands holding the rounded corners need blending; the rest of
// the card is opaque and is copied, which is several times faster than blending it.
void draw_card(QPainter& p, const QPoint& at, const QPixmap& pm, qreal radius) {
  const qreal dpr = pm.devicePixelRatio();
  const int w = int(std::lround(pm.width() / dpr));
  const int h = int(std::lround(pm.height() / dpr));
  // Radius 10 gives bands of 11. A card up to 23 high is blended whole; one 100 high has 78 rows
  // copied between its two bands.
  const int band = int(std::ceil(radius)) + 1;
  if (h <= 2 * band + 1) {
    p.drawPixmap(at, pm);
    return;
  }
  // Takes logical rows and returns pixmap pixels: row 11 at a ratio of 2 starts at pixel 22. The
  // width is already in pixels.
  auto source = [&](int y, int height) { return QRectF(0, y * dpr, pm.width(), height * dpr); };
  p.drawPixmap(QRectF(at.x(), at.y(), w, band), pm, source(0, band));
  p.drawPixmap(QRectF(at.x(), at.y() + h - band, w, band), pm, source(h - band, band));
  // The painter is the caller's, so its mode is remembered and put back after the copy.
  const QPainter::CompositionMode mode = p.compositionMode();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawPixmap(QRectF(at.x(), at.y() + band, w, h - 2 * band), pm, source(band, h - 2 * band));
  p.setCompositionMode(mode);
}

}  // namespace

// At least one screen is kept whatever is passed. Until fit_to_view is called the cache works with
// the lower bound.
CardRenderer::CardRenderer(ImageLru& images, int screens_kept)
    : images_(images), painter_(images), screens_kept_(std::max(1, screens_kept)) {
  cache_.setMaxCost(int(kMinCacheKilobytes));
}

void CardRenderer::fit_to_view(QSize view, qreal dpr) {
  // Four bytes per pixel, in kilobytes: 1920 x 1080 at a ratio of 1 takes 8100. Two such screens,
  // 16200, are raised to the minimum of 16384; four at a ratio of 2, 129600, are cut to 98304.
  // Lowering the bound makes QCache drop entries at once.
  const qint64 screen =
      qint64(std::ceil(view.width() * dpr)) * qint64(std::ceil(view.height() * dpr)) * 4 / 1024;
  const qint64 kept = std::clamp(screen * screens_kept_, kMinCacheKilobytes, kMaxCacheKilobytes);
  if (kept != cache_.maxCost()) cache_.setMaxCost(int(kept));
}

// Whatever changes a card's pixels has to be added here, or an outdated pixmap is shown. The
// position is left out on purpose, so that a moved card still matches. The call is not passive: it
// also asks images_ for the picture.
CardRenderer::Key CardRenderer::key(Frame frame, const QRect& rect, qreal radius, const Item& item,
                                    const enrich::CardImage& picture, const CardLook& look,
                                    bool fetching, bool show_tags, qreal dpr) {
  Key out;
  Hasher h;
  h.add(quint64(frame));
  // The shift binds before the |, so the width fills the upper 32 bits and the height the lower
  // ones; 300 x 200 and 200 x 300 differ.
  h.add(quint64(rect.width()) << 32 | quint64(rect.height()));
  h.add_real(radius);
  h.add_real(dpr);
  h.add(quint64(kit_theme().mode));
  h.add(quint64(current_language()));
  h.add_text(std::string_view(reinterpret_cast<const char*>(item.id.bytes.data()), 16));
  h.add(quint64(item.kind));
  h.add_text(item.title);
  h.add_text(item.text);
  h.add_text(item.url);
  if (item.asset) {
    h.add_text(item.asset->file.str());
    h.add(quint64(item.asset->pages));
  }
  h.add(quint64(picture.kind));
  const bool draws_picture = picture.kind == enrich::CardImage::Kind::Show &&
                             (item.kind != ItemKind::Bookmark || item.asset.has_value()) &&
                             item.kind != ItemKind::Note;
  if (draws_picture) {
    h.add_text(picture.path.native());
    const int side = int(std::ceil(std::max(rect.width(), rect.height()) * dpr));
    auto state = images_.load(QString::fromStdString(picture.path.string()), side);
    out.loading = !state;
    // Loading, failed and loaded each hash differently, so when the picture arrives the key
    // changes and the card is painted anew instead of reusing the one with a bare background.
    h.add(quint64(!state ? 1 : (*state ? 2 + state->value().cacheKey() : 3)));
  }
  // One bit per flag: selected and hovered with tags gives 2 + 4 + 8 = 14.
  h.add(quint64(fetching) | quint64(look.selected) << 1 | quint64(look.hovered) << 2 |
        quint64(show_tags) << 3);
  // The grid frame draws the dots in every case, the canvas frame only with show_tags; without
  // them a change of tag colours leaves the cached card valid.
  if (show_tags || frame == Frame::Grid) {
    for (const QColor& c : look.tag_colors) h.add(quint64(c.rgba()));
  }
  out.hash = h.h;
  return out;
}

template <typename Paint>
const QPixmap* CardRenderer::ensure(qreal dpr, QSize size, quint64 key, Paint&& paint) {
  // The pixmap belongs to the cache. The pointer holds only until the next insert or change of the
  // bound, so callers use it at once and do not keep it.
  if (QPixmap* cached = cache_.object(key)) return cached;
  // Cards far larger than the screen (deep zoom) are painted directly, clipped by the view; one
  // a little larger is kept, so that panning over it copies it, though it pushes others out.
  const qint64 kilobytes = qint64(size.width() * dpr) * qint64(size.height() * dpr) * 4 / 1024;
  // With a bound of 16384 the limit is 5461: a 1200 x 1000 card at a ratio of 1 (4687) is kept,
  // one of 1400 x 1000 (5468) is not. The limit also protects the return below, since QCache
  // deletes at once an object that costs more than its whole bound.
  if (kilobytes > cache_.maxCost() / 3) return nullptr;
  auto* pm = new QPixmap(size * dpr);
  pm->setDevicePixelRatio(dpr);
  // A new pixmap's content is undefined; the corners outside the rounded shape have to be
  // transparent for the blending in draw_card.
  pm->fill(Qt::transparent);
  {
    // The inner block ends this painter before the pixmap is handed to the cache, because a
    // painter must not outlive its device.
    QPainter cp(pm);
    cp.setRenderHint(QPainter::Antialiasing);
    cp.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(cp, QRectF(0, 0, size.width(), size.height()));
  }
  // A 10 x 10 pixmap would round down to 0 and not count towards the bound, so the cost is at
  // least 1.
  const int cost = std::max(1, int(qint64(pm->width()) * pm->height() * 4 / 1024));
  cache_.insert(key, pm, cost);
  return pm;
}

void CardRenderer::paint_grid(QPainter& cp, const QRectF& r, const Item& item,
                              const enrich::CardImage& picture, const CardLook& look,
                              bool fetching) {
  const Palette pal = palette();
  begin_card(cp, r, board_style::kGridCardRadius, pal);
  painter_.paint(cp, r, item, picture, pal, fetching);
  end_card(cp);
  // The drop mark is off here because it is not part of the key; grid_card draws it over the
  // finished card, so dragging across cards does not repaint them.
  paint_grid_frame(cp, painter_, r, look, pal, false);
}

void CardRenderer::paint_canvas(QPainter& cp, const QRectF& r, qreal radius, const Item& item,
                                const enrich::CardImage& picture, const CardLook& look,
                                bool fetching, bool show_tags) {
  const Palette pal = palette();
  begin_card(cp, r, radius, pal);
  painter_.paint(cp, r, item, picture, pal, fetching);
  end_card(cp);
  paint_canvas_frame(cp, r, radius, look, pal, show_tags);
}

void CardRenderer::grid_card(QPainter& p, const QRect& rect, const Item& item,
                             const enrich::CardImage& picture, const CardLook& look, bool fetching,
                             bool drop_mark) {
  const qreal dpr = p.device()->devicePixelRatioF();
  // The shadow reaches beyond the card's rect and so cannot be in the pixmap; it goes on the view
  // first, under the card.
  if (look.selected) paint_card_shadow(p, rect, board_style::kGridCardRadius);
  const Key k = key(Frame::Grid, rect, board_style::kGridCardRadius, item, picture, look, fetching,
                    true, dpr);
  auto paint = [&](QPainter& cp, const QRectF& r) {
    paint_grid(cp, r, item, picture, look, fetching);
  };
  if (const QPixmap* pm = ensure(dpr, rect.size(), k.hash, paint)) {
    draw_card(p, rect.topLeft(), *pm, board_style::kGridCardRadius);
  } else {
    // Too large to keep: the same function paints directly, with the origin moved so that the card
    // starts at 0, 0 as it does in a pixmap.
    p.save();
    p.translate(rect.topLeft());
    paint(p, QRectF(0, 0, rect.width(), rect.height()));
    p.restore();
  }
  if (drop_mark) paint_drop_mark(p, rect, board_style::kGridCardRadius, palette());
}

void CardRenderer::canvas_card(QPainter& p, const QRect& rect, qreal radius, const Item& item,
                               const enrich::CardImage& picture, const CardLook& look,
                               bool fetching, bool show_tags) {
  const qreal dpr = p.device()->devicePixelRatioF();
  const Key k = key(Frame::Canvas, rect, radius, item, picture, look, fetching, show_tags, dpr);
  auto paint = [&](QPainter& cp, const QRectF& r) {
    paint_canvas(cp, r, radius, item, picture, look, fetching, show_tags);
  };
  if (const QPixmap* pm = ensure(dpr, rect.size(), k.hash, paint)) {
    draw_card(p, rect.topLeft(), *pm, radius);
  } else {
    p.save();
    p.translate(rect.topLeft());
    paint(p, QRectF(0, 0, rect.width(), rect.height()));
    p.restore();
  }
}

void CardRenderer::prepare_grid_card(qreal dpr, const QRect& rect, const Item& item,
                                     const enrich::CardImage& picture, const CardLook& look,
                                     bool fetching) {
  const Key k = key(Frame::Grid, rect, board_style::kGridCardRadius, item, picture, look, fetching,
                    true, dpr);
  // A card whose picture is still loading would be stored under a key that goes out of use when
  // the picture arrives. key has already requested the picture, so a later call can do the work.
  if (k.loading) return;
  ensure(dpr, rect.size(), k.hash,
         [&](QPainter& cp, const QRectF& r) { paint_grid(cp, r, item, picture, look, fetching); });
}

void CardRenderer::prepare_canvas_card(qreal dpr, const QRect& rect, qreal radius, const Item& item,
                                       const enrich::CardImage& picture, const CardLook& look,
                                       bool fetching, bool show_tags) {
  // The radius and show_tags are part of the key, so they have to equal what canvas_card will be
  // given, or the prepared pixmap is never found.
  const Key k = key(Frame::Canvas, rect, radius, item, picture, look, fetching, show_tags, dpr);
  if (k.loading) return;
  ensure(dpr, rect.size(), k.hash, [&](QPainter& cp, const QRectF& r) {
    paint_canvas(cp, r, radius, item, picture, look, fetching, show_tags);
  });
}

}  // namespace tessarine::app
