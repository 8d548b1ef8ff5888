#pragma once
// The rows view ("grid"): a custom-painted, vertically scrolling list of justified rows that
// draws only the rows in view. Its cards select on click, open on double click, start drags of
// item cards, take dropped cards to reorder a board and open their context menu; presses
// between cards start a rubber band.

#include <QAbstractScrollArea>
#include <QTimer>
#include <optional>

#include "board/card_renderer.hpp"
#include "board/hit_map.hpp"
#include "board/item_drag.hpp"

namespace tessarine::app {

class BoardController;
class BoardSource;

class RowsView : public QAbstractScrollArea, public ItemDropTarget {
  Q_OBJECT
 public:
  RowsView(BoardController& controller, ItemDragController& drags, QWidget* parent = nullptr);

  // Takes the scroll range and position from the state and repaints.
  void sync();
  // Paints again only the cards whose selected look changed since the last sync.
  void sync_selection();
  const HitMap& hit_map() const { return hits_; }
  // The painted cards kept between frames.
  const CardRenderer& renderer() const { return renderer_; }
  const BoardSource& source() const { return src_; }

  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override;
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  struct Press {
    Id item;
    QPointF at;
    int clicks = 1;
    bool dragging = false;
  };
  void press(QMouseEvent* event, int clicks);
  // In idle time, paints the cards of the rows next to the visible ones into the card cache.
  void prefetch();
  void set_hovered(std::optional<Id> id);
  std::optional<Id> card_at(QPoint global) const;

  BoardController& ctl_;
  const BoardSource& src_;
  ItemDragController& drags_;
  CardRenderer renderer_;
  HitMap hits_{"card-"};
  std::vector<Id> synced_selection_;  // as the cards were last asked to show it
  std::optional<Id> hovered_;
  std::optional<Id> drop_mark_;
  std::optional<Press> press_;
  bool background_press_ = false;
  QTimer prefetch_timer_;
  size_t first_visible_ = 0, last_visible_ = 0;
};

}  // namespace tessarine::app
