/*
 * Fills a host's library with generated boards and cards. make_demo_library creates two boards,
 * turns one into a canvas, gives each board that is asked for three tags and per_board items drawn
 * from one seeded generator, and lays out the canvas once its items are in memory. The helpers
 * above it draw the pictures and documents the cards point to. Item files are written only for
 * on_disk, as the last step, so that they include the canvas rectangles.
 */
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <random>

#include "harness_host.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/board/canvas_placement.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine::app;

namespace tessarine::harness {

namespace {

// The empty entry gives some notes no text at all.
const char* const kNoteTexts[] = {
    "# Plans\n- buy **milk**\n- call __Ann__ about the `venue`",
    "Colours for the hallway: warm grey, chalk, a little ochre.",
    "## Palette\nRust, sand and a deep teal. Keep the wood light.",
    "",
    "> Less, but better.\nPin the three best shots first.",
    "Trip ideas\n\nLisbon in spring, the tiles, the light on the river, pastel de nata at 8.",
};
const char* const kSites[] = {"https://www.example.org/interiors/oak",
                              "https://design.example.com/type/grotesk",
                              "https://shop.example.net/lamps?id=42", "https://example.com/"};
// Drawn evenly for pictures: about one in six has no title and one in six has the overlong one.
const char* const kTitles[] = {"Oak shelf",
                               "Morning light",
                               "",
                               "Tile pattern",
                               "Studio wall",
                               "A rather long title for a picture that will not fit its caption"};

// A small picture: a gradient in the item's colour with a circle, so shapes are visible.
QImage picture(int w, int h, QColor base) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  // A new QImage starts with undefined pixels; filling the whole rectangle with the gradient sets
  // every one of them.
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, base.lighter(140));
  g.setColorAt(1, base.darker(160));
  p.fillRect(img.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  // A third of the shorter side keeps the circle inside any shape: 160 x 120 gives a radius of 40
  // around (80, 60).
  const int r = std::min(w, h) / 3;
  p.drawEllipse(QPoint(w / 2, h / 2), r, r);
  return img;
}

// QColor::name() gives "#8b4513"; dropping the first character and raising the case makes
// "8B4513", the form the records use.
std::string hex(QColor c) { return c.name().mid(1).toUpper().toStdString(); }

// A PDF of `pages` pages, each with a coloured block and its number, as a document to add.
void write_pdf(const std::filesystem::path& path, int pages, QColor base) {
  QPdfWriter pdf(QString::fromStdString(path.string()));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  // At 72 dots per inch one painter unit is one point, the unit of the 595 x 842 recorded for
  // these documents.
  pdf.setResolution(72);
  // Declared after the writer, so it is destroyed first and finishes the document; the caller can
  // read the file's size once this function returns.
  QPainter p(&pdf);
  for (int i = 0; i < pages; ++i) {
    // The writer starts with a page open, so a break comes only between pages: three pages take
    // two calls.
    if (i > 0) pdf.newPage();
    p.fillRect(QRect(40, 40, 515, 300), base);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    p.drawText(QRect(40, 380, 515, 80), Qt::AlignLeft, QStringLiteral("Page %1").arg(i + 1));
  }
}

}  // namespace

// Returns the ids of both boards, which exist even when options.rows or options.canvas is false;
// those flags only choose which boards get tags and cards. The library root and the thumbnail
// folder must already be set, as the host's constructor does.
DemoBoards make_demo_library(HarnessHost& host, const DemoOptions& options) {
  Library& lib = host.lib;
  std::filesystem::create_directories(host.book.thumbs_dir);
  DemoBoards boards;
  boards.rows = *edits::create_board(lib, "Rows");
  boards.canvas = *edits::create_board(lib, "Canvas");
  {
    Board b = *lib.board(boards.canvas);
    b.layout = BoardLayout::Canvas;
    (void)store::save_board(lib, b);
    // The change is made on a copy, which then replaces the record. The key already exists, so a
    // plain insert would leave the old layout in place.
    lib.boards.insert_or_assign(b.id, Cow<Board>(b));
  }
  // All random choices share this generator, so one more draw anywhere changes everything after it
  // for the same seed.
  std::mt19937 rng(options.seed);
  // Gives 0 to n - 1; n must not be zero.
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  const std::pair<int, int> shapes[] = {{160, 120}, {120, 160}, {128, 128}, {200, 90}, {90, 150}};
  // Photographs as a camera or a screenshot makes them, plus a panorama, a strip and a tiny icon.
  const std::pair<int, int> disk_shapes[] = {{1600, 1067}, {1067, 1600}, {1200, 1200}, {2400, 800},
                                             {640, 480},   {480, 900},   {3000, 600},  {200, 2000},
                                             {48, 48},     {1920, 1080}};
  if (options.on_disk) {
    lib.manifest = LibraryManifest{2, Id::random(), now_ms()};
    std::filesystem::create_directories(lib.root);
    (void)store::write_manifest(store::manifest_path(lib.root), lib.manifest);
  }

  // Rows come before the canvas, so leaving them out also changes what the canvas gets for a given
  // seed.
  std::vector<Id> filled;
  if (options.rows) filled.push_back(boards.rows);
  if (options.canvas) filled.push_back(boards.canvas);
  for (const Id& board_id : filled) {
    Board board = *lib.board(board_id);
    for (const char* t : {"Warm", "Wood", "Light"}) {
      // The size before the push serves as colour index and order: Warm gets 0, Wood 1, Light 2.
      board.tags.push_back(Tag{Id::random(), t, std::string(edits::TAG_COLORS[board.tags.size()]),
                               double(board.tags.size())});
    }
    (void)store::save_board(lib, board);
    lib.boards.insert_or_assign(board_id, Cow<Board>(board));
    const auto dir = store::assets_dir(lib.root, board_id);
    // The pictures are saved straight into this folder, and QImage::save does not create missing
    // folders.
    std::filesystem::create_directories(dir);

    for (size_t i = 0; i < options.per_board; ++i) {
      // Of ten values five mean a picture, two a note, two a bookmark and one a document: about
      // 100, 40, 40 and 20 cards at 200 per board.
      const size_t kind_pick = pick(10);
      const ItemKind kind = kind_pick < 5   ? ItemKind::Image
                            : kind_pick < 7 ? ItemKind::Note
                            : kind_pick < 9 ? ItemKind::Bookmark
                                            : ItemKind::Document;
      Item it = Item::create(board_id, kind);
      it.order = double(i);
      // Saturation stays within 90 to 209 and value within 150 to 239, which keeps out greys and
      // near-blacks.
      const QColor base = QColor::fromHsv(int(pick(360)), 90 + int(pick(120)), 150 + int(pick(90)));
      // Two separate draws, so a card can have no tag, one or two. pick(3) relies on the three
      // tags added above.
      if (pick(4) == 0) it.tagIds.push_back(board.tags[pick(3)].id);
      if (pick(6) == 0) it.tagIds.push_back(board.tags[pick(3)].id);
      switch (kind) {
        case ItemKind::Image: {
          const auto [w, h] = options.on_disk ? disk_shapes[pick(std::size(disk_shapes))]
                                              : shapes[pick(std::size(shapes))];
          const std::string file = it.id.str() + ".png";
          picture(w, h, base).save(QString::fromStdString((dir / file).string()), "PNG");
          // The size is read back from the file, so the picture must be saved first; file_size
          // throws when the file is missing.
          it.asset = Asset{file,
                           "image/png",
                           uint32_t(w),
                           uint32_t(h),
                           std::filesystem::file_size(dir / file),
                           {hex(base)},
                           0,
                           false};
          it.title = kTitles[pick(std::size(kTitles))];
          break;
        }
        case ItemKind::Note:
          it.text = kNoteTexts[pick(std::size(kNoteTexts))];
          if (pick(3) == 0) it.title = "Notes " + std::to_string(i);
          break;
        case ItemKind::Bookmark:
          it.url = kSites[pick(std::size(kSites))];
          if (pick(2) == 0) it.title = "Reading: " + std::to_string(i);
          break;
        case ItemKind::Document: {
          // A PDF whose first page is already a thumbnail, as after enrichment.
          const std::string file = it.id.str() + ".pdf";
          const uint32_t pages = uint32_t(1 + pick(12));
          // The 1000 bytes are a nominal size, replaced below when a real PDF is written.
          it.asset = Asset{file, "application/pdf", 595, 842, 1000, {hex(base)}, pages, false};
          if (options.on_disk) {
            write_pdf(dir / file, int(pages), base);
            it.asset->bytes = std::filesystem::file_size(dir / file);
          } else {
            // No PDF exists in this case, so a picture of about a fifth of the page size stands
            // for its first page. The file and the thumbs_known entry belong together, both under
            // the item's id.
            const QImage page = picture(119, 168, base);
            page.save(QString::fromStdString(host.book.thumb_path(it.id.str()).string()), "JPEG");
            host.book.thumbs_known.insert(it.id.str());
          }
          it.title = "Brochure " + std::to_string(i);
          break;
        }
      }
      lib.items.insert_or_assign(it.id, Cow<Item>(std::move(it)));
    }
  }
  // The canvas starts laid out, as after its first showing, without writing every card.
  if (options.canvas) {
    // The plan reads the items from the library, so it has to wait until the loop above has added
    // them.
    for (const auto& [id, rect] :
         board::plan_canvas_placement(lib, boards.canvas, std::nullopt, {}))
      lib.items.at(id).mut().canvas = rect;
  }
  if (options.on_disk) {
    for (const auto& [id, item] : lib.items) (void)store::save_item(lib, *item);
  }
  return boards;
}

}  // namespace tessarine::harness
