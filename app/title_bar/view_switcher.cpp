/*
 * Draws a two-part switch and keeps its segments sized to their translated labels. The owner
 * passes the selection to sync(), which stores it in the segments; clicking a segment does not
 * change it here. The switcher has no layout of its own: sizeHint() adds up the segment widths,
 * and resizeEvent() places the segments by the same sum, so the two must stay in step.
 */
#include "title_bar/view_switcher.hpp"

#include <QPainter>
#include <QPainterPath>

#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "title_bar/title_bar_style.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

QFont segment_font(const QFont& base) {
  QFont font = base;
  font.setPixelSize(int(std::lround(rem(title_bar_style::kSegmentTextRem))));
  font.setWeight(QFont::Medium);
  return font;
}

}  // namespace

Segment::Segment(const char* element_id, QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QString::fromLatin1(element_id));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  // The font belongs to the widget so that sizeHint() measures the label with the same metrics
  // paintEvent() draws it in.
  setFont(segment_font(font()));
}

void Segment::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// The height is what remains of the switcher inside its padding: 26 - 2 * 2 = 22.
QSize Segment::sizeHint() const {
  const int padding = int(std::lround(rem(title_bar_style::kSegmentPaddingRem)));
  return {padding + fontMetrics().horizontalAdvance(text()) + padding,
          title_bar_style::kSwitcherHeight - 2 * title_bar_style::kSwitcherPadding};
}

void Segment::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The bottom pixel row is left out of the pill to give the shadow room, since a widget cannot
  // paint outside its own rectangle.
  const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -1);
  if (selected_) {
    // The two soft layers of the shadow, then the accent.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 20));
    const qreal radius = title_bar_style::kSegmentRadius;
    p.drawRoundedRect(box.translated(0, 1), radius, radius);
    p.setBrush(QColor(0, 0, 0, 13));
    p.drawRoundedRect(box.adjusted(-0.5, 0, 0.5, 1.5), radius + 0.5, radius + 0.5);
    p.setBrush(pal.q(PaletteRole::Accent));
    p.drawRoundedRect(box, radius, radius);
  }
  // Selection outranks hover, so the label stays readable on the accent fill while the pointer is
  // over it.
  const PaletteRole ink = selected_      ? PaletteRole::TextOnAccent
                          : underMouse() ? PaletteRole::Text
                                         : PaletteRole::SecondaryText;
  p.setPen(pal.q(ink));
  p.setFont(font());
  const int padding = int(std::lround(rem(title_bar_style::kSegmentPaddingRem)));
  // Half the padding is given back to the text. With a padding of 16 the label gets 8 pixels of
  // slack on each side, so a slightly narrow segment does not elide it at once.
  const QRect label = rect().adjusted(padding / 2, 0, -padding / 2, 0);
  p.drawText(label, Qt::AlignCenter,
             fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

ViewSwitcher::ViewSwitcher(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("view-switcher"));
  items_ = new Segment("seg-items", this);
  boards_ = new Segment("seg-boards", this);
}

void ViewSwitcher::sync(bool items_selected, bool boards_selected) {
  const QString items_label = ui_qtext(TextId::AllItems);
  const QString boards_label = ui_qtext(TextId::Boards);
  // Has to be worked out before setText() overwrites the old labels. A change of selection alone
  // leaves the widths as they are and needs no resize.
  const bool relabelled = items_->text() != items_label || boards_->text() != boards_label;
  items_->setText(items_label);
  boards_->setText(boards_label);
  items_->set_selected(items_selected);
  boards_->set_selected(boards_selected);
  if (relabelled) {
    resize(sizeHint());
    updateGeometry();
  }
}

QSize ViewSwitcher::sizeHint() const {
  return {title_bar_style::kSwitcherPadding + items_->sizeHint().width() +
              title_bar_style::kSwitcherGap + boards_->sizeHint().width() +
              title_bar_style::kSwitcherPadding,
          title_bar_style::kSwitcherHeight};
}

void ViewSwitcher::resizeEvent(QResizeEvent*) {
  const int inner = height() - 2 * title_bar_style::kSwitcherPadding;
  items_->setGeometry(title_bar_style::kSwitcherPadding, title_bar_style::kSwitcherPadding,
                      items_->sizeHint().width(), inner);
  // QRect::right() is the last pixel inside, hence the + 1. With the first segment at 2 and 90
  // wide, right() is 91 and the second segment starts at 94, leaving the gap of 2.
  boards_->setGeometry(items_->geometry().right() + 1 + title_bar_style::kSwitcherGap,
                       title_bar_style::kSwitcherPadding, boards_->sizeHint().width(), inner);
}

void ViewSwitcher::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(pal.q(PaletteRole::Border), 1));
  p.setBrush(pal.q(PaletteRole::RaisedSurface));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), title_bar_style::kSwitcherRadius,
                    title_bar_style::kSwitcherRadius);
}

}  // namespace tessarine::app
