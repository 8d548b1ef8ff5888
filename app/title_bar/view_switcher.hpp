#pragma once
// The segmented control in the middle of the title bar: "All Items" and "Boards".

#include <QAbstractButton>
#include <QWidget>

namespace tessarine::app {

class Segment : public QAbstractButton {
  Q_OBJECT
 public:
  Segment(const char* element_id, QWidget* parent);

  void set_selected(bool selected);
  bool selected() const { return selected_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
};

class ViewSwitcher : public QWidget {
  Q_OBJECT
 public:
  explicit ViewSwitcher(QWidget* parent);

  Segment* items() const { return items_; }
  Segment* boards() const { return boards_; }

  // Labels in the current language; which segment is selected.
  void sync(bool items_selected, bool boards_selected);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Segment* items_;
  Segment* boards_;
};

}  // namespace tessarine::app
