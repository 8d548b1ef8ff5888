/*
 * Adapts Fusion for push buttons and a few standard icons, and hands the rest back to it. A
 * button's width is settled in sizeFromContents, its panel is painted in drawPrimitive and its
 * label in drawControl; the last two both test State_On, so that fill and text colour change
 * together. Sizing and label drawing share the same icon gap and the same test for an icon with
 * text. A deferred icon remembers its request and later puts it to the base style, keeping the
 * answer for further draws.
 */
#include "theme/app_style.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>
#include <optional>

#include "theme/kit_theme.hpp"
#include "theme/theme_metrics.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

// Asks the style for the icon the first time it is drawn or measured. The icons deferred are
// ones every style has, so the icon counts as not null before it is read.
class DeferredStandardIcon final : public QIconEngine {
 public:
  DeferredStandardIcon(const QProxyStyle* style, QStyle::StandardPixmap which,
                       const QStyleOption* option, const QWidget* widget)
      : style_(style), which_(which), widget_(widget) {
    // Copied because the caller's option may be gone by the time the icon is drawn. The copy is a
    // plain QStyleOption, so fields of a derived option are not kept.
    if (option) option_ = *option;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QString key() const override { return QStringLiteral("tessarine-deferred-standard-icon"); }
  // A clone copies the loading state too: taken before the first draw, it reads the icon for
  // itself later.
  QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
  // Answers without loading, since a mere null check would otherwise bring the file reading
  // forward.
  bool isNull() override { return loaded_ ? icon_.isNull() : false; }

 private:
  DeferredStandardIcon(const DeferredStandardIcon&) = default;

  // Every drawing and measuring call comes through here. The flag is set before the request, so
  // there is one attempt per engine; if the style has been destroyed by then, the icon stays
  // empty.
  const QIcon& icon() {
    if (!loaded_) {
      loaded_ = true;
      if (style_) {
        // Must ask the base style: AppStyle::standardIcon would answer with another deferred icon
        // and never reach the real one.
        icon_ = style_->baseStyle()->standardIcon(which_, option_ ? &*option_ : nullptr,
                                                  widget_.data());
      }
    }
    return icon_;
  }

  // QPointer turns null when its object is destroyed, which matters because an icon can outlive
  // the style and the widget it was requested for.
  QPointer<const QProxyStyle> style_;
  QStyle::StandardPixmap which_;
  std::optional<QStyleOption> option_;
  QPointer<const QWidget> widget_;
  bool loaded_ = false;
  QIcon icon_;
};

bool deferred(QStyle::StandardPixmap which) {
  switch (which) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton:
    case QStyle::SP_LineEditClearButton:
      return true;
    default:
      return false;
  }
}

// The gap the toolkit leaves between a push button's icon and its label, which its size hint
// counts into the contents it hands the style.
constexpr int kToolkitIconGap = 4;

int metric(double rem_count) { return static_cast<int>(std::lround(rem(rem_count))); }

// Gives the button option when it has both an icon and a text, else null. Widening and custom
// drawing both depend on this test; if they disagreed, the label would be laid out in a width
// meant for another gap.
const QStyleOptionButton* labelled_icon_button(const QStyleOption* option) {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (!button || button->icon.isNull() || button->text.isEmpty()) return nullptr;
  return button;
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style created here.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon AppStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                             const QWidget* widget) const {
  if (!deferred(which)) return QProxyStyle::standardIcon(which, option, widget);
  // QIcon takes ownership of the engine.
  return QIcon(new DeferredStandardIcon(this, which, option, widget));
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
  if (element == PE_PanelButtonCommand && (option->state & State_On)) {
    const KitTheme& theme = kit_theme();
    // Pressed is tested before hover, because a button held down with the mouse is normally under
    // the pointer as well.
    const Hsla& fill = (option->state & State_Sunken)      ? theme.primary_active
                       : (option->state & State_MouseOver) ? theme.primary_hover
                                                           : theme.primary;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(to_qcolor(fill));
    // Fusion's own panel is this rectangle less a pixel at the right and top, with round
    // corners of two pixels.
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0, 1, -1, 0), 2, 2);
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
  if (element != CE_PushButtonLabel)
    return QProxyStyle::drawControl(element, option, painter, widget);
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (!button) return QProxyStyle::drawControl(element, option, painter, widget);
  // The option is const and belongs to the caller, so the colour change goes into a copy. Fusion
  // and the drawing below both take the text colour from that copy's ButtonText.
  QStyleOptionButton label = *button;
  if (label.state & State_On) {
    const QColor on_accent = to_qcolor(kit_theme().primary_foreground);
    label.palette.setColor(QPalette::ButtonText, on_accent);
  }
  // A button with just a text or just an icon needs no gap, so Fusion lays it out, still with the
  // recoloured copy.
  if (!labelled_icon_button(button))
    return QProxyStyle::drawControl(element, &label, painter, widget);

  // The icon and the label side by side with the theme's gap, centred as one.
  const QIcon::Mode mode = !(label.state & State_Enabled) ? QIcon::Disabled : QIcon::Normal;
  const QPixmap pixmap = label.icon.pixmap(label.iconSize, painter->device()->devicePixelRatio(),
                                           mode, (label.state & State_On) ? QIcon::On : QIcon::Off);
  // The layout works in logical pixels: a 32-pixel pixmap at a device ratio of 2 takes up 16.
  const QSize icon_size = pixmap.deviceIndependentSize().toSize();
  const int gap = metric(theme_metrics::kButtonIconGapRem);
  const int text_width = label.fontMetrics.horizontalAdvance(label.text);
  const QRect area = label.rect;
  const int width = icon_size.width() + gap + text_width;
  // Contents wider than the button start at its left edge instead of at a negative offset. In an
  // area 100 wide at x = 0, an icon of 16, a gap of 6 and a text of 40 make 62, so the icon starts
  // at 19 and the text at 41.
  const int left = area.x() + std::max(0, (area.width() - width) / 2);
  QRect icon_box(left, area.y() + (area.height() - icon_size.height()) / 2, icon_size.width(),
                 icon_size.height());
  // QRect::right() is the last pixel inside the box, hence the + 1 to step past the icon. The text
  // box runs on to the area's right edge.
  QRect text_box(icon_box.right() + 1 + gap, area.y(), area.right() - icon_box.right() - gap,
                 area.height());
  // Right-to-left layouts mirror both boxes within the area. The text box is wider than its text,
  // so the alignment has to flip too, or the label would drift away from the icon.
  icon_box = visualRect(label.direction, area, icon_box);
  text_box = visualRect(label.direction, area, text_box);
  painter->drawPixmap(icon_box, pixmap);
  const Qt::Alignment towards_icon =
      label.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  drawItemText(painter, text_box, Qt::AlignVCenter | towards_icon | Qt::TextShowMnemonic,
               label.palette, bool(label.state & State_Enabled), label.text, QPalette::ButtonText);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
  QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  // Other contents, and buttons without a text, keep Fusion's size.
  if (type != CT_PushButton || !button || button->text.isEmpty()) return base;
  // The contents the button hands in are its label, and its icon and the toolkit's gap before.
  int wanted = size.width() + 2 * metric(theme_metrics::kButtonPaddingRem) +
               2 * pixelMetric(PM_DefaultFrameWidth, option, widget);
  // Swaps the toolkit's gap, already part of the size, for the theme's. With a width of 70,
  // padding 8, frame 1 and a theme gap of 6, wanted is 70 + 16 + 2 + 6 - 4 = 90.
  if (labelled_icon_button(option))
    wanted += metric(theme_metrics::kButtonIconGapRem) - kToolkitIconGap;
  // Fusion's width stays the lower bound, so this can widen a button but not narrow it.
  base.setWidth(std::max(base.width(), wanted));
  return base;
}

}  // namespace tessarine::app
