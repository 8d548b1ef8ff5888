#pragma once
// The application's widget style: Fusion, which draws every control from the palette, except
// that the standard icons widgets ask for while the window is being built (the menu bar's
// overflow arrow, a search field's clear button) are read from their files only when first
// drawn. Reading any picture file through the toolkit makes it load every picture plugin it has,
// with their codecs, and the first frame shows none of these icons.

#include <QProxyStyle>

namespace tessarine::app {

class AppStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  AppStyle();

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace tessarine::app
