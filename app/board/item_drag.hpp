#pragma once
// Dragging item cards. Inside the window the drag is ours: the source keeps the pointer, a
// label follows it, and the widget under it that takes item drops (a card, the canvas, a tag
// chip, a board card) is told. Only when the pointer leaves the window does a system drag
// start, offering the items' files to other applications.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "tessarine/board/pointer_state.hpp"

class QMimeData;

namespace tessarine::app {

// A widget that takes dropped item cards implements this.
class ItemDropTarget {
 public:
  virtual ~ItemDropTarget() = default;
  // The drag is over the target at `global`; true when a drop there would be taken.
  virtual bool item_drag_over(const board::ItemDrag& drag, QPoint global) = 0;
  virtual void item_drag_left() = 0;
  virtual void item_dropped(const board::ItemDrag& drag, QPoint global) = 0;
};

// The label shown under the pointer while cards are dragged.
class DragPreview : public QWidget {
  Q_OBJECT
 public:
  DragPreview(QString label, QWidget* window);
  void follow(QPoint global);
  static QPixmap picture(const QString& label, qreal dpr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString label_;
};

// The private format that marks a system drag as our own cards (not files to add).
inline constexpr const char* kItemDragMime = "application/x-tessarine-item-drag";
// Whether a drag is our own cards: a move or a reorder, never files to add.
bool is_item_drag(const QMimeData* mime);

class ItemDragController {
 public:
  using FilesOf = std::function<std::vector<std::filesystem::path>(const board::ItemDrag&)>;

  bool active() const { return drag_.has_value(); }
  const std::optional<board::ItemDrag>& drag() const { return drag_; }

  void begin(QWidget* source, board::ItemDrag drag, FilesOf files_of);
  // True while the drag stays ours; false when the pointer left the window and the system
  // drag that took over has ended (the drag is over then).
  bool move(QPoint global);
  // Drops on the target under the pointer; true when one took it.
  bool drop(QPoint global);
  void cancel();

 private:
  ItemDropTarget* target_at(QPoint global) const;
  void set_target(ItemDropTarget* target, QWidget* widget);
  void run_system_drag();
  void end();

  QPointer<QWidget> source_;
  std::optional<board::ItemDrag> drag_;
  FilesOf files_of_;
  QPointer<DragPreview> preview_;
  QPointer<QWidget> target_widget_;
  ItemDropTarget* target_ = nullptr;
};

}  // namespace tessarine::app
