#include "board/header/board_title.hpp"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

// Text drawn in a box of `line` height standing on the block's bottom edge, its glyphs centred
// in that line as the kit centres a line of text.
void draw_line(QPainter& p, const QRect& box, const QFont& font, const QString& text) {
  p.setFont(font);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace

BoardTitle::BoardTitle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("board-title"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedHeight(board_style::kTitleHeight);
  emoji_font_ = sized(font(), board_style::kTitleEmojiSize, QFont::Normal);
  title_font_ = sized(font(), board_style::kTitleTextSize, QFont::DemiBold);
  count_font_ = sized(font(), board_style::kTitleCountSize, QFont::Normal);
}

int BoardTitle::gap() const { return int(std::lround(rem(board_style::kTitleGapRem))); }

void BoardTitle::set_texts(const QString& emoji, const QString& title, const QString& count) {
  if (emoji == emoji_ && title == title_ && count == count_) return;
  emoji_ = emoji;
  title_ = title;
  count_ = count;
  updateGeometry();
  update();
}

void BoardTitle::set_on_double_click(std::function<void()> listener) {
  on_double_click_ = std::move(listener);
  if (on_double_click_)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

BoardTitle::Parts BoardTitle::parts() const {
  const QFontMetrics emoji_metrics(emoji_font_), title_metrics(title_font_),
      count_metrics(count_font_);
  Parts parts;
  int x = 0;
  if (!emoji_.isEmpty()) {
    parts.emoji = QRect(x, 0, emoji_metrics.horizontalAdvance(emoji_), board_style::kTitleHeight);
    x = parts.emoji.right() + 1 + gap();
  }
  const int count_width = count_metrics.horizontalAdvance(count_);
  const int room = std::max(0, width() - x - gap() - count_width);
  parts.shown_title = title_metrics.elidedText(title_, Qt::ElideRight, room);
  const int title_width = parts.shown_title.isEmpty()
                              ? 0
                              : std::min(room, title_metrics.horizontalAdvance(parts.shown_title));
  parts.title = QRect(x, 0, title_width, board_style::kTitleHeight);
  x += title_width + gap();
  parts.count = QRect(x, board_style::kTitleHeight - board_style::kTitleCountLine, count_width,
                      board_style::kTitleCountLine);
  return parts;
}

QSize BoardTitle::sizeHint() const {
  const QFontMetrics emoji_metrics(emoji_font_), title_metrics(title_font_),
      count_metrics(count_font_);
  // One pixel more than the rounded advance: shaped text (Arabic, say) measures a fraction wider
  // when it is elided than its rounded advance says, and would lose its last letter.
  int width =
      title_metrics.horizontalAdvance(title_) + 1 + gap() + count_metrics.horizontalAdvance(count_);
  if (!emoji_.isEmpty()) width += emoji_metrics.horizontalAdvance(emoji_) + gap();
  return {width, board_style::kTitleHeight};
}

void BoardTitle::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  const Parts at = parts();
  QPainter p(this);
  p.setClipRect(rect());
  p.setPen(pal.q(PaletteRole::Text));
  if (!emoji_.isEmpty()) draw_line(p, at.emoji, emoji_font_, emoji_);
  if (!at.shown_title.isEmpty()) draw_line(p, at.title, title_font_, at.shown_title);
  p.setPen(pal.q(PaletteRole::SecondaryText));
  draw_line(p, at.count, count_font_, count_);
}

void BoardTitle::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a double click made with the mouse renames; one made up from touch does nothing.
  if (on_double_click_ && event->button() == Qt::LeftButton &&
      event->source() == Qt::MouseEventNotSynthesized)
    on_double_click_();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tessarine::app
