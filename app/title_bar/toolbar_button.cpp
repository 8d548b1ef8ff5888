#include "title_bar/toolbar_button.hpp"

#include <QPainter>

#include "assets/assets.hpp"
#include "theme/palette.hpp"
#include "ui/rem.hpp"

namespace tessarine {

namespace {
constexpr int kPadding = 6;  // around the icon; a label adds its own room on the right
constexpr int kLabelGap = 6;
}  // namespace

ToolbarButton::ToolbarButton(const char* element_id, std::string icon_name, QWidget* parent)
    : QAbstractButton(parent), icon_name_(std::move(icon_name)) {
  setObjectName(QString::fromLatin1(element_id));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarButton::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize ToolbarButton::sizeHint() const {
  int width = kPadding + kIconSize + kPadding;
  if (!text().isEmpty()) width += kLabelGap + fontMetrics().horizontalAdvance(text()) + 2;
  return {std::max(width, kHeight), kHeight};
}

void ToolbarButton::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (selected_ || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::AccentTint));
    p.drawRoundedRect(box, 6, 6);
  } else if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::SecondSurface));
    p.drawRoundedRect(box, 6, 6);
  }
  const QColor ink = pal.q(selected_ ? PaletteRole::Accent : PaletteRole::Text);
  const int icon_y = (height() - kIconSize) / 2;
  const QPixmap picture = render_svg(tessarine::icon(icon_name_), QSize(kIconSize, kIconSize), ink,
                                     devicePixelRatioF());
  const bool labelled = !text().isEmpty();
  const int icon_x = labelled ? kPadding : (width() - kIconSize) / 2;
  p.drawPixmap(icon_x, icon_y, picture);
  if (labelled) {
    p.setPen(ink);
    const QRect label_box(icon_x + kIconSize + kLabelGap, 0,
                          width() - (icon_x + kIconSize + kLabelGap) - 2, height());
    p.drawText(label_box, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, label_box.width()));
  }
}

}  // namespace tessarine
