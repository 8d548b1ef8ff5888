#include "theme/app_style.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <optional>

namespace tessarine::app {

namespace {

// Asks the style for the icon the first time it is drawn or measured. The icons deferred are
// ones every style has, so the icon counts as not null before it is read.
class DeferredStandardIcon final : public QIconEngine {
 public:
  DeferredStandardIcon(const QProxyStyle* style, QStyle::StandardPixmap which,
                       const QStyleOption* option, const QWidget* widget)
      : style_(style), which_(which), widget_(widget) {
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
  QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
  bool isNull() override { return loaded_ ? icon_.isNull() : false; }

 private:
  DeferredStandardIcon(const DeferredStandardIcon&) = default;

  const QIcon& icon() {
    if (!loaded_) {
      loaded_ = true;
      if (style_) {
        icon_ = style_->baseStyle()->standardIcon(which_, option_ ? &*option_ : nullptr,
                                                  widget_.data());
      }
    }
    return icon_;
  }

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

}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon AppStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                             const QWidget* widget) const {
  if (!deferred(which)) return QProxyStyle::standardIcon(which, option, widget);
  return QIcon(new DeferredStandardIcon(this, which, option, widget));
}

}  // namespace tessarine::app
