/*
 * Wraps the trash button in a drop target that takes its size from the button and passes the
 * dropped ids to a callback. The tint is the state shared by the drag handlers and the painting:
 * it goes on while a drag is over the zone and off when the drag leaves or drops.
 */
#include "title_bar/trash_drop.hpp"

#include <QPainter>

#include "theme/theme_palette.hpp"
#include "title_bar/title_bar_style.hpp"
#include "title_bar/toolbar_button.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

TrashDrop::TrashDrop(Dropped dropped, QWidget* parent)
    : QWidget(parent), dropped_(std::move(dropped)) {
  setObjectName(QStringLiteral("trash-drop"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  button_ = new ToolbarButton("trash", "trash", this);
}

QSize TrashDrop::sizeHint() const { return button_->sizeHint(); }

// The button is placed by hand because the zone has no layout. As a child it paints above the
// tint.
void TrashDrop::resizeEvent(QResizeEvent*) { button_->setGeometry(rect()); }

bool TrashDrop::item_drag_over(const board::ItemDrag&, QPoint) {
  set_tint(true);
  return true;
}

void TrashDrop::item_drag_left() { set_tint(false); }

void TrashDrop::item_dropped(const board::ItemDrag& drag, QPoint) {
  // A drop clears the tint itself, before the callback runs, so it does not depend on
  // item_drag_left() being called too.
  set_tint(false);
  if (dropped_) dropped_(drag.ids);
}

void TrashDrop::set_tint(bool on) {
  if (tinted_ == on) return;
  tinted_ = on;
  update();
}

void TrashDrop::paintEvent(QPaintEvent*) {
  if (!tinted_) return;
  QColor tint = tessarine::app::palette().q(PaletteRole::Danger);
  tint.setAlphaF(tint.alphaF() * 0.25);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  const qreal radius = rem(title_bar_style::kTrashDropRadiusRem);
  p.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace tessarine::app
