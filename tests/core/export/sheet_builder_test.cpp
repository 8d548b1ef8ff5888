/*
 * Checks how board items become the cards and layout of a printable sheet. One part turns single
 * items into image, note or link cards; the other builds whole jobs, either as rows of cards or,
 * when the request carries canvas rectangles, placed as on the canvas. The fixture holds a library
 * in memory and a real cache folder, because only thumbnails are looked up on disk here.
 */
#include "tessarine/export/sheet_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

using namespace tessarine;
namespace fs = std::filesystem;

namespace {

// The labels come from the caller. They stand in for a missing title, and being German they cannot
// be mistaken for text built into the exporter.
const exporting::SheetKindLabels kLabels = {"Bild", "Unbenannte Notiz", "Lesezeichen", "Dokument"};

struct Fixture {
  Library lib;
  Id board = Id::random();
  fs::path cache;

  Fixture() {
    // Nothing needs to exist under this root: asset paths are only put together and compared as
    // text.
    lib.root = "/lib";
    // The random part keeps tests that run at the same time out of each other's cache folder.
    cache = fs::temp_directory_path() / ("tessarine-sheet-cache-" + Id::random().str());
    fs::create_directories(cache / "thumbs");
  }
  ~Fixture() { fs::remove_all(cache); }

  // Puts an item into the library and returns a reference to the stored one, so changes made
  // through it reach the library. Without a file name the item has no asset at all, which differs
  // from an asset of size 0 by 0.
  Item& add(ItemKind kind, std::string title = "", std::string file = "", uint32_t w = 0,
            uint32_t h = 0) {
    Item item = Item::create(board, kind);
    item.title = std::move(title);
    if (!file.empty()) {
      item.asset = Asset{};
      item.asset->file = std::move(file);
      item.asset->width = w;
      item.asset->height = h;
    }
    // Read before the item is moved from in the next statement.
    Id id = item.id;
    lib.items.emplace(id, Cow<Item>(std::move(item)));
    return lib.items.at(id).mut();
  }

  fs::path asset(const std::string& file) const {
    return fs::path("/lib") / "boards" / board.str() / "assets" / file;
  }
};

// Flattens any card to one line of text so that the table can compare it. A "-" means no preview,
// which keeps it apart from an empty path. The last std::get throws if the card is none of the
// three kinds.
std::string describe(const exporting::SheetCard& card) {
  if (auto* c = std::get_if<exporting::SheetImageCard>(&card))
    return "image " + c->image.string() + " | " + c->caption;
  if (auto* c = std::get_if<exporting::SheetNoteCard>(&card))
    return "note " + c->title + " | " + c->text;
  const auto& c = std::get<exporting::SheetLinkCard>(card);
  return "link " + c.title + " | " + c.host + " | " + (c.preview ? c.preview->string() : "-");
}

TEST(SheetCardForItem, ByKind) {
  Fixture f;
  // The only thumbnail in the cache. Its stem is "scan.v2", as only the last extension of
  // scan.v2.pdf is dropped; other.pdf has none and falls back to a note card.
  std::ofstream(f.cache / "thumbs" / "scan.v2.jpg") << "jpeg";
  struct Case {
    const char* name;
    Item item;
    std::string card;
  };
  // Returns a copy, so the text and url set below change the item handed to the exporter but not
  // the one in the library.
  auto item = [&](ItemKind kind, std::string title = "", std::string file = "") {
    return f.add(kind, std::move(title), std::move(file));
  };
  Item note = item(ItemKind::Note, "  Plan ");
  note.text = "## Plan\n- milk";
  Item link = item(ItemKind::Bookmark, "Read later", "shot.png");
  link.url = "https://www.example.com/a";
  Item untitled_link = item(ItemKind::Bookmark);
  untitled_link.url = "https://www.example.com/a";
  Item hostless = item(ItemKind::Bookmark, "Local");
  hostless.url = "not an address";
  Item typed_note = item(ItemKind::Image);
  typed_note.text = "# From the text";
  // A name with a folder part is not joined to the assets folder: the image path stays empty and
  // the title is kept as the caption. For a bookmark the preview is dropped instead.
  Item hostile = item(ItemKind::Image, "Up", "../escape.jpg");
  Item hostile_link = item(ItemKind::Bookmark, "Up", "..");

  Case cases[] = {
      {"note as stored", note, "note   Plan  | ## Plan\n- milk"},
      {"bookmark with preview", link,
       "link Read later | example.com | " + f.asset("shot.png").string()},
      {"bookmark titled by its host", untitled_link, "link example.com | example.com | -"},
      {"bookmark without host", hostless, "link Local |  | -"},
      {"bookmark with nothing: the kind's label", item(ItemKind::Bookmark),
       "link Lesezeichen |  | -"},
      {"document with a thumbnail", item(ItemKind::Document, "Scan", "scan.v2.pdf"),
       "image " + (f.cache / "thumbs" / "scan.v2.jpg").string() + " | Scan"},
      {"document without a thumbnail", item(ItemKind::Document, "Other", "other.pdf"),
       "note Other | PDF"},
      {"document without asset", item(ItemKind::Document), "note Dokument | PDF"},
      {"image with asset", item(ItemKind::Image, " Sunset ", "a.jpg"),
       "image " + f.asset("a.jpg").string() + " |  Sunset "},
      {"untitled image with asset: empty caption", item(ItemKind::Image, "", "b.jpg"),
       "image " + f.asset("b.jpg").string() + " | "},
      {"image without asset", item(ItemKind::Image), "note Bild | "},
      {"image without asset titled from its text", typed_note, "note From the text | "},
      {"asset name that is not a plain file name", hostile, "image  | Up"},
      {"preview name that is not a plain file name", hostile_link, "link Up |  | -"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(exporting::sheet_card_for_item(f.cache, f.lib, c.item, kLabels)), c.card)
        << c.name;
  }
}

exporting::SheetRequest request(std::vector<Id> ids) {
  exporting::SheetRequest r;
  r.title = "Board";
  r.items = std::move(ids);
  // Wording and plural are left to the caller; the builder supplies the number.
  r.count_text = [](uint64_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); };
  r.date_text = "5 March 2025";
  return r;
}

TEST(BuildSheetJob, RowsOfTheListedItems) {
  Fixture f;
  std::vector<Id> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(f.add(ItemKind::Image, "", "p.jpg", 100, 100).id);
  ids.insert(ids.begin() + 2, Id::random());  // no longer in the library
  ids.push_back(f.add(ItemKind::Note, "n").id);

  exporting::SheetJob job = exporting::build_sheet_job(f.lib, f.cache, request(ids), kLabels);
  EXPECT_EQ(job.title, "Board");
  // Six pictures and a note make 7, so the unknown id is not counted either.
  EXPECT_EQ(job.subtitle, "7 items · 5 March 2025");
  const auto& rows = std::get<exporting::SheetRows>(job.layout);
  EXPECT_EQ(rows.width, 1120);
  ASSERT_EQ(rows.rows.size(), 2u);
  // Five squares reach 1248 at 240: (1120 - 48) / 5 = 214.4.
  EXPECT_EQ(rows.rows[0].height, 214);
  // Cards stand 12 apart, so each starts 226 after the last. Rounding 214.4 down leaves 2 over,
  // which the last card takes: 904 + 216 = 1120, the full width.
  std::vector<std::pair<float, float>> placed;
  for (const auto& c : rows.rows[0].cards) placed.emplace_back(c.x, c.width);
  EXPECT_EQ(placed, (std::vector<std::pair<float, float>>{
                        {0, 214}, {226, 214}, {452, 214}, {678, 214}, {904, 216}}));
  // The last row keeps the target height: a square and a short note (1.2).
  EXPECT_EQ(rows.rows[1].height, 240);
  ASSERT_EQ(rows.rows[1].cards.size(), 2u);
  // The square takes 240 and the gap 12, so the note starts at 252; its width is 240 * 1.2 = 288.
  // The row ends at 540 and is not stretched.
  EXPECT_EQ(rows.rows[1].cards[1].x, 252);
  EXPECT_EQ(rows.rows[1].cards[1].width, 288);
  EXPECT_TRUE(std::holds_alternative<exporting::SheetNoteCard>(rows.rows[1].cards[1].card));
}

TEST(BuildSheetJob, CanvasFromTheBoundingBox) {
  Fixture f;
  const Id a = f.add(ItemKind::Note, "a").id;
  const Id b = f.add(ItemKind::Note, "b").id;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Expected places are measured from the top left corner of the box around all rectangles. With
  // two cards the box runs from -100 to 50 and from 0 to 150, so x grows by 100 and y stays. A
  // value that is not a number is passed over alone: that card's y of 10 still sets the top. The
  // rectangle of an unknown item still widens the box, and neither side falls below 1.
  struct Case {
    const char* name;
    std::vector<std::pair<Id, CanvasRect>> rects;
    float width, height;
    std::vector<std::array<float, 4>> cards;
  } cases[] = {
      {"one card", {{a, {500, 700, 300, 200}}}, 300, 200, {{0, 0, 300, 200}}},
      {"zero size", {{a, {5, 5, 0, 0}}}, 1, 1, {{0, 0, 0, 0}}},
      {"two cards, drawing order kept",
       {{b, {-100, 50, 100, 100}}, {a, {0, 0, 50, 50}}},
       150,
       150,
       {{0, 50, 100, 100}, {100, 0, 50, 50}}},
      {"not a number takes no part",
       {{a, {nan, 10, 100, 100}}, {b, {20, 20, 30, 30}}},
       30,
       100,
       {{nan, 0, 100, 100}, {0, 10, 30, 30}}},
      {"an item no longer in the library is left out",
       {{Id::random(), {0, 0, 10, 10}}, {a, {10, 10, 10, 10}}},
       20,
       20,
       {{10, 10, 10, 10}}},
      {"no rectangles", {}, 1, 1, {}},
  };
  for (const auto& c : cases) {
    exporting::SheetRequest r = request({a, b});
    // Setting the list is what selects the canvas layout, even when it is empty.
    r.canvas = c.rects;
    exporting::SheetJob job = exporting::build_sheet_job(f.lib, f.cache, r, kLabels);
    // The subtitle counts the requested items and not the rectangles, so it says 2 in every row.
    EXPECT_EQ(job.subtitle, "2 items · 5 March 2025") << c.name;
    const auto& canvas = std::get<exporting::SheetCanvas>(job.layout);
    EXPECT_EQ(canvas.width, c.width) << c.name;
    EXPECT_EQ(canvas.height, c.height) << c.name;
    // Must stop the test on a mismatch, since the loop below indexes both lists.
    ASSERT_EQ(canvas.cards.size(), c.cards.size()) << c.name;
    for (size_t i = 0; i < c.cards.size(); ++i) {
      const auto& card = canvas.cards[i];
      std::array<float, 4> got = {card.x, card.y, card.w, card.h};
      for (size_t k = 0; k < 4; ++k) {
        // NaN is not equal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(c.cards[i][k])) {
          EXPECT_TRUE(std::isnan(got[k])) << c.name;
        } else {
          EXPECT_EQ(got[k], c.cards[i][k]) << c.name << " card " << i << " field " << k;
        }
      }
    }
  }
}

}  // namespace
