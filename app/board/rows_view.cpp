/*
 * Paints the visible rows and turns mouse events into controller calls. Each paint rebuilds the
 * hit map and the visible row range; presses, hover, drops and selection repaints look cards up in
 * that map, and prefetching starts from that range. Scroll position is shared with the controller:
 * sync() takes it from there, while scrolling and painting report it back. A press is only
 * remembered, and becomes a click on release or a drag once the pointer has moved far enough.
 */
#include "board/rows_view.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "board/board_controller.hpp"
#include "board/card_frame.hpp"
#include "board/card_look.hpp"
#include "board/qt_input.hpp"
#include "board/rows_geometry.hpp"
#include "enrich/image_lru.hpp"

namespace tessarine::app {

namespace {
// How far a card's selection marks reach outside its frame (its shadow).
constexpr int kMarkMargin = 16;
}  // namespace

RowsView::RowsView(BoardController& controller, ItemDragController& drags, QWidget* parent)
    : QAbstractScrollArea(parent),
      ctl_(controller),
      src_(controller.source()),
      drags_(drags),
      // The cards in view, those painted ahead up to two screens below and half a screen above
      // (prefetch), and a screen of those just scrolled past or drawn while still loading.
      renderer_(src_.image_lru(), 5) {
  setObjectName(QStringLiteral("grid"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Hover needs move events while no button is down.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(40);
  connect(&src_.image_lru(), &ImageLru::loaded, viewport(), qOverload<>(&QWidget::update));
  prefetch_timer_.setSingleShot(true);
  // A zero interval runs prefetch once the event loop is free, and repeated starts before then
  // collapse into one run.
  prefetch_timer_.setInterval(0);
  connect(&prefetch_timer_, &QTimer::timeout, this, &RowsView::prefetch);
  connect(&src_.image_lru(), &ImageLru::loaded, &prefetch_timer_, qOverload<>(&QTimer::start));
}

// Call it after the layout or the scroll state changes. The range must be set before the position,
// because the bar clamps its value to the range.
void RowsView::sync() {
  const board::JustifiedLayout* layout = ctl_.layout();
  const float content = layout ? RowsGeometry(*layout).content_height() : 0;
  QScrollBar* bar = verticalScrollBar();
  const int page = viewport()->height();
  bar->setPageStep(std::max(page, 1));
  // A content height of 1500.4 with a page of 600 gives 1501 - 600 = 901; content shorter than the
  // page gives 0.
  bar->setRange(0, std::max(0, int(std::ceil(content)) - page));
  const int wanted = std::clamp(int(std::lround(ctl_.grid_scroll().offset)), 0, bar->maximum());
  if (bar->value() != wanted) bar->setValue(wanted);
  // Writes the rounded and clamped position back, so the controller does not keep an offset the
  // bar cannot show.
  ctl_.set_grid_offset(float(bar->value()));
  synced_selection_ = src_.selection();
  viewport()->update();
}

// Compares the selection with the one last synced and repaints cards found in just one of them.
// The hit map holds the cards of the last paint, so cards scrolled out of view cost nothing.
void RowsView::sync_selection() {
  const std::vector<Id>& now = src_.selection();
  auto flipped = [&](const Id& id) {
    const bool was = std::find(synced_selection_.begin(), synced_selection_.end(), id) !=
                     synced_selection_.end();
    return was != (std::find(now.begin(), now.end(), id) != now.end());
  };
  for (const HitEntry& hit : hits_.entries()) {
    if (hit.part == HitPart::Card && flipped(hit.item))
      viewport()->update(
          hit.rect.toAlignedRect().adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin, kMarkMargin));
  }
  synced_selection_ = now;
}

void RowsView::scrollContentsBy(int, int) {
  ctl_.set_grid_offset(float(verticalScrollBar()->value()));
  viewport()->update();
}

void RowsView::paintEvent(QPaintEvent* event) {
  src_.image_lru().bump_epoch();
  QWidget* vp = viewport();
  renderer_.fit_to_view(vp->size(), vp->devicePixelRatioF());
  const Point origin = window_point(vp, QPointF(0, 0));
  // Reports the viewport's window bounds and scroll value before the scroll handle and layout are
  // read below, so the controller's idea of where cards lie matches what is painted.
  ctl_.measure_grid({origin.x, origin.y, float(vp->width()), float(vp->height())},
                    float(verticalScrollBar()->value()));
  const ScrollHandle& scroll = ctl_.grid_scroll();

  hits_.clear();
  const board::JustifiedLayout* layout = ctl_.layout();
  if (!layout) return;
  QPainter p(vp);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const Library& lib = src_.library();
  const RowsGeometry geometry(*layout);
  const float top = scroll.offset;
  const float bottom = top + float(vp->height());
  const bool accepts = ctl_.grid_accepts_drop();

  // The visible range is kept for prefetch, which runs after this paint.
  first_visible_ = geometry.first_row_at(top);
  last_visible_ = first_visible_;
  for (size_t r = first_visible_; r < layout->rows.size(); ++r) {
    const float row_top = geometry.row_top(r) - top;
    if (row_top + top > bottom) break;
    last_visible_ = r;
    const layout::LayoutRow& row = layout->rows[r];
    for (const layout::LayoutItem& placed : row.items) {
      if (placed.index >= layout->ids.size()) continue;
      const Item* item = lib.item(layout->ids[placed.index]);
      if (!item) continue;
      const QRect rect(int(std::lround(kRowsPadding + placed.x)), int(std::lround(row_top)),
                       int(std::lround(placed.width)), int(std::lround(row.height)));
      // Added before the region test: the map was cleared above, so a card skipped by a partial
      // repaint must still be entered or it could not be clicked.
      hits_.add(item->id, HitPart::Card, QRectF(rect));
      // Cards outside the part to paint keep their pixels (a selection change paints two).
      if (!event->region().intersects(
              rect.adjusted(-kMarkMargin, -kMarkMargin, kMarkMargin, kMarkMargin)))
        continue;
      CardLook look = card_look(src_, *item);
      look.hovered = hovered_ == item->id;
      const enrich::CardImage picture = src_.card_image(*item);
      renderer_.grid_card(p, rect, *item, picture, look, src_.is_fetching_metadata(item->id),
                          accepts && drop_mark_ == item->id);
    }
  }
  prefetch_timer_.start();
}

// Works outward from the range stored by the last paint and draws nothing on screen; it only has
// the renderer prepare cards at the sizes paintEvent will ask for.
void RowsView::prefetch() {
  const board::JustifiedLayout* layout = ctl_.layout();
  if (!layout || layout->rows.empty()) return;
  const Library& lib = src_.library();
  const qreal dpr = viewport()->devicePixelRatioF();
  const RowsGeometry geometry(*layout);
  const float height = float(viewport()->height());
  // A screen below the visible rows and half a screen above them, nearest first.
  std::vector<size_t> rows;
  // The limit is measured from the last visible row's top. With rows 200 apart, a height of 600
  // and row 5 last at 1000, rows with tops below 2200 qualify: 6 to 10.
  for (size_t r = last_visible_ + 1;
       r < layout->rows.size() &&
       geometry.row_top(r) < geometry.row_top(last_visible_) + 2 * height;
       ++r)
    rows.push_back(r);
  // The test uses the row's bottom. With row 5 first at 1000 and a height of 600, the limit is
  // 700, so rows 4 and 3 qualify. Testing r before decrementing it stops at row 0 without
  // wrapping.
  for (size_t r = first_visible_;
       r-- > 0 && geometry.row_top(r + 1) > geometry.row_top(first_visible_) - height / 2;)
    rows.push_back(r);
  QElapsedTimer budget;
  budget.start();
  for (size_t r : rows) {
    const layout::LayoutRow& row = layout->rows[r];
    for (const layout::LayoutItem& placed : row.items) {
      if (placed.index >= layout->ids.size()) continue;
      const Item* item = lib.item(layout->ids[placed.index]);
      if (!item) continue;
      const QRect rect(0, 0, int(std::lround(placed.width)), int(std::lround(row.height)));
      renderer_.prepare_grid_card(dpr, rect, *item, src_.card_image(*item), card_look(src_, *item),
                                  src_.is_fetching_metadata(item->id));
    }
    // Checked after a whole row, so each run gets through at least one. Past 4 ms it yields to
    // waiting events and restarts, going through the list from its beginning again.
    if (budget.elapsed() >= 4) {
      prefetch_timer_.start();
      break;
    }
  }
}

// A card press leaves the selection alone until release, so dragging a card does not first change
// it. A double click arrives as a press with a count of 2, which the release passes on.
void RowsView::press(QMouseEvent* event, int clicks) {
  if (event->button() != Qt::LeftButton) return;
  const auto hit = hits_.at(event->position());
  if (hit) {
    press_ = Press{hit->item, event->position(), clicks, false};
    background_press_ = false;
    return;
  }
  press_.reset();
  background_press_ = true;
  ctl_.start_marquee(window_point(viewport(), event->position()),
                     pointer_modifiers(event->modifiers()));
}

void RowsView::mousePressEvent(QMouseEvent* event) { press(event, 1); }
void RowsView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

// While a card is held, moves go to its drag and not to the controller, so no rubber band follows.
// Otherwise hover is updated only with the button up, and the controller is told in either case.
void RowsView::mouseMoveEvent(QMouseEvent* event) {
  const bool primary = event->buttons().testFlag(Qt::LeftButton);
  if (press_ && primary) {
    if (!press_->dragging &&
        (event->position() - press_->at).manhattanLength() >= QApplication::startDragDistance()) {
      press_->dragging = true;
      drags_.begin(viewport(), item_drag_for(src_, press_->item),
                   [this](const board::ItemDrag& d) { return src_.files_of_items(d.ids); });
    }
    if (press_->dragging && !drags_.move(event->globalPosition().toPoint())) {
      // Forgetting the press keeps a later release from being taken as a drop or a click.
      press_.reset();  // a system drag took over and has ended
      ctl_.on_board_pointer_up();
    }
    return;
  }
  if (!primary) {
    const auto hit = hits_.at(event->position());
    set_hovered(hit ? std::optional(hit->item) : std::nullopt);
    viewport()->setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  ctl_.on_board_pointer_move(window_point(viewport(), event->position()), primary);
}

// A finished drag drops and never clicks. In the other cases the pointer-up must come first, since
// it ends the rubber band and records whether it moved, which the background click then reads.
void RowsView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (press_ && press_->dragging) {
    drags_.drop(event->globalPosition().toPoint());
    press_.reset();
    ctl_.on_board_pointer_up();
    return;
  }
  ctl_.on_board_pointer_up();
  if (press_) {
    const Press done = *press_;
    // Cleared before the click is handled, so the handler runs with no press pending.
    press_.reset();
    const auto hit = hits_.at(event->position());
    // Releasing over another card or a gap cancels the click.
    if (hit && hit->item == done.item)
      ctl_.on_grid_card_click(done.item, done.clicks, pointer_modifiers(event->modifiers()));
    return;
  }
  if (background_press_) {
    background_press_ = false;
    if (viewport()->rect().contains(event->position().toPoint()))
      ctl_.on_board_background_click(pointer_modifiers(event->modifiers()));
  }
}

void RowsView::contextMenuEvent(QContextMenuEvent* event) {
  const auto hit = hits_.at(QPointF(viewport()->mapFrom(this, event->pos())));
  if (!hit) return;
  ctl_.intents().item_menu(hit->item, "context-menu-" + hits_.element_id(*hit), event->globalPos());
}

bool RowsView::viewportEvent(QEvent* event) {
  // No move event follows once the pointer is outside, so the hover must be cleared here.
  if (event->type() == QEvent::Leave) set_hovered(std::nullopt);
  return QAbstractScrollArea::viewportEvent(event);
}

void RowsView::set_hovered(std::optional<Id> id) {
  if (hovered_ == id) return;
  hovered_ = id;
  viewport()->update();
}

std::optional<Id> RowsView::card_at(QPoint global) const {
  const auto hit = hits_.at(QPointF(viewport()->mapFromGlobal(global)));
  if (!hit) return std::nullopt;
  return hit->item;
}

// The mark follows the card under the pointer and repaints only when that card changes. Over a
// gap, or when the controller refuses drops, there is no mark and the drop is declined.
bool RowsView::item_drag_over(const board::ItemDrag&, QPoint global) {
  std::optional<Id> target = ctl_.grid_accepts_drop() ? card_at(global) : std::nullopt;
  if (target != drop_mark_) {
    drop_mark_ = target;
    viewport()->update();
  }
  return target.has_value();
}

void RowsView::item_drag_left() {
  if (!drop_mark_) return;
  drop_mark_.reset();
  viewport()->update();
}

// The card is found again from the drop point, and the mark is removed before the reorder. A
// release over a gap changes nothing.
void RowsView::item_dropped(const board::ItemDrag& drag, QPoint global) {
  auto target = card_at(global);
  item_drag_left();
  if (target) ctl_.reorder_on_drop(*target, drag);
}

}  // namespace tessarine::app
