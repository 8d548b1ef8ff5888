/*
 * Paints a scrolling page of board cards grouped in sections, and turns clicks, menu entries and
 * drops on them into calls on the intents. A new revision or search text makes sync() or the next
 * paint rebuild the sections, and relayout() then computes the geometry that painting and hit
 * testing share. Cards at rest come from a pixmap cache, which has to be emptied when their
 * content, size or colours change. Painting gathers the previews it needs, reports them in one
 * batch, and starts a timer that draws neighbouring cards ahead.
 */
#include "home/boards_home.hpp"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>
#include <utility>

#include "assets/icon_assets.hpp"
#include "dialogs/dialog_parts.hpp"
#include "enrich/image_lru.hpp"
#include "home/home_empty_state.hpp"
#include "home/home_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/kit_theme.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"
#include "ui/text_drawing.hpp"

namespace tessarine::app {

namespace {

QString section_title(home::HomeSectionKind kind) {
  switch (kind) {
    case home::HomeSectionKind::Starred:
      return ui_qtext(TextId::Starred);
    case home::HomeSectionKind::All:
      return ui_qtext(TextId::AllBoards);
    case home::HomeSectionKind::Matching:
      return ui_qtext(TextId::Matching);
  }
  return {};
}

// The section is part of the id so that one board shown in two sections gets two ids. Section
// "Starred" and part "star" give "Starred-star-" followed by the board's id. The title is
// translated text, so ids change with the language.
std::string element_id(const QString& section, const char* part, const Id& board) {
  return section.toStdString() + "-" + part + "-" + board.str();
}

QRectF qrect(const Bounds& b) { return QRectF(b.x, b.y, b.width, b.height); }

// Scales the alpha the colour already has instead of replacing it: a factor of 0.5 turns 0.8 into
// 0.4.
QColor with_alpha(QColor c, qreal factor) {
  c.setAlphaF(c.alphaF() * factor);
  return c;
}

}  // namespace

BoardsHome::BoardsHome(const HomeSource& source, HomeIntents& intents, QWidget* parent)
    : QAbstractScrollArea(parent), src_(source), intents_(intents) {
  setObjectName(QStringLiteral("boards-home"));
  setFrameShape(QFrame::NoFrame);
  setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(40);
  empty_ = new HomeEmptyState(intents, this);
  empty_->hide();
  // A picture that finishes loading repaints the page; cards drawn without it were not cached, so
  // they are drawn anew then.
  connect(&source.image_lru(), &ImageLru::loaded, viewport(), qOverload<>(&QWidget::update));
  prefetch_timer_.setSingleShot(true);
  // A zero interval fires when the event loop has dealt with what is waiting, which keeps drawing
  // ahead behind input.
  prefetch_timer_.setInterval(0);
  connect(&prefetch_timer_, &QTimer::timeout, this, &BoardsHome::prefetch);
  sync();
}

void BoardsHome::sync() {
  // A hidden page does no work; showEvent() calls sync() again and catches up with whatever
  // changed meanwhile.
  if (!isVisible()) return;
  if (src_.revision() != synced_revision_ || src_.search_text() != synced_search_) {
    rebuild();
  } else {
    // The language or the appearance may have changed: titles and colours are read again.
    for (Section& s : sections_) s.title = section_title(s.kind);
    // Language and mode packed into one number: language 3 with mode 1 gives 7. The cached pixmaps
    // hold translated text and theme colours, so a different number empties the cache.
    const int look = static_cast<int>(current_language()) * 2 + static_cast<int>(kit_theme().mode);
    if (look != cached_look_) cards_.clear();
    cached_look_ = look;
    if (!empty_->isHidden()) empty_->show_for(!synced_search_.empty());
  }
  viewport()->update();
}

void BoardsHome::rebuild() {
  // Both values are noted so that the comparisons in sync() and paintEvent() find nothing to do
  // until the source changes again.
  synced_revision_ = src_.revision();
  synced_search_ = src_.search_text();
  sections_.clear();
  for (home::HomeSection& hs : home::home_sections(src_.library(), src_.search_text())) {
    Section section{hs.kind, section_title(hs.kind), {}};
    section.cards.reserve(hs.boards.size());
    for (const Board* board : hs.boards) {
      home::BoardCardFacts facts = src_.board_card(board->id);
      section.cards.push_back(Card{*board, facts.live_items, std::move(facts.preview)});
    }
    sections_.push_back(std::move(section));
  }
  // These hold section and card positions in the old list, which could now name another board or
  // none.
  hover_.reset();
  pressed_.reset();
  drop_target_.reset();
  cards_.clear();
  const bool empty = sections_.empty();
  empty_->setVisible(empty);
  if (empty) empty_->show_for(!synced_search_.empty());
  // layout_ has to be computed from the new sections before anything is painted, because
  // paintEvent() uses the same index for both.
  relayout();
}

void BoardsHome::relayout() {
  std::vector<size_t> counts;
  for (const Section& s : sections_) counts.push_back(s.cards.size());
  home::HomeMetrics metrics;
  metrics.rem = static_cast<float>(rem(1));
  layout_ = home::HomeLayout(static_cast<float>(width()), counts, metrics);
  // The cache key does not contain the card's size, so pixmaps drawn for the former layout must
  // go.
  cards_.clear();
  // Rounded up so that the last fraction of a pixel can be reached: a page of 1500.2 in a viewport
  // of 600 gives 1501 - 600 = 901. A page shorter than the viewport gives 0.
  const int range =
      std::max(0, static_cast<int>(std::ceil(layout_.total_height())) - viewport()->height());
  verticalScrollBar()->setRange(0, range);
  verticalScrollBar()->setPageStep(viewport()->height());
  empty_->setGeometry(rect());
}

void BoardsHome::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void BoardsHome::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  sync();
}

void BoardsHome::scrollContentsBy(int, int) {
  // Another card may now lie under the resting pointer; the next mouse move finds the hover again.
  hover_.reset();
  viewport()->update();
}

float BoardsHome::scroll_top() const { return static_cast<float>(verticalScrollBar()->value()); }

std::optional<BoardsHome::Target> BoardsHome::target_at(QPointF point) const {
  // The layout is in page coordinates, so the scroll offset is added: y = 50 in the viewport with
  // the page scrolled by 300 is y = 350 on the page.
  const Point page{static_cast<float>(point.x()), static_cast<float>(point.y()) + scroll_top()};
  auto hit = layout_.card_at(page);
  if (!hit) return std::nullopt;
  const Bounds card = layout_.card_rect(hit->section, hit->index);
  return Target{hit->section, hit->index, layout_.star_rect(card).contains(page)};
}

const BoardsHome::Card* BoardsHome::card_of(const std::optional<Target>& t) const {
  // Null for no target or for a position outside the current sections. The pointer refers into
  // sections_ and must not be kept across a rebuild.
  if (!t || t->section >= sections_.size() || t->index >= sections_[t->section].cards.size())
    return nullptr;
  return &sections_[t->section].cards[t->index];
}

std::optional<QRectF> BoardsHome::rect_of(const std::string& element_id) const {
  // Searches what the last paint recorded, in viewport coordinates. Cards that were scrolled out
  // of view then are not found.
  for (const Painted& p : painted_) {
    if (p.id == element_id) return p.rect;
  }
  return std::nullopt;
}

// ---- painting ----

void BoardsHome::paintEvent(QPaintEvent* event) {
  // The source may have changed without a sync() before this paint. Rebuilding here keeps cards,
  // layout and source in step before any index is used.
  if (src_.revision() != synced_revision_ || src_.search_text() != synced_search_) rebuild();
  QPainter p(viewport());
  const Palette pal = tessarine::app::palette();
  p.fillRect(event->rect(), pal.q(PaletteRole::WindowBackground));
  painted_.clear();
  if (sections_.empty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  const float top = scroll_top();
  const float bottom = top + static_cast<float>(viewport()->height());
  // From here on drawing uses page coordinates, as the layout does.
  p.translate(0, -top);
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    const home::SectionBox& box = layout_.sections()[s];
    // The heading occupies the room from heading_y down to grid_y and is skipped when that lies
    // wholly outside the view.
    if (box.heading_y < bottom && box.grid_y > top) paint_heading(p, section, box.heading_y);
    auto [from, to] = layout_.visible_cards(s, top, bottom);
    for (size_t i = from; i < to; ++i) {
      const Card& card = section.cards[i];
      const QRectF r = qrect(layout_.card_rect(s, i));
      const bool hovered = hover_ && hover_->section == s && hover_->index == i;
      const bool dropping = drop_target_ && drop_target_->section == s && drop_target_->index == i;
      paint_card(p, section, card, r, hovered, dropping);
      // Moved back by the scroll offset, because rect_of() answers in viewport coordinates.
      painted_.push_back(
          {element_id(section.title, "board", card.board.id), r.translated(0, -top)});
      painted_.push_back({element_id(section.title, "star", card.board.id),
                          qrect(layout_.star_rect(layout_.card_rect(s, i))).translated(0, -top)});
    }
  }
  // Asked once after all cards are painted, so that one paint makes one request rather than one
  // for each card.
  ask_for_pictures();
  prefetch_timer_.start();
}

void BoardsHome::paint_heading(QPainter& p, const Section& section, float y) {
  const Palette pal = tessarine::app::palette();
  const qreal x = layout_.metrics().padding_x;
  const qreal h = layout_.metrics().heading_height;
  const qreal max_width =
      std::min<qreal>(home_style::kHeadingMaxWidth, viewport()->width() - 2 * x);
  QFont title_font = card_font(home_style::kHeadingTitleSize, QFont::DemiBold);
  const QString count = qstr(plural(TextId::NBoards, section.cards.size()));
  QFont count_font = card_font(home_style::kHeadingCountSize);
  const qreal count_width = QFontMetricsF(count_font).horizontalAdvance(count) + 1;
  const qreal gap = rem(home_style::kHeadingGapRem);
  // The count keeps its full width and the title gives way: with 300 available, a count of 50 and
  // a gap of 10, the title gets at most 240. On a very narrow page this may fall below zero, hence
  // the max when drawing.
  const qreal title_width = std::min(QFontMetricsF(title_font).horizontalAdvance(section.title) + 1,
                                     max_width - count_width - gap);
  draw_line(p, QRectF(x, y, std::max<qreal>(0, title_width), h), section.title, title_font,
            pal.q(PaletteRole::Text));
  // The two lines share their bottom, as the page heading's do.
  const qreal count_line = home_style::kHeadingCountLine;
  draw_line(p,
            QRectF(x + title_width + gap, y + h - count_line - home_style::kHeadingCountDrop,
                   count_width, count_line),
            count, count_font, pal.q(PaletteRole::SecondaryText));
}

void BoardsHome::paint_card(QPainter& p, const Section& section, const Card& card, const QRectF& r,
                            bool hovered, bool drop_target) {
  // Hovered and targeted cards are drawn straight onto the page: the cache holds only the resting
  // look, and the hover shadow reaches below the card's rectangle, where a pixmap of the card's
  // size would cut it off.
  if (hovered || drop_target) {
    (void)draw_card(p, card, picture_of(card), r, hovered, drop_target);
    return;
  }
  QPixmap pixmap = card_pixmap(section, card, r.size());
  p.drawPixmap(r.topLeft(), pixmap);
}

QPixmap BoardsHome::card_pixmap(const Section& section, const Card& card, QSizeF size) {
  // Called before the cache is searched, so the preview is reported as wanted even when the card's
  // pixmap is already there.
  const enrich::CardImage picture = picture_of(card);
  // A card at rest is drawn once and copied while the page scrolls; its picture's state is part
  // of the key, so that a thumbnail that arrives is drawn.
  const QString key = section.title + QLatin1Char('/') +
                      QString::fromStdString(card.board.id.str()) + QLatin1Char('/') +
                      QString::number(static_cast<int>(picture.kind)) +
                      QString::fromStdString(picture.path.string());
  if (const QPixmap* cached = cards_.find(key)) return *cached;
  const qreal dpr = viewport()->devicePixelRatioF();
  // Sized in device pixels: a card of 220 by 180 at a ratio of 2 gets 440 by 360. With the ratio
  // set on the pixmap, the painter still works in the card's own units.
  QPixmap pixmap((size * dpr).toSize());
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter cp(&pixmap);
  cp.setRenderHint(QPainter::Antialiasing);
  const bool complete = draw_card(cp, card, picture, QRectF(QPointF(0, 0), size), false, false);
  cp.end();
  // A picture still loading is drawn again once it is there.
  if (complete) cards_.insert(key, pixmap);
  return pixmap;
}

void BoardsHome::prefetch() {
  // The cards of a screen above and below the view, drawn while the user is not scrolling, a
  // few at a time so that input is never held up.
  const float top = scroll_top();
  const float height = static_cast<float>(viewport()->height());
  int budget = 6;
  // The screen below comes first, then the one above. With top = 800 and height = 600 these are
  // 1400 to 2000 and 200 to 800.
  for (auto [from, to] :
       {std::pair{top + height, top + 2 * height}, std::pair{top - height, top}}) {
    for (size_t s = 0; s < sections_.size(); ++s) {
      auto [first, last] = layout_.visible_cards(s, from, to);
      for (size_t i = first; i < last; ++i) {
        const Bounds r = layout_.card_rect(s, i);
        const size_t before = cards_.size();
        (void)card_pixmap(sections_[s], sections_[s].cards[i], QSizeF(r.width, r.height));
        // Only a drawing that made the cache grow is counted, so cards already cached use up none
        // of the budget. When it is spent, the timer is started again and a later run continues
        // past the cards that are cached by then.
        if (cards_.size() != before && --budget == 0) {
          ask_for_pictures();
          prefetch_timer_.start();
          return;
        }
      }
    }
  }
  ask_for_pictures();
}

enrich::CardImage BoardsHome::picture_of(const Card& card) {
  if (!card.preview) return enrich::CardImage::none();
  // Noting the preview is a side effect that callers rely on; the ids stay in the list until
  // ask_for_pictures() sends them.
  pictures_wanted_.push_back(card.preview->id);
  return src_.card_image(*card.preview);
}

void BoardsHome::ask_for_pictures() {
  if (pictures_wanted_.empty()) return;
  // The list is emptied before the call, so ids noted while the intent runs are kept for the next
  // batch.
  intents_.pictures_wanted(std::exchange(pictures_wanted_, {}));
}

// Returns false while the card's picture is still loading, which tells card_pixmap() not to keep
// the drawing.
bool BoardsHome::draw_card(QPainter& p, const Card& card, const enrich::CardImage& picture,
                           const QRectF& r, bool hovered, bool drop_target) {
  const Palette pal = tessarine::app::palette();
  if (hovered && !drop_target) {
    // Two soft shadows below the card: one wide and low, one close.
    for (int i = 0; i < home_style::kHoverShadowLayers; ++i) {
      // Each layer is nearly transparent, and layer i reaches i further out than the first. The
      // shadow is darkest where the layers overlap and fades towards its edge.
      QColor shade(0, 0, 0, 6);
      p.setPen(Qt::NoPen);
      p.setBrush(shade);
      const int inset = home_style::kHoverShadowInset;
      p.drawRoundedRect(
          r.adjusted(-i + inset, home_style::kHoverShadowDrop - i + inset, i - inset, i + 1),
          home_style::kCardRadius + i, home_style::kCardRadius + i);
    }
  }
  QColor background = pal.q(PaletteRole::RaisedSurface);
  QColor border = with_alpha(pal.q(PaletteRole::Border), 0.5);
  // Being a drop target wins over hovering, here as well as for the shadow above.
  if (drop_target) {
    background = pal.q(PaletteRole::AccentTint);
    border = pal.q(PaletteRole::Accent);
  } else if (hovered) {
    background = pal.q(PaletteRole::SecondSurface);
  }
  p.setPen(QPen(border, 1));
  p.setBrush(background);
  // Moved in by half a pixel so that the border, one wide and centred on its path, stays inside
  // the card's rectangle.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), home_style::kCardRadius,
                    home_style::kCardRadius);

  const Bounds card_bounds{static_cast<float>(r.x()), static_cast<float>(r.y()),
                           static_cast<float>(r.width()), static_cast<float>(r.height())};
  const bool complete = paint_picture(p, card, picture, qrect(layout_.picture_rect(card_bounds)));

  // The info row: title line and count line on the left, the star at the right.
  const QRectF star = qrect(layout_.star_rect(card_bounds));
  const qreal inset = home_style::kInfoInset + rem(home_style::kInfoInsetRem);
  const qreal title_line = home_style::kCardTitleLine;
  const qreal count_line = home_style::kCardCountLine;
  const qreal text_left = r.left() + inset;
  const qreal text_right = star.left() - rem(home_style::kStarGapRem);
  // The text is placed from the bottom up: the count line sits on the inset, and the title line a
  // gap above it.
  const qreal count_top = r.bottom() - inset - count_line;
  const qreal title_top = count_top - rem(home_style::kCardLineGapRem) - title_line;
  QFont title_font = card_font(home_style::kCardTitleSize, QFont::Medium);
  qreal title_left = text_left;
  // Without a preview the emoji already stands large in the picture's place, so it goes before the
  // title only when there is one.
  if (card.board.emoji && !card.board.emoji->empty() && card.preview) {
    const QString emoji = qstr(*card.board.emoji);
    const qreal w = std::min(QFontMetricsF(title_font).horizontalAdvance(emoji) + 1,
                             std::max<qreal>(0, text_right - title_left));
    draw_line(p, QRectF(title_left, title_top, w, title_line), emoji, title_font,
              pal.q(PaletteRole::Text));
    title_left += w + rem(home_style::kEmojiGapRem);
  }
  draw_line(p,
            QRectF(title_left, title_top, std::max<qreal>(0, text_right - title_left), title_line),
            qstr(card.board.title), title_font, pal.q(PaletteRole::Text));
  draw_line(p, QRectF(text_left, count_top, std::max<qreal>(0, text_right - text_left), count_line),
            qstr(plural(TextId::NItems, card.live_items)),
            card_font(rem(home_style::kCardCountTextRem)), pal.q(PaletteRole::SecondaryText));

  const QColor star_colour =
      card.board.favorite ? pal.q(PaletteRole::Highlight) : pal.q(PaletteRole::FaintText);
  const int icon_size = home_style::kStarIconSize;
  p.drawPixmap(QPointF(star.center().x() - icon_size / 2.0, star.center().y() - icon_size / 2.0),
               icon_pixmap("star", icon_size, star_colour));
  return complete;
}

bool BoardsHome::paint_picture(QPainter& p, const Card& card, const enrich::CardImage& picture,
                               const QRectF& frame) {
  const Palette pal = tessarine::app::palette();
  QPainterPath clip;
  clip.addRoundedRect(frame, home_style::kPictureRadius, home_style::kPictureRadius);
  // The clip, font and pen set below must not reach the rest of the card, so they are undone by
  // restore() at the end.
  p.save();
  p.setClipPath(clip, Qt::IntersectClip);
  p.fillRect(frame, pal.q(PaletteRole::SecondSurface));
  bool drawn = false;
  // A pending thumbnail counts as complete and may be cached: the picture's kind is in the cache
  // key, so the card is drawn anew when the kind changes.
  bool complete = true;
  if (picture.kind == enrich::CardImage::Kind::Show) {
    const qreal dpr = p.device()->devicePixelRatioF();
    // The longer side in device pixels: a frame of 200 by 120 at a ratio of 2 asks for 400.
    const int side = static_cast<int>(std::ceil(std::max(frame.width(), frame.height()) * dpr));
    auto loaded = src_.image_lru().load(QString::fromStdString(picture.path.string()), side);
    if (!loaded) {
      drawn = true;  // loading: the frame's background shows meanwhile
      complete = false;
    } else if (*loaded && !loaded->value().isNull()) {
      const QImage& image = loaded->value();
      // Fills the frame and crops the middle of the image. For a frame of 200 by 100 and an image
      // of 400 by 400 the scale is max(0.5, 0.25) = 0.5, so a part of 400 by 200 is shown,
      // starting 100 below the image's top.
      const qreal scale = std::max(frame.width() / image.width(), frame.height() / image.height());
      const QSizeF shown(frame.width() / scale, frame.height() / scale);
      p.drawImage(frame, image,
                  QRectF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2,
                         shown.width(), shown.height()));
      drawn = true;
    }
  } else if (picture.kind == enrich::CardImage::Kind::Pending) {
    drawn = true;  // the thumbnail is being made: only the frame's background
  }
  // Reached with nothing drawn when there is no picture to show, and also when loading failed or
  // gave a null image.
  if (!drawn) {
    if (card.board.emoji && !card.board.emoji->empty()) {
      QFont font = card_font(home_style::kPlaceholderEmojiSize);
      p.setFont(font);
      p.setPen(pal.q(PaletteRole::Text));
      p.drawText(frame, Qt::AlignCenter, qstr(*card.board.emoji));
    } else {
      const char* name = card.live_items > 0 ? "sticky-note" : "images";
      const int side = home_style::kPlaceholderIconSize;
      p.drawPixmap(QPointF(frame.center().x() - side / 2, frame.center().y() - side / 2),
                   icon_pixmap(name, side, pal.q(PaletteRole::FaintText)));
    }
  }
  p.restore();
  return complete;
}

QPixmap BoardsHome::icon_pixmap(const char* name, int size, const QColor& color) {
  const qreal dpr = viewport()->devicePixelRatioF();
  // Colour and pixel ratio belong to the key, so a change of theme or a move to another screen
  // cannot bring back an icon drawn for the former one.
  const QString key =
      QStringLiteral("%1/%2/%3/%4").arg(QLatin1String(name)).arg(size).arg(color.rgba()).arg(dpr);
  auto it = icons_.find(key);
  if (it != icons_.end()) return *it;
  QPixmap pixmap = render_svg(icon(name), QSize(size, size), color, dpr);
  icons_.insert(key, pixmap);
  return pixmap;
}

// ---- pointer ----

void BoardsHome::set_hover(std::optional<Target> hover) {
  // Mouse moves arrive in great number; the page is repainted only when the target under the
  // pointer changes.
  if (hover == hover_) return;
  hover_ = hover;
  viewport()->setCursor(hover ? Qt::PointingHandCursor : Qt::ArrowCursor);
  viewport()->update();
}

bool BoardsHome::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    auto target = target_at(help->pos());
    // Only the star has a tooltip; elsewhere on the page one still showing is hidden.
    if (const Card* card = card_of(target); card && target->star) {
      QToolTip::showText(help->globalPos(),
                         ui_qtext(card->board.favorite ? TextId::Unstar : TextId::Star),
                         viewport());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void BoardsHome::mouseMoveEvent(QMouseEvent* event) { set_hover(target_at(event->position())); }

void BoardsHome::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  set_hover(std::nullopt);
}

void BoardsHome::mousePressEvent(QMouseEvent* event) {
  // Any press forgets the earlier one, so pressing another button while the left one is held
  // cancels the click.
  pressed_.reset();
  if (event->button() != Qt::LeftButton) return;
  pressed_ = target_at(event->position());
}

void BoardsHome::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  auto released = target_at(event->position());
  auto pressed = pressed_;
  pressed_.reset();
  const Card* card = card_of(released);
  // A click counts only when it ends on the target where it began; dragging off to another card
  // does nothing.
  if (!card || !(pressed == released)) return;
  // Copied because the intent may change the library and cause a rebuild, after which `card` would
  // point at freed memory.
  const Id board = card->board.id;
  // The star's click stays with the star: the board is not opened.
  if (released->star) {
    intents_.toggle_star(board);
  } else {
    intents_.open_board(board);
  }
}

void BoardsHome::contextMenuEvent(QContextMenuEvent* event) {
  auto target = target_at(event->pos());
  const Card* card = card_of(target);
  if (!card) return;
  open_card_menu(
      card->board.id, card->board.favorite,
      QString::fromStdString(element_id(sections_[target->section].title, "board", card->board.id)),
      event->globalPos());
}

void BoardsHome::open_card_menu(const Id& board, bool favourite, const QString& element,
                                QPoint global) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("context-menu-") + element);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu lives no longer than the home, and so do the intents its entries tell.
  HomeIntents* intents = &intents_;
  // Each entry calls one intent with the board's id. The id is captured by value, since popup()
  // returns at once and the entry is triggered after this function has ended.
  auto add = [&](TextId text, void (HomeIntents::*intent)(const Id&)) {
    QAction* entry = menu->addAction(ui_qtext(text));
    connect(entry, &QAction::triggered, menu,
            [intents, intent, board] { (intents->*intent)(board); });
  };
  add(TextId::Open, &HomeIntents::open_board);
  add(TextId::RenameButton, &HomeIntents::rename_board);
  add(TextId::SetEmoji, &HomeIntents::choose_board_emoji);
  add(favourite ? TextId::Unstar : TextId::Star, &HomeIntents::toggle_star);
  menu->addSeparator();
  add(TextId::ExportButton, &HomeIntents::export_board);
  menu->addSeparator();
  add(TextId::MoveToTrash, &HomeIntents::trash_board);
  menu->popup(global);
}

// ---- drops ----

void BoardsHome::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  incoming_.leave();
  // The welcome (or no-match) state in place of the cards takes no drop.
  if (sections_.empty()) return;
  // Drags of the app's own items are left out here; they are handled by item_drag_over() and
  // item_dropped(). A drag that is not accepted brings no move events.
  if (!mime || is_item_drag(mime) || !incoming_.enter(*mime)) return;
  event->acceptProposedAction();
  auto target = target_at(event->position());
  // A drop concerns the whole card, so the star flag is set to false; otherwise crossing the star
  // would look like a change of target.
  drop_target_ =
      target ? std::optional<Target>(Target{target->section, target->index, false}) : std::nullopt;
  viewport()->update();
}

void BoardsHome::dragMoveEvent(QDragMoveEvent* event) {
  if (!incoming_.usable()) return;
  event->acceptProposedAction();
  auto target = target_at(event->position());
  std::optional<Target> next =
      target ? std::optional<Target>(Target{target->section, target->index, false}) : std::nullopt;
  // Repaints only when the drag reaches another card or leaves one, not on each move.
  if (!(next == drop_target_)) {
    drop_target_ = next;
    viewport()->update();
  }
}

void BoardsHome::dragLeaveEvent(QDragLeaveEvent*) {
  incoming_.leave();
  drop_target_.reset();
  viewport()->update();
}

void BoardsHome::dropEvent(QDropEvent* event) {
  drop_target_.reset();
  viewport()->update();
  const QMimeData* mime = event->mimeData();
  if (!mime || is_item_drag(mime) || sections_.empty()) {
    incoming_.leave();
    return;
  }
  auto paths = incoming_.drop(*mime);
  // Without usable paths the event stays unaccepted and no intent is called.
  if (!paths) return;
  event->acceptProposedAction();
  // Looked up from the drop's own position, as drop_target_ has been cleared above. A drop between
  // the cards is passed on without a board.
  const Card* card = card_of(target_at(event->position()));
  // The card takes the drop; the page's own listener does not also add the files.
  intents_.files_dropped(*paths, card ? std::optional<Id>(card->board.id) : std::nullopt);
}

bool BoardsHome::item_drag_over(const board::ItemDrag&, QPoint global) {
  // The position comes in global coordinates and is mapped to the viewport first. The result tells
  // the caller whether a card lies under the drag.
  auto target = target_at(viewport()->mapFromGlobal(QPointF(global)));
  std::optional<Target> next =
      target ? std::optional<Target>(Target{target->section, target->index, false}) : std::nullopt;
  if (!(next == drop_target_)) {
    drop_target_ = next;
    viewport()->update();
  }
  return next.has_value();
}

void BoardsHome::item_drag_left() {
  drop_target_.reset();
  viewport()->update();
}

void BoardsHome::item_dropped(const board::ItemDrag& drag, QPoint global) {
  drop_target_.reset();
  viewport()->update();
  const Card* card = card_of(target_at(viewport()->mapFromGlobal(QPointF(global))));
  // Items let go between the cards are left where they are; unlike files, they need a board to go
  // to.
  if (card) intents_.items_dropped(drag.ids, card->board.id);
}

}  // namespace tessarine::app
