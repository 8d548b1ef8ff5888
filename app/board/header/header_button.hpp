#pragma once
// The header's compact buttons: an optional icon and an optional label on a surface that shows
// only while hovered or pressed. Extra-small buttons ("new-tag") are lower and use smaller text.
// A disabled one draws its icon and label in the theme's disabled colour, without a surface.

#include <QAbstractButton>
#include <string>

namespace tessarine::app {

class HeaderButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Size { Compact, ExtraSmall };

  HeaderButton(const char* element_id, std::string icon_name, Size size = Size::Compact,
               QWidget* parent = nullptr);

  const std::string& icon_name() const { return icon_name_; }
  void set_icon_name(std::string name);
  // Whether the last paint had to cut the label (it never does while the row has room).
  bool label_cut() const { return label_cut_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int icon_size() const;

  std::string icon_name_;
  Size size_;
  bool label_cut_ = false;
};

}  // namespace tessarine::app
