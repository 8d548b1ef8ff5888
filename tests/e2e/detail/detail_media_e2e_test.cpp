// Pictures, documents and links in the detail view of the program itself, under X and driven
// with xdotool: a large picture opened with Enter, zoomed with the keys (the full resolution is
// decoded only then), dragged, and stepped away from and back to; a two-page document whose
// first page becomes a preview picture in the cache folder; a link whose address is changed in
// the inspector, fetched from a server of the test's own.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <filesystem>
#include <string>

#include "detail_program.hpp"
#include "support/desktop_tools.hpp"
#include "support/local_http_server.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

namespace {

// The middle of the inspector's link field in the window: the column's fields are as wide as
// the column, which ends at the window's right edge; the second field sits below the title's.
constexpr int kFieldFromRight = 150;
constexpr int kLinkFieldY = 203;

class DetailMediaEndToEnd : public DetailProgramTest {
 protected:
  void SetUp() override { make_library("Media"); }

  // An item of `kind` whose asset is the file at `source`, the first of the board's order.
  Id add(ItemKind kind, const QString& source, uint32_t w, uint32_t h, uint32_t pages) {
    Item item = Item::create(board, kind);
    item.order = double(++added);
    Result<Asset> asset =
        store::add_asset_file(root, board, item.id, fs::path(source.toStdString()));
    EXPECT_TRUE(asset);
    item.asset = *asset;
    item.asset->width = w;
    item.asset->height = h;
    item.asset->pages = pages;
    EXPECT_TRUE(store::save_item(lib, item));
    return item.id;
  }

  QString picture_file(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(w / 4, h / 4, w / 2, h / 2, Qt::white);
    const QString path = home.filePath(QStringLiteral("p%1.jpg").arg(w));
    EXPECT_TRUE(image.save(path, "JPEG", 80));
    return path;
  }

  static QString opened(const Id& id) {
    return QStringLiteral("opened item ") + QString::fromStdString(id.str());
  }

  int window_width() {
    QString geometry;
    xdotool({"getwindowgeometry", "--shell", window}, &geometry);
    for (const QString& line : geometry.split('\n'))
      if (line.startsWith(QLatin1String("WIDTH="))) return line.mid(6).toInt();
    return 0;
  }

  int added = 0;
};

TEST_F(DetailMediaEndToEnd, APictureZoomsPansAndStepsAway) {
  const Id big = add(ItemKind::Image, picture_file(4000, 3000, Qt::darkBlue), 4000, 3000, 0);
  const Id small = add(ItemKind::Image, picture_file(800, 600, Qt::darkGreen), 800, 600, 0);
  start();
  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", opened(big))) << log();
  ASSERT_TRUE(wait_until([&] { return app->log().contains("(fitted)"); })) << log();
  EXPECT_FALSE(app->log().contains("(full)"));

  ASSERT_TRUE(press_until("ctrl+equal", "picture zoom")) << log();
  ASSERT_TRUE(press_until("ctrl+equal", "picture zoom")) << log();
  // Zoomed past the fitted decode: the full resolution, once.
  ASSERT_TRUE(wait_until([&] { return app->log().contains("picture decoded 4000x3000 (full)"); }))
      << log();

  // A drag on the stage (left of the inspector, below the header) moves the picture.
  const int x = (window_width() - 300) / 2;
  xdotool({"mousemove", "--window", window, QString::number(x), "400"});
  xdotool({"mousedown", "1"});
  for (int step = 1; step <= 5; ++step) {
    xdotool({"mousemove", "--window", window, QString::number(x + 20 * step),
             QString::number(400 + 10 * step)});
    QThread::msleep(30);
  }
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(wait_until([&] { return app->log().contains("picture panned to"); })) << log();

  ASSERT_TRUE(press_until("Right", opened(small))) << log();
  ASSERT_TRUE(press_until("Left", opened(big))) << log();
  // A new opening starts fitted again: one more fitted decode and no full one yet.
  EXPECT_TRUE(wait_until([&] { return app->log().count("(fitted)") >= 3; })) << log();
  EXPECT_EQ(app->log().count("(full)"), 1) << log();
}

TEST_F(DetailMediaEndToEnd, ADocumentShowsItsFirstPage) {
  const QString pdf = home.filePath(QStringLiteral("two.pdf"));
  {
    QPdfWriter writer(pdf);
    QPainter p(&writer);
    p.fillRect(300, 300, 2000, 1000, Qt::blue);
    writer.newPage();
    p.fillRect(300, 300, 1000, 2000, Qt::red);
  }
  // The page count is left for the program to find.
  add(ItemKind::Document, pdf, 0, 0, 0);
  start();
  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", "opened item")) << log();
  ASSERT_TRUE(wait_until([&] { return app->log().contains("document preview "); })) << log();
  fs::path preview;
  for (const auto& entry :
       fs::directory_iterator(fs::path(home.path().toStdString()) / "cache" / "previews"))
    if (entry.path().extension() == ".jpg") preview = entry.path();
  ASSERT_FALSE(preview.empty());
  const QImage page(QString::fromStdString(preview.string()));
  ASSERT_FALSE(page.isNull());
  EXPECT_LE(std::max(page.width(), page.height()), 2400);
  EXPECT_TRUE(wait_until([&] {
    return app->log().contains("document button reads Open All 2 Pages");
  })) << log();
}

// The address typed into the inspector's link field is saved after the pause and fetched; the
// page's title becomes the title of the link, which had none, and shows in the view. (The link
// has a preview picture, so nothing is fetched for it before the edit.)
TEST_F(DetailMediaEndToEnd, ALinkWithANewAddressIsFetchedAndTakesItsTitle) {
  tessarine::testing::LocalHttpServer server(
      [](const tessarine::testing::SeenRequest& r, tessarine::testing::Connection& c) {
        const std::string title = r.target == "/new" ? "The New Page" : "The Old Page";
        c.send(tessarine::testing::http_response(
            200, "Content-Type: text/html\r\n",
            "<html><head><title>" + title + "</title></head></html>"));
      });
  const Id link = add(ItemKind::Bookmark, picture_file(640, 400, Qt::darkCyan), 640, 400, 0);
  const fs::path file = store::item_path(root, board, link);
  {
    Item item = *store::read_item_file(file);
    item.url = server.url("/old");
    ASSERT_TRUE(store::save_item(lib, item));
  }
  start(/*online=*/true);
  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", opened(link))) << log();
  QThread::msleep(300);

  // The inspector's link field, the second field of the column at the window's right edge.
  xdotool({"mousemove", "--window", window, QString::number(window_width() - kFieldFromRight),
           QString::number(kLinkFieldY)});
  xdotool({"click", "1"});
  QThread::msleep(150);
  xdotool({"key", "--clearmodifiers", "ctrl+a"});
  const std::string address = server.url("/new");
  xdotool({"type", "--delay", "20", QString::fromStdString(address)});
  EXPECT_TRUE(wait_until([&] { return store::read_item_file(file)->url == address; })) << log();
  EXPECT_TRUE(wait_until([&] { return store::read_item_file(file)->title == "The New Page"; }))
      << log();
  EXPECT_TRUE(wait_until([&] { return app->log().contains("link shows the title The New Page"); }))
      << log();
  std::vector<std::string> fetched;
  for (const tessarine::testing::SeenRequest& r : server.requests()) fetched.push_back(r.target);
  EXPECT_EQ(fetched, std::vector<std::string>{"/new"});
}

}  // namespace
