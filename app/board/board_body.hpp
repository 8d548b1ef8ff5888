#pragma once
// The board body ("drop-area"): the content below the board header while the window shows All
// Items or a board. Each refresh it brings the list's layout up to date, gives a canvas board
// its first view, and shows the rows, the canvas or an empty state, with the rubber band drawn
// over them. Files dropped on it from other applications are added to the shown board.

#include <QWidget>
#include <optional>
#include <string_view>

#include "board/item_drag.hpp"
#include "platform/drag_drop.hpp"

namespace tessarine::app {

class BoardController;
class RowsView;
class CanvasView;
class EmptyState;

class BoardBody : public QWidget {
  Q_OBJECT
 public:
  enum class Content { Empty, Rows, Canvas };

  explicit BoardBody(BoardController& controller, QWidget* parent = nullptr);

  // Brings the body up to date with the state for a window whose content is this large.
  void sync(float content_width, float content_height);
  // The selection alone changed: the cards whose marks changed are painted again.
  void sync_selection();
  // The same with the body's own size as the content size.
  void sync();

  Content content() const { return content_; }
  RowsView* rows() const { return rows_; }
  CanvasView* canvas() const { return canvas_; }
  EmptyState* empty_state() const { return empty_; }
  ItemDragController& drags() { return drags_; }
  BoardController& controller() const { return ctl_; }

  // Where a painted element ("card-{id}", "canvas-card-{id}", "canvas-resize") or a child widget
  // of that object name lies, in window coordinates; none when it is not shown.
  std::optional<QRectF> element_rect(std::string_view id) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void set_tint(bool on);

  BoardController& ctl_;
  ItemDragController drags_;
  RowsView* rows_;
  CanvasView* canvas_;
  EmptyState* empty_;
  QWidget* marquee_;
  Content content_ = Content::Empty;
  bool tint_ = false;
  platform::IncomingDrag incoming_;  // what another program's drag over the body carries
  bool background_press_ = false;
};

}  // namespace tessarine::app
