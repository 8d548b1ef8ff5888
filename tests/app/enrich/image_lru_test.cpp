/*
 * Checks a picture cache whose load() answers nothing while a decode is under way, and later gives
 * the picture or the error. A counting decoder replaces real files, which shows whether a repeated
 * load decoded again.
 */
#include "enrich/image_lru.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>

using namespace tessarine;
using namespace tessarine::app;

namespace {

struct CountingDecoder {
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  ImageLru::Decoder fn() const {
    // The lambda holds its own share of the counter, which is atomic so that decodes on other
    // threads can raise it.
    auto c = calls;
    return [c](const QString& path, int) -> Result<QImage> {
      ++*c;
      if (path.startsWith(QStringLiteral("bad"))) return Error("cannot decode");
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(Qt::red);
      return image;
    };
  }
};

// Keep this order: the decodes must end before processEvents() can deliver what they queued for
// this thread.
void settle(ImageLru& lru) {
  lru.wait_for_loads();
  QCoreApplication::processEvents();
}

QString name(int i) { return QStringLiteral("pic-%1").arg(i); }

}  // namespace

TEST(ImageLru, AnswersNothingWhileLoadingThenThePicture) {
  CountingDecoder d;
  ImageLru lru(3, d.fn());
  int loaded = 0;
  QObject::connect(&lru, &ImageLru::loaded, [&] { ++loaded; });
  EXPECT_FALSE(lru.load(name(1), 100).has_value());
  settle(lru);
  auto answer = lru.load(name(1), 100);
  ASSERT_TRUE(answer && answer->ok());
  EXPECT_EQ((*answer)->size(), QSize(4, 4));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(d.calls->load(), 1);
}

TEST(ImageLru, FailedLoadsAreCachedAsErrors) {
  CountingDecoder d;
  ImageLru lru(3, d.fn());
  lru.load(QStringLiteral("bad.png"), 100);
  settle(lru);
  for (int i = 0; i < 3; ++i) {
    auto answer = lru.load(QStringLiteral("bad.png"), 100);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok());
  }
  EXPECT_EQ(d.calls->load(), 1);
}

TEST(ImageLru, NeverEvictsWhatTheCurrentRepaintUsed) {
  CountingDecoder d;
  ImageLru lru(60, d.fn());
  lru.bump_epoch();
  for (int i = 0; i < 70; ++i) lru.load(name(i), 100);
  EXPECT_EQ(lru.size(), 70u) << "a repaint with more pictures than room keeps them all";
  settle(lru);

  lru.bump_epoch();
  lru.load(name(5), 100);  // a hit refreshes recency and epoch, and never evicts
  EXPECT_EQ(lru.size(), 70u);
  lru.load(name(100), 100);  // a miss evicts older-epoch entries, least recent first, down to 59
  // Eleven entries go, 0 to 4 and 6 to 11, because 5 was used in this epoch; the 59 left and the
  // new one make 60.
  EXPECT_EQ(lru.size(), 60u);
  EXPECT_TRUE(lru.load(name(5), 100).has_value()) << "used in this repaint: kept";
  EXPECT_FALSE(lru.load(name(0), 100).has_value())
      << "least recently used: evicted and loaded again";
}

TEST(ImageLru, DetailCacheWithoutEpochRaisesKeepsEverything) {
  CountingDecoder d;
  ImageLru lru(3, d.fn());
  for (int i = 0; i < 4; ++i) lru.load(name(i), 100);
  // Without bump_epoch() all four entries belong to the current epoch, so none may go despite room
  // for three.
  EXPECT_EQ(lru.size(), 4u);
}
