// The page screenshot helper's answers are believed only as a picture of the size asked for.

#include "enrich/page_shot_wire.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessarine;
using namespace tessarine::app;

namespace {

using State = PageShotAnswerReader::State;
// The unequal sides make a swap of width and height show: a 3 x 4 picture has as many bytes and
// differs only in its header.
const QSize kSize(4, 3);

QImage picture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x * 40, y * 60, 7));
  return image;
}

}  // namespace

TEST(PageShotWire, APictureArrivesWholeHoweverItIsCut) {
  const QImage sent = picture(kSize);
  const QByteArray bytes = encode_page_shot_picture(sent);
  // The header line takes 12 bytes and the pixels 48, so the cuts fall after one byte, inside the
  // header, among the pixels and one byte before the end.
  for (qsizetype cut : {qsizetype(1), qsizetype(9), qsizetype(20), bytes.size() - 1}) {
    PageShotAnswerReader reader(kSize);
    EXPECT_EQ(reader.feed(bytes.left(cut)), State::Waiting) << cut;
    ASSERT_EQ(reader.feed(bytes.mid(cut)), State::Picture) << cut;
    EXPECT_EQ(reader.take_picture(), sent) << cut;
  }
  PageShotAnswerReader none(kSize);
  EXPECT_EQ(none.feed(encode_page_shot_none()), State::None);
}

TEST(PageShotWire, AnythingButTheAskedForPictureIsBroken) {
  // Four bytes a pixel, as the reader expects. The same 48 bytes would fit 3 x 4 too, so that case
  // can only break on its header.
  const QByteArray pixels(4 * 3 * 4, '\0');
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The huge and the negative size come without pixels: the header alone must break the answer,
  // instead of leaving the reader Waiting for the rest.
  const Case cases[] = {
      {"another size", "picture 3 4\n" + pixels},
      {"a huge size", "picture 100000 100000\n"},
      {"a negative size", "picture -4 3\n"},
      {"a size with a sign", "picture +4 3\n" + pixels},
      {"more pixels than the size", "picture 4 3\n" + pixels + "x"},
      {"something after none", "none\npicture 4 3\n"},
      {"an unknown word", "image 4 3\n" + pixels},
      {"a header line without end", QByteArray(100, 'p')},
  };
  for (const Case& c : cases) {
    PageShotAnswerReader reader(kSize);
    EXPECT_EQ(reader.feed(c.bytes), State::Broken) << c.what;
  }
  // Whatever comes after a whole answer breaks it too.
  PageShotAnswerReader reader(kSize);
  ASSERT_EQ(reader.feed("none\n"), State::None);
  EXPECT_EQ(reader.feed("x"), State::Broken);
}

TEST(PageShotWire, PixelsArePaintedOpaque) {
  QByteArray bytes = "picture 1 1\n";
  // The length is given because the last byte is zero, where a plain C string would end. The bytes
  // run blue, green, red; the fourth is not taken as alpha, since qRgb() stands for an alpha of
  // 255.
  bytes.append("\x10\x20\x30\x00", 4);
  PageShotAnswerReader reader(QSize(1, 1));
  ASSERT_EQ(reader.feed(bytes), State::Picture);
  EXPECT_EQ(reader.take_picture().pixel(0, 0), qRgb(0x30, 0x20, 0x10));
}

TEST(PageShotWire, RequestsCarryOnlyAWebAddressOnOneLine) {
  const PageShotRequest request{QUrl("https://example.com/a?b=c d"), QSize(1280, 800), 1, 2, 3};
  auto line = encode_page_shot_request(request);
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->endsWith('\n'));
  EXPECT_EQ(line->count('\n'), 1);
  // The decoder takes the line without its newline. The space in the address has to travel
  // encoded, as a bare one would read as an extra word, which the last bad line below shows to be
  // refused.
  auto back = decode_page_shot_request(line->chopped(1));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->url, request.url);
  EXPECT_EQ(back->size, request.size);
  EXPECT_EQ(back->watchdog_ms, 3);

  for (const char* bad :
       {"1280 800 1 2 3 file:///etc/passwd", "1280 800 1 2 3 javascript:alert(1)",
        "1280 800 1 2 https://a.example", "0 800 1 2 3 https://a.example",
        "99999 800 1 2 3 https://a.example", "1280 800 1 2 3 https://a.example extra"}) {
    EXPECT_FALSE(decode_page_shot_request(bad)) << bad;
  }
}
