#include "board/card_painter.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "enrich/image_lru.hpp"
#include "support/fake_board_host.hpp"
#include "theme/kit_theme.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

// Pictures whose path names "good" decode to solid red; every other path fails to decode.
ImageLru::Decoder red_or_fail() {
  return [](const QString& path, int) -> Result<QImage> {
    if (!path.contains("good")) return Error("not a picture");
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red;
  };
}

class CardPainterTest : public ::testing::Test {
 protected:
  CardPainterTest() { qt_app(); }
  ~CardPainterTest() override { kit_theme().mode = ThemeMode::Light; }

  // The card drawn into a 200 x 160 image over magenta, after its picture has loaded.
  QImage draw(const Item& item, const enrich::CardImage& picture, ThemeMode mode = ThemeMode::Light,
              QSizeF size = QSizeF(200, 160)) {
    kit_theme().mode = mode;
    for (int pass = 0; pass < 2; ++pass) {
      image.fill(Qt::magenta);
      QPainter p(&image);
      painter.paint(p, QRectF(QPointF(0, 0), size), item, picture, palette_for(mode), false);
      p.end();
      lru.wait_for_loads();
      QApplication::processEvents();
    }
    return image;
  }
  static Item item(ItemKind kind, std::string title = {}) {
    Item it;
    it.kind = kind;
    it.title = std::move(title);
    return it;
  }
  static QRgb role(ThemeMode mode, PaletteRole r) { return palette_for(mode).q(r).rgb(); }

  ImageLru lru{60, red_or_fail()};
  CardPainter painter{lru};
  QImage image{200, 160, QImage::Format_RGB32};
};

TEST_F(CardPainterTest, PictureStates) {
  struct Case {
    const char* name;
    enrich::CardImage picture;
    std::optional<QRgb> centre;  // none: the placeholder icon
  };
  const QRgb surface = role(ThemeMode::Light, PaletteRole::SecondSurface);
  const Case cases[] = {
      {"a picture covers the card", enrich::CardImage::show("/x/good.png"), qRgb(255, 0, 0)},
      {"while its thumbnail is made only the background shows", enrich::CardImage::pending(),
       surface},
      {"a picture that cannot be decoded shows the placeholder icon",
       enrich::CardImage::show("/x/bad.png"), std::nullopt},
      {"no picture shows the placeholder icon", enrich::CardImage::none(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage out = draw(item(ItemKind::Image), c.picture);
    if (c.centre) {
      EXPECT_EQ(out.pixel(100, 80), *c.centre);
    } else {
      // The icon sits at the centre on the card's background.
      EXPECT_EQ(out.pixel(20, 20), surface);
      bool icon = false;
      for (int x = 90; x < 110; ++x)
        for (int y = 70; y < 90; ++y) icon |= out.pixel(x, y) != surface;
      EXPECT_TRUE(icon);
    }
    EXPECT_EQ(out.pixel(100, 155), c.centre.value_or(surface));  // no caption
  }
}

TEST_F(CardPainterTest, CaptionOnlyWithAStoredTitle) {
  const QImage blank = draw(item(ItemKind::Image, ""), enrich::CardImage::show("/x/good.png"));
  EXPECT_EQ(blank.pixel(3, 157), qRgb(255, 0, 0));
  const QImage blanks = draw(item(ItemKind::Image, "  "), enrich::CardImage::show("/x/good.png"));
  EXPECT_NE(blanks.pixel(3, 157), qRgb(255, 0, 0));  // a bar of two blanks still shows
  EXPECT_LT(blanks.pixelColor(3, 157).red(), 160);   // red under 45 % black
}

TEST_F(CardPainterTest, DocumentsAreWhiteInBothAppearances) {
  Item doc = item(ItemKind::Document, "Brochure");
  for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    const QImage out = draw(doc, enrich::CardImage::pending(), mode);
    EXPECT_EQ(out.pixel(100, 40), qRgb(255, 255, 255));
    EXPECT_LT(out.pixelColor(100, 157).lightness(), 120);  // the caption bar at the bottom
  }
}

TEST_F(CardPainterTest, BookmarkShowsItsHostAreaWithoutAPicture) {
  Item link = item(ItemKind::Bookmark);
  link.url = "https://www.example.org/a";
  const QImage out = draw(link, enrich::CardImage::pending());
  const QRgb surface = role(ThemeMode::Light, PaletteRole::RaisedSurface);
  // The upper area is the accent tint over the card; the lower area is the card's surface.
  EXPECT_NE(out.pixel(10, 10), surface);
  EXPECT_EQ(out.pixel(195, 155), surface);
}

TEST_F(CardPainterTest, FlatColourOfTinyCards) {
  Item pic = item(ItemKind::Image);
  pic.asset = Asset{};
  pic.asset->colors = {"00FF00"};
  EXPECT_EQ(flat_card_color(pic, palette_for(ThemeMode::Light)).rgb(), qRgb(0, 255, 0));
  pic.asset->colors = {};
  EXPECT_EQ(flat_card_color(pic, palette_for(ThemeMode::Light)).rgb(),
            role(ThemeMode::Light, PaletteRole::SecondSurface));
}

// A card zoomed out to a few dozen pixels has no room for its texts: it shows its picture, or
// the icon of its kind, and nothing that would cover it.
TEST_F(CardPainterTest, SmallCardsShowNoTexts) {
  struct Case {
    const char* name;
    Item item;
    enrich::CardImage picture;
    QRgb corner;  // near the bottom-left, where captions and titles would be
  };
  Item bookmark = item(ItemKind::Bookmark, "A title");
  bookmark.url = "https://example.com/";
  Item document = item(ItemKind::Document, "Brochure");
  document.asset = Asset{};
  document.asset->pages = 3;
  Item note = item(ItemKind::Note, "Plans");
  note.text = "buy milk";
  const QColor tint = palette_for(ThemeMode::Light).q(PaletteRole::AccentTint);
  const QColor surface = palette_for(ThemeMode::Light).q(PaletteRole::RaisedSurface);
  const auto over = [](QColor top, QColor below) {
    const qreal a = top.alphaF();
    return qRgb(int(top.red() * a + below.red() * (1 - a) + 0.5),
                int(top.green() * a + below.green() * (1 - a) + 0.5),
                int(top.blue() * a + below.blue() * (1 - a) + 0.5));
  };
  const Case cases[] = {
      {"a picture with a title", item(ItemKind::Image, "Oak shelf"),
       enrich::CardImage::show("/x/good.png"), qRgb(255, 0, 0)},
      {"a document", document, enrich::CardImage::show("/x/good.png"), qRgb(255, 0, 0)},
      {"a bookmark without a picture", bookmark, enrich::CardImage::none(), over(tint, surface)},
      {"a note", note, enrich::CardImage::none(), surface.rgb()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage out = draw(c.item, c.picture, ThemeMode::Light, QSizeF(60, 40));
    for (int x : {2, 10, 50}) {
      const QRgb got = out.pixel(x, 36);
      EXPECT_LE(std::abs(qRed(got) - qRed(c.corner)) + std::abs(qGreen(got) - qGreen(c.corner)) +
                    std::abs(qBlue(got) - qBlue(c.corner)),
                6)
          << x;
    }
  }
}

}  // namespace
