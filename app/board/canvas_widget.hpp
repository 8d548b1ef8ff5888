#pragma once
// The free canvas ("canvas"): a custom-painted plane that draws the cards of a canvas board
// through the board's view (pan and zoom), culling those outside the viewport. Cards are
// pressed, clicked, dragged to move and resized by their handle; the wheel pans (zooms with
// Ctrl) and a pinch zooms; presses between cards start a rubber band.

#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "board/card_renderer.hpp"
#include "board/hit_map.hpp"
#include "board/item_drag.hpp"
#include "tessarine/board/layout_cache.hpp"

namespace tessarine::app {

class BoardController;
class BoardSource;

class CanvasView : public QWidget, public ItemDropTarget {
  Q_OBJECT
 public:
  CanvasView(BoardController& controller, ItemDragController& drags, QWidget* parent = nullptr);

  const HitMap& hit_map() const { return hits_; }
  const BoardSource& source() const { return src_; }

  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override {}
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Press {
    Id item;
    HitPart part = HitPart::Card;
    QPointF at;
    int clicks = 1;
    bool dragging = false;
  };
  void press(QMouseEvent* event, int clicks);
  // In idle time, paints the cards just outside the viewport into the card cache.
  void prefetch();
  Bounds bounds_in_window() const;

  BoardController& ctl_;
  const BoardSource& src_;
  ItemDragController& drags_;
  CardRenderer renderer_;
  // The cards in drawing order, kept while the body's list (and so the library) is the same.
  const std::vector<std::pair<Id, CanvasRect>>& drawn_rects();
  std::vector<std::pair<Id, CanvasRect>> rects_;
  std::optional<board::LayoutKey> rects_key_;
  HitMap hits_{"canvas-card-"};
  std::optional<Id> hovered_;
  std::optional<Press> press_;
  bool background_press_ = false;
  QTimer prefetch_timer_;
};

}  // namespace tessarine::app
