/*
 * Draws a strip of two buttons and marks at most one of them as the board's layout. A click does
 * not move the mark: the buttons just emit their usual clicked signal, and the fill changes when
 * show_layout passes each button its flag. The strip paints its frame and surface first, then the
 * buttons paint their fill and icon over it. Colours are read at each paint, not kept.
 */
#include "board/header/layout_switch.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "assets/icon_assets.hpp"
#include "blocks/page_heading.hpp"
#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"

namespace tessarine::app {

LayoutSwitchButton::LayoutSwitchButton(const char* element_id, std::string icon_name,
                                       BoardLayout layout, QWidget* parent)
    : QAbstractButton(parent), icon_name_(std::move(icon_name)), layout_(layout) {
  setObjectName(QString::fromLatin1(element_id));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize LayoutSwitchButton::sizeHint() const {
  // Less the padding above and below, a button exactly fills the height of the strip it sits in.
  return {board_style::kSwitchButtonWidth,
          board_style::kSwitchHeight - 2 * board_style::kSwitchPadding};
}

void LayoutSwitchButton::set_current(bool current) {
  if (current_ == current) return;
  current_ = current;
  update();
}

void LayoutSwitchButton::paintEvent(QPaintEvent*) {
  // Qualified because inside a widget the plain name would find QWidget::palette().
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (current_) {
    p.setPen(Qt::NoPen);
    p.setBrush(pal.q(PaletteRole::Accent));
    p.drawRoundedRect(QRectF(rect()), board_style::kSwitchButtonRadius,
                      board_style::kSwitchButtonRadius);
  }
  // The current button keeps its accent ink under the pointer, so hovering changes only the other
  // one.
  const PaletteRole ink = current_       ? PaletteRole::TextOnAccent
                          : underMouse() ? PaletteRole::Text
                                         : PaletteRole::SecondaryText;
  const int side = board_style::kSwitchIconSize;
  const QPixmap picture = render_svg(tessarine::app::icon(icon_name_), QSize(side, side),
                                     pal.q(ink), devicePixelRatioF());
  p.drawPixmap((width() - side) / 2, (height() - side) / 2, picture);
}

LayoutSwitch::LayoutSwitch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("layout-switch"));
  setFixedHeight(board_style::kSwitchHeight);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  const int padding = board_style::kSwitchPadding;
  row->setContentsMargins(padding, padding, padding, padding);
  row->setSpacing(board_style::kSwitchGap);
  grid_ = new LayoutSwitchButton("layout-grid", "layout-grid", BoardLayout::Grid, this);
  canvas_ = new LayoutSwitchButton("layout-canvas", "layout-dashboard", BoardLayout::Canvas, this);
  row->addWidget(grid_);
  row->addWidget(canvas_);
  // Both edges, two buttons and the one gap between them, matching the row's layout; a third
  // button would need its width added here.
  setFixedWidth(2 * padding + 2 * board_style::kSwitchButtonWidth + board_style::kSwitchGap);
}

void LayoutSwitch::show_layout(BoardLayout layout) {
  grid_->set_current(layout == BoardLayout::Grid);
  canvas_->set_current(layout == BoardLayout::Canvas);
}

void LayoutSwitch::set_tooltips(const QString& grid, const QString& canvas) {
  set_text_tooltip(grid_, grid);
  set_text_tooltip(canvas_, canvas);
}

void LayoutSwitch::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(pal.q(PaletteRole::Border), 1));
  p.setBrush(pal.q(PaletteRole::RaisedSurface));
  // A one-pixel pen straddles its path, so the path runs half a pixel inside: in a strip 100 wide
  // it goes from 0.5 to 99.5 and the line covers whole pixels.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), board_style::kSwitchRadius,
                    board_style::kSwitchRadius);
}

}  // namespace tessarine::app
