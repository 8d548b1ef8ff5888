#pragma once
// The application's widget style: Fusion, which draws every control from the palette, except
// that the standard icons widgets ask for while the window is being built (the menu bar's
// overflow arrow, a search field's clear button) are read from their files only when first
// drawn. Reading any picture file through the toolkit makes it load every picture plugin it has,
// with their codecs, and the first frame shows none of these icons.
//
// Push buttons take the theme's look where Fusion's own is too faint or too tight: a checked
// button (the chosen one of a row of choices) is filled with the accent and labelled in the text
// on accent, as the application's own segments are, and a button with an icon and a label keeps
// the theme's room between its border, its icon and its label.

#include <QProxyStyle>

namespace tessarine::app {

class AppStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  AppStyle();

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget = nullptr) const override;
};

}  // namespace tessarine::app
