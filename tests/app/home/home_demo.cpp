// A window showing one view of this area over a made-up library, for looking at it:
//   home_demo home|empty|trash|settings|dialog [boards] [light|dark]
// TESSARINE_LANG picks the language. The library is made in a temporary folder.

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <string>

#include "home/boards_home.hpp"
#include "i18n/i18n.hpp"
#include "main_window/pages_host.hpp"
#include "settings/settings_dialog.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "theme/apply_theme.hpp"
#include "trash/trash_page.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// Paints a 480 by 320 gradient with a translucent disc and returns it as PNG bytes. The seed sets
// the hues, so the same seed gives the same picture: seed 3 runs from hue 141 to 221, and seed 8
// wraps round from 376 to 16.
std::vector<uint8_t> picture(int seed) {
  QImage image(480, 320, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 480, 320);
  g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
  g.setColorAt(1, QColor::fromHsv((seed * 47 + 80) % 360, 160, 140));
  p.fillRect(image.rect(), g);
  p.setBrush(QColor(255, 255, 255, 90));
  p.setPen(Qt::NoPen);
  // The product is taken before the remainder, so for a seed of zero or more the centre's x lies
  // between 120 and 359. With a radius of 70 the disc stays inside the picture.
  p.drawEllipse(QPoint(120 + seed * 13 % 240, 160), 70, 70);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// Boards are varied by the remainders of their index, so each run gives the same mix. A count of
// zero or less adds nothing, and a board that cannot be added is skipped with its items.
void fill(Library& lib, int boards) {
  const char* titles[] = {"Spring campaign",
                          "Kitchen ideas",
                          "Typography",
                          "Travel: Lisbon",
                          "Brand colours",
                          "Architecture",
                          "Готель «Карпати»",
                          "和風デザイン",
                          "Wohnzimmer Einrichtung",
                          "🎨",
                          "",
                          "مجموعة الإلهام"};
  for (int i = 0; i < boards; ++i) {
    std::string title = i < 12 ? titles[i] : "Board " + std::to_string(i + 1);
    if (i == 13) title = std::string("A board whose title goes on and on ") + std::string(200, 'x');
    Board board = Board::create(title);
    // With the default 30 boards the favourites are 1, 8, 15, 22 and 29. Board 8 also gets the
    // emoji, since 8 % 5 is 3.
    board.favorite = i % 7 == 1;
    if (i % 5 == 3) board.emoji = "🌿";
    Result<Id> id = edits::add_board(lib, board);
    if (!id) continue;
    // Boards 2, 6, 10 and so on stay empty. The others hold one to nine items: board 8 gets nine,
    // board 9 starts again at one.
    const int items = i % 4 == 2 ? 0 : 1 + i % 9;
    for (int n = 0; n < items; ++n) {
      const bool image = i % 3 != 1 && n == 0;
      Item item = Item::create(*id, image ? ItemKind::Image : ItemKind::Note);
      item.title = "Item " + std::to_string(n);
      std::optional<store::AssetSource> source;
      if (image) {
        source = store::AssetSource(store::AssetBytes{picture(i), "png"});
      }
      Result<Id> added = edits::add_item(lib, item, source);
      if (added && image) {
        // The size is set on a copy of the item as the library holds it, then goes both to the
        // store and back into the map. The numbers match what picture() paints.
        Item stored = *lib.item(*added);
        stored.asset->width = 480;
        stored.asset->height = 320;
        (void)store::save_item(lib, stored);
        lib.items.insert_or_assign(*added, Cow<Item>(stored));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string view = argc > 1 ? argv[1] : "home";
  const int boards = argc > 2 ? std::atoi(argv[2]) : 30;
  const bool dark = argc > 3 && std::string(argv[3]) == "dark";
  init_language(std::nullopt);
  apply_theme(dark ? Appearance::Dark : Appearance::Light, platform::WindowAppearance::Light);

  // Declared before the library and the window, so it is destroyed after them and the folder
  // outlasts the workspace that uses it.
  QTemporaryDir dir;
  const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "lib";
  Result<Library> lib = Library::open(root);
  if (!lib) return 1;
  if (view != "empty") fill(*lib, boards);
  QMainWindow window;
  Prefs prefs;
  prefs.appearance = dark ? Appearance::Dark : Appearance::Light;
  // The library is moved in here, so from now on it is reached through ws->library(). The window
  // is the workspace's parent and deletes it.
  auto* ws = new Workspace(WorkspaceSetup{std::filesystem::path(dir.path().toStdString()) / "data",
                                          std::filesystem::path(dir.path().toStdString()) / "cache",
                                          prefs, std::move(*lib), false},
                           &window);
  PagesHost pages(*ws);
  if (view == "trash") {
    const int64_t now = now_ms();
    int k = 0;
    // Every third board is trashed. k has already been raised when the time is worked out: the
    // first gets 7 hours ago (k = 1), the next 28 hours (k = 4).
    for (const auto& [id, b] : ws->library().boards) {
      if (k++ % 3 == 0) (void)edits::trash_board(ws->library(), id, now - k * 3'600'000LL * 7);
    }
    k = 0;
    // The ids are gathered first, so the loop that replaces entries does not walk the map it
    // writes to. Items already in the trash are left out and keep their own times.
    std::vector<Id> items;
    for (const auto& [id, item] : ws->library().items) {
      if (!item->deletedAt) items.push_back(id);
    }
    for (const Id& id : items) {
      if (k++ % 4 != 0) continue;
      Item item = *ws->library().item(id);
      // Half a day for each step of k: the first item is dated 12 hours back (k = 1), the next two
      // and a half days (k = 5).
      item.deletedAt = now - k * 86'400'000LL / 2;
      (void)store::save_item(ws->library(), item);
      ws->library().items.insert_or_assign(id, Cow<Item>(item));
    }
    ws->library_changed();
    auto* trash = new TrashPage(pages, pages);
    pages.attach(*trash);
    window.setCentralWidget(trash);
  } else {
    auto* home = new BoardsHome(pages, pages);
    pages.attach(*home);
    window.setCentralWidget(home);
  }
  // The whole screen: there is no window manager under the test server.
  if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
  window.show();
  // The timer can fire only once app.exec() runs, so the dialog opens over a window that is
  // already shown.
  if (view == "settings") QTimer::singleShot(200, [ws] { open_settings_dialog(*ws); });
  if (view == "dialog") QTimer::singleShot(200, [&pages] { pages.new_board(); });
  return app.exec();
}
