/*
 * Stacks the rows view, the canvas, the empty state and a marquee overlay in one rectangle, and
 * passes outside drops and background presses to the controller. sync picks the view to show from
 * the controller's layout and keeps the choice in content_, which sync_selection, element_rect and
 * dropEvent rely on later. Pointer positions go to the controller in window coordinates.
 */
#include "board/board_body.hpp"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "board/board_controller.hpp"
#include "board/board_style.hpp"
#include "board/canvas_ops.hpp"
#include "board/canvas_widget.hpp"
#include "board/empty_state.hpp"
#include "board/qt_input.hpp"
#include "board/rows_view.hpp"
#include "tessarine/board/selection.hpp"
#include "theme/theme_palette.hpp"

namespace tessarine::app {

namespace {

// The rubber band, drawn over the content once it moved more than 3 on an axis.
class MarqueeOverlay : public QWidget {
 public:
  MarqueeOverlay(const BoardController& ctl, QWidget* parent) : QWidget(parent), ctl_(ctl) {
    // The overlay lies above the views and would otherwise take the presses meant for them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("marquee"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& m = ctl_.marquee();
    if (!m) return;
    const Bounds band = span_of(m->start, m->current);
    // One axis is enough: a band of 2 by 10 is drawn, one of 3 by 3 is not yet.
    if (!(band.width > 3 || band.height > 3)) return;
    // The marquee's points are in window coordinates, as start_marquee received them, and must be
    // mapped back to this widget.
    const QPointF at = mapFrom(window(), QPointF(band.x, band.y));
    const Palette pal = tessarine::app::palette();
    QColor accent = pal.q(PaletteRole::Accent);
    QColor border = accent;
    // The factors multiply the accent's own alpha: an opaque accent gives a border at 0.7 and a
    // fill at 0.12.
    border.setAlphaF(accent.alphaF() * 0.7);
    QColor fill = accent;
    fill.setAlphaF(accent.alphaF() * 0.12);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The inset of half a pixel puts the centre of the 1 px pen on pixel centres, so the border
    // stays sharp and inside the band.
    p.drawRoundedRect(QRectF(at, QSizeF(band.width, band.height)).adjusted(0.5, 0.5, -0.5, -0.5),
                      board_style::kMarqueeRadius, board_style::kMarqueeRadius);
  }

 private:
  const BoardController& ctl_;
};

}  // namespace

BoardBody::BoardBody(BoardController& controller, QWidget* parent)
    : QWidget(parent), ctl_(controller) {
  setObjectName(QStringLiteral("drop-area"));
  setAcceptDrops(true);
  rows_ = new RowsView(controller, drags_, this);
  canvas_ = new CanvasView(controller, drags_, this);
  empty_ = new EmptyState(controller.intents(), this);
  marquee_ = new MarqueeOverlay(controller, this);
  rows_->hide();
  canvas_->hide();
}

void BoardBody::sync() { sync(float(width()), float(height())); }

void BoardBody::sync(float content_width, float content_height) {
  // Must come first: the choice below reads the layout that this call brings up to date for the
  // given width.
  ctl_.sync_layout(content_width);

  Content content = Content::Rows;
  // Emptiness is tested before the board's kind, so a canvas board without cards shows the empty
  // state and its canvas stays hidden. dropEvent has to allow for that.
  if (ctl_.layout()->ids.empty()) {
    content = Content::Empty;
    empty_->show_kind(empty_state_kind(ctl_.source()));
  } else if (canvas_board(ctl_.source())) {
    content = Content::Canvas;
    ctl_.fit_first_canvas_view(content_width, content_height);
  }
  content_ = content;
  empty_->setVisible(content == Content::Empty);
  rows_->setVisible(content == Content::Rows);
  canvas_->setVisible(content == Content::Canvas);
  if (content == Content::Rows) rows_->sync();
  if (content == Content::Canvas) canvas_->update();
  marquee_->raise();
  // The overlay reads the marquee from the controller while painting, so a changed band shows up
  // only after a repaint.
  marquee_->update();
}

// Leaves the layout and the chosen view as they are. The empty state shows no cards, so there is
// nothing to refresh for it.
void BoardBody::sync_selection() {
  if (content_ == Content::Rows) rows_->sync_selection();
  if (content_ == Content::Canvas) canvas_->update();
}

// Looks in the hit map of the shown view first, then at this widget's own name, then among its
// named child widgets. The id "drop-area" therefore gives the whole body, unless a painted element
// has that id. Results are in window coordinates.
std::optional<QRectF> BoardBody::element_rect(std::string_view id) const {
  auto in_window = [this](const QWidget* w, const QRectF& r) {
    return QRectF(w->mapTo(window(), r.topLeft()), r.size());
  };
  if (content_ == Content::Rows) {
    if (auto r = rows_->hit_map().rect_of(id)) return in_window(rows_->viewport(), *r);
  }
  if (content_ == Content::Canvas) {
    if (auto r = canvas_->hit_map().rect_of(id)) return in_window(canvas_, *r);
  }
  const QString name = QString::fromUtf8(id.data(), qsizetype(id.size()));
  if (objectName() == name) return in_window(this, QRectF(rect()));
  // Visibility is judged relative to this body, so children of a hidden view are not reported,
  // while a window that is not shown yet does not matter.
  if (auto* w = findChild<QWidget*>(name); w && w->isVisibleTo(this))
    return in_window(w, QRectF(w->rect()));
  return std::nullopt;
}

void BoardBody::resizeEvent(QResizeEvent*) {
  for (QWidget* w : {static_cast<QWidget*>(rows_), static_cast<QWidget*>(canvas_),
                     static_cast<QWidget*>(empty_), marquee_})
    w->setGeometry(rect());
  // The children are placed by hand, as no layout manager holds them. The cards are not laid out
  // again here; the notification announces the new size instead.
  ctl_.intents().notify();
}

void BoardBody::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Palette pal = tessarine::app::palette();
  p.fillRect(rect(), pal.q(tint_ ? PaletteRole::AccentTint : PaletteRole::WindowBackground));
}

void BoardBody::set_tint(bool on) {
  if (tint_ == on) return;
  tint_ = on;
  update();
  // The views cover this widget and are repainted with it. The rows view scrolls, so its viewport
  // is what must be updated.
  rows_->viewport()->update();
  canvas_->update();
}

void BoardBody::dragEnterEvent(QDragEnterEvent* event) {
  // Files, pictures, links or text from another program; the cards' own drags are no drops.
  const QMimeData* mime = event->mimeData();
  // Clears what an earlier drag may have left before the new one is examined. A drag that is not
  // accepted here gets no tint, and dragMoveEvent then leaves it unaccepted too.
  incoming_.leave();
  if (!mime || is_item_drag(mime) || !incoming_.enter(*mime)) return;
  event->acceptProposedAction();
  set_tint(true);
}

void BoardBody::dragMoveEvent(QDragMoveEvent* event) {
  // The tint doubles as the mark that dragEnterEvent accepted this drag.
  if (tint_) event->acceptProposedAction();
}

void BoardBody::dragLeaveEvent(QDragLeaveEvent*) {
  incoming_.leave();
  set_tint(false);
}

void BoardBody::dropEvent(QDropEvent* event) {
  // Done before the checks, so that the early returns leave no tint behind.
  set_tint(false);
  const QMimeData* mime = event->mimeData();
  if (!mime || is_item_drag(mime)) {
    incoming_.leave();
    return;
  }
  auto paths = incoming_.drop(*mime);
  if (!paths) return;
  event->acceptProposedAction();
  if (content_ == Content::Empty && canvas_board(ctl_.source())) {
    // The canvas of an empty board is not shown and has not measured its place yet; it would
    // fill the body exactly.
    const Point origin = window_point(this, QPointF(0, 0));
    ctl_.measure_canvas({origin.x, origin.y, float(width()), float(height())});
  }
  ctl_.on_board_files_dropped(window_point(this, event->position()), *paths);
}

void BoardBody::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Remembers that the press began on the body itself, so that the release can tell a background
  // click from a release without such a press.
  background_press_ = true;
  ctl_.start_marquee(window_point(this, event->position()), pointer_modifiers(event->modifiers()));
}

void BoardBody::mouseMoveEvent(QMouseEvent* event) {
  // Qt reports no single button for a move, so the held buttons are asked for the left one.
  ctl_.on_board_pointer_move(window_point(this, event->position()),
                             event->buttons().testFlag(Qt::LeftButton));
}

void BoardBody::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  ctl_.on_board_pointer_up();
  // The pointer-up comes first, so the controller hears of the drag's end before the click. A
  // press inside that is released outside the body ends the drag but counts as no background
  // click.
  if (background_press_ && rect().contains(event->position().toPoint()))
    ctl_.on_board_background_click(pointer_modifiers(event->modifiers()));
  background_press_ = false;
}

}  // namespace tessarine::app
