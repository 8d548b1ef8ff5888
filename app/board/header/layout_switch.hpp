#pragma once
// The header's switch between rows and free canvas: two icon buttons in a framed strip, the
// board's current layout filled with the accent.

#include <QAbstractButton>
#include <QWidget>
#include <string>

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class LayoutSwitchButton : public QAbstractButton {
  Q_OBJECT
 public:
  LayoutSwitchButton(const char* element_id, std::string icon_name, BoardLayout layout,
                     QWidget* parent);

  BoardLayout layout() const { return layout_; }
  const std::string& icon_name() const { return icon_name_; }
  bool current() const { return current_; }
  void set_current(bool current);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string icon_name_;
  BoardLayout layout_;
  bool current_ = false;
};

class LayoutSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit LayoutSwitch(QWidget* parent = nullptr);

  LayoutSwitchButton* grid() const { return grid_; }
  LayoutSwitchButton* canvas() const { return canvas_; }
  void show_layout(BoardLayout layout);
  // Translated tooltips, set again when the language changes.
  void set_tooltips(const QString& grid, const QString& canvas);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LayoutSwitchButton* grid_;
  LayoutSwitchButton* canvas_;
};

}  // namespace tessarine::app
