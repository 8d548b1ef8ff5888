/*
 * Paints the trashed entries as rows in a scroll area and maps mouse positions back to rows and
 * buttons by the same geometry. sync() reloads the entries when the source's revision changes,
 * relayout() sizes the scroll range, and paintEvent() draws the visible rows and records their
 * rectangles. Rows at rest come from a pixmap cache, which has to be cleared whenever something
 * baked into the pictures changes. A press and a release on the same button end in a call to the
 * intents; the list does not edit its entries itself.
 */
#include "trash/trash_list.hpp"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "dialogs/dialog_parts.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/home/trash_rows.hpp"
#include "tessarine/text/unicode.hpp"
#include "text/formats.hpp"
#include "theme/kit_theme.hpp"
#include "theme/theme_palette.hpp"
#include "trash/trash_style.hpp"
#include "ui/rem.hpp"
#include "ui/text_drawing.hpp"

namespace tessarine::app {

namespace {

// 30 × 24 × 60 × 60 × 1000, which is more than a signed 32-bit integer holds.
constexpr int64_t kThirtyDaysMs = 2'592'000'000;

// The prefix keeps a board and an item apart even if their ids read the same. The accessible
// adapter builds the same string to find rows.
std::string row_id(const query::TrashEntry& e) {
  return (e.kind == query::TrashEntry::Kind::Board ? "b-" : "i-") + e.id.str();
}

std::string_view kind_label(ItemKind kind) {
  switch (kind) {
    case ItemKind::Image:
      return ui_text(TextId::KindImage);
    case ItemKind::Note:
      return ui_text(TextId::KindNote);
    case ItemKind::Bookmark:
      return ui_text(TextId::KindBookmark);
    case ItemKind::Document:
      return ui_text(TextId::KindDocument);
  }
  // Reached only by a value outside the listed kinds. With no default case, a compiler can warn
  // when a new kind is not handled above.
  return ui_text(TextId::KindNote);
}

// Scales the alpha the colour already has: 0.8 with a factor of 0.5 becomes 0.4.
QColor with_alpha(QColor c, qreal factor) {
  c.setAlphaF(c.alphaF() * factor);
  return c;
}

}  // namespace

TrashList::TrashList(const TrashSource& source, TrashIntents& intents, QWidget* parent)
    : QAbstractScrollArea(parent), src_(source), intents_(intents) {
  setObjectName(QStringLiteral("trash-list"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, move events come only while a button is held, and hovering would not show.
  viewport()->setMouseTracking(true);
  empty_ = new QLabel(this);
  empty_->setObjectName(QStringLiteral("trash-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setTextFormat(Qt::PlainText);
  empty_->hide();
}

// Rounded up to whole pixels, so the scroll bar's integer step is exactly one row: 10.4 of padding
// on each side of 36 gives 56.8, hence 57.
float TrashList::row_height() const {
  // The padding above and below, over the taller of the two text lines and the buttons.
  return static_cast<float>(
      std::ceil(rem(trash_style::kRowPaddingRem) * 2 +
                std::max<qreal>(trash_style::kTitleLine + trash_style::kSecondLine,
                                trash_style::kButtonHeight)));
}

// Cheap to call when nothing changed: the entries are read again only on a new revision. The look
// is checked separately, because language and colours can change while the library does not.
void TrashList::sync() {
  if (src_.revision() != synced_revision_) {
    synced_revision_ = src_.revision();
    entries_ = query::trash_entries(src_.library());
    // Both hold row indices, which may point at other entries after the reload. Dropping the press
    // also cancels a click that was under way.
    hover_.reset();
    pressed_.reset();
    rows_.clear();
    relayout();
  }
  // Packs language and mode into one number, distinct as long as the mode is 0 or 1: language 1
  // with mode 0 gives 2, language 0 with mode 1 gives 1.
  const int look = static_cast<int>(current_language()) * 2 + static_cast<int>(kit_theme().mode);
  if (look != cached_look_) rows_.clear();
  cached_look_ = look;
  const bool empty = entries_.empty();
  if (empty) {
    // The text under the painted icon, in the current language and colours.
    const Palette pal = tessarine::app::palette();
    empty_->setText(ui_qtext(TextId::TrashIsEmpty));
    QPalette lp = empty_->palette();
    lp.setColor(QPalette::WindowText, pal.q(PaletteRole::SecondaryText));
    empty_->setPalette(lp);
  }
  empty_->setVisible(empty);
  viewport()->update();
}

// Ten rows of 50 and a bottom space of 20 make 520; in a viewport 400 high the range is 0 to 120.
// When everything fits, the range is 0 to 0. Needed after a change in the entries or in the size.
void TrashList::relayout() {
  const qreal total =
      row_height() * static_cast<qreal>(entries_.size()) + rem(trash_style::kListBottomRem);
  verticalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(std::ceil(total)) - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(static_cast<int>(row_height()));
  empty_->setGeometry(rect().adjusted(0, trash_style::kEmptyTextTop, 0, 0));
}

void TrashList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The cached pictures are as wide as the old viewport, and the buttons' places in them depend on
  // that width.
  rows_.clear();
  relayout();
}

// Rows are painted at an offset taken from the scroll bar, so a repaint is all that scrolling
// needs. The hover is dropped because another row may now lie under the pointer; the next mouse
// move finds it again.
void TrashList::scrollContentsBy(int, int) {
  hover_.reset();
  viewport()->update();
}

// Laid out from the right edge inwards, with widths measured from the labels in the current
// language. For a right edge at 600, padding 12, gap 10 and widths 80 and 70, purge starts at 508
// and restore at 428. Painting and hit testing both use this, so what is drawn is what can be
// clicked.
std::pair<QRectF, QRectF> TrashList::button_rects(const QRectF& row) const {
  const QFont font = card_font(trash_style::kTextSize, QFont::Medium);
  const QFontMetricsF m(font);
  const qreal pad = rem(trash_style::kRowInsetRem);
  const qreal purge_w =
      m.horizontalAdvance(ui_qtext(TextId::DeleteNow)) + trash_style::kButtonTextRoom;
  const qreal restore_w =
      m.horizontalAdvance(ui_qtext(TextId::Restore)) + trash_style::kButtonTextRoom;
  const qreal y = row.center().y() - trash_style::kButtonHeight / 2;
  QRectF purge(row.right() - pad - purge_w, y, purge_w, trash_style::kButtonHeight);
  QRectF restore(purge.left() - rem(trash_style::kRowGapRem) - restore_w, y, restore_w,
                 trash_style::kButtonHeight);
  return {restore, purge};
}

// Takes viewport coordinates and adds the scroll offset to find the row. With rows 50 high,
// scrolled by 120, a point at y 40 lies at 160 in the content, in row 3, whose rectangle starts at
// 150 - 120 = 30. The side margins belong to no row.
std::optional<TrashList::Hit> TrashList::hit_at(QPointF point) const {
  const float top = static_cast<float>(verticalScrollBar()->value());
  auto row = home::row_at(entries_.size(), 0, row_height(), static_cast<float>(point.y()) + top);
  if (!row) return std::nullopt;
  const qreal pad = rem(trash_style::kListSideRem);
  if (point.x() < pad || point.x() >= viewport()->width() - pad) return std::nullopt;
  const QRectF r(pad, static_cast<qreal>(*row) * row_height() - top, viewport()->width() - 2 * pad,
                 row_height());
  auto [restore, purge] = button_rects(r);
  // The buttons lie inside the row, so they are tested before falling back to the row itself.
  if (restore.contains(point)) return Hit{*row, Part::Restore};
  if (purge.contains(point)) return Hit{*row, Part::Purge};
  return Hit{*row, Part::Row};
}

// Knows only what the last paint recorded: a row scrolled out of view has no rectangle.
std::optional<QRectF> TrashList::rect_of(const std::string& id, Part part) const {
  for (const Painted& p : painted_) {
    if (p.row_id == id && p.part == part) return p.rect;
  }
  return std::nullopt;
}

std::pair<QString, QString> TrashList::row_texts(const query::TrashEntry& e, int64_t now) const {
  QString title;
  std::string detail;
  if (e.kind == query::TrashEntry::Kind::Board) {
    title = qstr(e.title.value_or(std::string()));
    detail = std::string(ui_text(TextId::BoardLabel)) + " · " + plural(TextId::NItems, e.count);
  } else {
    title = qstr(item_display_title(e.title, e.item_kind));
    detail = fill_placeholders(ui_text(TextId::KindInBoard),
                               {{"kind", kind_label(e.item_kind)}, {"board", e.board_title}});
  }
  std::string when = relative_time(e.deleted, now);
  // Within the month the age reads inside the sentence; a date keeps its capitals.
  if (now - e.deleted < kThirtyDaysMs) when = text::lower(when);
  return {title, qstr(fill_placeholders(ui_text(TextId::DetailDeletedWhen),
                                        {{"detail", detail}, {"when", when}}))};
}

void TrashList::paintEvent(QPaintEvent* event) {
  // A paint can come before the owner has called sync(); the rows must not be drawn from entries
  // older than the library.
  if (src_.revision() != synced_revision_) sync();
  QPainter p(viewport());
  p.fillRect(event->rect(), tessarine::app::palette().q(PaletteRole::WindowBackground));
  // Cleared before the empty case returns, so an empty list leaves no old rectangles for rect_of()
  // or the accessible adapter.
  painted_.clear();
  if (entries_.empty()) {
    const QPixmap trash =
        render_svg(icon("trash"), QSize(trash_style::kEmptyIconSize, trash_style::kEmptyIconSize),
                   tessarine::app::palette().q(PaletteRole::FaintText), devicePixelRatioF());
    const QPointF centre = QRectF(viewport()->rect()).center();
    const int half = trash_style::kEmptyIconSize / 2;
    p.drawPixmap(QPointF(centre.x() - half, centre.y() - half), trash);
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  const float top = static_cast<float>(verticalScrollBar()->value());
  const float h = row_height();
  auto [from, to] = home::visible_rows(entries_.size(), 0, h, top,
                                       top + static_cast<float>(viewport()->height()));
  // Read once, so all rows of this frame tell their age from the same moment.
  const int64_t now = now_ms();
  const qreal pad = rem(trash_style::kListSideRem);
  for (size_t i = from; i < to; ++i) {
    const QRectF r(pad, static_cast<qreal>(i) * h - top, viewport()->width() - 2 * pad, h);
    paint_row(p, i, r, now);
  }
}

void TrashList::paint_row(QPainter& p, size_t index, const QRectF& r, int64_t now) {
  const query::TrashEntry& e = entries_[index];
  const std::string id = row_id(e);
  auto [restore, purge] = button_rects(r);
  // Recorded before either way of drawing, so hovered and cached rows are listed too.
  painted_.push_back({id, Part::Row, r});
  painted_.push_back({id, Part::Restore, restore});
  painted_.push_back({id, Part::Purge, purge});
  // The hovered row skips the cache: its picture has a highlighted button, which would otherwise
  // stay after the pointer left.
  if (hover_ && hover_->row == index) {
    draw_row(p, index, r, now);
    return;
  }
  // A row at rest is drawn once a minute (its age text) and copied while the list scrolls.
  const QString key = QStringLiteral("%1/%2").arg(index).arg(now / 60'000);
  if (const QPixmap* cached = rows_.find(key)) {
    p.drawPixmap(r.topLeft(), *cached);
    return;
  }
  const qreal dpr = viewport()->devicePixelRatioF();
  // Sized in device pixels but drawn in logical ones: a row of 600 × 50 at a ratio of 2 gets 1200
  // × 100 pixels and stays sharp. The transparent fill lets the window background show between
  // stripes.
  QPixmap pixmap((r.size() * dpr).toSize());
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter rp(&pixmap);
  rp.setRenderHint(QPainter::Antialiasing);
  draw_row(rp, index, QRectF(QPointF(0, 0), r.size()), now);
  // The painter has to let go of the pixmap before it is drawn and moved into the cache.
  rp.end();
  p.drawPixmap(r.topLeft(), pixmap);
  rows_.insert(key, std::move(pixmap));
}

// Works in whatever coordinates r is given in: the viewport's for a hovered row, the pixmap's own
// from (0, 0) for a cached one.
void TrashList::draw_row(QPainter& p, size_t index, const QRectF& r, int64_t now) {
  const Palette pal = tessarine::app::palette();
  const query::TrashEntry& e = entries_[index];
  if (index % 2 == 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(pal.q(PaletteRole::RaisedSurface), 0.5));
    p.drawRoundedRect(r, rem(trash_style::kStripeRadiusRem), rem(trash_style::kStripeRadiusRem));
  }
  const qreal pad_x = rem(trash_style::kRowInsetRem);
  const qreal icon_size = trash_style::kRowIconSize;
  p.drawPixmap(QPointF(r.left() + pad_x, r.center().y() - icon_size / 2),
               icon_pixmap(e.kind == query::TrashEntry::Kind::Board ? "layout-grid" : "file",
                           pal.q(PaletteRole::SecondaryText)));
  auto [restore, purge] = button_rects(r);
  const qreal gap = rem(trash_style::kRowGapRem);
  const qreal text_left = r.left() + pad_x + icon_size + gap;
  // The text ends one gap before the buttons; in a very narrow window the width stops at 0 instead
  // of going negative.
  const qreal text_width = std::max<qreal>(0, restore.left() - gap - text_left);
  auto [title, second] = row_texts(e, now);
  const qreal title_line = trash_style::kTitleLine, second_line = trash_style::kSecondLine;
  const qreal y = r.center().y() - (title_line + second_line) / 2;
  draw_line(p, QRectF(text_left, y, text_width, title_line), title,
            card_font(trash_style::kTextSize, QFont::Medium), pal.q(PaletteRole::Text));
  draw_line(p, QRectF(text_left, y + title_line, text_width, second_line), second,
            card_font(rem(trash_style::kSecondTextRem)), pal.q(PaletteRole::SecondaryText));
  const bool hover_restore = hover_ && hover_->row == index && hover_->part == Part::Restore;
  const bool hover_purge = hover_ && hover_->row == index && hover_->part == Part::Purge;
  paint_button(p, restore, ui_qtext(TextId::Restore), true, hover_restore);
  paint_button(p, purge, ui_qtext(TextId::DeleteNow), false, hover_purge);
}

void TrashList::paint_button(QPainter& p, const QRectF& r, const QString& label, bool primary,
                             bool hovered) {
  const Palette pal = tessarine::app::palette();
  // Restore is the kit's default button; Delete Now its quiet (ghost) style, as the board
  // cards' star.
  if (primary) {
    p.setPen(QPen(pal.q(PaletteRole::Border), 1));
    p.setBrush(hovered ? pal.q(PaletteRole::SecondSurface) : pal.q(PaletteRole::RaisedSurface));
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the border inside r and on
    // whole pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), trash_style::kButtonRadius,
                      trash_style::kButtonRadius);
  } else if (hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::SecondSurface));
    p.drawRoundedRect(r, trash_style::kButtonRadius, trash_style::kButtonRadius);
  }
  draw_line(p, r, label, card_font(trash_style::kTextSize, QFont::Medium), pal.q(PaletteRole::Text),
            Qt::AlignHCenter);
}

QPixmap TrashList::icon_pixmap(const char* name, const QColor& color) {
  const qreal dpr = viewport()->devicePixelRatioF();
  // Colour and pixel ratio are part of the key, so a theme change or a move to another screen gets
  // new pictures without clearing this cache.
  const QString key =
      QStringLiteral("%1/%2/%3").arg(QLatin1String(name)).arg(color.rgba()).arg(dpr);
  auto it = icons_.find(key);
  if (it != icons_.end()) return *it;
  QPixmap pixmap = render_svg(
      icon(name), QSize(trash_style::kRowIconSize, trash_style::kRowIconSize), color, dpr);
  icons_.insert(key, pixmap);
  return pixmap;
}

void TrashList::mouseMoveEvent(QMouseEvent* event) {
  auto hit = hit_at(event->position());
  // The row's body does not react to the pointer, so hover_ holds a button or nothing, and moving
  // across the text causes no repaint.
  if (hit && hit->part == Part::Row) hit.reset();
  if (hit == hover_) return;
  hover_ = hit;
  viewport()->setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
  viewport()->update();
}

void TrashList::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  if (hover_) {
    hover_.reset();
    viewport()->update();
  }
}

void TrashList::mousePressEvent(QMouseEvent* event) {
  // Pressing any other button also forgets an earlier left press.
  pressed_.reset();
  if (event->button() == Qt::LeftButton) pressed_ = hit_at(event->position());
}

void TrashList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  auto hit = hit_at(event->position());
  auto pressed = pressed_;
  pressed_.reset();
  // Row and part must both equal those of the press, so dragging off a button before letting go
  // cancels the click.
  if (!hit || !(hit == pressed) || hit->part == Part::Row || hit->row >= entries_.size()) return;
  // A copy, because the intent may lead to a sync() that replaces entries_ while the id is still
  // in use.
  const query::TrashEntry entry = entries_[hit->row];
  const bool board = entry.kind == query::TrashEntry::Kind::Board;
  if (hit->part == Part::Restore) {
    board ? intents_.restore_board(entry.id) : intents_.restore_item(entry.id);
  } else {
    board ? intents_.purge_board(entry.id) : intents_.purge_item(entry.id);
  }
}

}  // namespace tessarine::app
