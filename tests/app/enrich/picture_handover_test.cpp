#include "enrich/picture_handover.hpp"

#include <gtest/gtest.h>

#include <QColorSpace>

using namespace tessarine::app;

// A picture in pages of its own is the same picture in every respect a painter reads, in the
// formats decoders give (an indexed one with its colours, rows padded past their pixels), and it
// outlives the picture it was copied from.
TEST(PictureHandover, KeepsEverythingThePictureIs) {
  struct Case {
    QImage::Format format;
    int width, height;
  };
  for (const Case& c :
       {Case{QImage::Format_RGB32, 400, 300}, Case{QImage::Format_ARGB32_Premultiplied, 257, 311},
        Case{QImage::Format_Indexed8, 301, 299}, Case{QImage::Format_Grayscale8, 333, 257},
        Case{QImage::Format_RGB888, 301, 293}}) {
    SCOPED_TRACE(c.format);
    QImage source(c.width, c.height, c.format);
    if (c.format == QImage::Format_Indexed8) {
      source.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgba(0, 255, 0, 128)});
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) source.setPixel(x, y, uint((x + y) % 3));
    } else {
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          source.setPixelColor(x, y, QColor((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
    }
    source.setDevicePixelRatio(2);
    source.setDotsPerMeterX(3000);
    source.setColorSpace(QColorSpace::DisplayP3);
    const QImage expected = source.copy();

    QImage kept = in_own_pages(source);
    source = QImage();
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(kept.format(), expected.format());
    EXPECT_EQ(kept.colorTable(), expected.colorTable());
    EXPECT_EQ(kept.devicePixelRatio(), 2);
    EXPECT_EQ(kept.dotsPerMeterX(), 3000);
    EXPECT_EQ(kept.colorSpace(), expected.colorSpace());
  }
}
