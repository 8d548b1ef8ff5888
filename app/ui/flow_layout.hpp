#pragma once
// A layout that places its items left to right at their preferred sizes and wraps onto further
// lines when the width runs out; its height follows the width it is given. An item wider than
// the whole line gets the line's width. Rows of chips and buttons use it: the board header's
// filter row and the inspector's tags.

#include <QLayout>
#include <QList>

namespace tessarine::app {

// How a flow layout places items lower than their line and what size it asks for.
struct FlowStyle {
  // Items lower than their line sit at its top instead of its middle.
  bool top_aligned = false;
  // The size asked for is that of the widest item, not one line of everything: a column of
  // its own width wraps the row rather than growing to hold it.
  bool widest_item_hint = false;
};

class FlowLayout : public QLayout {
 public:
  FlowLayout(QWidget* parent, int gap, FlowStyle style = {});
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  // Moves an item to another position in the order.
  void move_item(int from, int to);

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect`; places them only when `apply`. Returns the height used.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int gap_;
  FlowStyle style_;
};

}  // namespace tessarine::app
