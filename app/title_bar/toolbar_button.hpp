#pragma once
// A button of the window's title bar: an icon, an optional label and an optional "selected"
// look, drawn in the palette of the moment (so a change of appearance shows at the next paint).

#include <QAbstractButton>
#include <string>

namespace tessarine::app {

class ToolbarButton : public QAbstractButton {
  Q_OBJECT
 public:
  ToolbarButton(const char* element_id, std::string icon_name, QWidget* parent = nullptr);

  void set_selected(bool selected);
  bool selected() const { return selected_; }
  const std::string& icon_name() const { return icon_name_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string icon_name_;
  bool selected_ = false;
};

}  // namespace tessarine::app
