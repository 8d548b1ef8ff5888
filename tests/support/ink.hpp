#pragma once
// Reading back what a widget drew: how many pixels of a picture (or of a part of it) have a given
// colour, and how strongly its ink stands out. Looks are pinned by the colours a control is drawn
// in, not by whole pictures, so that a font or an antialiasing change does not break a test.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace tessarine::test {

// The pixels of `image` inside `area` (all of it when `area` is empty) whose red, green and blue
// are each within `tolerance` of `color`'s.
inline int pixels_near(const QImage& image, const QColor& color, QRect area = {},
                       int tolerance = 8) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QRect box = (area.isEmpty() ? rgb.rect() : area) & rgb.rect();
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = rgb.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) <= tolerance &&
          std::abs(c.green() - color.green()) <= tolerance &&
          std::abs(c.blue() - color.blue()) <= tolerance)
        ++n;
    }
  }
  return n;
}

// The largest difference of one colour channel between `a` and `b`.
inline int channel_distance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// How strongly the picture's ink stands out from its background (the colour of its top left
// pixel): the largest channel distance of any pixel from it. Thin strokes never cover a whole
// pixel, so their ink's own colour may appear nowhere; their strength still tells a strong ink
// from a faint one.
inline int ink_strength(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QColor background = rgb.pixelColor(0, 0);
  int strongest = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      strongest = std::max(strongest, channel_distance(rgb.pixelColor(x, y), background));
  return strongest;
}

// What the widget draws now, at one pixel per logical pixel.
inline QImage drawn(QWidget* widget) { return widget->grab().toImage(); }

}  // namespace tessarine::test
