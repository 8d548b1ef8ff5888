// The file preview on an X server of the test's own: pictures and a PDF's first page through the
// application's decoder (screenshots are kept beside the test as preview-*.png), text, other
// files, the toggle rules, and the keys and windows that close it.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "enrich/picture_decode.hpp"
#include "platform/platform.hpp"
#include "platform/quick_look.hpp"
#include "platform/window_ops.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

int argc = 1;
char name[] = "test_platform_preview";
char* argv[] = {name, nullptr};

bool eventually(const std::function<bool()>& done, int limit_ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

Result<QImage> decode(const QString& path, int max_side) {
  Result<DecodedPicture> decoded = decode_picture(path, max_side);
  if (!decoded) return std::move(decoded).error();
  return decoded->image;
}

// A PNG chunk: length, type, data, CRC over type and data.
QByteArray chunk(const char* type, const QByteArray& data) {
  QByteArray out;
  quint32 length = qToBigEndian<quint32>(static_cast<quint32>(data.size()));
  out.append(reinterpret_cast<const char*>(&length), 4);
  QByteArray body = QByteArray(type, 4) + data;
  out.append(body);
  quint32 crc = qToBigEndian<quint32>(static_cast<quint32>(
      crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()))));
  out.append(reinterpret_cast<const char*>(&crc), 4);
  return out;
}

// A valid PNG header claiming 30,000 × 30,000 RGBA pixels (3.6 GB decoded), a few bytes long.
QByteArray huge_png_header() {
  QByteArray ihdr;
  quint32 side = qToBigEndian<quint32>(30000);
  ihdr.append(reinterpret_cast<const char*>(&side), 4);
  ihdr.append(reinterpret_cast<const char*>(&side), 4);
  ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
  QByteArray row(64, '\0');
  QByteArray idat = qCompress(row).mid(4);  // zlib stream without Qt's length prefix
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
         chunk("IEND", QByteArray());
}

QColor color_at(const QImage& shot, double fx, double fy) {
  return shot.pixelColor(static_cast<int>(shot.width() * fx), static_cast<int>(shot.height() * fy));
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

class Preview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Never destroyed: the web engine the decoder's library brings along tears the
    // application down in an exit handler of its own.
    platform_ = new platform::Platform(argc, argv);
    platform_->set_preview_decoder(decode);
  }

  void SetUp() override {
    ASSERT_TRUE(qEnvironmentVariableIsSet("DISPLAY")) << "the preview test needs an X display";
    ASSERT_TRUE(dir_.isValid());
    window_ = new QMainWindow;
    window_->setGeometry(40, 40, 500, 400);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    activate_main();
  }

  void TearDown() override { delete window_.data(); }

  // Gives the main window the keyboard back from the preview (as a click on it would).
  void activate_main() {
    window_->activateWindow();
    // Not qWaitForWindowActive: a window counts as active for it while its preview is.
    ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == window_; }));
  }

  platform::QuickLook& look() { return platform_->quick_look(); }

  void toggle(const QString& path) {
    platform::WindowOps(window_).show_quick_look(path, {QKeyCombination(Qt::Key_Space)});
  }

  // Shows `path` and waits for the preview to be on the screen.
  ::testing::AssertionResult show(const QString& path) {
    toggle(path);
    if (!eventually([&] {
          return look().is_shown() && look().preview()->path() == path &&
                 !look().preview()->loading();
        })) {
      return ::testing::AssertionFailure() << "no preview of " << path.toStdString();
    }
    if (!QTest::qWaitForWindowExposed(look().preview())) {
      return ::testing::AssertionFailure() << "the preview was not exposed";
    }
    QTest::qWait(200);  // painted
    return ::testing::AssertionSuccess();
  }

  // What the screen shows of the preview, kept beside the test as `file`.
  QImage screenshot(const QString& file) {
    platform::PreviewWindow* p = look().preview();
    const QRect area = p->geometry();
    QImage shot = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
    shot.save(QDir::current().filePath(file));
    return shot;
  }

  QString write_picture() {
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 300, QColor(220, 30, 30));
    painter.fillRect(200, 0, 200, 300, QColor(30, 60, 220));
    painter.end();
    const QString path = dir_.filePath("halves.png");
    picture.save(path);
    return path;
  }

  QString write_pdf() {
    const QString path = dir_.filePath("page.pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&pdf);
    painter.fillRect(painter.viewport(), QColor(20, 170, 60));
    painter.end();
    return path;
  }

  QString write_file(const QString& file_name, const QByteArray& bytes) {
    QFile f(dir_.filePath(file_name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }

  static inline platform::Platform* platform_ = nullptr;
  QTemporaryDir dir_;
  QPointer<QMainWindow> window_;
};

}  // namespace

TEST_F(Preview, APictureIsShownAndEscapeClosesIt) {
  ASSERT_TRUE(show(write_picture()));
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Picture);
  const QImage shot = screenshot("preview-picture.png");
  EXPECT_TRUE(near(color_at(shot, 0.25, 0.5), QColor(220, 30, 30))) << "left half not red";
  EXPECT_TRUE(near(color_at(shot, 0.75, 0.5), QColor(30, 60, 220))) << "right half not blue";

  QTest::keyClick(look().preview(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !look().is_shown(); }));
}

TEST_F(Preview, ThePdfsFirstPageIsShown) {
  ASSERT_TRUE(show(write_pdf()));
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Picture);
  const QImage shot = screenshot("preview-pdf.png");
  EXPECT_TRUE(near(color_at(shot, 0.5, 0.5), QColor(20, 170, 60))) << "the page is not shown";
  QTest::keyClick(look().preview(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return !look().is_shown(); }));
}

TEST_F(Preview, AHugePictureIsRefusedByItsHeaderNotDecoded) {
  const QString path = write_file("huge.png", huge_png_header());
  ASSERT_TRUE(show(path));
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Info);
  EXPECT_TRUE(look().preview()->note().contains("picture too large"))
      << look().preview()->note().toStdString();
  screenshot("preview-huge.png");
}

TEST_F(Preview, TextAndOtherFiles) {
  ASSERT_TRUE(show(write_file("notes.txt", "first line\nsecond line\n")));
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Text);
  screenshot("preview-text.png");

  activate_main();
  ASSERT_TRUE(show(write_file("data.bin", QByteArray("\x00\x01\x02\x03\xff", 5))));
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Info);
  const auto* info = look().preview()->findChild<QLabel*>();
  ASSERT_NE(info, nullptr);
  screenshot("preview-info.png");
}

TEST_F(Preview, AskingAgainForTheShownFileClosesItAndAnotherFileSwitches) {
  const QString picture = write_picture();
  const QString text = write_file("notes.txt", "words");
  ASSERT_TRUE(show(picture));
  activate_main();
  ASSERT_TRUE(show(text));  // switches
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Text);

  activate_main();
  toggle(text);
  EXPECT_TRUE(eventually([&] { return !look().is_shown(); }));
}

TEST_F(Preview, CloseKeysCloseOnceAndRepeatsAreSwallowed) {
  ASSERT_TRUE(show(write_picture()));
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QCoreApplication::sendEvent(look().preview(), &repeat);
  EXPECT_TRUE(repeat.isAccepted());
  EXPECT_TRUE(look().is_shown()) << "a repeat of the close key closed the preview";

  QTest::keyClick(look().preview(), Qt::Key_Space);
  EXPECT_TRUE(eventually([&] { return !look().is_shown(); }));
}

TEST_F(Preview, RequestsThatDoNothing) {
  const QString picture = write_picture();
  // Not an absolute path.
  toggle("halves.png");
  QTest::qWait(100);
  EXPECT_FALSE(look().is_shown());

  // A window that closes before the toggle runs.
  toggle(picture);
  delete window_.data();
  QTest::qWait(100);
  EXPECT_FALSE(look().is_shown());
}

TEST_F(Preview, ItClosesWithItsWindow) {
  ASSERT_TRUE(show(write_picture()));
  window_->close();
  EXPECT_TRUE(eventually([&] { return !look().is_shown(); }));
}

TEST_F(Preview, APictureDecodedTooLateForTheShownFileIsDropped) {
  // Decoding takes a while here; meanwhile the user moves on to a text file.
  platform_->set_preview_decoder([](const QString& path, int max_side) {
    QThread::msleep(400);
    return decode(path, max_side);
  });
  const QString picture = write_picture();
  const QString text = write_file("notes.txt", "words");
  toggle(picture);
  ASSERT_TRUE(eventually([&] { return look().is_shown() && look().preview()->loading(); }));
  EXPECT_EQ(look().preview()->kind(),
            platform::PreviewWindow::Kind::Info);  // name, kind, size meanwhile
  activate_main();
  ASSERT_TRUE(show(text));
  QTest::qWait(600);  // the picture's decode has ended by now
  EXPECT_EQ(look().preview()->path(), text);
  EXPECT_EQ(look().preview()->kind(), platform::PreviewWindow::Kind::Text);
  platform_->set_preview_decoder(decode);
}
