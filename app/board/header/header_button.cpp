/*
 * Measures and draws a flat button with an optional icon and label. sizeHint and paintEvent walk
 * the same sequence of padding, icon, gap, label and padding, so a change to one needs its match
 * in the other. The Size given at construction decides the font, icon size and height, while
 * hover, press and enabled state are read at each paint.
 */
#include "board/header/header_button.hpp"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "assets/icon_assets.hpp"
#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

HeaderButton::HeaderButton(const char* element_id, std::string icon_name, Size size,
                           QWidget* parent)
    : QAbstractButton(parent), icon_name_(std::move(icon_name)), size_(size) {
  setObjectName(QString::fromLatin1(element_id));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QFont small = font();
  // sizeHint measures the label with this font and paintEvent draws with it, so both follow the
  // size chosen here.
  small.setPixelSize(
      int(std::lround(rem(size == Size::Compact ? board_style::kButtonCompactTextRem
                                                : board_style::kButtonSmallTextRem))));
  setFont(small);
}

int HeaderButton::icon_size() const {
  return size_ == Size::Compact ? board_style::kButtonCompactIconSize
                                : board_style::kButtonSmallIconSize;
}

// A missing icon or label adds nothing, and the gap counts only when both are there. The width is
// never less than the height, so a button with an icon alone does not become narrower than it is
// high.
QSize HeaderButton::sizeHint() const {
  const int height =
      size_ == Size::Compact ? board_style::kButtonCompactHeight : board_style::kButtonSmallHeight;
  int width = board_style::kButtonPadding * 2;
  if (!icon_name_.empty()) width += icon_size();
  if (!text().isEmpty()) {
    if (!icon_name_.empty()) width += board_style::kButtonLabelGap;
    width += fontMetrics().horizontalAdvance(text()) + 1;
  }
  return {std::max(width, height), height};
}

void HeaderButton::set_icon_name(std::string name) {
  if (name == icon_name_) return;
  icon_name_ = std::move(name);
  // Going between no icon and some icon changes the width, so the layout is told as well.
  updateGeometry();
  update();
}

void HeaderButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // The pointing hand promises a click that a disabled button does not take.
  if (event->type() == QEvent::EnabledChange)
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HeaderButton::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isEnabled() && (underMouse() || isDown())) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(isDown() ? PaletteRole::Border : PaletteRole::SecondSurface));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), board_style::kButtonRadius,
                      board_style::kButtonRadius);
  }
  const QColor ink = pal.q(isEnabled() ? PaletteRole::Text : kDisabledInk);
  const bool labelled = !text().isEmpty();
  const bool iconic = !icon_name_.empty();
  // An icon on its own is centred; with a label, the content starts at the left padding.
  int x = iconic && !labelled ? (width() - icon_size()) / 2 : board_style::kButtonPadding;
  if (iconic) {
    // The icon is rendered in the ink colour and for the screen's pixel ratio, so it matches the
    // label and can stay sharp on dense screens.
    const QPixmap picture = render_svg(tessarine::app::icon(icon_name_),
                                       QSize(icon_size(), icon_size()), ink, devicePixelRatioF());
    p.drawPixmap(x, (height() - icon_size()) / 2, picture);
    x += icon_size() + board_style::kButtonLabelGap;
  }
  // Cleared at each paint, so a button that has lost its label does not go on reporting a cut.
  label_cut_ = false;
  if (labelled) {
    // At the hinted width the box is at least two pixels wider than the measured label, one from
    // sizeHint and one added here, so the label is shown whole. In a very narrow button the width
    // stops at zero instead of going negative.
    const QRect box(x, 0, std::max(0, width() - x - board_style::kButtonPadding + 1), height());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    label_cut_ = shown != text();
    p.setPen(ink);
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, shown);
  }
}

}  // namespace tessarine::app
