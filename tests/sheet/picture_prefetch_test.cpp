// Pictures decoded ahead of the drawing: each ask gets its own picture whatever the order, and
// nothing hangs when the drawing skips pictures or stops early.
#include "picture_prefetch.hpp"

#include <QFile>
#include <QPainter>

#include "sheet_fixtures.hpp"
#include "sheet_picture.hpp"
#include "support/oriented_pictures.hpp"

using namespace tessarine;
using namespace sheet_test;

namespace {

class PrefetchTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { tessarine::test::qt_app(); }  // fonts need the application
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      const QRgb c = qRgb(40 * i, 255 - 40 * i, 100);
      pictures.push_back(make_picture(dir / (std::to_string(i) + ".png"), 40, 30, c, c));
      colours.push_back(c);
    }
  }
  QRgb colour_of(const QImage& image) { return image.pixel(5, 5) | 0xFF000000; }

  TempDir dir;
  std::vector<fs::path> pictures;
  std::vector<QRgb> colours;
};

TEST_F(PrefetchTest, AnswersEachAskWithItsPicture) {
  struct Case {
    const char* name;
    std::vector<int> listed;
    std::vector<int> asked;  // -1: a picture that was not listed
  } cases[] = {
      {"in order", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {"reversed", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},
      {"skipping", {0, 1, 2, 3, 4, 5}, {4, 1}},
      {"the same picture twice", {2, 3, 2}, {2, 2, 3}},
      {"not listed", {0}, {-1, 0}},
  };
  for (const auto& c : cases) {
    std::vector<sheet::PictureRequest> order;
    for (int i : c.listed) order.push_back({pictures[i], 600});
    sheet::PicturePrefetch prefetch(order, 3);
    for (int i : c.asked) {
      if (i < 0) {
        EXPECT_FALSE(prefetch.take(dir / "other.png", 600)) << c.name;
        continue;
      }
      const QImage image = sheet::fetch_picture(pictures[i], 600, &prefetch);
      EXPECT_EQ(colour_of(image), colours[i]) << c.name << " picture " << i;
    }
  }
}

TEST_F(PrefetchTest, AsksBeyondTheListAndSizesThatDiffer) {
  sheet::PicturePrefetch prefetch({{pictures[0], 600}}, 2);
  EXPECT_FALSE(prefetch.take(pictures[0], 700)) << "another size is another request";
  EXPECT_TRUE(prefetch.take(pictures[0], 600));
  EXPECT_FALSE(prefetch.take(pictures[0], 600)) << "each request is answered once";

  // Requests the drawing passed by are dropped, not held.
  sheet::PicturePrefetch skipped({{pictures[0], 600}, {pictures[1], 600}}, 2);
  EXPECT_TRUE(skipped.take(pictures[1], 600));
  EXPECT_FALSE(skipped.take(pictures[0], 600));
}

TEST_F(PrefetchTest, StopsWithWorkPending) {
  std::vector<sheet::PictureRequest> order;
  for (int i = 0; i < 200; ++i) order.push_back({pictures[i % 6], 600 + i});
  order.push_back({dir / "missing.png", 600});
  {
    sheet::PicturePrefetch prefetch(order, 4);
    auto image = prefetch.take(dir / "missing.png", 600);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isNull()) << "a missing picture is answered with nothing to draw";
  }
  sheet::PicturePrefetch idle({}, 4);
}

}  // namespace

namespace {

// The sheet draws each picture upright, whether its reader turns it (JPEG, TIFF) or leaves its
// orientation to us (PNG, WebP): a portrait stored turned is loaded as a portrait, its top left
// quarter at the top left.
TEST(SheetPictures, LoadedUprightInEveryFormat) {
  tessarine::test::qt_app();
  TempDir dir;
  QImage stored(60, 40, QImage::Format_RGB32);
  stored.fill(Qt::blue);
  QPainter(&stored).fillRect(0, 0, 30, 20, Qt::red);
  // Orientation 6 shows the stored picture turned a quarter clockwise: its top left quarter
  // comes to the top right.
  for (auto format :
       {tessarine::test::OrientedFormat::Jpeg, tessarine::test::OrientedFormat::Png,
        tessarine::test::OrientedFormat::Webp, tessarine::test::OrientedFormat::Tiff}) {
    SCOPED_TRACE(tessarine::test::format_name(format));
    const fs::path file = dir / (std::string("turned.") + tessarine::test::format_name(format));
    QFile out(QString::fromStdString(file.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tessarine::test::oriented_picture(format, stored, 6));
    out.close();
    const QImage image = sheet::load_thumbnail(file, 600);
    ASSERT_EQ(image.size(), QSize(40, 60));
    EXPECT_GT(qRed(image.pixel(35, 5)), 150);
    EXPECT_GT(qBlue(image.pixel(5, 5)), 150);
  }
}

}  // namespace
