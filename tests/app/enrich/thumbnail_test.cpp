/*
 * Makes thumbnails, decoded pictures, measurements and palettes from small files built on the
 * spot, and checks the results by size and by colour. The tests write their sources into the
 * fixture's temporary folder, pass them to the code under test by path, and look at what was
 * written or returned. Strong plain colours tell which pixels were used and how they were turned,
 * with room left for lossy coding. make_thumbnail() returns the size of the source as shown, not
 * that of the thumbnail, so the thumbnail's own size is read from its file.
 */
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
#include "support/oriented_pictures.hpp"
#include "tessarine/library/store/image_size.hpp"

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
  QString write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path(name);
  }
  // A failed measurement gives an invalid QSize, which equals no size a test expects.
  static QSize measured(const QString& file) {
    auto size = store::image_size_of_file(QFile::encodeName(file).toStdString());
    return size ? QSize(int(size->width), int(size->height)) : QSize();
  }
  // Four quadrants of distinct colours: any turn or mirror moves one of them.
  static QImage quadrants(int w, int h) {
    // A new QImage holds undefined pixels, so the quadrants must leave no gap. The right and lower
    // parts take what the halves leave: a width of 5 splits into 2 and 3.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return image;
  }
  // The quadrant colour nearest to a pixel, as a letter.
  static char colour_at(const QImage& image, double fx, double fy) {
    // fx and fy run from 0 to 1 over the last pixel index, so 1 still lies inside the picture; 0.9
    // of 48 pixels is column 42.
    const QColor c =
        image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
    // White has to be tried first, as it passes the tests for red and green too. The limit of 160
    // leaves room for lossy coding and scaling.
    if (c.red() > 160 && c.green() > 160) return 'w';
    if (c.red() > 160) return 'r';
    if (c.green() > 160) return 'g';
    if (c.blue() > 160) return 'b';
    return '?';
  }
  // The order is upper left, upper right, lower left, lower right: an unturned quadrants() picture
  // reads rgbw.
  static std::string corners(const QImage& image) {
    return {colour_at(image, 0.1, 0.1), colour_at(image, 0.9, 0.1), colour_at(image, 0.1, 0.9),
            colour_at(image, 0.9, 0.9)};
  }
};

TEST_F(Thumbnails, FitsTheLongerSideAndNeverEnlarges) {
  struct Case {
    // 4000 x 1000 shrinks by 640 / 4000 = 0.16 to 640 x 160; 300 x 200 is below 640 already and
    // stays as it is.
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
  // A thumbnail of 800 x 600 covers the 640 asked for, one of 320 x 240 does not. A square one
  // differs in shape from the 4:3 picture, so it cannot stand for it, and side 0 asks for the full
  // size, which the thumbnail lacks.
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
  QString src = write(QStringLiteral("turned.jpg"),
                      test::oriented_picture(test::OrientedFormat::Jpeg, quadrants(400, 300), 6));
  auto size = make_thumbnail(src, path(QStringLiteral("t.jpg")), 640);
  ASSERT_TRUE(size) << size.error().message();
  EXPECT_EQ(*size, (std::pair<uint32_t, uint32_t>(300, 400)));
  QImageReader plain(path(QStringLiteral("t.jpg")));
  // The thumbnail's pixels must be upright themselves, so no orientation tag may help here.
  // Orientation 6 is a quarter turn, which makes 300 x 400 of 400 x 300.
  plain.setAutoTransform(false);
  EXPECT_EQ(plain.read().size(), QSize(300, 400));
}

// Every format that carries an EXIF orientation is measured from its header at the size it is
// shown, and decoded upright at that size: as Qt shows a JPEG with that orientation. HEIF says
// the same with its rotation and mirror boxes.
TEST_F(Thumbnails, PicturesAreMeasuredAndDecodedAsShown) {
  const QImage stored = quadrants(48, 32);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    // Orientations 5 to 8 include a quarter turn and so swap the sides; 1 to 4 keep them.
    const QSize shown = orientation >= 5 ? QSize(32, 48) : QSize(48, 32);
    QImageReader qt_reference(
        write(QStringLiteral("reference.jpg"),
              test::oriented_picture(test::OrientedFormat::Jpeg, stored, orientation)));
    qt_reference.setAutoTransform(true);
    // Four letters are enough to stand for the orientation, since each of the eight arranges the
    // quadrants differently.
    const std::string upright = corners(qt_reference.read());
    std::vector<std::pair<std::string, QString>> files;
    for (auto format : {test::OrientedFormat::Jpeg, test::OrientedFormat::Png,
                        test::OrientedFormat::Webp, test::OrientedFormat::Tiff}) {
      const QString name = QStringLiteral("o%1.%2").arg(orientation).arg(test::format_name(format));
      files.emplace_back(test::format_name(format),
                         write(name, test::oriented_picture(format, stored, orientation)));
    }
    const QString heic = path(QStringLiteral("o%1.heic").arg(orientation));
    ASSERT_TRUE(sample::write_heic_picture(heic, stored, orientation));
    files.emplace_back("heic", heic);
    for (const auto& [format, file] : files) {
      SCOPED_TRACE(format + ", orientation " + std::to_string(orientation));
      EXPECT_EQ(measured(file), shown);
      auto decoded = decode_picture(file, 0);
      ASSERT_TRUE(decoded) << decoded.error().message();
      EXPECT_EQ(decoded->source_size, shown);
      EXPECT_EQ(decoded->image.size(), shown);
      EXPECT_EQ(corners(decoded->image), upright);
      auto thumb = decode_picture(file, 24);
      ASSERT_TRUE(thumb) << thumb.error().message();
      EXPECT_EQ(thumb->source_size, shown);
      EXPECT_EQ(thumb->image.size(), shown.scaled(24, 24, Qt::KeepAspectRatio));
      EXPECT_EQ(corners(thumb->image), upright);
    }
  }
}

// A HEIF picture stored padded, cropped back by its clean aperture, is measured and shown at
// the cropped size; a stored thumbnail whose coded frame is larger than its declared size shows
// the declared part only.
TEST_F(Thumbnails, HeifIsShownAtItsDeclaredSize) {
  const QString cropped = path(QStringLiteral("clap.heic"));
  ASSERT_TRUE(sample::write_heic_picture(cropped, filled(29, 100, Qt::red), 1, true));
  // libheif writes the cropped size into the extent, listed after the crop; cameras write the
  // coded one, listed first.
  ASSERT_TRUE(sample::declare_heic_size(cropped, QSize(29, 100), QSize(64, 100)));
  ASSERT_TRUE(sample::list_heic_extent_first(cropped));
  // The extent now says 64 x 100 and comes before the crop, so a reader that stopped at the first
  // size it met would give a width of 64 instead of 29.
  EXPECT_EQ(measured(cropped), QSize(29, 100));
  auto decoded = decode_picture(cropped, 0);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->source_size, QSize(29, 100));
  EXPECT_EQ(decoded->image.size(), QSize(29, 100));

  // The thumbnail is coded at 72 x 54 and declares 64 x 48: what lies beyond is red.
  QImage thumbnail = filled(200, 150, Qt::blue);
  // The temporary painter ends with its statement, leaving the image free for the next one. Scaled
  // from 200 to 72, column 180 lands at 64.8 and row 135 at 48.6, so the red lies just beyond the
  // declared 64 x 48.
  QPainter(&thumbnail).fillRect(QRect(180, 0, 20, 150), Qt::red);
  QPainter(&thumbnail).fillRect(QRect(0, 135, 200, 15), Qt::red);
  const QString padded = path(QStringLiteral("padded.heic"));
  ASSERT_TRUE(sample::write_heic(padded, filled(200, 150, Qt::green), thumbnail, 72));
  ASSERT_TRUE(sample::declare_heic_size(padded, QSize(72, 54), QSize(64, 48)));
  // The declared width is 64, so the thumbnail is just large enough. The full picture is green,
  // with no more blue than red, so falling back to it would fail the checks below as well.
  auto small = decode_picture(padded, 64);
  ASSERT_TRUE(small) << small.error().message();
  EXPECT_EQ(small->source_size, QSize(200, 150));
  EXPECT_EQ(small->image.size(), QSize(64, 48));
  // If the whole 72 x 54 were squeezed into 64 x 48, the red would begin at column 57.6 and row
  // 43.2 and cover the points at 62 and 46.
  for (QPoint at : {QPoint(2, 2), QPoint(62, 2), QPoint(2, 46), QPoint(62, 46)}) {
    const QColor c = small->image.pixelColor(at);
    EXPECT_GT(c.blue(), c.red()) << "padding shown at " << at.x() << "," << at.y() << ": "
                                 << c.name().toStdString();
  }
}

// A palette picture with transparency is scaled at every size as its true-colour pixels would
// be: never handed back in its palette, dithered.
TEST_F(Thumbnails, PalettePicturesScaleWithoutDithering) {
  QImage smooth(600, 400, QImage::Format_ARGB32);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      smooth.setPixel(x, y, qRgba(x * 255 / 600, y * 255 / 400, 128, x < 450 ? 255 : 0));
  const QString file = path(QStringLiteral("palette.png"));
  ASSERT_TRUE(smooth.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither).save(file));
  ASSERT_EQ(QImageReader(file).imageFormat(), QImage::Format_Indexed8);
  // Premultiplied, so that the colour hidden in transparent pixels does not bleed into their
  // neighbours when scaling.
  const QImage full = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int side : {48, 100, 128, 230, 256, 300, 512, 1024}) {
    SCOPED_TRACE(side);
    auto decoded = decode_picture(file, side);
    ASSERT_TRUE(decoded) << decoded.error().message();
    const QImage& image = decoded->image;
    EXPECT_NE(image.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(image.hasAlphaChannel());
    const QImage reference =
        full.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage got = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double differing = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) {
        const QRgb a = got.pixel(x, y), b = reference.pixel(x, y);
        differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                     std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
      }
    // This is the average over four channels and all pixels: at 48 x 32 there are 6144 values,
    // whose differences must add up to less than 3072.
    EXPECT_LT(differing / (4.0 * got.width() * got.height()), 0.5);
  }
}

TEST_F(Thumbnails, DropsAlphaAndDrawsDocuments) {
  QString png = save(QStringLiteral("alpha.png"),
                     filled(50, 40, QColor(255, 0, 0, 0), QImage::Format_ARGB32), "png");
  ASSERT_TRUE(make_thumbnail(png, path(QStringLiteral("a.jpg")), 640));
  EXPECT_FALSE(QImage(path(QStringLiteral("a.jpg"))).hasAlphaChannel());

  {
    // Leaving the block ends the painter first and then the writer, so the file is complete before
    // a thumbnail is made from it.
    QPdfWriter pdf(path(QStringLiteral("doc.pdf")));
    QPainter p(&pdf);
    p.fillRect(QRect(0, 0, 2000, 2000), Qt::black);
  }
  auto size = make_thumbnail(path(QStringLiteral("doc.pdf")), path(QStringLiteral("d.jpg")), 640);
  ASSERT_TRUE(size) << size.error().message();
  QSize thumb = size_of(path(QStringLiteral("d.jpg")));
  // Only the longer side is checked, as the other follows from the writer's default page shape.
  // The page is drawn up to the 640 asked for, whereas the SVG below keeps the 100 x 50 it
  // declares.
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
  // Zeros follow the header instead of picture data. At 4 bytes a pixel the declared size would
  // take 40 GB, so the failure has to come without that memory.
  huge += QByteArray(64, '\0');
  // The destination exists beforehand, so a failed run that emptied, replaced or removed it would
  // show at the end.
  const QString dst = write(QStringLiteral("keep.jpg"), "old thumbnail");
  for (const QString& bad :
       {write(QStringLiteral("empty.png"), ""), write(QStringLiteral("cut.jpg"), jpeg.left(200)),
        write(QStringLiteral("junk.pdf"), "%PDF-1.4 garbage garbage"),
        write(QStringLiteral("huge.png"), huge),
        write(QStringLiteral("noise.bin"), QByteArray(5000, 'x'))}) {
    auto result = make_thumbnail(bad, dst, 640);
    EXPECT_FALSE(result) << bad.toStdString();
    // EXPECT_FALSE goes on after a failure, and a success has no error to read. The word decoding
    // shows that the step that failed was reading the source, not writing the thumbnail.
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
  // The same red picture is named by file URL, by absolute path and relative to the SVG; the last
  // address would go over the network.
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
    // A link that is not followed must not fail the whole picture: the thumbnail is still made,
    // from the white ground.
    ASSERT_TRUE(
        make_thumbnail(path(QStringLiteral("evil.svg")), path(QStringLiteral("e.jpg")), 640));
    QImage out(path(QStringLiteral("e.jpg")));
    EXPECT_GT(qGreen(out.pixel(50, 50)), 200)
        << "drew the outside picture for " << href.toStdString();
  }
}

TEST_F(Thumbnails, PaletteOfColumnsPicture) {
  QImage image(64, 64, QImage::Format_RGB32);
  // Red fills 48 of 64 columns, three quarters, so it has to come before blue. PNG is lossless,
  // which allows the exact values to be asked for.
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
  // The right quarter of the SVG stays unpainted and must not add a colour of its own, such as a
  // white ground.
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
  // Five good pictures, a PDF and a missing file share one run, which shows that a failing job
  // does not take the others with it.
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
  // A failed job must yield a result too. The results are told apart by thumb_name below, so their
  // order does not matter.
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
      // Lossy coding may shift the red a little, from FF to FE for example, so only the first hex
      // digit is checked: it is F from 240 up.
      EXPECT_EQ(r.colors->front()[0], 'F') << r.colors->front();  // red, through a JPEG thumbnail
    }
  }
}

}  // namespace
