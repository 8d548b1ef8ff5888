/*
 * Draws the colour swatches and keeps their number and looks in step with the list handed to
 * ColourFilterRow::sync. The layout order is divider, swatches, progress text, and sync relies on
 * it when it inserts a swatch by index. A click travels from the swatch through the row's callback
 * with the family that swatch holds at that moment. Nothing here changes which colour is chosen:
 * the ring moves only when a later sync brings a new state.
 */
#include "board/header/colour_filter.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

#include "blocks/page_heading.hpp"
#include "board/board_style.hpp"
#include "board/header/header_texts.hpp"
#include "theme/theme_palette.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

// The progress text, in the faint text colour, with a little room before it.
class BacklogText : public QWidget {
 public:
  explicit BacklogText(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("colour-backlog"));
    QFont small = font();
    small.setPixelSize(int(std::lround(rem(board_style::kBacklogTextRem))));
    setFont(small);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // The same text returns early, so repeated syncs cost neither layout nor paint. A new one needs
  // updateGeometry as well as update, because sizeHint follows the text.
  void set_text(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
  }
  const QString& text() const { return text_; }
  // The width is the gap, the measured text and one spare pixel, so the text is not elided at its
  // own full width.
  QSize sizeHint() const override {
    return {left() + fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
  }
  // Only the gap is claimed as the minimum: a narrow row may squeeze the text away, and paintEvent
  // elides it to what is left.
  QSize minimumSizeHint() const override { return {left(), fontMetrics().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(tessarine::app::palette().q(PaletteRole::FaintText));
    const QRect box = rect().adjusted(left(), 0, 0, 0);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text_, Qt::ElideRight, box.width()));
  }

 private:
  int left() const { return int(std::lround(rem(board_style::kBacklogGapRem))); }
  QString text_;
};

// The line between the tag chips and the colours, with room on either side: its own margin on
// the left, and on the right what is left of it after the row's gap to the first swatch.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("filter-divider"));
    // Left room, a line one pixel wide, right room. paintEvent starts the line at the same rounded
    // left room, so the two must change together.
    setFixedSize(px(board_style::kDividerLeftRoomRem) + 1 + px(board_style::kDividerRightRoomRem),
                 board_style::kDividerHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(px(board_style::kDividerLeftRoomRem), 0, 1, height()),
                            tessarine::app::palette().q(PaletteRole::Border));
  }

 private:
  static int px(double rems) { return int(std::lround(rem(rems))); }
};

}  // namespace

ColourSwatch::ColourSwatch(QWidget* parent) : QAbstractButton(parent) {
  // Without focus on click, choosing a colour leaves the keyboard where it was.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(board_style::kSwatchSize, board_style::kSwatchSize);
}

void ColourSwatch::show_state(const ColourSwatchState& state) {
  // The tooltip is compared too: it follows the language as well as the count.
  const QString tip = qstr(colour_swatch_tooltip(state.family, state.count));
  if (shown_once_ && state == state_ && tip == tooltip_) return;
  // A fresh state_ already holds Red, so without shown_once_ a swatch whose first family is Red
  // would never get its object name.
  if (!shown_once_ || state.family != state_.family)
    setObjectName(QStringLiteral("color-") + qstr(colour_family_key(state.family)));
  state_ = state;
  shown_once_ = true;
  tooltip_ = tip;
  set_text_tooltip(this, tip);
  update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (state_.selected) {
    p.setPen(QPen(pal.q(PaletteRole::Accent), board_style::kSwatchSelectedRing));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so the ellipse is drawn one pixel in: a ring up to two pixels
    // wide then stays inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  const double inset = (board_style::kSwatchSize - board_style::kSwatchDotSize) / 2.0;
  p.setPen(QPen(pal.q(PaletteRole::StrongBorder), 1));
  // The swatch colour carries no alpha byte; this overload ignores alpha and gives an opaque
  // colour.
  p.setBrush(QColor::fromRgb(QRgb(colour_family_swatch(state_.family))));
  // Half a pixel in on each side keeps the whole one-pixel border within the dot's size.
  p.drawEllipse(QRectF(inset, inset, board_style::kSwatchDotSize, board_style::kSwatchDotSize)
                    .adjusted(0.5, 0.5, -0.5, -0.5));
}

ColourFilterRow::ColourFilterRow(std::function<void(query::ColorFamily)> chosen, QWidget* parent)
    : QWidget(parent), chosen_(std::move(chosen)) {
  setObjectName(QStringLiteral("colour-filter"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(int(std::lround(rem(board_style::kSwatchGapRem))));
  divider_ = new Divider(this);
  row_->addWidget(divider_, 0, Qt::AlignVCenter);
  backlog_ = new BacklogText(this);
  row_->addWidget(backlog_, 0, Qt::AlignVCenter);
  backlog_->hide();
}

// Swatches belong to positions, not to families. Going from Red and Blue to Blue alone deletes the
// second swatch and turns the first one into Blue. The number is put right first, so that the loop
// over the states can index both lists alike.
void ColourFilterRow::sync(const std::vector<ColourSwatchState>& colours, uint64_t backlog) {
  while (swatches_.size() < colours.size()) {
    auto* swatch = new ColourSwatch(this);
    // The family is read at the click, not captured here, since a later sync may give this swatch
    // another one. An empty callback makes clicks do nothing.
    connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
      if (chosen_) chosen_(swatch->state().family);
    });
    // Swatches stand between the divider and the progress text.
    row_->insertWidget(int(1 + swatches_.size()), swatch, 0, Qt::AlignVCenter);
    swatches_.push_back(swatch);
  }
  while (swatches_.size() > colours.size()) {
    // Deleting the widget also takes it out of the row and its layout; the vector only holds the
    // pointer, which goes next.
    delete swatches_.back();
    swatches_.pop_back();
  }
  for (size_t i = 0; i < colours.size(); ++i) swatches_[i]->show_state(colours[i]);
  // The cast holds because the constructor makes backlog_ a BacklogText; the header knows it only
  // as a QWidget, the type being local to this source.
  auto* text = static_cast<BacklogText*>(backlog_);
  text->set_text(backlog > 0 ? qstr(colour_backlog_text(backlog)) : QString());
  backlog_->setVisible(backlog > 0);
}

void ColourFilterRow::set_divider(bool shown) { divider_->setVisible(shown); }

QString ColourFilterRow::backlog_text() const {
  return static_cast<const BacklogText*>(backlog_)->text();
}

}  // namespace tessarine::app
