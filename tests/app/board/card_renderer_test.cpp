#include "board/card_renderer.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "enrich/image_lru.hpp"
#include "support/fake_board_host.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

ImageLru::Decoder no_pictures() {
  return [](const QString&, int) -> Result<QImage> { return Error("not a picture"); };
}

class CardRendererTest : public ::testing::Test {
 protected:
  CardRendererTest() { qt_app(); }

  // Draws `count` different cards of `size` onto the view, each once.
  void draw_cards(CardRenderer& renderer, int count, QSize size) {
    QImage view(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&view);
    for (int i = 0; i < count; ++i) {
      Item note;
      note.kind = ItemKind::Note;
      note.text = "note " + std::to_string(i);
      renderer.grid_card(p, QRect(QPoint(0, 0), size), note, enrich::CardImage::none(), {}, false,
                         false);
    }
  }

  ImageLru lru{60, no_pictures()};
};

// The card pictures kept follow the view: a few of its screens, within fixed bounds.
TEST_F(CardRendererTest, KeptPicturesFollowTheView) {
  struct Case {
    const char* what;
    QSize view;
    qreal dpr;
    int screens;
    qint64 bound_kb;
  };
  const Case cases[] = {
      {"a small window keeps the least", {400, 300}, 1, 5, 16 * 1024},
      {"a common window", {1280, 840}, 1, 5, 1280 * 840 * 4 * 5 / 1024},
      {"the pixel ratio counts", {1280, 840}, 1.5, 4, 1920 * 1260 * 4 * 4 / 1024},
      {"a large screen keeps no more than the most", {2560, 1600}, 2, 6, 96 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardRenderer renderer(lru, c.screens);
    renderer.fit_to_view(c.view, c.dpr);
    EXPECT_EQ(renderer.max_kept_kilobytes(), c.bound_kb);
  }
}

// Paging through many cards keeps no more than the bound, and a view made smaller lets the
// pictures beyond its bound go at once.
TEST_F(CardRendererTest, ManyCardsStayWithinTheBound) {
  CardRenderer renderer(lru, 5);
  renderer.fit_to_view({1280, 840}, 1);
  draw_cards(renderer, 400, {300, 200});  // some 90 MB if all were kept
  EXPECT_GT(renderer.kept_kilobytes(), renderer.max_kept_kilobytes() * 9 / 10);
  EXPECT_LE(renderer.kept_kilobytes(), renderer.max_kept_kilobytes());

  renderer.fit_to_view({400, 300}, 1);
  EXPECT_LE(renderer.kept_kilobytes(), 16 * 1024);
}

// A card as large as the view is kept, so that scrolling copies it; one far larger than the
// view (deep zoom) is drawn directly each time.
TEST_F(CardRendererTest, CardsUpToAScreenAreKept) {
  CardRenderer renderer(lru, 5);
  renderer.fit_to_view({1600, 1200}, 1);
  draw_cards(renderer, 1, {1600, 1200});
  EXPECT_GT(renderer.kept_kilobytes(), 0);

  CardRenderer zoomed(lru, 5);
  zoomed.fit_to_view({800, 600}, 1);
  draw_cards(zoomed, 1, {2400, 1800});
  EXPECT_EQ(zoomed.kept_kilobytes(), 0);
}

}  // namespace
