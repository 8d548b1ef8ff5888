/*
 * Draws a flat icon button whose width follows its label. sizeHint() and paintEvent() work from
 * the same paddings, so a change to one calculation has to be matched in the other. The label is
 * the text of QAbstractButton and may be empty; the selected state is kept apart from Qt's own
 * checked state and is set by the owner.
 */
#include "title_bar/toolbar_button.hpp"

#include <QPainter>

#include "assets/icon_assets.hpp"
#include "theme/theme_palette.hpp"
#include "title_bar/title_bar_style.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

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

// Without a label the width is 6 + 16 + 6 = 28, a square with the height. A label 50 pixels wide
// adds 6 + 50 + 2, giving 86.
QSize ToolbarButton::sizeHint() const {
  int width = title_bar_style::kToolbarPadding + title_bar_style::kToolbarIconSize +
              title_bar_style::kToolbarPadding;
  if (!text().isEmpty())
    width += title_bar_style::kToolbarLabelGap + fontMetrics().horizontalAdvance(text()) +
             title_bar_style::kLabelEndRoom;
  return {std::max(width, title_bar_style::kToolbarButtonHeight),
          title_bar_style::kToolbarButtonHeight};
}

void ToolbarButton::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Selected or pressed takes precedence over hover. A press shares the tinted background but
  // keeps the normal ink, because the ink depends on selected_ alone.
  if (selected_ || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::AccentTint));
    p.drawRoundedRect(box, title_bar_style::kToolbarRadius, title_bar_style::kToolbarRadius);
  } else if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::SecondSurface));
    p.drawRoundedRect(box, title_bar_style::kToolbarRadius, title_bar_style::kToolbarRadius);
  }
  const QColor ink = pal.q(selected_ ? PaletteRole::Accent : PaletteRole::Text);
  const int icon_y = (height() - title_bar_style::kToolbarIconSize) / 2;
  const QPixmap picture =
      render_svg(tessarine::app::icon(icon_name_),
                 QSize(title_bar_style::kToolbarIconSize, title_bar_style::kToolbarIconSize), ink,
                 devicePixelRatioF());
  const bool labelled = !text().isEmpty();
  // Without a label the icon is centred, which also holds if the button is given more than its
  // preferred width.
  const int icon_x = labelled ? title_bar_style::kToolbarPadding
                              : (width() - title_bar_style::kToolbarIconSize) / 2;
  p.drawPixmap(icon_x, icon_y, picture);
  if (labelled) {
    p.setPen(ink);
    // At the preferred width of 86 the box starts at 28 and is 56 wide, so a 50 pixel label fits
    // whole with the right padding to spare. A narrower button elides it.
    const QRect label_box(
        icon_x + title_bar_style::kToolbarIconSize + title_bar_style::kToolbarLabelGap, 0,
        width() - (icon_x + title_bar_style::kToolbarIconSize + title_bar_style::kToolbarLabelGap) -
            title_bar_style::kLabelEndRoom,
        height());
    p.drawText(label_box, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, label_box.width()));
  }
}

}  // namespace tessarine::app
