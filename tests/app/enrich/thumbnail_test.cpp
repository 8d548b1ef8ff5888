#include "enrich/thumbnail.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "enrich/enrich_worker.hpp"
#include "enrich/palette_file.hpp"
#include "enrich/picture_decode.hpp"
#include "heic_file.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

class Thumbnails : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }

  QString save(const QString& name, const QImage& image, const char* format,
               QImageIOHandler::Transformations t = QImageIOHandler::TransformationNone) {
    QImageWriter writer(path(name), format);
    writer.setTransformation(t);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path(name);
  }
  static QImage filled(int w, int h, QColor c, QImage::Format f = QImage::Format_RGB32) {
    QImage image(w, h, f);
    image.fill(c);
    return image;
  }
  static QSize size_of(const QString& file) { return QImageReader(file).size(); }
};

TEST_F(Thumbnails, FitsTheLongerSideAndNeverEnlarges) {
  struct Case {
    int w, h, side, tw, th;
  } cases[] = {{4000, 1000, 640, 640, 160}, {300, 200, 640, 300, 200}, {1000, 1000, 640, 640, 640}};
  for (auto c : cases) {
    QString src = save(QStringLiteral("in.png"), filled(c.w, c.h, Qt::green), "png");
    QString dst = path(QStringLiteral("thumbs/x.jpg"));
    auto size = make_thumbnail(src, dst, c.side);
    ASSERT_TRUE(size) << size.error().message();
    EXPECT_EQ(*size, (std::pair<uint32_t, uint32_t>(c.w, c.h)));
    EXPECT_EQ(size_of(dst), QSize(c.tw, c.th)) << c.w << "x" << c.h;
    EXPECT_EQ(QImageReader(dst).format(), "jpeg");
  }
  // No temporary file is left beside the thumbnail.
  EXPECT_EQ(QDir(path(QStringLiteral("thumbs"))).entryList(QDir::Files),
            QStringList{QStringLiteral("x.jpg")});
}

// A stored thumbnail serves when it is large enough and shows the whole picture; the item keeps
// the full picture's size either way.
TEST_F(Thumbnails, HeicUsesItsOwnThumbnailWhenLargeEnough) {
  struct Case {
    const char* what;
    int thumb_h, thumb_side, side;  // the thumbnail is made of a 1600 x thumb_h picture
    bool from_thumbnail;
  } cases[] = {
      {"large enough", 1200, 800, 640, true},
      {"smaller than asked", 1200, 320, 640, false},
      {"another shape", 1600, 800, 640, false},
      {"full size asked", 1200, 800, 0, false},
  };
  for (const Case& c : cases) {
    const QString file = path(QStringLiteral("photo.heic"));
    ASSERT_TRUE(sample::write_heic(file, filled(1600, 1200, Qt::red),
                                   filled(1600, c.thumb_h, Qt::blue), c.thumb_side));
    auto decoded = decode_picture(file, c.side);
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error().message();
    EXPECT_EQ(decoded->source_size, QSize(1600, 1200)) << c.what;
    EXPECT_EQ(decoded->image.size(), c.side ? QSize(640, 480) : QSize(1600, 1200)) << c.what;
    const QColor centre = decoded->image.pixelColor(decoded->image.rect().center());
    EXPECT_EQ(centre.blue() > centre.red(), c.from_thumbnail)
        << c.what << ": " << centre.name().toStdString();
  }
}

TEST_F(Thumbnails, AppliesTheStoredOrientation) {
  QString src = save(QStringLiteral("turned.jpg"), filled(400, 300, Qt::blue), "jpg",
                     QImageIOHandler::TransformationRotate90);  // EXIF orientation 6
  auto size = make_thumbnail(src, path(QStringLiteral("t.jpg")), 640);
  ASSERT_TRUE(size) << size.error().message();
  EXPECT_EQ(*size, (std::pair<uint32_t, uint32_t>(300, 400)));
  QImageReader plain(path(QStringLiteral("t.jpg")));
  plain.setAutoTransform(false);
  EXPECT_EQ(plain.read().size(), QSize(300, 400));
}

TEST_F(Thumbnails, DropsAlphaAndDrawsDocuments) {
  QString png = save(QStringLiteral("alpha.png"),
                     filled(50, 40, QColor(255, 0, 0, 0), QImage::Format_ARGB32), "png");
  ASSERT_TRUE(make_thumbnail(png, path(QStringLiteral("a.jpg")), 640));
  EXPECT_FALSE(QImage(path(QStringLiteral("a.jpg"))).hasAlphaChannel());

  {
    QPdfWriter pdf(path(QStringLiteral("doc.pdf")));
    QPainter p(&pdf);
    p.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
  }
  auto size = make_thumbnail(path(QStringLiteral("doc.pdf")), path(QStringLiteral("d.jpg")), 640);
  ASSERT_TRUE(size) << size.error().message();
  QSize thumb = size_of(path(QStringLiteral("d.jpg")));
  EXPECT_EQ(std::max(thumb.width(), thumb.height()), 640);

  QFile svg(path(QStringLiteral("pic.svg")));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' "
      "height='50' fill='red'/></svg>");
  svg.close();
  ASSERT_TRUE(make_thumbnail(path(QStringLiteral("pic.svg")), path(QStringLiteral("s.jpg")), 640));
  EXPECT_EQ(size_of(path(QStringLiteral("s.jpg"))), QSize(100, 50));
}

TEST_F(Thumbnails, HostileFilesFailWithoutTouchingTheDestination) {
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  };
  QByteArray jpeg;
  {
    QFile f(save(QStringLiteral("ok.jpg"), filled(800, 600, Qt::red), "jpg"));
    f.open(QIODevice::ReadOnly);
    jpeg = f.readAll();
  }
  // A PNG header declaring 100,000 x 100,000 pixels.
  QByteArray huge =
      QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00806000000");
  huge += QByteArray(64, '\0');
  const QString dst = write(QStringLiteral("keep.jpg"), "old thumbnail");
  for (const QString& bad :
       {write(QStringLiteral("empty.png"), ""), write(QStringLiteral("cut.jpg"), jpeg.left(200)),
        write(QStringLiteral("junk.pdf"), "%PDF-1.4 garbage garbage"),
        write(QStringLiteral("huge.png"), huge),
        write(QStringLiteral("noise.bin"), QByteArray(5000, 'x'))}) {
    auto result = make_thumbnail(bad, dst, 640);
    EXPECT_FALSE(result) << bad.toStdString();
    if (!result) {
      EXPECT_NE(result.error().message().find("decoding"), std::string::npos)
          << result.error().message();
    }
  }
  QFile kept(dst);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("old thumbnail"));
}

TEST_F(Thumbnails, SvgNeverReadsOutsideItself) {
  QString secret = save(QStringLiteral("secret.png"), filled(100, 100, Qt::red), "png");
  for (const QString& href :
       {QStringLiteral("file://") + secret, secret, QStringLiteral("secret.png"),
        QStringLiteral("http://127.0.0.1:9/x.png")}) {
    QFile svg(path(QStringLiteral("evil.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    svg.write(
        QStringLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='100' height='100'><rect width='100' height='100' fill='white'/>"
            "<image x='0' y='0' width='100' height='100' xlink:href='%1'/></svg>")
            .arg(href)
            .toUtf8());
    svg.close();
    ASSERT_TRUE(
        make_thumbnail(path(QStringLiteral("evil.svg")), path(QStringLiteral("e.jpg")), 640));
    QImage out(path(QStringLiteral("e.jpg")));
    EXPECT_GT(qGreen(out.pixel(50, 50)), 200)
        << "drew the outside picture for " << href.toStdString();
  }
}

TEST_F(Thumbnails, PaletteOfColumnsPicture) {
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, x < 48 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  auto colours = palette_of_image_file(save(QStringLiteral("cols.png"), image, "png"));
  ASSERT_TRUE(colours);
  EXPECT_EQ(*colours, (std::vector<std::string>{"FF0000", "0000FF"}));

  QFile svg(path(QStringLiteral("two.svg")));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(
      "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
      "<rect width='150' height='100' fill='#00FF00'/></svg>");
  svg.close();
  EXPECT_EQ(palette_of_svg(path(QStringLiteral("two.svg"))), (std::vector<std::string>{"00FF00"}));
}

TEST_F(Thumbnails, WorkersMakeThumbnailsPagesAndPalettes) {
  {
    QPdfWriter pdf(path(QStringLiteral("three.pdf")));
    QPainter p(&pdf);
    p.fillRect(QRect(0, 0, 3000, 3000), Qt::blue);
    pdf.newPage();
    pdf.newPage();
  }
  std::vector<enrich::EnrichJob> jobs;
  for (int i = 0; i < 5; ++i) {
    QString src = save(QStringLiteral("p%1.png").arg(i), filled(900, 300, Qt::red), "png");
    jobs.push_back(enrich::EnrichJob{"p" + std::to_string(i), src.toStdString(),
                                     path(QStringLiteral("thumbs/p%1.jpg").arg(i)).toStdString(),
                                     Id::random(), true, true, true});
  }
  jobs.push_back(enrich::EnrichJob{"three", path(QStringLiteral("three.pdf")).toStdString(),
                                   path(QStringLiteral("thumbs/three.jpg")).toStdString(),
                                   Id::random(), true, true, false});
  jobs.push_back(enrich::EnrichJob{"gone", path(QStringLiteral("missing.png")).toStdString(),
                                   path(QStringLiteral("thumbs/gone.jpg")).toStdString(),
                                   Id::random(), true, true, true});
  auto results = run_workers(jobs, 4);
  ASSERT_EQ(results.size(), jobs.size());
  for (const auto& r : results) {
    if (r.job.thumb_name == "gone") {
      EXPECT_FALSE(r.thumbnail_written);
      EXPECT_FALSE(r.colors);
    } else if (r.job.thumb_name == "three") {
      EXPECT_EQ(r.pages, 3u);
      EXPECT_TRUE(r.thumbnail_written);
    } else {
      EXPECT_EQ(r.size, (std::pair<uint32_t, uint32_t>(900, 300)));
      ASSERT_TRUE(r.colors);
      EXPECT_EQ(r.colors->front()[0], 'F') << r.colors->front();  // red, through a JPEG thumbnail
    }
  }
}

}  // namespace
