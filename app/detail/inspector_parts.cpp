/*
 * Builds the small widgets of the inspector and paints them from the theme's current colours.
 * Lengths given in rem are turned into pixels when they are used, in the size hints as well as in
 * the painting, so both must use the same metrics or texts get cut. The chip and the swatch are
 * plain buttons without focus, so a click on one leaves the caret in the input being edited.
 */
#include "detail/inspector_parts.hpp"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "detail/detail_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/color.hpp"
#include "theme/theme_palette.hpp"
#include "ui/plain_text.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace st = detail_style;

namespace {

int px(double rem_count) { return static_cast<int>(std::lround(rem(rem_count))); }

// Sizes the font in pixels, so it follows the rem and not the point size of the font passed in.
QFont sized(QFont font, double rem_count, int weight = QFont::Normal) {
  font.setPixelSize(px(rem_count));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

QColor colour(PaletteRole role) { return tessarine::app::palette().q(role); }

}  // namespace

QWidget* field_row(TextId label, QWidget* content, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(px(st::kFieldRowGapRem));
  // Upper case in the language's own rules (QString knows more than ASCII).
  auto* caption = new QLabel(ui_qtext(label).toUpper(), row);
  caption->setFont(sized(caption->font(), st::kFieldLabelRem, QFont::DemiBold));
  QPalette pal = caption->palette();
  pal.setColor(QPalette::WindowText, colour(PaletteRole::FaintText));
  caption->setPalette(pal);
  column->addWidget(caption);
  // The content may have been created under another parent; from here on the row owns it and
  // deletes it.
  content->setParent(row);
  column->addWidget(content);
  return row;
}

// The carried state is fixed at construction and has no setter, so a chip in the other state is a
// new chip.
TagChip::TagChip(const QString& title, const std::string& color, bool carried, QWidget* parent)
    : QAbstractButton(parent), dot_(to_qcolor(parse_hex_color(color))), carried_(carried) {
  setText(title);
  setFont(sized(font(), st::kChipTextRem));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

QSize TagChip::sizeHint() const {
  // Where a rem is 16 pixels this is 20 of padding, 8 for the dot, 6 for the gap and 1 spare, so
  // 35 plus the width of the title.
  const int width = 2 * px(st::kChipPaddingRem) + st::kChipDot + px(st::kChipGapRem) +
                    fontMetrics().horizontalAdvance(text()) + 1;
  return {width, st::kChipHeight};
}

void TagChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards puts the one-pixel outline on pixel centres: it stays sharp and inside
  // the widget. A radius of half the height rounds the ends fully.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal round = box.height() / 2;
  p.setPen(QPen(colour(carried_ ? PaletteRole::Accent : PaletteRole::StrongBorder), 1));
  p.setBrush(carried_ ? QBrush(colour(PaletteRole::AccentTint)) : Qt::NoBrush);
  p.drawRoundedRect(box, round, round);
  const qreal left = px(st::kChipPaddingRem);
  p.setPen(Qt::NoPen);
  p.setBrush(dot_);
  p.drawEllipse(QRectF(left, (height() - st::kChipDot) / 2.0, st::kChipDot, st::kChipDot));
  p.setPen(colour(PaletteRole::Text));
  const QRectF label(left + st::kChipDot + px(st::kChipGapRem), 0,
                     width() - left - st::kChipDot - px(st::kChipGapRem), height());
  // At its preferred width the chip shows the whole title; squeezed by a layout, the title ends in
  // an ellipsis.
  p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
}

PaletteSwatch::PaletteSwatch(const std::string& stored, QWidget* parent)
    : QAbstractButton(parent), fill_(to_qcolor(parse_hex_color(stored))) {
  setObjectName(QStringLiteral("swatch-") + qstr(stored));
  setToolTip(plain_tooltip(qstr(swatch_code(stored))));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // Has Qt repaint the swatch when the pointer enters or leaves, which keeps the border drawn from
  // underMouse() up to date.
  setAttribute(Qt::WA_Hover);
  // Swatches in one row share its width while their height stays fixed.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PaletteSwatch::sizeHint() const { return {st::kSwatchHeight, st::kSwatchHeight}; }

void PaletteSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal round = rem(st::kSwatchRadiusRem);
  p.setPen(QPen(colour(underMouse() ? PaletteRole::Text : PaletteRole::StrongBorder), 1));
  p.setBrush(fill_);
  p.drawRoundedRect(box, round, round);
}

InfoBlock::InfoBlock(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("detail-info"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont InfoBlock::small() const { return sized(font(), st::kInfoTextRem); }

void InfoBlock::set_rows(std::vector<InfoRow> rows) {
  // Equal rows change nothing, so repeated calls with the same facts cost no layout or repaint.
  if (rows == rows_) return;
  rows_ = std::move(rows);
  updateGeometry();
  update();
}

QSize InfoBlock::sizeHint() const {
  const int line = QFontMetrics(small()).height();
  const int n = static_cast<int>(rows_.size());
  // The width is left to the layout. Four rows of 15 pixels with a 16-pixel rem need 8 + 60 + 12 =
  // 80; max keeps an empty list from subtracting a gap.
  return {0, px(st::kInfoTopRem) + n * line + std::max(0, n - 1) * px(st::kInfoGapRem)};
}

void InfoBlock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), 1), colour(PaletteRole::Border));
  p.setFont(small());
  const QFontMetrics metrics(small());
  int y = px(st::kInfoTopRem);
  // Steps down by the line height and gap that sizeHint counted, so the last row ends at the
  // block's lower edge.
  for (const InfoRow& row : rows_) {
    const QString label = qstr(row.label);
    const int label_width = metrics.horizontalAdvance(label);
    p.setPen(colour(PaletteRole::FaintText));
    p.drawText(QRect(0, y, label_width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    // The value keeps to one line, cut where it would run into the label.
    const int room = std::max(0, width() - label_width - px(st::kInfoRowGapRem));
    p.setPen(colour(PaletteRole::SecondaryText));
    p.drawText(QRect(width() - room, y, room, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
               metrics.elidedText(qstr(row.value), Qt::ElideRight, room));
    y += metrics.height() + px(st::kInfoGapRem);
  }
}

}  // namespace tessarine::app
