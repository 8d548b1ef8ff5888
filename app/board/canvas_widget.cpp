/*
 * Paints the shown canvas board and turns mouse, wheel and pinch input into calls on the board
 * controller. A paint reports the widget's bounds, maps the stored rectangles through the board's
 * view and refills the hit map, which presses, hovering, releases and the context menu then query,
 * so input answers to what was last painted. A press is kept in press_ or background_press_ until
 * the release tells a click from a drag. Hits are looked up in widget coordinates, while the
 * controller gets window coordinates. After a full paint a timer prepares nearby cards in short
 * slices.
 */
#include "board/canvas_widget.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include "board/board_controller.hpp"
#include "board/board_style.hpp"
#include "board/canvas_ops.hpp"
#include "board/card_frame.hpp"
#include "board/card_look.hpp"
#include "board/qt_input.hpp"
#include "enrich/image_lru.hpp"
#include "tessarine/board/canvas_rects.hpp"

namespace tessarine::app {

namespace {

// Coordinates beyond this are clipped to the viewport before drawing: a card can be enormous,
// and the painter works in fixed point.
constexpr qreal kDrawLimit = 100000;

// Leaves a rectangle alone while all its edges are within the limit. Otherwise it cuts it to the
// grown viewport: in a view 800 wide, a card from -150000 to 150000 becomes -40 to 840, so the cut
// edges stay out of sight. A card wholly outside comes back empty, and paintEvent skips it.
QRectF drawable(const QRectF& r, const QRectF& viewport) {
  if (std::abs(r.left()) < kDrawLimit && std::abs(r.top()) < kDrawLimit &&
      std::abs(r.right()) < kDrawLimit && std::abs(r.bottom()) < kDrawLimit)
    return r;
  const int margin = board_style::kCanvasClipMargin;
  return r.intersected(viewport.adjusted(-margin, -margin, margin, margin));
}

// Where a card is drawn while a move or resize is under way.
CanvasRect live_rect(const board::CanvasDrag& drag, const Id& id, CanvasRect rect) {
  // Works in canvas units, before the view is applied. A move shifts each dragged card by the
  // common offset, a resize replaces the one card's rectangle, and the stored rectangles stay as
  // they are until the gesture is committed.
  if (const auto* move = std::get_if<board::CanvasMove>(&drag)) {
    if (std::find(move->items.begin(), move->items.end(), id) != move->items.end()) {
      rect.x += move->offset.x;
      rect.y += move->offset.y;
    }
  } else if (const auto* resize = std::get_if<board::CanvasResize>(&drag)) {
    if (resize->item == id) rect = resize->current;
  }
  return rect;
}

}  // namespace

CanvasView::CanvasView(BoardController& controller, ItemDragController& drags, QWidget* parent)
    : QWidget(parent),
      ctl_(controller),
      src_(controller.source()),
      drags_(drags),
      // The cards in view and those painted ahead in half a screen around it (prefetch), four
      // screens in all, with room for cards that overlap or were drawn while still loading.
      renderer_(src_.image_lru(), 6) {
  setObjectName(QStringLiteral("canvas"));
  // Without tracking, moves with no button held would not arrive, and the hover and cursor updates
  // depend on them.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_AcceptTouchEvents, false);
  connect(&src_.image_lru(), &ImageLru::loaded, this, qOverload<>(&QWidget::update));
  prefetch_timer_.setSingleShot(true);
  // A single shot of zero runs once the pending events are handled, and starting it again before
  // it fires still gives one run.
  prefetch_timer_.setInterval(0);
  connect(&prefetch_timer_, &QTimer::timeout, this, &CanvasView::prefetch);
  connect(&src_.image_lru(), &ImageLru::loaded, &prefetch_timer_, qOverload<>(&QTimer::start));
}

Bounds CanvasView::bounds_in_window() const {
  const Point origin = window_point(this, QPointF(0, 0));
  return {origin.x, origin.y, float(width()), float(height())};
}

// Refills the list only when the layout key changed, so panning and zooming reuse it. Without a
// layout the key is reset too, which forces a fresh read when one returns. The reference points at
// rects_, whose contents a later call may replace.
const std::vector<std::pair<Id, CanvasRect>>& CanvasView::drawn_rects() {
  const board::JustifiedLayout* layout = ctl_.layout();
  if (!layout) {
    rects_.clear();
    rects_key_.reset();
  } else if (rects_key_ != ctl_.layout_key()) {
    rects_ = ctl_.canvas_rects();
    rects_key_ = ctl_.layout_key();
  }
  return rects_;
}

void CanvasView::paintEvent(QPaintEvent*) {
  renderer_.fit_to_view(size(), devicePixelRatioF());
  // Measured before the early returns, so the controller knows the canvas's size even when there
  // is no view yet.
  ctl_.measure_canvas(bounds_in_window());
  // Cleared before the early returns as well, so cards of a board no longer shown cannot be hit.
  hits_.clear();
  auto board = canvas_board(src_);
  if (!board) return;
  auto view = board_view(src_, *board);
  if (!view) return;

  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const Palette pal = tessarine::app::palette();
  const Library& lib = src_.library();
  const board::CanvasDrag& drag = ctl_.canvas_drag();
  const auto& sel = src_.selection();
  const std::optional<Id> single = sel.size() == 1 ? std::optional(sel.front()) : std::nullopt;
  const QRectF viewport(rect());

  for (const auto& [id, stored] : drawn_rects()) {
    const Bounds s = board::card_screen_rect(*view, live_rect(drag, id, stored));
    if (board::card_culled(s, float(width()), float(height()))) continue;
    const Item* item = lib.item(id);
    if (!item) continue;
    const enrich::CardImage picture = src_.card_image(*item);
    const QRectF card = drawable(QRectF(s.x, s.y, s.width, s.height), viewport);
    if (card.isEmpty()) continue;
    CardLook look = card_look(src_, *item);
    look.hovered = hovered_ == id;
    // The radius comes from the full rectangle, not the clipped one, so clipping does not alter
    // the corners.
    const qreal radius = board::card_corner_radius(s);
    if (std::max(card.width(), card.height()) < kFlatCardSide) {
      // Far out, a card is a spot of colour: no picture is decoded for it.
      p.setPen(look.selected ? QPen(pal.q(PaletteRole::Accent), 1) : Qt::NoPen);
      p.setBrush(flat_card_color(*item, pal));
      p.drawRoundedRect(card, radius, radius);
    } else {
      // Snaps the card to whole pixels and keeps each side at least 1: a width of 99.6 becomes
      // 100, and 0.3 becomes 1.
      const QRect at(int(std::lround(card.x())), int(std::lround(card.y())),
                     std::max(1, int(std::lround(card.width()))),
                     std::max(1, int(std::lround(card.height()))));
      renderer_.canvas_card(p, at, radius, *item, picture, look, src_.is_fetching_metadata(id),
                            s.width > board_style::kCanvasTagDotsMinWidth);
    }
    hits_.add(id, HitPart::Card, card);
    // The resize handle exists only while exactly one card is selected. It is added after its
    // card, whose area it overlaps.
    if (single == id) {
      paint_resize_handle(p, card, pal);
      hits_.add(id, HitPart::ResizeHandle, resize_handle_rect(card));
    }
  }
  prefetch_timer_.start();
}

void CanvasView::prefetch() {
  auto board = canvas_board(src_);
  if (!board) return;
  auto view = board_view(src_, *board);
  if (!view) return;
  const Library& lib = src_.library();
  const qreal dpr = devicePixelRatioF();
  const float w = float(width()), h = float(height());
  QElapsedTimer budget;
  budget.start();
  for (const auto& [id, stored] : drawn_rects()) {
    const Bounds s = board::card_screen_rect(*view, stored);
    // Half a viewport around the visible part, the visible part itself excluded.
    const Bounds near{s.x + w / 2, s.y + h / 2, s.width, s.height};
    if (board::card_culled(near, w * 2, h * 2) || !board::card_culled(s, w, h)) continue;
    // Flat cards are painted without a picture, so there is nothing to prepare, and very large
    // ones are left to the paint itself.
    if (std::max(s.width, s.height) < kFlatCardSide || s.width > 4096 || s.height > 4096) continue;
    const Item* item = lib.item(id);
    if (!item) continue;
    const QRect rect(0, 0, std::max(1, int(std::lround(s.width))),
                     std::max(1, int(std::lround(s.height))));
    CardLook look = card_look(src_, *item);
    renderer_.prepare_canvas_card(dpr, rect, board::card_corner_radius(s), *item,
                                  src_.card_image(*item), look, src_.is_fetching_metadata(id),
                                  s.width > board_style::kCanvasTagDotsMinWidth);
    // Checked after a card's work, so slow cards still get done one per run. The restart lets
    // waiting input and paints through first.
    if (budget.elapsed() >= 4) {
      prefetch_timer_.start();
      break;
    }
  }
}

// A double click arrives as a second press with clicks set to 2, after the first press and release
// have already been reported as a single click.
void CanvasView::press(QMouseEvent* event, int clicks) {
  if (event->button() != Qt::LeftButton) return;
  const Point p = window_point(this, event->position());
  const board::PointerModifiers mods = pointer_modifiers(event->modifiers());
  const auto hit = hits_.at(event->position());
  background_press_ = !hit;
  if (!hit) {
    press_.reset();
    ctl_.start_marquee(p, mods);
    return;
  }
  press_ = Press{hit->item, hit->part, event->position(), clicks, false};
  if (hit->part == HitPart::ResizeHandle) {
    ctl_.start_canvas_resize(hit->item, p, mods.shift);
  } else {
    ctl_.on_canvas_item_pointer_down(hit->item, p, mods);
  }
}

void CanvasView::mousePressEvent(QMouseEvent* event) { press(event, 1); }
void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
  const bool primary = event->buttons().testFlag(Qt::LeftButton);
  const Point p = window_point(this, event->position());
  if (press_ && press_->part == HitPart::Card && primary) {
    // The drag waits for the platform's start distance, measured as horizontal plus vertical
    // travel: with a distance of 10, moving 6 across and 4 down begins it. Until then a card press
    // sends no moves to the controller.
    if (!press_->dragging &&
        (event->position() - press_->at).manhattanLength() >= QApplication::startDragDistance()) {
      press_->dragging = true;
      drags_.begin(this, item_drag_for(src_, press_->item),
                   [this](const board::ItemDrag& d) { return src_.files_of_items(d.ids); });
    }
    if (!press_->dragging) return;
    ctl_.on_canvas_drag_move(p, bounds_in_window());
    if (!drags_.move(event->globalPosition().toPoint())) {
      press_.reset();  // a system drag took over and has ended
      ctl_.cancel_canvas_drag();
    }
    return;
  }
  // Hover and cursor change only with the left button up. Moves of a resize or a marquee skip this
  // and go straight to the controller below.
  if (!primary) {
    const auto hit = hits_.at(event->position());
    const std::optional<Id> over = hit ? std::optional(hit->item) : std::nullopt;
    if (over != hovered_) {
      hovered_ = over;
      update();
    }
    setCursor(!hit                                 ? Qt::ArrowCursor
              : hit->part == HitPart::ResizeHandle ? Qt::SizeFDiagCursor
                                                   : Qt::PointingHandCursor);
  }
  ctl_.on_board_pointer_move(p, primary);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const board::PointerModifiers mods = pointer_modifiers(event->modifiers());
  if (press_ && press_->dragging) {
    // Copied because the reset destroys the press, and reset before the calls so that none of them
    // finds it still active. The drop comes first, then the pointer-up, then the click with the
    // item that was pressed.
    const Press done = *press_;
    press_.reset();
    drags_.drop(event->globalPosition().toPoint());
    ctl_.on_board_pointer_up();
    ctl_.on_canvas_item_click(done.item, done.clicks, mods);
    return;
  }
  ctl_.on_board_pointer_up();
  if (press_) {
    const Press done = *press_;
    press_.reset();
    const auto hit = hits_.at(event->position());
    // Counts as a click only when the release is over the card that was pressed. A press on the
    // resize handle ends with the pointer-up above.
    if (done.part == HitPart::Card && hit && hit->item == done.item)
      ctl_.on_canvas_item_click(done.item, done.clicks, mods);
    return;
  }
  if (background_press_) {
    background_press_ = false;
    // A release outside the widget is no background click, though the pointer-up has already been
    // sent.
    if (rect().contains(event->position().toPoint())) ctl_.on_board_background_click(mods);
  }
}

void CanvasView::wheelEvent(QWheelEvent* event) {
  const QPointF delta = wheel_points(*event);
  ctl_.on_canvas_scroll(window_point(this, event->position()), float(delta.x()), float(delta.y()),
                        event->modifiers().testFlag(Qt::ControlModifier));
  // Accepting keeps the wheel event from passing on to the parent widget.
  event->accept();
}

bool CanvasView::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      ctl_.on_canvas_pinch(window_point(this, gesture->position()), float(gesture->value()));
      return true;
    }
  }
  return QWidget::event(event);
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event) {
  const auto hit = hits_.at(QPointF(event->pos()));
  if (!hit) return;
  HitEntry card = *hit;
  // The resize handle counts as its card here, so a right click on either gives the menu the same
  // element id.
  card.part = HitPart::Card;
  ctl_.intents().item_menu(hit->item, "context-menu-" + hits_.element_id(card), event->globalPos());
}

// No moves arrive once the pointer is outside, so the hover has to be cleared here or the card
// would stay highlighted.
void CanvasView::leaveEvent(QEvent*) {
  if (!hovered_) return;
  hovered_.reset();
  update();
}

bool CanvasView::item_drag_over(const board::ItemDrag&, QPoint) { return true; }

void CanvasView::item_dropped(const board::ItemDrag&, QPoint global) {
  // The point goes from screen to widget to window coordinates, the same space as the other
  // positions given to the controller.
  ctl_.move_on_canvas_drop(window_point(this, QPointF(mapFromGlobal(global))));
}

}  // namespace tessarine::app
